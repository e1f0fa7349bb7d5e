# A web build of the libraries installed into a prefix of its own, then this
# folder's project built against it with emscripten's toolchain, as a user
# would. The toolchain finds packages only under its root paths, so the
# prefix is given as one (CMAKE_FIND_ROOT_PATH), not in CMAKE_PREFIX_PATH.
#   -D REPOSITORY=  SOURCE=(this folder)  BUILD=  EMCMAKE=  JOBS=
set(lib ${BUILD}/library)
set(prefix ${BUILD}/prefix)
set(site ${BUILD}/site)
file(REMOVE_RECURSE ${prefix})
include(${CMAKE_CURRENT_LIST_DIR}/../run.cmake)
run(${EMCMAKE} ${CMAKE_COMMAND} -S ${REPOSITORY} -B ${lib} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${lib} --parallel ${JOBS} --target math graph)
run(${CMAKE_COMMAND} --install ${lib} --prefix ${prefix})
run(${EMCMAKE} ${CMAKE_COMMAND} -S ${SOURCE} -B ${site} -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${site} --parallel ${JOBS})
foreach(file lib/libpcgraph-graph.a lib/cmake/pcgraph/web.cmake lib/cmake/pcgraph/web/page.js share/doc/pcgraph/LICENSE)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the web build's install lacks ${file}")
  endif()
endforeach()
if(EXISTS ${prefix}/bin)
  message(FATAL_ERROR "the web build installed programs: ${prefix}/bin")
endif()
