# The libraries built inside another project through add_subdirectory: the
# program links them and runs headless; the project gets none of our tests,
# benchmarks or install rules.
#   -D SOURCE=(the repository)  CONSUMER=(this folder)  WORK=  CXX=  GENERATOR=  VERSION=  FLAGS=
include(${CMAKE_CURRENT_LIST_DIR}/step.cmake)

file(REMOVE_RECURSE ${WORK})
set(build ${WORK}/build)
step(${CMAKE_COMMAND} -S ${CONSUMER}/subdirectory -B ${build} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
     -DPCGRAPH_SOURCE=${SOURCE}
     "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
step(${CMAKE_COMMAND} --build ${build} --target consumer --parallel 4)
step(${CMAKE_COMMAND} -E env PCHOST=headless PCHOST_KEYS=1:32 ${build}/consumer)
if(NOT out STREQUAL "${VERSION} ${VERSION}\n0.6 0.8 35 251\n")
  message(FATAL_ERROR "the consumer drew:\n${out}")
endif()

step(${CMAKE_CTEST_COMMAND} --test-dir ${build} -N)
if(NOT out MATCHES "Test +#1: consumer_draws\n" OR NOT out MATCHES "Total Tests: 1\n")
  message(FATAL_ERROR "the consumer's build lists tests not its own:\n${out}")
endif()
foreach(ours tests bench)
  if(EXISTS ${build}/pcgraph/${ours})
    message(FATAL_ERROR "the consumer's build holds our ${ours}")
  endif()
endforeach()
step(${CMAKE_COMMAND} --install ${build} --prefix ${WORK}/prefix)
file(GLOB_RECURSE installed ${WORK}/prefix/*)
if(installed)
  message(FATAL_ERROR "the consumer's install holds files of ours: ${installed}")
endif()
