# Cross-compiles for 64-bit Windows with Debian's mingw-w64. The -posix
# compilers, because Qt and std::thread need the POSIX thread model (the
# default alternative is the win32 one).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LORVANE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LORVANE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LORVANE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${LORVANE_MINGW}-windres)

# Libraries and headers for the target only; programs (moc, rcc, makensis)
# from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${LORVANE_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
