# Cross-builds for 64-bit Windows with Debian's mingw-w64 compiler, in its POSIX threads flavour
# (g++-mingw-w64-x86-64-posix): std::thread and std::mutex need it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(K5W_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${K5W_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${K5W_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${K5W_MINGW_TRIPLE}-windres)

# Libraries, headers and packages come from the Windows sysroot (or a prefix given on the command
# line); programs such as pkg-config from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${K5W_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime and the threads library go into each program, so it needs no DLL beyond
# Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
