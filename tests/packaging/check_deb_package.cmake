# Builds the Debian package from a clean copy of the source, as a maintainer does
# (dpkg-buildpackage -us -uc -b), and checks it: lintian finds no error and no warning; its
# name, version and section; that it depends on the Qt libraries the program links, the QML
# modules the screen imports and the core's readers, and recommends what it did; that it has no
# maintainer scripts; that its contents are exactly the installed layout as Debian ships it,
# owned by root, with the program reachable through a relative link; that apt can install it
# here; and, installed by dpkg into a scratch root, that brenmoor from there tells its version and
# brenmoor-convert converts archives and speaks Russian.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DVERSION=... -DREADELF=... -DQML_DIR=... -DQT_QML_DIR=...
#       -DFIXTURES=... -P check_deb_package.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/expected_layout.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/qml_packages.cmake")

set(source "${WORK_DIR}/source")
set(root "${WORK_DIR}/root")

# The files of the checkout, committed or not, without what git ignores (build trees); the
# icon font that scripts/install-deps.sh put in .deps/ is an input of the build like the
# Debian packages it reads, so the copy uses the checkout's.
function(copy_clean_source)
  brenmoor_run(listing git -C "${SOURCE_DIR}" -c core.quotePath=false ls-files --cached
    --others --exclude-standard)
  string(REGEX MATCHALL "[^\n]+" files "${listing}")
  foreach(file IN LISTS files)
    if(EXISTS "${SOURCE_DIR}/${file}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${file}")
      cmake_path(GET file PARENT_PATH folder)
      file(COPY "${SOURCE_DIR}/${file}" DESTINATION "${source}/${folder}")
    endif()
  endforeach()
  file(MAKE_DIRECTORY "${source}/.deps")
  file(CREATE_LINK "${SOURCE_DIR}/.deps/npm" "${source}/.deps/npm" SYMBOLIC)
endfunction()

function(build_package)
  cmake_host_system_information(RESULT processors QUERY NUMBER_OF_LOGICAL_CORES)
  execute_process(COMMAND nproc OUTPUT_VARIABLE usable OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(usable MATCHES "^[0-9]+$")
    set(processors ${usable})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_OPTIONS=parallel=${processors}
            dpkg-buildpackage -us -uc -b
    WORKING_DIRECTORY "${source}"
    RESULT_VARIABLE status OUTPUT_FILE "${WORK_DIR}/build.log" ERROR_FILE "${WORK_DIR}/build.log")
  if(NOT status EQUAL 0)
    file(READ "${WORK_DIR}/build.log" log)
    string(LENGTH "${log}" length)
    if(length GREATER 6000)
      math(EXPR start "${length} - 6000")
      string(SUBSTRING "${log}" ${start} -1 log)
    endif()
    message(FATAL_ERROR "dpkg-buildpackage failed (${status}); the end of ${WORK_DIR}/build.log:\n"
      "${log}")
  endif()
  # The package's own build tree and staging folders are several hundred MB, made anew each run.
  file(GLOB made "${source}/obj-*" "${source}/debian/brenmoor" "${source}/debian/brenmoor-dbgsym")
  file(REMOVE_RECURSE ${made})
endfunction()

