# Configures and builds this folder's project with emscripten's toolchain, as
# a user would: emcmake cmake -S SOURCE -B BUILD, then cmake --build BUILD.
#   -D SOURCE=(this folder) BUILD=  EMCMAKE=  JOBS=
include(${CMAKE_CURRENT_LIST_DIR}/../run.cmake)
run(${EMCMAKE} ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${BUILD} --parallel ${JOBS})
