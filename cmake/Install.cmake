# Install rules and the Debian package. The version is the project's one.
include(GNUInstallDirs)

foreach(page pergolt pergolt-tool)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
endforeach()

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
else()
  install(TARGETS pergolt pergolt-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_BINARY_DIR}/man/pergolt.1 ${CMAKE_BINARY_DIR}/man/pergolt-tool.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES examples/example.img examples/example.cfg
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  # Where bash-completion looks for the completion of a command of that name.
  install(FILES completion/pergolt-tool
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endif()

if(PERGOLT_BUILD_TESTS)
  add_test(NAME manual_pages_render_without_warnings
           COMMAND sh ${PROJECT_SOURCE_DIR}/man/lint.sh ${CMAKE_BINARY_DIR}/man/pergolt.1
                   ${CMAKE_BINARY_DIR}/man/pergolt-tool.1)
  add_test(NAME bash_completion_offers_commands_options_and_files
           COMMAND bash ${PROJECT_SOURCE_DIR}/completion/completion_test.sh
                   ${PROJECT_SOURCE_DIR}/completion/pergolt-tool)
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
set(CPACK_PACKAGE_NAME pergolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "PERGOLT maintainers <maintainers@users.noreply.c-seed-8e4ecfbf.example>")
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
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
