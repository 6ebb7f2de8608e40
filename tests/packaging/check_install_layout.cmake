# Installs the build with a DESTDIR and checks what lands there: exactly the expected files, a
# relative link to the program, the core library beside it under its soname, icons of the right
# pixel size, a menu entry whose command and icon exist, a brenmoor-convert that finds the core
# through its RPATH alone, with no environment at all, and its Russian catalogue, manual pages
# and a completion where man and bash-completion look, and metadata a software centre takes.
#
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -DREADELF=... -P check_install_layout.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/expected_layout.cmake")

set(root "${WORK_DIR}/root")
set(prefix "${root}/usr")

function(check_file_list)
  file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
  list(SORT installed)
  brenmoor_expected_files(expected "usr/")
  brenmoor_missing(missing "${expected}" "${installed}")
  brenmoor_missing(unexpected "${installed}" "${expected}")
  if(missing)
    brenmoor_fail("not installed: ${missing}")
  endif()
  if(unexpected)
    brenmoor_fail("installed but not expected: ${unexpected}")
  endif()
endfunction()

# Relative, so the tree can move, and resolving to the program itself.
function(check_program_link)
  set(link "${prefix}/${brenmoor_program_link}")
  if(NOT IS_SYMLINK "${link}")
    brenmoor_fail("${brenmoor_program_link} is not a symbolic link")
    return()
  endif()
  file(READ_SYMLINK "${link}" target)
  file(REAL_PATH "${link}" resolved)
  file(REAL_PATH "${prefix}/${brenmoor_program}" program)
  if(IS_ABSOLUTE "${target}" OR NOT resolved STREQUAL program)
    brenmoor_fail("${brenmoor_program_link} points to ${target}, not relatively to the program")
  endif()
endfunction()

# A file of its own (the program opens it by this name) whose soname is its name.
function(check_core_library)
  set(library "${prefix}/${brenmoor_core_library}")
  get_filename_component(name "${library}" NAME)
  if(IS_SYMLINK "${library}" OR NOT EXISTS "${library}")
    brenmoor_fail("${brenmoor_core_library} is not a regular file")
    return()
  endif()
  brenmoor_elf_dynamic(soname "${READELF}" "${library}" SONAME)
  if(NOT soname STREQUAL name)
    brenmoor_fail("${brenmoor_core_library} has the soname '${soname}'")
  endif()
endfunction()

# No installed binary may point into the build tree; brenmoor-convert points beside itself.
function(check_search_paths)
  foreach(binary IN ITEMS ${brenmoor_program} ${brenmoor_core_library} ${brenmoor_converter})
    brenmoor_elf_dynamic(runpath "${READELF}" "${prefix}/${binary}" RUNPATH)
    brenmoor_elf_dynamic(rpath "${READELF}" "${prefix}/${binary}" RPATH)
    set(paths ${runpath} ${rpath})
    if(binary STREQUAL brenmoor_converter)
      if(NOT paths MATCHES "^\\$ORIGIN/")
        brenmoor_fail("${binary} has the search path '${paths}', not one from $ORIGIN")
      endif()
    elseif(paths)
      brenmoor_fail("${binary} has the search path '${paths}'")
    endif()
  endforeach()
endfunction()

