# Run by cpack for each generator. A Debian package of a build laid out for
# /usr/local would lack its copyright file and name the wrong folders in its
# manual pages.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PERGOLT_DEBIAN_PACKAGE)
  message(FATAL_ERROR "a Debian package comes from the package preset: "
                      "cmake --workflow --preset package")
endif()
