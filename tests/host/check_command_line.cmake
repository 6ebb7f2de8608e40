# The program asked for its help and its version, where no window could open (no display): each
# printed on standard output, exit code 0. An option it does not know, on Qt's offscreen
# platform: the usage line on standard error, exit code 64, and no window.
function(run_program out_status out_stdout out_stderr)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${ARGN}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 60)
  set(${out_status} "${status}" PARENT_SCOPE)
  set(${out_stdout} "${out}" PARENT_SCOPE)
  set(${out_stderr} "${err}" PARENT_SCOPE)
endfunction()

foreach(option --help -h)
  run_program(status out err QT_QPA_PLATFORM=xcb ${PROGRAM} ${option})
  if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${option}: exit code '${status}', standard error:\n${err}")
  endif()
  if(NOT out MATCHES "^Использование: brenmoor " OR NOT out MATCHES "--version")
    message(FATAL_ERROR "${option} printed:\n${out}")
  endif()
endforeach()

foreach(option --version -v)
  run_program(status out err QT_QPA_PLATFORM=xcb ${PROGRAM} ${option})
  if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL "brenmoor ${VERSION}\n")
    message(FATAL_ERROR "${option}: exit code '${status}', printed '${out}', standard error:\n${err}")
  endif()
endforeach()

foreach(option --bogus -x)
  run_program(status out err QT_QPA_PLATFORM=offscreen ${PROGRAM} ${option} a.rar)
  if(NOT status EQUAL 64 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${option}: exit code '${status}', printed:\n${out}")
  endif()
  if(NOT err MATCHES "«${option}»" OR NOT err MATCHES "\nИспользование: brenmoor ")
    message(FATAL_ERROR "${option}: standard error says:\n${err}")
  endif()
endforeach()
