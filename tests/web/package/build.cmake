# A web build of the libraries installed into a prefix of its own, then this
# folder's project built against it with emscripten's toolchain, as a user
# would. The toolchain finds packages only under its root paths, so the
# prefix is given as one (CMAKE_FIND_ROOT_PATH), not in CMAKE_PREFIX_PATH.
#   -D REPOSITORY=  SOURCE=(this folder)  BUILD=  EMCMAKE=  JOBS=
set(lib ${BUILD}/library)
set(prefix ${BUILD}/prefix)
set(site ${BUILD}/site)
file(REMOVE_RECURSE ${prefix})
foreach(command "${EMCMAKE};${CMAKE_COMMAND};-S;${REPOSITORY};-B;${lib};-DCMAKE_BUILD_TYPE=Release"
                "${CMAKE_COMMAND};--build;${lib};--parallel;${JOBS};--target;math;graph"
                "${CMAKE_COMMAND};--install;${lib};--prefix;${prefix}"
                "${EMCMAKE};${CMAKE_COMMAND};-S;${SOURCE};-B;${site};-DCMAKE_BUILD_TYPE=Release;-DCMAKE_FIND_ROOT_PATH=${prefix}"
                "${CMAKE_COMMAND};--build;${site};--parallel;${JOBS}")
  execute_process(COMMAND ${command} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(JOIN " " line ${command})
    message(FATAL_ERROR "${line}: exit ${rc}")
  endif()
endforeach()
foreach(file lib/libpcgraph-graph.a lib/cmake/pcgraph/web.cmake lib/cmake/pcgraph/web/page.js share/doc/pcgraph/LICENSE)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the web build's install lacks ${file}")
  endif()
endforeach()
if(EXISTS ${prefix}/bin)
  message(FATAL_ERROR "the web build installed programs: ${prefix}/bin")
endif()
