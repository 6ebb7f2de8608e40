# Checks a built catalogue of brenmoor-convert against what the program says: every message of
# its sources (found by xgettext) and every text it translates from the table of texts/ (the
# shared template) has a translation that is not fuzzy, and the catalogue holds nothing else.
#
# cmake -DXGETTEXT=... -DMSGCAT=... -DMSGCMP=... -DMSGMERGE=... -DSOURCE_DIR=... -DCATALOGUE=...
#       -DSHARED_TEMPLATE=... -DWORK_DIR=... -P check_catalogue.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: status ${status}\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(GLOB sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/cli/*.cpp")
run("${XGETTEXT}" --language=C++ --from-code=UTF-8 --keyword=translated --keyword=message:1
    --flag=message:1:c-format --directory=${SOURCE_DIR} -o "${WORK_DIR}/cli.pot" ${sources})
run("${MSGCAT}" --use-first -o "${WORK_DIR}/all.pot" "${WORK_DIR}/cli.pot" "${SHARED_TEMPLATE}")

# Missing, untranslated or fuzzy messages fail msgcmp.
run("${MSGCMP}" "${CATALOGUE}" "${WORK_DIR}/all.pot")

# What the program no longer says becomes an obsolete ("#~") entry when merged.
run("${MSGMERGE}" --quiet --no-fuzzy-matching -o "${WORK_DIR}/merged.po" "${CATALOGUE}"
    "${WORK_DIR}/all.pot")
file(STRINGS "${WORK_DIR}/merged.po" obsolete REGEX "^#~ msgid")
if(obsolete)
  list(JOIN obsolete "\n" obsolete)
  message(FATAL_ERROR "the catalogue has messages the program does not say:\n${obsolete}")
endif()
