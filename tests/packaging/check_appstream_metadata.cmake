# The AppStream metadata passes appstreamcli validate --no-net without a single error, warning,
# hint or pedantic remark.
#
# cmake -DMETAINFO=... -P check_appstream_metadata.cmake
cmake_minimum_required(VERSION 3.25)

find_program(appstreamcli appstreamcli)
if(NOT appstreamcli)
  message(FATAL_ERROR "appstreamcli is missing: install the Debian package appstream")
endif()
execute_process(COMMAND "${appstreamcli}" validate --no-net --pedantic "${METAINFO}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR out MATCHES "(^|\n)[EWIP]: ")
  message(FATAL_ERROR "appstreamcli validate (status ${status}):\n${out}")
endif()
