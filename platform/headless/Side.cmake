# The reference side, over a window system without a screen, which the tests provide
# (tests/side/Recorder.cpp): the program's logic and the contract's rules run on it anywhere.
# Built beside the Linux program, where its tests run; it has no program of its own.
if(NOT CMAKE_SYSTEM_NAME STREQUAL Linux)
  return()
endif()
add_platform_side(headless DIR ${CMAKE_CURRENT_LIST_DIR}
  SOURCES Application.cpp Controls.cpp Forms.cpp RegionalSettings.cpp SystemColors.cpp Timer.cpp)
