# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads).
# The libraries come from scripts/build-windows-libs; ATLAS_WINDOWS_PREFIX
# names its install prefix (the Makefile's windows target passes it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT ATLAS_WINDOWS_PREFIX)
  set(ATLAS_WINDOWS_PREFIX "$ENV{ATLAS_WINDOWS_PREFIX}")
endif()
if(NOT ATLAS_WINDOWS_PREFIX)
  message(FATAL_ERROR "ATLAS_WINDOWS_PREFIX: the prefix scripts/build-windows-libs printed")
endif()
# Try-compiles see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ATLAS_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ATLAS_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the cross-built libraries' files, with their static
# link lines.
set(ENV{PKG_CONFIG_LIBDIR} "${ATLAS_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

# One .exe with no DLL beside it: the C and C++ runtimes and winpthread too.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run through Wine (test discovery and ctest).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
