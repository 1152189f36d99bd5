# Cross-building for 64-bit Windows with Debian's MinGW-w64 (POSIX threads form, which
# std::thread and Qt need). Used for Qt itself (scripts/build-qt-windows.sh) and for the
# program (make windows). BRISKLANE_QT_WINDOWS, when set, is the prefix of the cross-built Qt
# that find_package(Qt6) searches besides the MinGW sysroot.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_AR ${_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_mingw}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
if(DEFINED BRISKLANE_QT_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${BRISKLANE_QT_WINDOWS})
elseif(DEFINED ENV{BRISKLANE_QT_WINDOWS})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{BRISKLANE_QT_WINDOWS})
endif()
# Programs run at build time are the build machine's; libraries, headers and CMake packages
# are the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Keep the variable across try_compile projects.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRISKLANE_QT_WINDOWS)
