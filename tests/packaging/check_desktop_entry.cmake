# The menu entry passes desktop-file-validate without a single error, warning or hint.
#
# cmake -DDESKTOP_FILE=... -P check_desktop_entry.cmake
cmake_minimum_required(VERSION 3.25)

find_program(validator desktop-file-validate)
if(NOT validator)
  message(FATAL_ERROR "desktop-file-validate is missing: install the Debian package "
    "desktop-file-utils")
endif()
execute_process(COMMAND "${validator}" "${DESKTOP_FILE}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate (status ${status}):\n${out}")
endif()
