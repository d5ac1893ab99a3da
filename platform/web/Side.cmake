# The web side: the page's elements and a canvas, through emscripten (cmake/Web.cmake).
if(NOT EMSCRIPTEN)
  return()
endif()
add_platform_side(web PROGRAM DIR ${CMAKE_CURRENT_LIST_DIR}
  SOURCES Application.cpp Controls.cpp Forms.cpp RegionalSettings.cpp SystemColors.cpp Timer.cpp)