function(check_lintian changes)
  execute_process(COMMAND lintian --fail-on error,warning "${changes}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    brenmoor_fail("lintian (status ${status}):\n${out}${err}")
  endif()
endfunction()

function(control_field out_var deb field)
  brenmoor_run(value dpkg-deb -f "${deb}" "${field}")
  string(STRIP "${value}" value)
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Package names of a relationship field, without versions or architectures.
function(relation_names out_var field_value)
  string(REGEX REPLACE " *\\([^)]*\\)" "" names "${field_value}")
  string(REGEX REPLACE ":[a-z0-9]+" "" names "${names}")
  string(REGEX REPLACE " *[,|] *" ";" names "${names}")
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

function(check_identity deb)
  control_field(package "${deb}" Package)
  control_field(version "${deb}" Version)
  control_field(section "${deb}" Section)
  if(NOT package STREQUAL "brenmoor" OR NOT version STREQUAL VERSION OR
     NOT section STREQUAL "utils")
    brenmoor_fail("package '${package}', version '${version}' (the project's is ${VERSION}), "
      "section '${section}'")
  endif()
endfunction()

# The packages of the Qt libraries the packaged program needs, found through dpkg's database.
function(qt_library_packages out_var program)
  brenmoor_elf_dynamic(needed "${READELF}" "${program}" NEEDED)
  list(FILTER needed INCLUDE REGEX "^libQt6")
  set(packages "")
  foreach(library IN LISTS needed)
    brenmoor_run(owners dpkg-query -S "*/${library}")
    string(REGEX MATCH "^[^:]+" package "${owners}")
    list(APPEND packages "${package}")
  endforeach()
  set(${out_var} "${packages}" PARENT_SCOPE)
endfunction()

function(check_relations deb program)
  control_field(depends "${deb}" Depends)
  relation_names(depends "${depends}")
  qt_library_packages(qt_packages "${program}")
  brenmoor_qml_packages(qml_packages "${QML_DIR}" "${QT_QML_DIR}")
  if(NOT qt_packages OR NOT qml_packages)
    brenmoor_fail("found no Qt libraries (${qt_packages}) or QML modules (${qml_packages})")
  endif()
  # The core's readers: libarchive first, libunarr for what libarchive cannot decode.
  brenmoor_missing(missing "${qt_packages};${qml_packages};libarchive13;libunarr1" "${depends}")
  if(missing)
    brenmoor_fail("Depends lacks ${missing}")
  endif()

  control_field(recommends "${deb}" Recommends)
  relation_names(recommends "${recommends}")
  brenmoor_missing(missing
    "xdg-utils;qt6-translations-l10n;qt6-xdgdesktopportal-platformtheme;qt6-gtk-platformtheme"
    "${recommends}")
  if(missing)
    brenmoor_fail("Recommends lacks ${missing}")
  endif()
endfunction()

# Nothing to run at installation: the core library is private, so there is no ldconfig to call
# and no trigger to activate.
function(check_no_maintainer_scripts deb)
  file(MAKE_DIRECTORY "${WORK_DIR}/control")
  execute_process(COMMAND dpkg-deb --control "${deb}" "${WORK_DIR}/control"
    RESULT_VARIABLE status)
  file(GLOB members RELATIVE "${WORK_DIR}/control" "${WORK_DIR}/control/*")
  list(SORT members)
  if(NOT status EQUAL 0 OR NOT members STREQUAL "control;md5sums")
    brenmoor_fail("the package's control part holds ${members}, not just control and md5sums")
  endif()
endfunction()

# dpkg-deb -c lines: mode, owner/group, size, date, time, ./path[ -> target].
function(check_contents deb)
  brenmoor_run(listing dpkg-deb -c "${deb}")
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  set(files "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([-dl])[-rwxsStT]+ ([^ ]+) +[0-9]+ [^ ]+ [^ ]+ \\./([^ ]*)( -> (.*))?$")
      brenmoor_fail("unreadable listing line: ${line}")
      continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(owner "${CMAKE_MATCH_2}")
    set(path "${CMAKE_MATCH_3}")
    set(target "${CMAKE_MATCH_5}")
    if(NOT owner STREQUAL "root/root")
      brenmoor_fail("${path} belongs to ${owner}")
    endif()
    if(type STREQUAL "l" AND NOT path STREQUAL "usr/${brenmoor_program_link}")
      brenmoor_fail("unexpected link ${path} -> ${target}")
    elseif(type STREQUAL "l" AND NOT target STREQUAL "../${brenmoor_program}")
      brenmoor_fail("${path} points to ${target}")
    endif()
    if(NOT type STREQUAL "d")
      list(APPEND files "${path}")
    endif()
  endforeach()
  list(SORT files)
  brenmoor_expected_files(expected "usr/" DEBIAN)
  if(NOT files STREQUAL expected)
    brenmoor_missing(missing "${expected}" "${files}")
    brenmoor_missing(unexpected "${files}" "${expected}")
    brenmoor_fail("the package lacks '${missing}' and holds '${unexpected}' besides")
  endif()
endfunction()

# The copyright file is the source package's, as written.
function(check_copyright_file)
  set(shipped "${root}/usr/share/doc/brenmoor/copyright")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${shipped}"
    "${SOURCE_DIR}/debian/copyright" RESULT_VARIABLE differs)
  if(differs)
    brenmoor_fail("usr/share/doc/brenmoor/copyright is not debian/copyright")
  endif()
endfunction()

# apt can install it here, every dependency resolved (simulated: nothing is changed). Without
# apt the check cannot be made: a failure where CI is set, as the install step brings apt.
function(check_apt_installs deb)
  find_program(APT_GET apt-get)
  if(NOT APT_GET AND DEFINED ENV{CI})
    brenmoor_fail("apt-get is missing: the package's dependencies were not checked")
  endif()
  if(APT_GET)
    execute_process(COMMAND "${APT_GET}" install --simulate --no-install-recommends "${deb}"
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR NOT out MATCHES "\nInst brenmoor ")
      brenmoor_fail("apt cannot install the package:\n${out}${err}")
    endif()
  endif()
endfunction()

