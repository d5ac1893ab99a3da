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

add_sides()

set(SITE ${CMAKE_CURRENT_BINARY_DIR}/site)
# A page in a browser, no files, no command line.
target_link_options(prism-demo PRIVATE ${WEB_LINK_OPTIONS})
set_target_properties(prism-demo PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${SITE})

set(ICONS ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(PAGE_FILES index.html style.css start.js manifest.webmanifest)
set(ICON_FILES favicon-32.png favicon-64.png icon-192.png icon-512.png apple-touch-icon.png)
list(TRANSFORM PAGE_FILES PREPEND ${SITE}/ OUTPUT_VARIABLE PAGE_OUTPUTS)
list(TRANSFORM ICON_FILES PREPEND ${SITE}/ OUTPUT_VARIABLE ICON_OUTPUTS)
list(TRANSFORM PAGE_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/app/web/ OUTPUT_VARIABLE PAGE_SOURCES)
add_custom_command(OUTPUT ${PAGE_OUTPUTS} ${ICON_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE}
  COMMAND ${CMAKE_COMMAND} -E copy ${PAGE_SOURCES} ${SITE}/
  COMMAND ${PRISM_FRAMES_HOST} --icons ${ICONS} --web-icons ${SITE}
  COMMAND ${CMAKE_COMMAND} -E copy ${ICONS}/32x32/apps/prism-demo.png ${SITE}/favicon-32.png
  COMMAND ${CMAKE_COMMAND} -E copy ${ICONS}/64x64/apps/prism-demo.png ${SITE}/favicon-64.png
  DEPENDS ${PAGE_SOURCES} ${PRISM_FRAMES_HOST}
  COMMENT "The page, its style sheet, its start, its manifest and its icons")
# The service worker, which keeps every other file of the site, last.
add_custom_command(OUTPUT ${SITE}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${SITE} -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/app/web/service-worker.js
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ServiceWorker.cmake
  DEPENDS ${PAGE_OUTPUTS} ${ICON_OUTPUTS} prism-demo app/web/service-worker.js cmake/ServiceWorker.cmake
  COMMENT "The service worker, with the site's files")
add_custom_target(site ALL DEPENDS ${PAGE_OUTPUTS} ${ICON_OUTPUTS} ${SITE}/service-worker.js)

# For the tests: a page that shows the error box of a refused step, as the program would if
# its step were 3. The program itself never refuses its step.
set(TEST_SITE ${CMAKE_CURRENT_BINARY_DIR}/test-site)
add_executable(step-message tests/e2e/step_message.cpp)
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

# The contract's suite and the main window's tests on the web side, each a page in
# test-site/ (contract_web.html, unit1_web.html, model_web.html) that tests/web/run_suite.mjs
# opens in a browser. A test waits by letting the browser's event loop run, which needs
# Asyncify, which works with emscripten's JavaScript-based exceptions, the program's too.

# Debian's GoogleTest sources, built here for WebAssembly: static, and without threads.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

get_target_property(CORE_SOURCES prism_core SOURCES)
get_target_property(PLATFORM_SOURCES prism_platform_web SOURCES)
get_target_property(PIXEL_SOURCES prism_pixels SOURCES)
add_library(prism_suite_web STATIC ${PIXEL_SOURCES} ${CORE_SOURCES} ${PLATFORM_SOURCES} ${UNIT1_SOURCES})
target_include_directories(prism_suite_web PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

# The page runs the suite and the browser stays open; the list of cases is read under
# Node.js (the emscripten toolchain's emulator) and written beside the page, one case a line.
# The runtime's heap grows for the model's reference frames.
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 NODE_JS)
file(READ app/web/index.html PROGRAM_PAGE)
# The side's driver and the suites' main compile once, for every suite. The tests' own
# code, GoogleTest's included, is compiled with fewer optimisations than the program;
# prism_suite_web, the code under test, as the program's.
target_compile_options(gtest PRIVATE -O1)
add_library(side_web OBJECT tests/side/web.cpp tests/side/main.cpp)
target_compile_options(side_web PRIVATE -O1)
target_include_directories(side_web PRIVATE tests)
target_link_libraries(side_web PRIVATE prism_suite_web gtest)
foreach(suite contract unit1 model)
  set(target ${suite}_web)
  if(suite STREQUAL contract)
    set(source tests/contract/contract_test.cpp)
  else()
    set(source tests/unit1/${suite}_test.cpp)
  endif()
  add_executable(${target} ${source} $<TARGET_OBJECTS:side_web>)
  target_include_directories(${target} PRIVATE tests)
  target_compile_options(${target} PRIVATE -O1)
  target_link_libraries(${target} PRIVATE prism_suite_web gtest)
  # The code under test is compiled as the program's is; the link does not optimise the module
  # again: Asyncify's pass with binaryen's size optimisations took two minutes a suite, and
  # -O1 (unlike -O0) adds no run-time assertions that the program's own page would not have.
  # GoogleTest insists on the working directory as it starts, which only emscripten's file
  # system gives (an empty one, "/"): without it, emscripten 3.1.69 answers getcwd with an
  # error where 3.1.6 said "/", and every suite aborted before its first case.
  target_link_options(${target} PRIVATE -sENVIRONMENT=web,node -sEXIT_RUNTIME=1 -sASYNCIFY
    -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8 -O1)
  set_target_properties(${target} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${TEST_SITE})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEMULATOR=${NODE_JS} -DSUITE=$<TARGET_FILE:${target}>
            -DOUTPUT=${TEST_SITE}/${target}.cases -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/list_cases.cmake
    VERBATIM)
  # The program's own page, running the suite. The page's address may carry GoogleTest's
  # options and environment variables for the program: ?arg=--gtest_filter=...&env=NAME=value.
  # (Without the page's start, which would keep the site's files for use offline.)
  string(REPLACE "<script src=\"start.js\"></script>\n" "" SUITE_PAGE "${PROGRAM_PAGE}")
  string(REPLACE "<script src=\"prism-demo.js\"></script>" "<script>
const query = new URLSearchParams(location.search);
var Module = {arguments: query.getAll('arg'), preRun: [() => {
  for (const setting of query.getAll('env')) ENV[setting.split('=')[0]] = setting.slice(setting.indexOf('=') + 1);
}]};
</script>
<script src=\"${target}.js\"></script>" SUITE_PAGE "${SUITE_PAGE}")
  file(WRITE ${TEST_SITE}/${target}.html "${SUITE_PAGE}")
endforeach()
