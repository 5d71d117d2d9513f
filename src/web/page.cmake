# The page and the node builds come from an inner build of this same source
# with Emscripten's toolchain, run as one step of this build when emcc is
# there. AUTO builds it where emcc is found, ON demands it.
set(PERGOLT_WEB AUTO CACHE STRING "Build pergolt.html and the node programs (AUTO, ON, OFF)")
option(PERGOLT_WEB_TESTS "Run the suites against the node programs and the page in Chromium" OFF)

find_program(PERGOLT_EMCC emcc NO_CMAKE_FIND_ROOT_PATH)
find_file(PERGOLT_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
  PATHS /usr/share/emscripten/cmake/Modules/Platform NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(PERGOLT_WEB STREQUAL "OFF" OR (PERGOLT_WEB STREQUAL "AUTO" AND
   (NOT PERGOLT_EMCC OR NOT PERGOLT_EMSCRIPTEN_TOOLCHAIN)))
  if(PERGOLT_WEB_TESTS)
    message(FATAL_ERROR "PERGOLT_WEB_TESTS needs the page: install emscripten")
  endif()
  return()
endif()
if(NOT PERGOLT_EMCC OR NOT PERGOLT_EMSCRIPTEN_TOOLCHAIN)
  message(FATAL_ERROR "PERGOLT_WEB=ON needs Emscripten (Debian's emscripten package)")
endif()

include(ExternalProject)
# Make shares its job slots with the inner build; other generators build it
# with their own.
if(CMAKE_GENERATOR MATCHES "Make")
  set(emscripten_build_tool $(MAKE) pergolt pergolt-tool pergolt_page)
else()
  set(emscripten_build_tool ${CMAKE_COMMAND} --build <BINARY_DIR>
      --target pergolt pergolt-tool pergolt_page)
endif()
set(wasm_dir ${CMAKE_BINARY_DIR}/wasm)
# Emscripten's optimiser runs under node and finds its parser only there.
set(emscripten_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(emscripten_build ${emscripten_env} ${emscripten_build_tool})
ExternalProject_Add(pergolt_wasm
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${wasm_dir}
  CONFIGURE_COMMAND ${emscripten_env} ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${wasm_dir}
    -G ${CMAKE_GENERATOR} -DCMAKE_TOOLCHAIN_FILE=${PERGOLT_EMSCRIPTEN_TOOLCHAIN}
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-Os -DNDEBUG"
    -DPERGOLT_BUILD_TESTS=OFF -DPERGOLT_BENCH=OFF
    -DPERGOLT_WERROR=${PERGOLT_WERROR}
  BUILD_COMMAND ${emscripten_build}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${wasm_dir}/pergolt.html ${wasm_dir}/bin/pergolt.js
    ${wasm_dir}/bin/pergolt-tool.js)

set(PERGOLT_WEB_PAGE ${wasm_dir}/pergolt.html PARENT_SCOPE)

if(NOT PERGOLT_WEB_TESTS OR NOT PERGOLT_BUILD_TESTS)
  return()
endif()

# Programs of the names the suites run, each handing its words to node.
find_program(PERGOLT_NODE node REQUIRED)
set(node_bin ${CMAKE_BINARY_DIR}/node-bin)
foreach(program pergolt pergolt-tool)
  file(CONFIGURE OUTPUT ${node_bin}/${program}
    CONTENT "#!/bin/sh\nexec \"${PERGOLT_NODE}\" \"${wasm_dir}/bin/${program}.js\" \"$@\"\n")
  file(CHMOD ${node_bin}/${program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

# The end-to-end suites against the node programs, as the Windows build runs
# them under Wine. Node hands a program its words as UTF-8 text, so names
# that hold bytes which are no UTF-8 reach it changed: that case is left to
# the native build. Emscripten's file system grants every advisory lock at
# once, so the node programs cannot take turns on one image: the cases of the
# lock are left to the native and Windows builds too. Node's raw file system
# reads no pipe or FIFO (each read asks for a position): a configuration
# piped in, or a FIFO, is left to them as well.
add_test(NAME node_pergolt_test COMMAND pergolt_test
         --gtest_filter=-HostileTest.SpecialFilesAndNames:OneFileTest.ARunWaitsForTheRunThatHoldsTheImage:OneFileTest.ShowTellsTheLengthOfTheImageItWaitedFor:OneFileTest.ConcurrentRunsTakeTurns:OneFileTest.ConcurrentBackupsAreTheImageEachRunFound:ConfigInputTest.PipeAppliesEveryKey:ConfigInputTest.FifoWithoutWriterHoldsNoLock)
# Node's raw file system reads no pipe (each read asks for a position), so
# the pipe and FIFO cases are left to the native build too, with the cases of
# the lock.
add_test(NAME node_pergolt_tool_test COMMAND pergolt_tool_test
         --gtest_filter=-FilesTest.PipesAndFifos:FilesTest.ImagesThatAreNoRegularFile:FilesTest.LocksHeldByOthers)
# Load files too, where srec_cat judges them; the runs that take turns on
# one file need locks.
if(TARGET load_files_test)
  add_test(NAME node_load_files_test COMMAND load_files_test
           --gtest_filter=-LoadFilesTest.ConcurrentAppliesOnALoadFileLoseNoChange)
  set_tests_properties(node_load_files_test PROPERTIES ENVIRONMENT PERGOLT_BIN_DIR=${node_bin})
endif()
set_tests_properties(node_pergolt_test node_pergolt_tool_test PROPERTIES
  ENVIRONMENT PERGOLT_BIN_DIR=${node_bin})
# Networks built, tabled and compared, against pergolt run under node too;
# fewer of them, each program being slow to start there.
if(TARGET network_test)
  add_test(NAME node_network_test COMMAND network_test)
  set_tests_properties(node_network_test PROPERTIES
    ENVIRONMENT "PERGOLT_BIN_DIR=${node_bin};PERGOLT_NETWORKS=6")
endif()
if(TARGET get_set_test)
  add_test(NAME node_get_set_test COMMAND get_set_test)
  set_tests_properties(node_get_set_test PROPERTIES ENVIRONMENT PERGOLT_BIN_DIR=${node_bin})
endif()

# The page in headless Chromium against the native programs.
find_program(PERGOLT_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
execute_process(COMMAND ${PERGOLT_SYSTEM_PYTHON} -c "import selenium"
                RESULT_VARIABLE no_selenium OUTPUT_QUIET ERROR_QUIET)
find_program(PERGOLT_CHROMIUM NAMES chromium chromium-browser)
find_program(PERGOLT_CHROMEDRIVER chromedriver)
if(no_selenium OR (NOT PERGOLT_CHROMIUM AND NOT DEFINED ENV{PERGOLT_CHROMIUM})
   OR (NOT PERGOLT_CHROMEDRIVER AND NOT DEFINED ENV{PERGOLT_CHROMEDRIVER}))
  message(FATAL_ERROR "the page's tests need chromium, chromium-driver and python3-selenium")
endif()
add_test(NAME page_browser_test
         COMMAND ${PERGOLT_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/web/page_test.py)
add_test(NAME page_form_test
         COMMAND ${PERGOLT_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/web/form_test.py)
add_test(NAME page_editor_test
         COMMAND ${PERGOLT_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/web/editor_test.py)
# axe-core, as .ci/run's wasm stage installs it from npm into the build folder.
add_test(NAME page_access_test
         COMMAND ${PERGOLT_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/web/access_test.py)
set_tests_properties(page_browser_test page_form_test page_editor_test page_access_test PROPERTIES ENVIRONMENT
  "PERGOLT_PAGE=${wasm_dir}/pergolt.html;PERGOLT_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY};PERGOLT_EXAMPLES=${PROJECT_SOURCE_DIR}/examples;PERGOLT_AXE=${CMAKE_BINARY_DIR}/axe/node_modules/axe-core/axe.min.js")
