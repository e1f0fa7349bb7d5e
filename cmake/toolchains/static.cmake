# Read after project() (CMAKE_PROJECT_INCLUDE): the platform files set the
# library suffixes after the toolchain file, so only here does .a alone stick.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
