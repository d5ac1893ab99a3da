# The web page: Unit1 and the core over the platform layer's web side, compiled to
# WebAssembly with emscripten, and a static site around it: the page, the program and a
# favicon drawn by the core (the frame tool of a native build, PRISM_FRAMES_HOST). Included
# by CMakeLists.txt when building with emcmake.
set(PRISM_FRAMES_HOST "" CACHE FILEPATH "prism-frames of a native build, which draws the favicon")
if(NOT PRISM_FRAMES_HOST)
  message(FATAL_ERROR "PRISM_FRAMES_HOST must name the prism-frames of a native build (scripts/build-web.sh does)")
endif()

# The runtime's string helpers that the web side's JavaScript calls: newer emscriptens keep
# only what is asked for.
set(WEB_LINK_OPTIONS -sENVIRONMENT=web -sFILESYSTEM=0 -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8)

add_library(prism_platform_web STATIC
  ${PLATFORM_COMMON}
  platform/web/Application.cpp
  platform/web/Controls.cpp
  platform/web/Forms.cpp
  platform/web/SystemColors.cpp
  platform/web/Timer.cpp)
target_link_libraries(prism_platform_web PUBLIC prism_core)

add_library(prism_window STATIC ${UNIT1_SOURCES})
target_link_libraries(prism_window PUBLIC prism_platform_web)

set(SITE ${CMAKE_CURRENT_BINARY_DIR}/site)
add_executable(prism-demo app/main.cpp)
target_link_libraries(prism-demo PRIVATE prism_window prism_icon)
# A page in a browser, no files, no command line.
target_link_options(prism-demo PRIVATE ${WEB_LINK_OPTIONS})
set_target_properties(prism-demo PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${SITE})

set(ICONS ${CMAKE_CURRENT_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${SITE}/index.html ${SITE}/style.css ${SITE}/favicon-32.png ${SITE}/favicon-64.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/app/web/index.html ${SITE}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/app/web/style.css ${SITE}/style.css
  COMMAND ${PRISM_FRAMES_HOST} --icons ${ICONS}
  COMMAND ${CMAKE_COMMAND} -E copy ${ICONS}/32x32/apps/prism-demo.png ${SITE}/favicon-32.png
  COMMAND ${CMAKE_COMMAND} -E copy ${ICONS}/64x64/apps/prism-demo.png ${SITE}/favicon-64.png
  DEPENDS app/web/index.html app/web/style.css ${PRISM_FRAMES_HOST}
  COMMENT "The page, its style sheet and its favicon")
add_custom_target(site ALL DEPENDS ${SITE}/index.html ${SITE}/style.css ${SITE}/favicon-32.png ${SITE}/favicon-64.png)

# For the tests: a page that shows the error box of a refused step, as the program would if
# its step were 3. The program itself never refuses its step.
set(TEST_SITE ${CMAKE_CURRENT_BINARY_DIR}/test-site)
add_executable(step-message tests/step_message.cpp)
target_link_libraries(step-message PRIVATE prism_platform_web)
target_link_options(step-message PRIVATE ${WEB_LINK_OPTIONS})
set_target_properties(step-message PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${TEST_SITE})
# The program's own page, running the other program.
file(READ app/web/index.html PAGE)
string(REPLACE "prism-demo.js" "step-message.js" PAGE "${PAGE}")
file(WRITE ${TEST_SITE}/step-message.html "${PAGE}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS app/web/index.html)

# For bench/measure-web.sh: the rendering of a tick as WebAssembly, run under Node.js.
add_executable(tick_loop bench/tick_loop.cpp)
target_link_libraries(tick_loop PRIVATE prism_core)
# The WebAssembly inside the script: the Node.js of some machines would fetch() a file path.
target_link_options(tick_loop PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sSINGLE_FILE=1)
set_target_properties(tick_loop PROPERTIES SUFFIX .js)
