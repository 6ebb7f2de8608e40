# Shared by the packaging scripts: failures are collected and reported together at the end, so
# one run shows everything that is wrong.

function(brenmoor_fail message)
  string(REPLACE ";" ", " message "${message}")
  set_property(GLOBAL APPEND PROPERTY brenmoor_failures "${message}")
endfunction()

function(brenmoor_report_failures)
  get_property(failures GLOBAL PROPERTY brenmoor_failures)
  if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "\n  ${text}")
  endif()
endfunction()

# Runs a command that must succeed and gives its standard output.
function(brenmoor_run out_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${status}):\n${out}${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

# The items of `wanted` that `present` lacks.
function(brenmoor_missing out_var wanted present)
  set(missing "")
  foreach(item IN LISTS wanted)
    if(NOT item IN_LIST present)
      list(APPEND missing "${item}")
    endif()
  endforeach()
  set(${out_var} "${missing}" PARENT_SCOPE)
endfunction()

# The values of one key of an ELF file's dynamic section (NEEDED, SONAME, RUNPATH, RPATH).
function(brenmoor_elf_dynamic out_var readelf file key)
  brenmoor_run(dump "${readelf}" -d "${file}")
  string(REGEX MATCHALL "\\(${key}\\)[^\n]*\\[[^]\n]*\\]" lines "${dump}")
  set(values "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*\\[([^]]*)\\]" "\\1" value "${line}")
    list(APPEND values "${value}")
  endforeach()
  set(${out_var} "${values}" PARENT_SCOPE)
endfunction()
