# Shared by the cross toolchains: Debian's cross compiler for
# PCGRAPH_TRIPLET, programs run under qemu-user (PCGRAPH_QEMU).
# The target's libraries come from Debian's multiarch packages
# (/usr/lib/TRIPLET), or from a private sysroot of unpacked packages when
# PCGRAPH_SYSROOT is set (see scripts/cross).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${PCGRAPH_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${PCGRAPH_TRIPLET}-gcc)

# Statically linked: under qemu-user, a dynamically linked program's fork()
# may hang in the child; a static one runs as on the machine itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/static.cmake)

find_program(PCGRAPH_QEMU_PROGRAM ${PCGRAPH_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PCGRAPH_QEMU_PROGRAM})

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
if(DEFINED ENV{PCGRAPH_SYSROOT})
  set(PCGRAPH_SYSROOT $ENV{PCGRAPH_SYSROOT})
endif()
if(PCGRAPH_SYSROOT)
  # Only the libraries the project uses are in it; the C library is the
  # cross compiler's own.
  set(CMAKE_FIND_ROOT_PATH ${PCGRAPH_SYSROOT})
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
  # Multiarch headers (zlib's zconf.h) live in include/TRIPLET.
  set(CMAKE_CXX_FLAGS_INIT "-isystem ${PCGRAPH_SYSROOT}/usr/include/${PCGRAPH_TRIPLET}")
  # Kept for the compiler checks that try_compile runs in other folders.
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PCGRAPH_SYSROOT)
endif()
