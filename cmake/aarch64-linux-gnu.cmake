# Cross-building for 64-bit ARM Linux on Debian: the cross compilers of
# crossbuild-essential-arm64, the arm64 libraries that multiarch installs beside the build
# machine's own, Qt's tools (moc, uic) of the build machine, and qemu-user to run what the
# build runs (the frame tool that draws the icons) and the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64's libraries")
set(QT_HOST_PATH /usr CACHE PATH "where the build machine's Qt tools are")
find_program(PRISM_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PRISM_QEMU_AARCH64})
