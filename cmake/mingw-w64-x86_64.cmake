# Cross-building for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64).
# INSTALLTOOL_MINGW_PREFIXES lists the folders tools/mingw-toolchain/build.sh prints: the static Qt,
# OpenSSL and QuaZip built for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_PREFIX x86_64-w64-mingw32)
# The POSIX threading flavour, where Debian offers both, so that std::thread and friends exist.
find_program(CMAKE_C_COMPILER NAMES ${MINGW_PREFIX}-gcc-posix ${MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_PREFIX}-g++-posix ${MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${MINGW_PREFIX}-windres REQUIRED)
# Try-compiles look in the same folders.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES INSTALLTOOL_MINGW_PREFIXES)
set(CMAKE_FIND_ROOT_PATH ${INSTALLTOOL_MINGW_PREFIXES} /usr/${MINGW_PREFIX})
set(CMAKE_PREFIX_PATH ${INSTALLTOOL_MINGW_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only, so that the program imports nothing but Windows' own DLLs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
