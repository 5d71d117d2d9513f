# Install rules and the packages. The version is the project's one.
include(GNUInstallDirs)

option(PERGOLT_DEBIAN_PACKAGE
       "Lay the install out as the Debian package has it (configure with the package preset)" OFF)

# Directories that the install makes are 0755 whatever the umask of the one
# who installs; installed files are 0644 or, for programs, 0755.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Compresses a file as Debian wants it: best compression, neither the name
# nor the time inside, so that each build gives the same bytes.
function(pergolt_gzip from to)
  add_custom_command(OUTPUT ${to} COMMAND gzip -9nc ${from} > ${to} DEPENDS ${from} VERBATIM)
endfunction()

# Who answers for the package, and where its users find the project: set
# once here, for the package, its copyright file and the manual pages, and
# for a distributor to set to its own.
set(PERGOLT_CONTACT "The PERGOLT developers <pergolt@users.noreply.example>"
    CACHE STRING "The package's maintainer, as NAME <ADDRESS>")
set(PERGOLT_HOMEPAGE "https://pergolt.example/" CACHE STRING "The project's home page")

# The manual pages name the files of the install they belong to. Debian's
# package holds the README compressed, as it does every longer document.
if(WIN32)
  set(PERGOLT_EXAMPLES_DIR "examples")
  set(PERGOLT_PAGE_FILE "pergolt.html")
  set(PERGOLT_README_FILE "README.txt")
  set(PERGOLT_COMPLETION_FILE "")  # the ZIP holds none
else()
  set(PERGOLT_EXAMPLES_DIR "${CMAKE_INSTALL_FULL_DOCDIR}/examples")
  set(PERGOLT_PAGE_FILE "${CMAKE_INSTALL_FULL_DATADIR}/pergolt/pergolt.html")
  set(PERGOLT_README_FILE "${CMAKE_INSTALL_FULL_DOCDIR}/README.md")
  if(PERGOLT_DEBIAN_PACKAGE)
    string(APPEND PERGOLT_README_FILE ".gz")
  endif()
  set(PERGOLT_COMPLETION_FILE
      "${CMAKE_INSTALL_FULL_DATADIR}/bash-completion/completions/pergolt-tool")
endif()
# pergolt-tool's page names the commands that take each option as the
# command table has them.
configure_file(${PROJECT_SOURCE_DIR}/man/pergolt-tool.1.in
               ${CMAKE_BINARY_DIR}/man/pergolt-tool.1.configured @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/pergolt-tool.1
  COMMAND manual_keys --tool-page ${CMAKE_BINARY_DIR}/man/pergolt-tool.1.configured
          ${CMAKE_BINARY_DIR}/man/pergolt-tool.1
  DEPENDS manual_keys ${CMAKE_BINARY_DIR}/man/pergolt-tool.1.configured VERBATIM)
# pergolt's page lists the keys as the field table has them.
configure_file(${PROJECT_SOURCE_DIR}/man/pergolt.1.in ${CMAKE_BINARY_DIR}/man/pergolt.1.configured
               @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/pergolt.1
  COMMAND manual_keys ${CMAKE_BINARY_DIR}/man/pergolt.1.configured ${CMAKE_BINARY_DIR}/man/pergolt.1
  DEPENDS manual_keys ${CMAKE_BINARY_DIR}/man/pergolt.1.configured VERBATIM)

# The completion with the words of the program's tables written in; the
# ZIP holds none, but its build tests it all the same.
set(PERGOLT_COMPLETION ${CMAKE_BINARY_DIR}/completion/pergolt-tool)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/completion)
add_custom_command(OUTPUT ${PERGOLT_COMPLETION}
  COMMAND manual_keys --completion ${PROJECT_SOURCE_DIR}/completion/pergolt-tool
          ${PERGOLT_COMPLETION}
  DEPENDS manual_keys ${PROJECT_SOURCE_DIR}/completion/pergolt-tool VERBATIM)
add_custom_target(bash_completion ALL DEPENDS ${PERGOLT_COMPLETION})

set(CPACK_PACKAGE_NAME pergolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PERGOLT_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PERGOLT_HOMEPAGE}")

