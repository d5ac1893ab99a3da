# The web side: the page's elements and a canvas, through emscripten.
add_platform_side(web DIR ${CMAKE_CURRENT_LIST_DIR}
  SOURCES Application.cpp Controls.cpp Forms.cpp RegionalSettings.cpp SystemColors.cpp Timer.cpp)
