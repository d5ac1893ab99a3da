# The reference side, over a window system without a screen, which the tests provide
# (tests/side/Recorder.cpp): the program's logic and the contract's rules run on it anywhere.
add_platform_side(headless DIR ${CMAKE_CURRENT_LIST_DIR}
  SOURCES Application.cpp Controls.cpp Forms.cpp RegionalSettings.cpp SystemColors.cpp Timer.cpp)
