# The release: packaging/changelog, in Debian's format, is the one place that says which version
# was released when and by whom. Included by the Debian packaging and by the Windows one; sets
# QUIZ_CHANGELOG, QUIZ_CONTACT, QUIZ_RELEASE_EPOCH (seconds since 1970, UTC) and
# QUIZ_RELEASE_DATE, _MONTH and _YEAR.
#
# Its newest entry must name the project's version; its date goes into the metainfo, the manual
# pages and the times of the Windows packages' files, so that rebuilding the same release gives
# the same files, and its maintainer is the package's contact. Read here rather than with
# dpkg-parsechangelog, so that a build needs no Debian tools.
set(QUIZ_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUIZ_CHANGELOG})
file(STRINGS ${QUIZ_CHANGELOG} changelog_lines ENCODING UTF-8)
list(GET changelog_lines 0 changelog_heading)
string(REGEX MATCH "^[a-z0-9.+-]+ \\(([^)]+)\\)" _ "${changelog_heading}")
set(changelog_version "${CMAKE_MATCH_1}")
list(FILTER changelog_lines INCLUDE REGEX "^ -- ")
list(GET changelog_lines 0 changelog_trailer)
# " -- NAME <ADDRESS>  Fri, 11 Dec 2026 12:00:00 +0000"
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT changelog_trailer MATCHES
   "^ -- (.+ <.+>)  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-][0-9][0-9][0-9][0-9])$")
  message(FATAL_ERROR "${QUIZ_CHANGELOG}: cannot read the newest entry's line \"${changelog_trailer}\"")
endif()
set(QUIZ_CONTACT "${CMAKE_MATCH_1}")
set(day ${CMAKE_MATCH_2})
list(FIND month_names ${CMAKE_MATCH_3} month)
math(EXPR month "${month} + 1")
set(year ${CMAKE_MATCH_4})
math(EXPR seconds_of_day "${CMAKE_MATCH_5} * 3600 + ${CMAKE_MATCH_6} * 60 + ${CMAKE_MATCH_7}")
string(SUBSTRING "${CMAKE_MATCH_8}" 0 1 zone_sign)
string(SUBSTRING "${CMAKE_MATCH_8}" 1 2 zone_hours)
string(SUBSTRING "${CMAKE_MATCH_8}" 3 2 zone_minutes)
math(EXPR zone "${zone_sign}(${zone_hours} * 3600 + ${zone_minutes} * 60)")
# Days since 1970-01-01 of a date of the Gregorian calendar (years from 1970 on).
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
  math(EXPR month "${month} + 9")
else()
  math(EXPR month "${month} - 3")
endif()
math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400 + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
math(EXPR QUIZ_RELEASE_EPOCH "${days} * 86400 + ${seconds_of_day} - ${zone}")
if(NOT changelog_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest entry of ${QUIZ_CHANGELOG} is version ${changelog_version}, "
                      "but the project is version ${PROJECT_VERSION}: add an entry for it")
endif()
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${QUIZ_RELEASE_EPOCH})
string(TIMESTAMP QUIZ_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP QUIZ_RELEASE_MONTH "%B %Y" UTC)
string(TIMESTAMP QUIZ_RELEASE_YEAR "%Y" UTC)
if(saved_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
endif()
