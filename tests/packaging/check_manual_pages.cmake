# The manual pages of one program, in every language made: man --warnings finds nothing to say
# about any of them (what lintian runs), and, given the program, each page's OPTIONS lists
# exactly the options its --help lists and, where the help tells the exit statuses
# (HELP_TELLS_STATUSES), its EXIT STATUS every one of them, with the help's words in the page's
# language.
#
# cmake -DPAGE_ROOT=... -DNAME=brenmoor-convert [-DPROGRAM=... [-DHELP_TELLS_STATUSES=ON]]
#       -P check_manual_pages.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")

# A page as man(1) shows it on a wide terminal, without hyphenation; into a pipe man writes
# plain text, with spaces for tabs.
function(rendered_page out_var page)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=200
                          man --warnings -E UTF-8 --nh --nj -l "${page}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    brenmoor_fail("man on ${page} (status ${status}):\n${warnings}")
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The lines of a section, from its heading to the next heading.
function(page_section out_var text heading)
  if(NOT "\n${text}" MATCHES "\n${heading}\n(( [^\n]*\n|\n)*)")
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# "-o", "--output" and so on, as a list, from an option line's names part.
function(option_names out_var names_part)
  string(REGEX MATCHALL "(^|[ ,])--?[A-Za-z0-9][-A-Za-z0-9]*" names "${names_part}")
  list(TRANSFORM names REPLACE "^[ ,]" "")
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

# The options --help lists: each line that starts with blanks and a dash, up to the two blanks
# before its description.
function(help_options out_var help)
  string(REGEX MATCHALL "\n +-[^\n]*" lines "${help}")
  set(options "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\n +" "" line "${line}")
    string(REGEX REPLACE "  .*" "" line "${line}")
    option_names(names "${line}")
    list(APPEND options ${names})
  endforeach()
  set(${out_var} "${options}" PARENT_SCOPE)
endfunction()

# The options a page's OPTIONS section lists: its tag lines, indented as man sets tags.
function(page_options out_var section)
  string(REGEX MATCHALL "(^|\n)       -[^\n]*" lines "${section}")
  set(options "")
  foreach(line IN LISTS lines)
    option_names(names "${line}")
    list(APPEND options ${names})
  endforeach()
  set(${out_var} "${options}" PARENT_SCOPE)
endfunction()

# The help's last paragraph tells the exit statuses: "... failure: 1 job not created, 2 not a RAR
# archive, ...; 64 for a usage error." Gives the numbers it names and, for the list after its
# last colon, "NUMBER WORDS" items.
function(help_statuses numbers_var items_var help)
  string(REGEX REPLACE "\n+$" "" help "${help}")
  string(REGEX REPLACE ".*\n\n" "" paragraph "${help}")
  string(REGEX REPLACE "[ \n]+" " " paragraph "${paragraph}")
  string(REGEX MATCHALL "(^|[ :,;])[0-9]+ " numbers "${paragraph}")
  list(TRANSFORM numbers REPLACE "[^0-9]" "")
  string(REGEX REPLACE ".*: " "" listed "${paragraph}")
  string(REGEX REPLACE ";.*" "" listed "${listed}")
  string(REGEX MATCHALL "[0-9]+ [^,]+" items "${listed}")
  set(${numbers_var} "${numbers}" PARENT_SCOPE)
  set(${items_var} "${items}" PARENT_SCOPE)
endfunction()

function(check_page_against_help page help options_heading status_heading)
  rendered_page(text "${page}")
  page_section(options "${text}" "${options_heading}")
  page_section(statuses "${text}" "${status_heading}")
  if(options STREQUAL "" OR statuses STREQUAL "")
    brenmoor_fail("${page} has no section ${options_heading} or ${status_heading}")
    return()
  endif()

  help_options(wanted "${help}")
  page_options(listed "${options}")
  if(NOT wanted)
    brenmoor_fail("found no options in the help:\n${help}")
  endif()
  brenmoor_missing(missing "${wanted}" "${listed}")
  brenmoor_missing(unknown "${listed}" "${wanted}")
  if(missing)
    brenmoor_fail("${page} lacks the options ${missing}")
  endif()
  if(unknown)
    brenmoor_fail("${page} lists options the help does not: ${unknown}")
  endif()

  if(NOT HELP_TELLS_STATUSES)
    return()
  endif()
  help_statuses(numbers items "${help}")
  string(REGEX MATCHALL "(^|\n)       [0-9]+( |\n)" tags "${statuses}")
  list(TRANSFORM tags REPLACE "[^0-9]" "")
  brenmoor_missing(missing "${numbers}" "${tags}")
  if(NOT items OR missing)
    brenmoor_fail("${page} lacks the exit statuses ${missing} (the help names ${numbers})")
  endif()
  string(REGEX REPLACE "[ \n]+" " " flat " ${statuses} ")
  foreach(item IN LISTS items)
    string(FIND "${flat}" " ${item} " at)
    if(at EQUAL -1)
      brenmoor_fail("${page} does not say \"${item}\" as the help does")
    endif()
  endforeach()
endfunction()

# The help in one language, with no other environment.
function(help_text out_var language)
  set(environment LANG=C.UTF-8)
  if(language STREQUAL "ru")
    set(environment LANG=ru_RU.UTF-8)
  endif()
  execute_process(COMMAND env -i ${environment} "${PROGRAM}" --help
    RESULT_VARIABLE status OUTPUT_VARIABLE help ERROR_VARIABLE help)
  if(NOT status EQUAL 0)
    brenmoor_fail("${PROGRAM} --help under ${environment}: status ${status}\n${help}")
  endif()
  set(${out_var} "${help}" PARENT_SCOPE)
endfunction()

# Where the page's language is not there to ask the program in, its page cannot be compared: a
# failure where CI is set, as the install step makes the locale.
function(russian_locale_present out_var)
  execute_process(COMMAND locale -a OUTPUT_VARIABLE locales)
  set(present FALSE)
  if(locales MATCHES "ru_RU\\.(utf8|UTF-8)")
    set(present TRUE)
  elseif(DEFINED ENV{CI})
    brenmoor_fail("the locale ru_RU.UTF-8 is missing: the Russian page was not compared")
  endif()
  set(${out_var} ${present} PARENT_SCOPE)
endfunction()

# The section headings each language's pages use.
set(options_heading_en "OPTIONS")
set(status_heading_en "EXIT STATUS")
set(options_heading_ru "ПАРАМЕТРЫ")
set(status_heading_ru "КОД ЗАВЕРШЕНИЯ")

file(GLOB pages "${PAGE_ROOT}/man1/${NAME}.1" "${PAGE_ROOT}/*/man1/${NAME}.1")
if(NOT pages)
  brenmoor_fail("no manual page ${NAME}.1 in ${PAGE_ROOT}")
endif()
foreach(page IN LISTS pages)
  set(language en)
  if(page MATCHES "/([a-z][a-z])/man1/")
    set(language ${CMAKE_MATCH_1})
  endif()
  if(NOT DEFINED options_heading_${language})
    brenmoor_fail("${page}: no section headings known for the language '${language}'")
    continue()
  endif()
  if(NOT PROGRAM)
    rendered_page(text "${page}")
    continue()
  endif()
  if(language STREQUAL "ru")
    russian_locale_present(present)
    if(NOT present)
      rendered_page(text "${page}")
      continue()
    endif()
  endif()
  help_text(help ${language})
  check_page_against_help("${page}" "${help}" "${options_heading_${language}}"
    "${status_heading_${language}}")
endforeach()
brenmoor_report_failures()
