# How Brenmoor installs on Linux, by `cmake --install` and so in the Debian package (debian/).
# The program loads the core library from its own folder, so both live in one private folder;
# `brenmoor` on the PATH is a relative link to the program there, and brenmoor-convert finds the
# same library through its RPATH. Nothing of the tests, the benchmark or the fuzz target is
# installed.
if(NOT UNIX OR APPLE)
  return()
endif()

include(GNUInstallDirs)

# A folder of our own below the prefix, not one the dynamic linker searches.
set(BRENMOOR_INSTALL_PKGLIBDIR "lib/brenmoor" CACHE STRING
  "Folder below the prefix for the program and its core library")
cmake_path(RELATIVE_PATH BRENMOOR_INSTALL_PKGLIBDIR BASE_DIRECTORY "${CMAKE_INSTALL_BINDIR}"
  OUTPUT_VARIABLE pkglibdir_from_bindir)
set(core_file_name "$<TARGET_SONAME_FILE_NAME:brenmoor_core>")

# The program, and the core library beside it as one file under the name the program loads.
install(TARGETS brenmoor RUNTIME DESTINATION "${BRENMOOR_INSTALL_PKGLIBDIR}")
install(FILES "$<TARGET_FILE:brenmoor_core>" DESTINATION "${BRENMOOR_INSTALL_PKGLIBDIR}"
  RENAME "${core_file_name}")
# Installed as a plain file, the library is not stripped with the targets; do it the same way.
string(CONFIGURE [[
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND "@CMAKE_STRIP@"
      "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@BRENMOOR_INSTALL_PKGLIBDIR@/@core_file_name@"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()]] strip_core @ONLY)
install(CODE "${strip_core}")

# The command on the PATH: made once in the build tree, installed as the link itself.
set(program_link "${PROJECT_BINARY_DIR}/packaging/brenmoor")
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/packaging")
file(CREATE_LINK "${pkglibdir_from_bindir}/brenmoor" "${program_link}" SYMBOLIC)
install(FILES "${program_link}" DESTINATION "${CMAKE_INSTALL_BINDIR}")

set_property(TARGET brenmoor-convert PROPERTY INSTALL_RPATH "$ORIGIN/${pkglibdir_from_bindir}")
install(TARGETS brenmoor-convert RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# Its message catalogues, below the locale folder as they were built below the build's.
get_property(catalogue_root GLOBAL PROPERTY BRENMOOR_CATALOGUE_ROOT)
get_property(catalogues GLOBAL PROPERTY BRENMOOR_MESSAGE_CATALOGUES)
foreach(catalogue IN LISTS catalogues)
  cmake_path(RELATIVE_PATH catalogue BASE_DIRECTORY "${catalogue_root}" OUTPUT_VARIABLE below)
  cmake_path(GET below PARENT_PATH folder)
  install(FILES "${catalogue}" DESTINATION "${CMAKE_INSTALL_LOCALEDIR}/${folder}")
endforeach()

# The menu entry and the icon in every size of the hicolor theme.
install(FILES "${PROJECT_SOURCE_DIR}/assets/brenmoor.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size IN LISTS BRENMOOR_ICON_SIZES)
  install(FILES "${BRENMOOR_ICON_DIR}/brenmoor-${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
    RENAME brenmoor.png)
endforeach()

# The manual pages, each language below the manual folder as it was made (man1/, ru/man1/).
get_property(page_root GLOBAL PROPERTY BRENMOOR_MANUAL_PAGE_ROOT)
get_property(pages GLOBAL PROPERTY BRENMOOR_MANUAL_PAGES)
foreach(page IN LISTS pages)
  cmake_path(RELATIVE_PATH page BASE_DIRECTORY "${page_root}" OUTPUT_VARIABLE below)
  cmake_path(GET below PARENT_PATH folder)
  install(FILES "${page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/${folder}")
endforeach()

# brenmoor-convert's completion, named after the command, where bash-completion loads it from
# when the command is first completed.
get_property(completion GLOBAL PROPERTY BRENMOOR_BASH_COMPLETION)
install(FILES "${completion}" DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")

# The AppStream metadata (assets/metainfo.cmake).
get_property(metainfo GLOBAL PROPERTY BRENMOOR_METAINFO)
install(FILES "${metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
