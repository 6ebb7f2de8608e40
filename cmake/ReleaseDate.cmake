# The date of this version's release, as ISO 8601 (2027-01-04), for the manual pages and the
# AppStream metadata. The release history is debian/changelog; its entry for this version holds
# the date, so no other file repeats it.
function(brenmoor_release_date out_var)
  set(changelog "${PROJECT_SOURCE_DIR}/debian/changelog")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
  file(READ "${changelog}" text)
  string(REPLACE "." "\\." version "${PROJECT_VERSION}")
  # An entry is "brenmoor (VERSION) ...", its lines, then its first line that starts with " -- ":
  # " -- NAME <MAIL>  Mon, 04 Jan 2027 09:00:00 +0000".
  string(REGEX MATCH "(^|\n)brenmoor \\(${version}\\)" header "${text}")
  if(NOT header)
    message(FATAL_ERROR "debian/changelog has no entry for version ${PROJECT_VERSION}: add one "
      "for the release (dch --newversion ${PROJECT_VERSION}).")
  endif()
  string(FIND "${text}" "${header}" start)
  string(SUBSTRING "${text}" ${start} -1 entry)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT entry MATCHES "\n -- [^\n]*>  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) "
     OR NOT CMAKE_MATCH_2 IN_LIST months)
    message(FATAL_ERROR "debian/changelog: the entry for ${PROJECT_VERSION} has no trailer line "
      "with its date")
  endif()
  set(day "${CMAKE_MATCH_1}")
  set(year "${CMAKE_MATCH_3}")
  list(FIND months "${CMAKE_MATCH_2}" month)
  math(EXPR month "${month} + 1")
  if(month LESS 10)
    set(month "0${month}")
  endif()
  set(${out_var} "${year}-${month}-${day}" PARENT_SCOPE)
endfunction()
