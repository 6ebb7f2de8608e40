# The source package says what the project and the build say: debian/changelog's newest entry
# is this version and released; debian/copyright names, for each font the program embeds and for
# Qt's notice, the holders and the licence that the build takes from their Debian packages (and
# the icon font's npm package), with the full text of each licence Debian has no common copy
# of, as the build reads it; and our own licence is the one the AppStream metadata declares.
#
# cmake -DSOURCE_DIR=... -DMETAINFO=... -DMATERIAL_ICONS_DIR=... -P check_debian_source.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
include("${SOURCE_DIR}/assets/debian_copyright.cmake")

function(check_changelog version)
  set(changelog "${SOURCE_DIR}/debian/changelog")
  brenmoor_run(newest dpkg-parsechangelog -l "${changelog}" -S Version)
  brenmoor_run(distribution dpkg-parsechangelog -l "${changelog}" -S Distribution)
  string(STRIP "${newest}" newest)
  string(STRIP "${distribution}" distribution)
  if(NOT newest STREQUAL version)
    brenmoor_fail("debian/changelog's newest entry is ${newest}, the project's version ${version}")
  endif()
  if(distribution STREQUAL "UNRELEASED")
    brenmoor_fail("debian/changelog's entry for ${newest} is UNRELEASED")
  endif()
endfunction()

# The paragraph of our copyright file whose Files field starts with `pattern`.
function(files_paragraph out_var copyright pattern)
  debian_regex_escape(escaped "${pattern}")
  if(NOT "\n${copyright}\n" MATCHES "\n\n(Files: ${escaped}\n([^\n]+\n)*)")
    brenmoor_fail("debian/copyright has no paragraph \"Files: ${pattern}\"")
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# A Copyright field's holders, one item each, without "Copyright ".
function(holders out_var lines)
  string(REGEX MATCHALL "[^\n]+" lines "${lines}")
  set(items "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(Copyright )?([^ \t].*)$")
      list(APPEND items "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  list(SORT items)
  set(${out_var} "${items}" PARENT_SCOPE)
endfunction()

# The paragraph for `pattern` names exactly `wanted_holders` and the licence `wanted_licence`.
function(check_embedded copyright pattern wanted_holders wanted_licence)
  files_paragraph(paragraph "${copyright}" "${pattern}")
  if(paragraph STREQUAL "")
    return()
  endif()
  debian_field(field "${paragraph}" Copyright)
  holders(listed "${field}")
  holders(wanted "${wanted_holders}")
  if(NOT listed STREQUAL wanted)
    brenmoor_fail("debian/copyright for ${pattern}: holders '${listed}', the build's '${wanted}'")
  endif()
  debian_field(licence "${paragraph}" License)
  string(STRIP "${licence}" licence)
  if(NOT licence STREQUAL wanted_licence)
    brenmoor_fail("debian/copyright for ${pattern}: licence ${licence}, the build's ${wanted_licence}")
  endif()
endfunction()

# Each licence a Files paragraph names has its own paragraph; one that Debian keeps no common
# copy of holds its full text, the same as the package the build takes it from.
function(check_licence_paragraphs copyright)
  string(REGEX MATCHALL "\nFiles: [^\n]*\n([^\n]+\n)*" paragraphs "\n${copyright}\n")
  set(names "")
  foreach(paragraph IN LISTS paragraphs)
    debian_field(name "${paragraph}" License)
    string(STRIP "${name}" name)
    list(APPEND names "${name}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  foreach(name IN LISTS names)
    debian_license_text(text "${copyright}" "${name}")
    if(text STREQUAL "")
      brenmoor_fail("debian/copyright has no paragraph \"License: ${name}\"")
    endif()
  endforeach()
  debian_copyright_text(noto fonts-noto-core)
  debian_license_text(theirs "${noto}" "OFL-1.1")
  debian_license_text(ours "${copyright}" "OFL-1.1")
  string(REGEX REPLACE "[ \t\n]+" " " theirs "${theirs}")
  string(REGEX REPLACE "[ \t\n]+" " " ours "${ours}")
  if(theirs STREQUAL "" OR NOT ours STREQUAL theirs)
    brenmoor_fail("debian/copyright's OFL-1.1 is not the text of fonts-noto-core's copyright file")
  endif()
endfunction()

# Our licence in DEP-5's short name ("GPL-3+") is the SPDX one the metadata declares
# ("GPL-3.0-or-later").
function(check_own_licence copyright)
  debian_main_license(ours "${copyright}")
  set(spdx "${ours}")
  if(ours MATCHES "^((A|L)?GPL)-([0-9.]+)(\\+?)$")
    set(spdx "${CMAKE_MATCH_1}-${CMAKE_MATCH_3}.0-only")
    if(CMAKE_MATCH_4)
      set(spdx "${CMAKE_MATCH_1}-${CMAKE_MATCH_3}.0-or-later")
    endif()
  endif()
  file(READ "${METAINFO}" metainfo)
  if(NOT metainfo MATCHES "<project_license>([^<]*)</project_license>"
     OR NOT CMAKE_MATCH_1 STREQUAL spdx)
    brenmoor_fail("the metadata's licence is '${CMAKE_MATCH_1}', debian/copyright's ${ours} (${spdx})")
  endif()
endfunction()

check_changelog("${VERSION}")

brenmoor_read_source_text(copyright "${SOURCE_DIR}/debian/copyright")
string(REGEX REPLACE "[ \t]+\n" "\n" copyright "${copyright}")

foreach(font "assets/fonts/Roboto-*.ttf;fonts-roboto-unhinted"
             "assets/fonts/NotoSansSymbols-Regular.ttf;fonts-noto-core")
  list(GET font 0 pattern)
  list(GET font 1 package)
  debian_copyright_text(theirs ${package})
  debian_copyright_lines(wanted "${theirs}")
  debian_main_license(licence "${theirs}")
  check_embedded("${copyright}" "${pattern}" "${wanted}" "${licence}")
endforeach()

# Qt's notice as the licence page shows it: the holders of qtbase and qtdeclarative, under the
# LGPL-3.
set(qt_holders "")
foreach(packages "libqt6core6;libqt6core6t64" "libqt6qml6;libqt6qml6t64")
  debian_copyright_text(theirs ${packages})
  debian_copyright_lines(lines "${theirs}")
  string(APPEND qt_holders "${lines}\n")
endforeach()
check_embedded("${copyright}" "assets/notices/Qt-LGPL-3.0.txt" "${qt_holders}" "LGPL-3")

# The icon font's npm package names its licence in SPDX, which DEP-5 shares for Apache-2.0.
file(READ "${MATERIAL_ICONS_DIR}/package.json" package_json)
string(REGEX MATCH "\"license\": *\"([^\"]+)\"" found "${package_json}")
files_paragraph(paragraph "${copyright}" "assets/icons/material-icons-*.ttf")
if(paragraph)
  debian_field(licence "${paragraph}" License)
  string(STRIP "${licence}" licence)
  if(NOT licence STREQUAL CMAKE_MATCH_1)
    brenmoor_fail("debian/copyright gives the icon font ${licence}, its package ${CMAKE_MATCH_1}")
  endif()
endif()

check_licence_paragraphs("${copyright}")
check_own_licence("${copyright}")
brenmoor_report_failures()
