# 64-bit Windows: Debian's mingw-w64 cross compiler (the POSIX threads
# flavour, for std::thread), zlib from libz-mingw-w64-dev. Programs are
# linked statically (the C and C++ runtimes, winpthreads, zlib), so an .exe
# runs on a Windows machine with nothing else installed. Where wine is
# installed, it runs the tests (scripts/cross windows).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PCGRAPH_TRIPLET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER ${PCGRAPH_TRIPLET}-g++-posix)
set(CMAKE_C_COMPILER ${PCGRAPH_TRIPLET}-gcc-posix)
set(CMAKE_RC_COMPILER ${PCGRAPH_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PCGRAPH_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static: no DLL of the compiler's to ship; static.cmake makes find_library
# take libz.a over the import library libz.dll.a.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/static.cmake)

# Debian installs wine's loader outside PATH.
find_program(PCGRAPH_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PCGRAPH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PCGRAPH_WINE})
endif()
