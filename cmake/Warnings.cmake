# One place for the warning set, applied per target so third-party code keeps its own.
function(brenmoor_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
    if(BRENMOOR_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor
      -Wold-style-cast -Wcast-align -Wformat=2)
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
