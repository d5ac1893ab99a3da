# The Win32 side, cross-built with mingw-w64 for Windows 10 and later (cmake/Windows.cmake
# sets the Windows version and the static run-time libraries for every program of that build).
if(NOT WIN32)
  return()
endif()
add_platform_side(win32 PROGRAM DIR ${CMAKE_CURRENT_LIST_DIR}
  SOURCES Application.cpp Controls.cpp Forms.cpp RegionalSettings.cpp SystemColors.cpp Timer.cpp
  LIBS comctl32 dwmapi oleacc ole32 oleaut32 uuid winmm)
