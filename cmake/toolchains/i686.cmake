# i686 Linux: Debian's i686-linux-gnu cross compiler, programs under qemu-i386.
# Used by scripts/cross: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686.cmake ...
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PCGRAPH_TRIPLET i686-linux-gnu)
set(PCGRAPH_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