if(WIN32)
  # A ZIP to unpack anywhere: the programs, the manual pages as plain text,
  # the README and the examples.
  set(rendered)
  foreach(page pergolt pergolt-tool)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.txt
      COMMAND groff -man -Tascii -P-c -P-b -P-u ${CMAKE_BINARY_DIR}/man/${page}.1
              > ${CMAKE_BINARY_DIR}/man/${page}.txt
      DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1 VERBATIM)
    list(APPEND rendered ${CMAKE_BINARY_DIR}/man/${page}.txt)
  endforeach()
  add_custom_target(manual_pages_as_text ALL DEPENDS ${rendered})
  install(TARGETS pergolt pergolt-tool RUNTIME DESTINATION .)
  install(FILES ${rendered} README.md LICENSE CHANGELOG.md DESTINATION doc)
  install(FILES examples/example.img examples/example.cfg DESTINATION examples)
  install(DIRECTORY examples/network DESTINATION examples)
  # The first file a Windows user opens: with CR LF line ends, for Notepad.
  configure_file(packaging/README-windows.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
else()
  set(compressed)
  foreach(page pergolt pergolt-tool)
    pergolt_gzip(${CMAKE_BINARY_DIR}/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    list(APPEND compressed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  endforeach()
  add_custom_target(compressed_manual_pages ALL DEPENDS ${compressed})
  install(TARGETS pergolt pergolt-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(PERGOLT_DEBIAN_PACKAGE)
    # LICENSE's text is in the copyright file there, CHANGELOG.md is
    # changelog.gz, README.md is compressed.
    include(${CMAKE_CURRENT_LIST_DIR}/Debian.cmake)
  else()
    install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
  install(FILES examples/example.img examples/example.cfg
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  install(DIRECTORY examples/network DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  # Where bash-completion looks for the completion of a command of that name.
  install(FILES ${PERGOLT_COMPLETION}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endif()

# The browser page, where this build made it (see src/web/page.cmake).
if(PERGOLT_WEB_PAGE)
  if(WIN32)
    install(FILES ${PERGOLT_WEB_PAGE} DESTINATION .)
  else()
    install(FILES ${PERGOLT_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/pergolt)
  endif()
endif()

if(PERGOLT_BUILD_TESTS)
  add_test(NAME manual_pages_render_without_warnings
           COMMAND sh ${PROJECT_SOURCE_DIR}/man/lint.sh ${CMAKE_BINARY_DIR}/man/pergolt.1
                   ${CMAKE_BINARY_DIR}/man/pergolt-tool.1)
  # The page's statuses, which the build writes from the command table,
  # against the help's; the program runs where the build does.
  if(NOT CMAKE_CROSSCOMPILING)
    add_test(NAME manual_page_names_the_statuses_of_the_command_table
             COMMAND python3 ${PROJECT_SOURCE_DIR}/man/exit_status_test.py
                     ${CMAKE_BINARY_DIR}/man/pergolt-tool.1 $<TARGET_FILE:pergolt-tool>)
  endif()
  add_test(NAME manual_page_documents_every_json_key
           COMMAND python3 ${PROJECT_SOURCE_DIR}/man/json_keys_test.py
                   ${PROJECT_SOURCE_DIR}/man/pergolt-tool.1.in ${PROJECT_SOURCE_DIR}/src/toolcore
                   ${PROJECT_SOURCE_DIR}/src/pergolt_tool)
  # The README shows these as commands to run: Debian's Python, which has
  # Selenium, must start them.
  add_test(NAME page_scripts_run_as_the_readme_shows
           COMMAND sh -c "for f; do [ -x \"$f\" ] && head -n 1 \"$f\" | grep -qx '#!/usr/bin/python3' || { echo \"$f cannot be run as a command\"; exit 1; }; done"
                   sh ${PROJECT_SOURCE_DIR}/web/screenshot.py ${PROJECT_SOURCE_DIR}/web/figures.py)
  add_test(NAME bash_completion_offers_commands_options_and_files
           COMMAND bash ${PROJECT_SOURCE_DIR}/completion/completion_test.sh ${PERGOLT_COMPLETION})
endif()

# The install a packager or a user makes from this build, into a scratch
# folder, and its programs run there. It runs where a build without
# GoogleTest has only this test too.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  set(flags "")
  if(PERGOLT_WEB_PAGE)
    list(APPEND flags --page)
  endif()
  if(PERGOLT_STATIC_RUNTIME)
    list(APPEND flags --static-runtime)
  endif()
  add_test(NAME installed_programs_work_on_the_example
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/installed_test.sh --build ${CMAKE_BINARY_DIR}
                   ${CMAKE_INSTALL_PREFIX} ${PROJECT_VERSION} ${flags})
  set_tests_properties(installed_programs_work_on_the_example PROPERTIES
                       ENVIRONMENT CMAKE=${CMAKE_COMMAND})
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure TALVEN 1.9 digipeater firmware images")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "pergolt sets the parameter block of a TALVEN 1.9 digipeater firmware image\n\
(callsigns, digipeat paths, numbers, texts) from a plain-text configuration\n\
file, in place, changing nothing the file does not name. pergolt-tool shows an\n\
image's settings, exports them, previews and checks a configuration file, and\n\
applies one.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(DEFINED PERGOLT_DEBIAN_RELEASE)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${PERGOLT_DEBIAN_RELEASE})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Read by cpack itself, which refuses a Debian package from a build that was
# not laid out for one.
set(CPACK_PERGOLT_DEBIAN_PACKAGE ${PERGOLT_DEBIAN_PACKAGE})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackChecks.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CPackPermissions.cmake)
include(CPack)
