# aarch64 Linux: Debian's aarch64-linux-gnu cross compiler, programs under qemu-aarch64.
# Used by scripts/cross: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64.cmake ...
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PCGRAPH_TRIPLET aarch64-linux-gnu)
set(PCGRAPH_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
