# Runs the program where it cannot open a window (no display) and expects the start failure:
# exit code 1 and the one line on standard error, never Qt's own abort.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
          ${PROGRAM}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "expected exit code 1, got '${status}'\n${err}")
endif()
if(NOT err MATCHES "Failed to create view controller\\.\n$")
  message(FATAL_ERROR "standard error does not end with the start failure:\n${err}")
endif()
