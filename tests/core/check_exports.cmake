# The library's dynamic symbol table must hold the C functions and nothing else.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^ \n]+\n" lines "${symbols}")
set(found "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" name)
  list(APPEND found ${name})
endforeach()
list(SORT found)
set(expected brenmoor_bytes brenmoor_cancel brenmoor_create brenmoor_destroy brenmoor_entries
    brenmoor_error brenmoor_names_hidden brenmoor_refusal brenmoor_refusal_volume brenmoor_run
    brenmoor_set_password brenmoor_set_threads brenmoor_set_zip_password brenmoor_total_bytes
    brenmoor_total_entries)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported symbols differ:\n  found: ${found}\n  expected: ${expected}")
endif()
