# Makes a manual page from its roff template: @OPTIONS@ becomes the program's options from its
# options list, in the page's language, @EXIT_STATUSES@ the failure statuses with their words,
# @VERSION@ and @DATE@ the release's.
#
# cmake -DTEMPLATE=... -DOPTIONS=... -DLANGUAGE=en|ru [-DSTATUSES=...] -DVERSION=... -DDATE=...
#       -DOUTPUT=... -P render_page.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/options_list.cmake")

# "-o", "--output" as roff writes a minus sign that can be typed.
function(roff_option out_var name)
  string(REPLACE "-" "\\-" name "${name}")
  set(${out_var} "\\fB${name}\\fR" PARENT_SCOPE)
endfunction()

# Each option as a tagged paragraph: "-o FILE, --output=FILE", then what it does.
function(options_roff out_var language)
  brenmoor_read_options(option "${OPTIONS}")
  set(roff "")
  foreach(short long value value_ru text_en text_ru IN ZIP_LISTS option_short option_long
          option_value option_value_ru option_en option_ru)
    if(language STREQUAL "ru")
      set(value "${value_ru}")
      set(text "${text_ru}")
    else()
      set(text "${text_en}")
    endif()
    roff_option(long_tag "${long}")
    if(NOT value STREQUAL "-")
      string(APPEND long_tag "=\\fI${value}\\fR")
    endif()
    set(tag "${long_tag}")
    if(NOT short STREQUAL "-")
      roff_option(tag "${short}")
      if(NOT value STREQUAL "-")
        string(APPEND tag " \\fI${value}\\fR")
      endif()
      string(APPEND tag ", ${long_tag}")
    endif()
    brenmoor_option_text(text "${text}")
    string(APPEND roff ".TP\n${tag}\n${text}\n")
  endforeach()
  set(${out_var} "${roff}" PARENT_SCOPE)
endfunction()

# Each failure status as a tagged paragraph, from lines "NUMBER<tab>WORDS".
function(statuses_roff out_var)
  file(STRINGS "${STATUSES}" lines ENCODING UTF-8)
  set(roff "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([0-9]+)\t(.+)$")
      message(FATAL_ERROR "${STATUSES}: not a status line: ${line}")
    endif()
    string(APPEND roff ".TP\n.B ${CMAKE_MATCH_1}\n${CMAKE_MATCH_2}\n")
  endforeach()
  if(roff STREQUAL "")
    message(FATAL_ERROR "${STATUSES} lists no status")
  endif()
  set(${out_var} "${roff}" PARENT_SCOPE)
endfunction()

file(READ "${TEMPLATE}" page)
options_roff(OPTIONS_ROFF "${LANGUAGE}")
# A page without the place for options would drop them silently, one with it and no options
# would show an empty section.
if(OPTIONS_ROFF STREQUAL "" AND page MATCHES "@OPTIONS@")
  message(FATAL_ERROR "${TEMPLATE} has a place for options, and ${OPTIONS} lists none")
elseif(NOT OPTIONS_ROFF STREQUAL "" AND NOT page MATCHES "@OPTIONS@")
  message(FATAL_ERROR "${TEMPLATE} has no @OPTIONS@ for the options in ${OPTIONS}")
endif()
string(REPLACE "@OPTIONS@\n" "${OPTIONS_ROFF}" page "${page}")
if(page MATCHES "@EXIT_STATUSES@")
  statuses_roff(statuses)
  string(REPLACE "@EXIT_STATUSES@\n" "${statuses}" page "${page}")
endif()
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@DATE@" "${DATE}" page "${page}")
if(page MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "${TEMPLATE}: ${CMAKE_MATCH_0} is nothing this script fills in")
endif()
file(WRITE "${OUTPUT}" "${page}")
