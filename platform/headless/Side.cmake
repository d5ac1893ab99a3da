# The reference side, which needs no window system: the tests run the program's logic and
# the contract's rules on it anywhere, and the tools that draw without a window take their
# regional settings from it.
add_platform_side(headless DIR ${CMAKE_CURRENT_LIST_DIR}
  SOURCES Application.cpp Controls.cpp Forms.cpp RegionalSettings.cpp SystemColors.cpp Timer.cpp)
