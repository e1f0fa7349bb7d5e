# Each chief header compiled as C++17 stops with a line that asks for C++20
# (and compiles as C++20, so that it is the standard that stops it).
#   -D CXX=  SOURCE=(the repository)  BINARY=(the build, for pcgraph_version.hpp)
foreach(header math/math.hpp graph/graph.hpp graph/pc/pc.hpp)
  foreach(standard c++17 c++20)
    execute_process(COMMAND ${CXX} -std=${standard} -fsyntax-only -x c++ -I${SOURCE} -I${BINARY}/include
                            ${SOURCE}/${header}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(standard STREQUAL "c++20" AND NOT rc EQUAL 0)
      message(FATAL_ERROR "${header} does not compile as C++20:\n${err}")
    endif()
    if(standard STREQUAL "c++17")
      string(REGEX MATCH "[^\n]*error[^\n]*" first "${err}")
      if(rc EQUAL 0 OR NOT first MATCHES "C\\+\\+20")
        message(FATAL_ERROR "${header} as C++17: exit ${rc}, first error '${first}'\n${err}")
      endif()
    endif()
  endforeach()
endforeach()