# With no environment at all the loader finds the core in the installed tree, and the
# converter runs on it: a file that is no RAR archive ends with status 2 and writes nothing.
function(check_converter_runs)
  set(converter "${prefix}/${brenmoor_converter}")
  execute_process(COMMAND env -i ldd "${converter}" OUTPUT_VARIABLE loaded)
  file(REAL_PATH "${prefix}/${brenmoor_core_library}" core)
  get_filename_component(core_name "${core}" NAME)
  string(REGEX MATCH "${core_name} => ([^ ]+)" line "${loaded}")
  if(NOT line OR NOT EXISTS "${CMAKE_MATCH_1}")
    brenmoor_fail("the loader does not find ${core_name} for brenmoor-convert:\n${loaded}")
  else()
    file(REAL_PATH "${CMAKE_MATCH_1}" found)
    if(NOT found STREQUAL core)
      brenmoor_fail("brenmoor-convert loads ${found} instead of ${core}")
    endif()
  endif()

  execute_process(COMMAND env -i "${converter}" --version
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out MATCHES "${VERSION}")
    brenmoor_fail("brenmoor-convert --version: status ${status}, output: ${out}")
  endif()

  set(input "${WORK_DIR}/notes.rar")
  set(output "${WORK_DIR}/notes.zip")
  file(WRITE "${input}" "Plain text under an archive's name.\n")
  execute_process(COMMAND env -i "${converter}" -q -o "${output}" "${input}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 2 OR EXISTS "${output}")
    brenmoor_fail("brenmoor-convert on a text file: status ${status} (want 2), output: ${out}")
  endif()
endfunction()

# The installed converter finds its installed catalogue from its own folder: under the Russian
# locale it answers in Russian. Without that locale the check cannot be made: a failure where
# CI is set, as the install step makes it.
function(check_converter_speaks_russian)
  execute_process(COMMAND locale -a OUTPUT_VARIABLE locales)
  if(NOT locales MATCHES "ru_RU\\.(utf8|UTF-8)")
    if(DEFINED ENV{CI})
      brenmoor_fail("the locale ru_RU.UTF-8 is missing: the installed catalogue was not tried")
    endif()
    return()
  endif()
  execute_process(COMMAND env -i LANG=ru_RU.UTF-8 "${prefix}/${brenmoor_converter}" --help
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^Использование: brenmoor-convert")
    brenmoor_fail("brenmoor-convert --help under ru_RU.UTF-8: status ${status}, output: ${out}")
  endif()
endfunction()

# The edge lengths from the PNG header: signature (8 bytes), IHDR length and type (8), then
# width and height as 32-bit big-endian numbers.
function(png_size out_var file)
  file(READ "${file}" header LIMIT 24 HEX)
  string(LENGTH "${header}" length)
  if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452" OR NOT length EQUAL 48)
    set(${out_var} "not a PNG" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  set(${out_var} "${width}x${height}" PARENT_SCOPE)
endfunction()

function(check_icon_sizes)
  foreach(size IN LISTS brenmoor_icon_sizes)
    brenmoor_icon_path(icon ${size})
    if(EXISTS "${prefix}/${icon}")
      png_size(actual "${prefix}/${icon}")
      if(NOT actual STREQUAL "${size}x${size}")
        brenmoor_fail("${icon} is ${actual}")
      endif()
    endif()
  endforeach()
endfunction()

# The menu entry's command is on the installed PATH and its icon is in the installed theme.
function(check_desktop_entry_targets)
  file(STRINGS "${prefix}/${brenmoor_desktop_entry}" exec REGEX "^Exec=")
  file(STRINGS "${prefix}/${brenmoor_desktop_entry}" icon REGEX "^Icon=")
  string(REGEX REPLACE "^Exec=([^ ]*).*" "\\1" command "${exec}")
  string(REGEX REPLACE "^Icon=" "" icon_name "${icon}")
  if(NOT command OR NOT EXISTS "${prefix}/bin/${command}")
    brenmoor_fail("the menu entry runs '${command}', which is not in bin/")
  endif()
  file(GLOB themed "${prefix}/share/icons/hicolor/*/apps/${icon_name}.png")
  list(LENGTH themed found)
  list(LENGTH brenmoor_icon_sizes wanted)
  if(NOT icon_name OR NOT found EQUAL wanted)
    brenmoor_fail("the menu entry's icon '${icon_name}' is installed in ${found} sizes")
  endif()
endfunction()

# man finds each page where it was installed, the Russian one under the Russian locale; the
# completion lies where bash-completion loads completions from.
function(check_manual_and_completion_places)
  foreach(page IN LISTS brenmoor_manual_pages)
    cmake_path(GET page STEM name)
    set(environment LANG=C.UTF-8)
    if(page MATCHES "^share/man/ru/")
      set(environment LANG=ru_RU.UTF-8)
    endif()
    execute_process(COMMAND env -i ${environment} MANPATH=${prefix}/share/man man -w "${name}"
      RESULT_VARIABLE status OUTPUT_VARIABLE where ERROR_VARIABLE where)
    string(STRIP "${where}" where)
    if(NOT status EQUAL 0 OR NOT where STREQUAL "${prefix}/${page}")
      brenmoor_fail("man -w ${name} under ${environment} gives '${where}', not ${page}")
    endif()
  endforeach()
  execute_process(COMMAND pkg-config --variable=completionsdir bash-completion
    RESULT_VARIABLE status OUTPUT_VARIABLE completions OUTPUT_STRIP_TRAILING_WHITESPACE)
  cmake_path(GET brenmoor_bash_completion PARENT_PATH installed)
  if(NOT status EQUAL 0 OR NOT completions STREQUAL "/usr/${installed}")
    brenmoor_fail("bash-completion loads from '${completions}', the completion is in /usr/${installed}")
  endif()
endfunction()

# The metadata, the menu entry and the icons as software centres read them together, and the
# metadata provides exactly the commands installed.
function(check_software_centre_view)
  execute_process(COMMAND appstreamcli validate-tree --no-net --pedantic "${root}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR out MATCHES "(^|\n) *[EWIP]: ")
    brenmoor_fail("appstreamcli validate-tree (status ${status}):\n${out}")
  endif()
  file(READ "${prefix}/${brenmoor_metainfo}" metainfo)
  string(REGEX MATCHALL "<binary>[^<]*</binary>" provided "${metainfo}")
  list(TRANSFORM provided REPLACE "</?binary>" "")
  list(SORT provided)
  file(GLOB commands RELATIVE "${prefix}/bin" "${prefix}/bin/*")
  list(SORT commands)
  if(NOT provided STREQUAL commands)
    brenmoor_fail("the metadata provides the commands '${provided}', bin/ holds '${commands}'")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
brenmoor_run(log "${CMAKE_COMMAND}" -E env "DESTDIR=${root}"
  "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr --strip)

check_file_list()
check_program_link()
check_core_library()
check_search_paths()
check_converter_runs()
check_converter_speaks_russian()
check_icon_sizes()
check_desktop_entry_targets()
check_manual_and_completion_places()
check_software_centre_view()
brenmoor_report_failures()
