# Plain-text pieces of Debian's machine-readable copyright files (/usr/share/doc/<package>/copyright)
# and of the full licence texts in /usr/share/common-licenses, for the notices the application
# shows. Texts are handled as whole strings, never as CMake lists: licences contain semicolons.

set(BRENMOOR_DEBIAN_DOC_DIR "/usr/share/doc" CACHE PATH
  "Where Debian installs each package's copyright file")
set(BRENMOOR_COMMON_LICENSES_DIR "/usr/share/common-licenses" CACHE PATH
  "Where Debian installs the full texts of common licences")

# The text of a file, with the configuration redone when the file changes.
function(brenmoor_read_source_text out_var path)
  file(READ "${path}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# A text without its leading empty lines and its trailing blanks; the first line keeps its
# indentation (centred titles).
function(brenmoor_trim_text out_var text)
  string(REGEX REPLACE "^[ \t\n]*\n" "" text "${text}")
  string(REGEX REPLACE "[ \t\n]+$" "" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The copyright file of the first installed of the given packages (Debian renames some library
# packages between releases).
function(debian_copyright_file out_var)
  foreach(package IN LISTS ARGN)
    set(path "${BRENMOOR_DEBIAN_DOC_DIR}/${package}/copyright")
    if(EXISTS "${path}")
      set(${out_var} "${path}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  list(GET ARGN 0 package)
  message(FATAL_ERROR "No copyright file of the Debian package ${package} in "
    "${BRENMOOR_DEBIAN_DOC_DIR}: install ${package} (run ./scripts/install-deps.sh).")
endfunction()

# The copyright file of a package, with trailing blanks removed so that blank lines separate the
# paragraphs.
function(debian_copyright_text out_var)
  debian_copyright_file(path ${ARGN})
  brenmoor_read_source_text(text "${path}")
  string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}\n")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# A full licence text from /usr/share/common-licenses.
function(debian_common_license out_var name)
  set(path "${BRENMOOR_COMMON_LICENSES_DIR}/${name}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "No licence text ${path}: install the Debian package base-files.")
  endif()
  brenmoor_read_source_text(text "${path}")
  brenmoor_trim_text(text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

function(debian_regex_escape out_var text)
  string(REGEX REPLACE "([][.*+?^$()|\\\\])" "\\\\\\1" escaped "${text}")
  set(${out_var} "${escaped}" PARENT_SCOPE)
endfunction()

# A field's value: the rest of its first line and its continuation lines, still indented.
function(debian_field out_var paragraph field)
  if(NOT "\n${paragraph}" MATCHES "\n${field}:([^\n]*(\n[ \t][^\n]*)*)")
    message(FATAL_ERROR "No ${field} field in the copyright paragraph:\n${paragraph}")
  endif()
  set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# A field's value as running text: indentation gone, " ." lines become empty lines.
function(debian_unfold out_var value)
  string(REGEX REPLACE "\n[ \t]" "\n" text "\n${value}")
  # Twice: two " ." lines in a row share the line break between them.
  string(REPLACE "\n.\n" "\n\n" text "${text}\n")
  string(REPLACE "\n.\n" "\n\n" text "${text}")
  string(STRIP "${text}" text)
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The paragraph that covers the whole upstream source ("Files: *").
function(debian_main_paragraph out_var copyright)
  if(NOT "\n${copyright}" MATCHES "\nFiles: \\*\n([^\n]+\n)*")
    message(FATAL_ERROR "A copyright file without a \"Files: *\" paragraph")
  endif()
  set(${out_var} "${CMAKE_MATCH_0}" PARENT_SCOPE)
endfunction()

function(debian_upstream_name out_var copyright)
  debian_field(name "${copyright}" "Upstream-Name")
  string(STRIP "${name}" name)
  set(${out_var} "${name}" PARENT_SCOPE)
endfunction()

# The copyright holders of the whole source, one "Copyright ..." line each.
function(debian_copyright_lines out_var copyright)
  debian_main_paragraph(paragraph "${copyright}")
  debian_field(holders "${paragraph}" "Copyright")
  string(REGEX REPLACE "\n[ \t]+" "\n" holders "\n${holders}")
  string(REGEX REPLACE "\n+" "\n" holders "${holders}")
  string(REGEX REPLACE "\n([^\n])" "\nCopyright \\1" holders "${holders}")
  string(STRIP "${holders}" holders)
  set(${out_var} "${holders}" PARENT_SCOPE)
endfunction()

# The sentence by which the whole source is licensed ("License-Grant").
function(debian_license_grant out_var copyright)
  debian_main_paragraph(paragraph "${copyright}")
  debian_field(grant "${paragraph}" "License-Grant")
  debian_unfold(grant "${grant}")
  set(${out_var} "${grant}" PARENT_SCOPE)
endfunction()

# The main licence of the whole source ("License" of the "Files: *" paragraph).
function(debian_main_license out_var copyright)
  debian_main_paragraph(paragraph "${copyright}")
  debian_field(name "${paragraph}" "License")
  string(STRIP "${name}" name)
  set(${out_var} "${name}" PARENT_SCOPE)
endfunction()

# The text of a stand-alone "License: <name>" paragraph; empty when it only refers elsewhere.
function(debian_license_text out_var copyright name)
  debian_regex_escape(pattern "${name}")
  if("\n${copyright}" MATCHES "\n\nLicense: ${pattern}\n(([ \t][^\n]*\n)+)")
    debian_unfold(text "${CMAKE_MATCH_1}")
  else()
    set(text "")
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The full text of a licence named in a copyright file: its own paragraph there, or else Debian's
# common copy ("GPL-3+" is in "GPL-3").
function(debian_full_license out_var copyright name)
  debian_license_text(text "${copyright}" "${name}")
  if(text STREQUAL "")
    string(REGEX REPLACE "\\+$" "" common "${name}")
    debian_common_license(text "${common}")
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()
