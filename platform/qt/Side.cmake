# The Qt side: Qt Widgets on X11 and Wayland, the Linux program's.
if(NOT CMAKE_SYSTEM_NAME STREQUAL Linux)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets DBus)
qt_standard_project_setup()
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb) # asking an X11 window manager for its frame
add_platform_side(qt PROGRAM DIR ${CMAKE_CURRENT_LIST_DIR}
  SOURCES Accessibility.cpp Application.cpp Controls.cpp Forms.cpp RegionalSettings.cpp SystemColors.cpp Timer.cpp
          WindowPlacement.cpp WindowSystem.cpp
  LIBS Qt6::Widgets)
# Qt's own connection to the accessibility bus, for the events that Qt before 6.5 sends wrongly.
target_link_libraries(prism_platform_qt PRIVATE PkgConfig::XCB Qt6::DBus)
# The placement's stand-in for libxcb-icccm's gravity setter must be seen by Qt's xcb plugin,
# which is loaded at run time: every program of ours that shows a window exports it.
target_link_options(prism_platform_qt INTERFACE LINKER:--export-dynamic-symbol=xcb_icccm_size_hints_set_win_gravity)
