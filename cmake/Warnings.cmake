# One place for the warning set, applied per target so third-party code keeps its own. A switch
# that leaves out an enumerator is an error in every configuration: the tables of statuses and
# refusals have no default, so a value added to the C header does not build until each has it.
function(brenmoor_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive- /we4062)
    if(BRENMOOR_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor
      -Wold-style-cast -Wcast-align -Wformat=2 -Werror=switch)
    if(BRENMOOR_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

# The C++ that Qt's tools write into `target` (compiled QML, type registrations) is theirs: our
# warning set would fail the build on it.
function(brenmoor_quiet_generated_sources target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$" AND source MATCHES "^${CMAKE_CURRENT_BINARY_DIR}/")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_OPTIONS "$<IF:$<CXX_COMPILER_ID:MSVC>,/w,-w>")
    endif()
  endforeach()
endfunction()
