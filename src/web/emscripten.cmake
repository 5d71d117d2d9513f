# Node builds of the programs: the real file system, every message flushed
# at exit, the WebAssembly inside the .js so that node fetches nothing.
set(pergolt_node_link_options -sNODERAWFS=1 -sSINGLE_FILE=1 -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1)
target_link_options(pergolt PRIVATE ${pergolt_node_link_options})
target_link_options(pergolt-tool PRIVATE ${pergolt_node_link_options})

# The page's core: the interface above on an in-memory file system, one
# module that the page instantiates, no eval, nothing fetched.
add_executable(pergolt_core core_main.cpp)
target_link_libraries(pergolt_core PRIVATE web_api pergolt_warnings)
target_link_options(pergolt_core PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=PergoltCore -sSINGLE_FILE=1 -sENVIRONMENT=web
  -sDYNAMIC_EXECUTION=0 -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=1
  # Optimised for size at the link: the page carries the module whole.
  -Oz
  # The calls are those that web_api.h marks to be kept; main starts the module.
  "-sEXPORTED_FUNCTIONS=['_main']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(page_sources ${PROJECT_SOURCE_DIR}/web/page.html ${PROJECT_SOURCE_DIR}/web/page.css
    ${PROJECT_SOURCE_DIR}/web/core.js ${PROJECT_SOURCE_DIR}/web/pane.js
    ${PROJECT_SOURCE_DIR}/web/view.js ${PROJECT_SOURCE_DIR}/web/chip.js
    ${PROJECT_SOURCE_DIR}/web/controller.js
    ${PROJECT_SOURCE_DIR}/web/build_page.py ${PROJECT_SOURCE_DIR}/web/picture_font.py)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/pergolt.html
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/web/build_page.py
          --core $<TARGET_FILE:pergolt_core> --source ${PROJECT_SOURCE_DIR}/web
          --output ${CMAKE_BINARY_DIR}/pergolt.html
  DEPENDS pergolt_core ${page_sources} VERBATIM)
add_custom_target(pergolt_page ALL DEPENDS ${CMAKE_BINARY_DIR}/pergolt.html)
