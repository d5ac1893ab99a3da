# The Windows program: Unit1 and the core over the platform layer's Win32 side, linked
# statically so that it needs nothing beyond Windows' own DLLs; its icon drawn by the core
# (the frame tool of a native build, PRISM_FRAMES_HOST), and a manifest for per-monitor
# DPI awareness and the system's look of the controls. Included by CMakeLists.txt when
# cross-building with cmake/mingw-w64-x86_64.cmake.
enable_language(RC)

set(PRISM_FRAMES_HOST "" CACHE FILEPATH "prism-frames of a native build, which draws the icon")
if(NOT PRISM_FRAMES_HOST)
  message(FATAL_ERROR "PRISM_FRAMES_HOST must name the prism-frames of a native build (scripts/build-windows.sh does)")
endif()

# Windows 10 is the oldest Windows supported: its per-monitor DPI functions are called
# directly.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)
# Everything linked in: the C++ and winpthread run-time libraries too.
add_link_options(-static -static-libgcc -static-libstdc++)

set(ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/prism-demo.ico)
configure_file(app/windows/prism-demo.rc.in ${CMAKE_CURRENT_BINARY_DIR}/prism-demo.rc @ONLY)
set(PRISM_PROGRAM_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/prism-demo.rc)
add_sides()
set_target_properties(prism-demo PROPERTIES WIN32_EXECUTABLE ON)

add_custom_command(OUTPUT ${ICON_FILE}
  COMMAND ${PRISM_FRAMES_HOST} --ico ${ICON_FILE}
  DEPENDS ${PRISM_FRAMES_HOST}
  COMMENT "Drawing the icon")
configure_file(app/windows/prism-demo.manifest ${CMAKE_CURRENT_BINARY_DIR}/prism-demo.manifest COPYONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/prism-demo.rc PROPERTIES
  OBJECT_DEPENDS "${ICON_FILE};${CMAKE_CURRENT_BINARY_DIR}/prism-demo.manifest")

# The Windows tests' helpers: a reader of windows and their accessible trees, and a program
# that shows the error box of a refused step.
add_executable(win_probe tests/win32/probe.cpp)
target_link_libraries(win_probe PRIVATE oleacc ole32 oleaut32 uuid)
add_executable(step_message WIN32 tests/e2e/step_message.cpp)
target_link_libraries(step_message PRIVATE prism_platform_win32)

# For bench/measure-windows.sh, the floors of a tick's cost: a window that only invalidates
# and repaints the picture's rectangle every 20 ms, and one that shows a fixed picture every
# 20 ms beside the program's two buttons.
add_executable(floor-invalidate WIN32 bench/win32/floor_invalidate.cpp)
add_executable(floor-picture WIN32 bench/win32/floor_picture.cpp)

# The contract's suite, the main window's tests and the tests of what only Windows does, on
# this side, as console programs with the program's manifest; the native build's ctest runs
# them in Wine (tests/win32/). GoogleTest is built from Debian's sources for Windows.
set(PRISM_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the Windows tests")
set(BUILD_GMOCK OFF CACHE BOOL "GoogleTest without GoogleMock" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "GoogleTest is not installed" FORCE)
add_subdirectory(${PRISM_GTEST_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/tests-manifest.rc "1 24 \"${CMAKE_CURRENT_BINARY_DIR}/prism-demo.manifest\"\n")
# The side's driver and the suites' main compile once, for every test program. The tests'
# own code, GoogleTest's included, is compiled with fewer optimisations than the program, a
# fifth less time; the code under test comes from the program's libraries.
target_compile_options(gtest PRIVATE -O1)
add_library(side_win32 OBJECT tests/side/win32.cpp tests/side/main.cpp)
target_compile_options(side_win32 PRIVATE -O1)
target_include_directories(side_win32 PRIVATE tests)
target_link_libraries(side_win32 PRIVATE gtest prism_platform_win32)
set(WIN32_TESTS)
function(add_win32_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_win32 ${ARG_SOURCES} $<TARGET_OBJECTS:side_win32>
                 ${CMAKE_CURRENT_BINARY_DIR}/tests-manifest.rc)
  target_include_directories(${name}_win32 PRIVATE tests)
  target_compile_options(${name}_win32 PRIVATE -O1)
  target_link_libraries(${name}_win32 PRIVATE gtest ${ARG_LIBS} dwmapi oleacc)
  set(WIN32_TESTS ${WIN32_TESTS} ${name}_win32 PARENT_SCOPE)
endfunction()
add_win32_test(contract SOURCES tests/contract/contract_test.cpp LIBS prism_platform_win32)
add_win32_test(unit1 SOURCES tests/unit1/unit1_test.cpp LIBS prism_unit1_win32)
add_win32_test(model SOURCES tests/unit1/model_test.cpp LIBS prism_unit1_win32)
add_win32_test(dpi SOURCES tests/win32/dpi_test.cpp LIBS prism_platform_win32)
add_win32_test(timer SOURCES tests/win32/timer_test.cpp LIBS prism_platform_win32)
# Their cases, listed once in Wine, for the native build's ctest to register one by one.
set(WIN32_TEST_FILES)
foreach(test IN LISTS WIN32_TESTS)
  list(APPEND WIN32_TEST_FILES $<TARGET_FILE:${test}>)
endforeach()
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/win32-tests.txt
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/win32/list-cases.sh ${CMAKE_CURRENT_BINARY_DIR}/win32-tests.txt
          ${WIN32_TEST_FILES}
  DEPENDS ${WIN32_TESTS} tests/win32/list-cases.sh scripts/wine-prefix.sh
  COMMENT "Listing the Windows tests' cases in Wine")
add_custom_target(win32_test_list ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/win32-tests.txt)
