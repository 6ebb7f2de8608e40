# Builds the Debian package with CPack and checks it: its name and version, that it depends on
# the Qt libraries the program links, the QML modules the screen imports and the core's readers,
# what it recommends, and that its contents are exactly the installed layout, owned by root,
# with the program reachable through a relative link.
#
# cmake -DCPACK=... -DCPACK_CONFIG=... -DWORK_DIR=... -DVERSION=... -DREADELF=...
#       -DQML_DIR=... -DQT_QML_DIR=... -P check_deb_package.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/expected_layout.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/qml_packages.cmake")

function(control_field out_var deb field)
  brenmoor_run(value dpkg-deb -f "${deb}" "${field}")
  string(STRIP "${value}" value)
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Package names of a relationship field, without versions or architectures.
function(relation_names out_var field_value)
  string(REGEX REPLACE " *\\([^)]*\\)" "" names "${field_value}")
  string(REGEX REPLACE ":[a-z0-9]+" "" names "${names}")
  string(REGEX REPLACE " *[,|] *" ";" names "${names}")
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

function(check_identity deb)
  control_field(package "${deb}" Package)
  control_field(version "${deb}" Version)
  control_field(section "${deb}" Section)
  if(NOT package STREQUAL "brenmoor" OR NOT version STREQUAL VERSION OR
     NOT section STREQUAL "utils")
    brenmoor_fail("package '${package}', version '${version}', section '${section}'")
  endif()
endfunction()

# The packages of the Qt libraries the packaged program needs, found through dpkg's database.
function(qt_library_packages out_var program)
  brenmoor_elf_dynamic(needed "${READELF}" "${program}" NEEDED)
  list(FILTER needed INCLUDE REGEX "^libQt6")
  set(packages "")
  foreach(library IN LISTS needed)
    brenmoor_run(owners dpkg-query -S "*/${library}")
    string(REGEX MATCH "^[^:]+" package "${owners}")
    list(APPEND packages "${package}")
  endforeach()
  set(${out_var} "${packages}" PARENT_SCOPE)
endfunction()

function(check_relations deb program)
  control_field(depends "${deb}" Depends)
  relation_names(depends "${depends}")
  qt_library_packages(qt_packages "${program}")
  brenmoor_qml_packages(qml_packages "${QML_DIR}" "${QT_QML_DIR}")
  if(NOT qt_packages OR NOT qml_packages)
    brenmoor_fail("found no Qt libraries (${qt_packages}) or QML modules (${qml_packages})")
  endif()
  # The core's readers: libarchive first, libunarr for what libarchive cannot decode.
  brenmoor_missing(missing "${qt_packages};${qml_packages};libarchive13;libunarr1" "${depends}")
  if(missing)
    brenmoor_fail("Depends lacks ${missing}")
  endif()

  control_field(recommends "${deb}" Recommends)
  relation_names(recommends "${recommends}")
  brenmoor_missing(missing
    "xdg-utils;qt6-translations-l10n;qt6-xdgdesktopportal-platformtheme;qt6-gtk-platformtheme"
    "${recommends}")
  if(missing)
    brenmoor_fail("Recommends lacks ${missing}")
  endif()
endfunction()

# dpkg-deb -c lines: mode, owner/group, size, date, time, ./path[ -> target].
function(check_contents deb)
  brenmoor_run(listing dpkg-deb -c "${deb}")
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  set(files "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([-dl])[-rwxsStT]+ ([^ ]+) +[0-9]+ [^ ]+ [^ ]+ \\./([^ ]*)( -> (.*))?$")
      brenmoor_fail("unreadable listing line: ${line}")
      continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(owner "${CMAKE_MATCH_2}")
    set(path "${CMAKE_MATCH_3}")
    set(target "${CMAKE_MATCH_5}")
    if(NOT owner STREQUAL "root/root")
      brenmoor_fail("${path} belongs to ${owner}")
    endif()
    if(type STREQUAL "l" AND NOT path STREQUAL "usr/${brenmoor_program_link}")
      brenmoor_fail("unexpected link ${path} -> ${target}")
    elseif(type STREQUAL "l" AND NOT target STREQUAL "../${brenmoor_program}")
      brenmoor_fail("${path} points to ${target}")
    endif()
    if(NOT type STREQUAL "d")
      list(APPEND files "${path}")
    endif()
  endforeach()
  list(SORT files)
  brenmoor_expected_files(expected "usr/")
  if(NOT files STREQUAL expected)
    brenmoor_fail("the package holds:\n    ${files}\n  instead of:\n    ${expected}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
brenmoor_run(log "${CPACK}" -G DEB --config "${CPACK_CONFIG}" -B "${WORK_DIR}")
file(GLOB debs "${WORK_DIR}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages:\n${log}")
endif()
set(extracted "${WORK_DIR}/extracted")
brenmoor_run(unpacked dpkg-deb -x "${debs}" "${extracted}")

check_identity("${debs}")
check_relations("${debs}" "${extracted}/usr/${brenmoor_program}")
check_contents("${debs}")

# apt can install it here, every dependency resolved (simulated: nothing is changed). Without
# apt the check cannot be made: a failure where CI is set, as the install step brings apt.
find_program(APT_GET apt-get)
if(NOT APT_GET AND DEFINED ENV{CI})
  brenmoor_fail("apt-get is missing: the package's dependencies were not checked")
endif()
if(APT_GET)
  execute_process(COMMAND "${APT_GET}" install --simulate --no-install-recommends "${debs}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "\nInst brenmoor ")
    brenmoor_fail("apt cannot install the package:\n${out}${err}")
  endif()
endif()
brenmoor_report_failures()
