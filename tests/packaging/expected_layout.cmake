# What a Brenmoor installation holds below its prefix, and nothing else.
set(brenmoor_icon_sizes 16 32 48 64 128 256)
set(brenmoor_program lib/brenmoor/brenmoor)
set(brenmoor_core_library lib/brenmoor/libbrenmoor_core.so.0)
set(brenmoor_program_link bin/brenmoor)
set(brenmoor_converter bin/brenmoor-convert)
set(brenmoor_converter_catalogues share/locale/ru/LC_MESSAGES/brenmoor-convert.mo)
set(brenmoor_desktop_entry share/applications/brenmoor.desktop)
set(brenmoor_manual_pages share/man/man1/brenmoor.1 share/man/man1/brenmoor-convert.1
  share/man/ru/man1/brenmoor.1 share/man/ru/man1/brenmoor-convert.1)
set(brenmoor_bash_completion share/bash-completion/completions/brenmoor-convert)
set(brenmoor_metainfo share/metainfo/org.example.brenmoor.metainfo.xml)

function(brenmoor_icon_path out_var size)
  set(${out_var} "share/icons/hicolor/${size}x${size}/apps/brenmoor.png" PARENT_SCOPE)
endfunction()

# Every path, sorted, each behind `prefix` (for example "usr/"); with DEBIAN as the Debian
# package holds them: the manual pages compressed, and the package's copyright file and
# changelog beside.
function(brenmoor_expected_files out_var prefix)
  set(pages ${brenmoor_manual_pages})
  set(debian_files "")
  if("DEBIAN" IN_LIST ARGN)
    list(TRANSFORM pages APPEND ".gz")
    set(debian_files share/doc/brenmoor/copyright share/doc/brenmoor/changelog.gz)
  endif()
  set(files ${brenmoor_program} ${brenmoor_core_library} ${brenmoor_program_link}
    ${brenmoor_converter} ${brenmoor_converter_catalogues} ${brenmoor_desktop_entry}
    ${pages} ${brenmoor_bash_completion} ${brenmoor_metainfo} ${debian_files})
  foreach(size IN LISTS brenmoor_icon_sizes)
    brenmoor_icon_path(icon ${size})
    list(APPEND files "${icon}")
  endforeach()
  list(TRANSFORM files PREPEND "${prefix}")
  list(SORT files)
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()
