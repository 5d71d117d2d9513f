# What Debian's policy asks of the package beyond the programs: a
# machine-readable copyright file made from LICENSE, the Debian changelog,
# the upstream one and the README, each compressed as policy wants it (gzip -9n: no name, no
# time stamp, so that two builds give the same bytes).

if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "a Debian package installs into /usr, not ${CMAKE_INSTALL_PREFIX}")
endif()

set(PERGOLT_DEBIAN_RELEASE 1)
set(PERGOLT_DEBIAN_VERSION ${PROJECT_VERSION}-${PERGOLT_DEBIAN_RELEASE})

# The changelog is written by hand; a release whose entry was forgotten would
# ship a package that names the previous version.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian pergolt_changelog_top LIMIT_COUNT 1)
if(NOT pergolt_changelog_top MATCHES "^pergolt \\(${PERGOLT_DEBIAN_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.Debian begins with '${pergolt_changelog_top}', "
                      "not with an entry for ${PERGOLT_DEBIAN_VERSION}")
endif()

# DEP-5: one paragraph for every file, with the license's text indented and
# its empty lines written as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE pergolt_license_lines)
set(pergolt_holder "")
set(pergolt_license_text "")
foreach(line IN LISTS pergolt_license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(pergolt_holder ${CMAKE_MATCH_1})
  elseif(line STREQUAL "MIT License")
  elseif(line STREQUAL "")
    string(APPEND pergolt_license_text " .\n")
  else()
    string(APPEND pergolt_license_text " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^( \\.\n)+" "" pergolt_license_text "${pergolt_license_text}")
if(pergolt_holder STREQUAL "")
  message(FATAL_ERROR "LICENSE names no copyright holder")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/debian/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${PROJECT_NAME}\n"
  "Upstream-Contact: ${PERGOLT_CONTACT}\n"
  "Source: ${PERGOLT_HOMEPAGE}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${pergolt_holder}\n"
  "License: Expat\n"
  "${pergolt_license_text}")

pergolt_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian
             ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
pergolt_gzip(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_BINARY_DIR}/debian/changelog.gz)
pergolt_gzip(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/debian/README.md.gz)
add_custom_target(debian_documents ALL
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz ${CMAKE_BINARY_DIR}/debian/changelog.gz
          ${CMAKE_BINARY_DIR}/debian/README.md.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
              ${CMAKE_BINARY_DIR}/debian/changelog.gz ${CMAKE_BINARY_DIR}/debian/README.md.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PROJECT_NAME})
