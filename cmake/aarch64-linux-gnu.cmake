# Cross build for arm64 with Debian's cross compiler and the arm64 -dev packages installed
# through dpkg multiarch (scripts/install-deps.sh --cross); programs run under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The arm64 libraries and their package files live beside the host's, under multiarch paths.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Test discovery runs the arm64 test binary; libc6:arm64 puts its loader where qemu finds it.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
