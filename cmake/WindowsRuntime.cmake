# MinGW-w64's GCC links Microsoft's old C runtime (msvcrt), which has no UTF-8 locale; the core
# needs one (setlocale(LC_CTYPE, ".UTF8")). The Universal C Runtime has it and ships with every
# Windows 10 and 11. Debian's GCC 12 has no switch for it yet (GCC 13's -mcrtdll=ucrt), so the
# compiler's own link specs are taken with the runtime library exchanged.
if(NOT MINGW)
  return()
endif()

set(specs "${PROJECT_BINARY_DIR}/generated/ucrt.specs")
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpspecs
  OUTPUT_VARIABLE default_specs RESULT_VARIABLE specs_result)
if(NOT specs_result EQUAL 0)
  message(FATAL_ERROR "Cannot read the link specs of ${CMAKE_CXX_COMPILER}")
endif()
if(NOT default_specs MATCHES "-lmsvcrt")
  return()  # a toolchain that targets the UCRT already (MSYS2's UCRT64, llvm-mingw)
endif()
string(REPLACE "-lmsvcrt" "-lucrt" ucrt_specs "${default_specs}")
file(WRITE "${specs}" "${ucrt_specs}")

# The headers stay msvcrt's (no _UCRT): Debian's libstdc++ was compiled with them, and _UCRT
# changes mbstate_t and with it the names of its code conversion facets. Every function the
# program calls through them exists in the UCRT too; libucrt supplies the few that are only
# inline there (printf and its family).
# Static: the MinGW DLLs (libstdc++, winpthread) are built against msvcrt, and two C runtimes in
# one process would not share a locale. winpthread's static library calls msvcrt's _setjmp,
# which the UCRT exports under another name.
add_link_options(-specs=${specs} -static -Wl,--defsym,_setjmp=__intrinsic_setjmp)
