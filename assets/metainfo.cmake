# The AppStream metadata software centres show, made from brenmoor.metainfo.xml.in: the media
# types are the menu entry's, the release this version's with its date from debian/changelog.
include("${PROJECT_SOURCE_DIR}/cmake/ReleaseDate.cmake")
brenmoor_release_date(BRENMOOR_RELEASE_DATE)

set(desktop_entry_file "${CMAKE_CURRENT_SOURCE_DIR}/brenmoor.desktop")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${desktop_entry_file}")
file(READ "${desktop_entry_file}" desktop_entry)
if(NOT desktop_entry MATCHES "\nMimeType=([^\n]+)")
  message(FATAL_ERROR "${desktop_entry_file} names no MimeType")
endif()
string(REGEX REPLACE ";$" "" media_types "${CMAKE_MATCH_1}")
list(TRANSFORM media_types PREPEND "    <mediatype>")
list(TRANSFORM media_types APPEND "</mediatype>")
list(JOIN media_types "\n" BRENMOOR_MEDIA_TYPES)

# Named by the component's id, as software centres look for it. The id cannot be the menu
# entry's name: AppStream wants a reverse domain name.
set(metainfo_source "${CMAKE_CURRENT_SOURCE_DIR}/brenmoor.metainfo.xml.in")
file(READ "${metainfo_source}" metainfo_text)
if(NOT metainfo_text MATCHES "<id>([^<]+)</id>")
  message(FATAL_ERROR "${metainfo_source} has no component id")
endif()
set(metainfo "${CMAKE_CURRENT_BINARY_DIR}/generated/${CMAKE_MATCH_1}.metainfo.xml")
configure_file("${metainfo_source}" "${metainfo}" @ONLY)
set_property(GLOBAL PROPERTY BRENMOOR_METAINFO "${metainfo}")
