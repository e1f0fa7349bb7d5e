# Configures and builds this folder's project with emscripten's toolchain, as
# a user would: emcmake cmake -S SOURCE -B BUILD, then cmake --build BUILD.
#   -D SOURCE=(this folder) BUILD=  EMCMAKE=  JOBS=
foreach(command "${EMCMAKE};${CMAKE_COMMAND};-S;${SOURCE};-B;${BUILD};-DCMAKE_BUILD_TYPE=Release"
                "${CMAKE_COMMAND};--build;${BUILD};--parallel;${JOBS}")
  execute_process(COMMAND ${command} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(JOIN " " line ${command})
    message(FATAL_ERROR "${line}: exit ${rc}")
  endif()
endforeach()
