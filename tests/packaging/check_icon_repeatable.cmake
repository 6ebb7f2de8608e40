# Drawing the icon again gives the very same bytes as the build's files, so the packages built
# from one source are identical.
#
# cmake -DRENDERER=... -DICON_DIR=... -DWORK_DIR=... -DPNG_SIZES=16,32 -DICO_SIZES=16,32 -P ...
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
brenmoor_run(log "${RENDERER}" "${WORK_DIR}" "${PNG_SIZES}" "${ICO_SIZES}")
file(GLOB drawn RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
if(NOT drawn)
  brenmoor_fail("the renderer wrote nothing")
endif()
foreach(name IN LISTS drawn)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/${name}"
    "${ICON_DIR}/${name}" RESULT_VARIABLE differs)
  if(differs)
    brenmoor_fail("${name} differs from the build's copy")
  endif()
endforeach()
brenmoor_report_failures()
