# s390x Linux: Debian's s390x-linux-gnu cross compiler, programs under qemu-s390x.
# Used by scripts/cross: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x.cmake ...
# Its libraries come from a private sysroot (PCGRAPH_SYSROOT): the mirror's
# security index has no s390x packages, so multiarch cannot install them.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(PCGRAPH_TRIPLET s390x-linux-gnu)
set(PCGRAPH_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
