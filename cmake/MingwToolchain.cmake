# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (POSIX threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VYR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VYR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VYR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VYR_MINGW_TRIPLE}-windres)

# The mingw system root, plus the folder where the set-up step installs the libraries
# Debian does not package for mingw.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VYR_WINDOWS_DEPS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${VYR_MINGW_TRIPLE} ${VYR_WINDOWS_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the Windows libraries only, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${VYR_WINDOWS_DEPS_PREFIX}/lib/pkgconfig:${VYR_WINDOWS_DEPS_PREFIX}/share/pkgconfig:/usr/${VYR_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Everything linked statically, so that what we ship needs only the system's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