# dpkg installs the package into a root of its own, with a database of its own; the libraries it
# depends on are the machine's, which apt has shown it can bring. Without root rights dpkg runs
# under fakeroot.
function(install_into_scratch_root deb)
  file(MAKE_DIRECTORY "${root}/var/lib/dpkg/info" "${root}/var/lib/dpkg/updates"
    "${root}/var/lib/dpkg/triggers")
  file(TOUCH "${root}/var/lib/dpkg/status" "${root}/var/lib/dpkg/available")
  set(as_root "")
  execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT user STREQUAL "0")
    set(as_root fakeroot)
  endif()
  brenmoor_run(log ${as_root} dpkg --root=${root} --log=${WORK_DIR}/dpkg.log --force-depends
    --force-not-root --install "${deb}")
  brenmoor_run(state dpkg-query --admindir=${root}/var/lib/dpkg -W -f=\${Status} brenmoor)
  if(NOT state STREQUAL "install ok installed")
    brenmoor_fail("dpkg left the package '${state}' in the scratch root")
  endif()
endfunction()

# The installed program answers --version without a display, or any environment at all.
function(check_installed_program)
  execute_process(COMMAND env -i "${root}/usr/${brenmoor_program_link}" --version
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "brenmoor ${VERSION}\n")
    brenmoor_fail("the installed brenmoor --version: status ${status}, output: ${out}${err}")
  endif()
endfunction()

# The installed converter, with no environment at all, tells its version, converts an archive
# and a volume set (from a later volume) to the files unar, an independent reader, extracts from
# them, and answers in Russian under the Russian locale from the catalogue installed beside it.
function(check_installed_converter)
  set(converter "${root}/usr/${brenmoor_converter}")
  execute_process(COMMAND env -i "${converter}" --version
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out MATCHES "${VERSION}")
    brenmoor_fail("the installed brenmoor-convert --version: status ${status}, output: ${out}")
  endif()

  set(archives "${WORK_DIR}/archives")
  brenmoor_run(log "${FIXTURES}" "${archives}")
  foreach(case "Backup.rar;Backup.rar" "Film.part2.rar;Film.part1.rar")
    list(GET case 0 chosen)
    list(GET case 1 first_volume)
    string(REGEX REPLACE "(\\.part[0-9]+)?\\.rar$" "" name "${chosen}")
    set(zip "${WORK_DIR}/${name}.zip")
    execute_process(COMMAND env -i "${converter}" -q -o "${zip}" "${archives}/${chosen}"
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
      brenmoor_fail("the installed brenmoor-convert on ${chosen}: status ${status}: ${out}")
      continue()
    endif()
    foreach(side rar zip)
      file(MAKE_DIRECTORY "${WORK_DIR}/${name}-${side}")
    endforeach()
    brenmoor_run(log unar -q -D -o "${WORK_DIR}/${name}-rar" "${archives}/${first_volume}")
    brenmoor_run(log bsdtar -xf "${zip}" -C "${WORK_DIR}/${name}-zip")
    execute_process(COMMAND diff -r "${WORK_DIR}/${name}-rar" "${WORK_DIR}/${name}-zip"
      RESULT_VARIABLE differs OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(GLOB_RECURSE extracted "${WORK_DIR}/${name}-zip/*")
    if(differs OR NOT extracted)
      brenmoor_fail("${name}.zip from the installed brenmoor-convert differs from ${chosen}:\n${out}")
    endif()
  endforeach()

  # Among them a large one, for the end-to-end run's cancelling, which this check has no use for.
  file(REMOVE_RECURSE "${archives}")

  execute_process(COMMAND locale -a OUTPUT_VARIABLE locales)
  if(locales MATCHES "ru_RU\\.(utf8|UTF-8)")
    execute_process(COMMAND env -i LANG=ru_RU.UTF-8 "${converter}" --help
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0 OR NOT out MATCHES "^Использование: brenmoor-convert")
      brenmoor_fail("the installed brenmoor-convert --help under ru_RU.UTF-8: ${out}")
    endif()
  elseif(DEFINED ENV{CI})
    brenmoor_fail("the locale ru_RU.UTF-8 is missing: the installed catalogue was not tried")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${source}")
copy_clean_source()
build_package()
file(GLOB debs "${WORK_DIR}/brenmoor_*.deb")
file(GLOB changes "${WORK_DIR}/brenmoor_*.changes")
list(LENGTH debs count)
if(NOT count EQUAL 1 OR NOT changes)
  message(FATAL_ERROR "dpkg-buildpackage made the packages '${debs}' and the changes '${changes}'")
endif()

check_lintian("${changes}")
check_identity("${debs}")
check_no_maintainer_scripts("${debs}")
check_contents("${debs}")
check_apt_installs("${debs}")
install_into_scratch_root("${debs}")
check_relations("${debs}" "${root}/usr/${brenmoor_program}")
check_copyright_file()
check_installed_program()
check_installed_converter()
brenmoor_report_failures()
