# The libraries as another program sees them: one kind of build (static or
# shared) installed into a fresh prefix, which holds nothing but pcgraph's
# names and the two programs; a consumer built against it through CMake and
# through pkg-config, run headless; the installed programs' --help and
# --version. The build of the other kind is made here, libraries and
# programs only, and kept for the next run.
#   -D KIND=static|shared  TREE_KIND=(kind of the build BUILD)  BUILD=  SOURCE=
#      CONSUMER=(this folder)  WORK=  CXX=  PKG_CONFIG=  READELF=  GENERATOR=
#      BUILD_TYPE=  SANITIZE=  SDL=  WERROR=  VERSION=  FLAGS=(compiler and linker flags)
#      SETTINGS=(graph/pc/core/setting_table.cpp, the table of the settings)
include(${CMAKE_CURRENT_LIST_DIR}/step.cmake)

set(tree ${BUILD})
if(NOT KIND STREQUAL TREE_KIND)
  set(tree ${WORK}/../${KIND}-build)
  if(KIND STREQUAL "shared")
    set(shared ON)
  else()
    set(shared OFF)
  endif()
  step(${CMAKE_COMMAND} -S ${SOURCE} -B ${tree} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
       -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DBUILD_SHARED_LIBS=${shared} -DBUILD_TESTING=OFF
       -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DPCGRAPH_SANITIZE=${SANITIZE}
       -DPCGRAPH_SDL=${SDL} -DCMAKE_COMPILE_WARNING_AS_ERROR=${WERROR})
  step(${CMAKE_COMMAND} --build ${tree} --parallel 4)
endif()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
step(${CMAKE_COMMAND} --install ${tree} --prefix ${prefix})

# Every entry of a shared folder is named for the package.
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${prefix} ${prefix}/*)
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^(bin|include|lib|lib/cmake|lib/pkgconfig|share|share/doc)$"
     AND NOT entry MATCHES "^(include|lib|lib/cmake|lib/pkgconfig|share/doc)/(lib)?pcgraph[^/]*(/.*)?$"
     AND NOT entry MATCHES "^bin/(threebody|gallery)$")
    message(FATAL_ERROR "the install holds '${entry}', a name not of pcgraph's")
  endif()
endforeach()
foreach(entry bin/threebody bin/gallery lib/pkgconfig/pcgraph.pc lib/cmake/pcgraph/pcgraphConfig.cmake
              include/pcgraph/pcgraph_version.hpp include/pcgraph/graph/pc/pc.hpp
              share/doc/pcgraph/LICENSE share/doc/pcgraph/README.md share/doc/pcgraph/docs/reference.md
              share/doc/pcgraph/examples/gallery.cpp)
  if(NOT EXISTS ${prefix}/${entry})
    message(FATAL_ERROR "the install lacks ${entry}")
  endif()
endforeach()

file(READ ${prefix}/lib/pkgconfig/pcgraph.pc pc_file)
if(NOT pc_file MATCHES "\nLicense: MIT\n")
  message(FATAL_ERROR "pcgraph.pc names no licence:\n${pc_file}")
endif()

set(headless PCHOST=headless PCHOST_KEYS=1:32)
set(drawn "${VERSION} ${VERSION}\n0.6 0.8 35 251\n")

# Through CMake.
step(${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/cmake -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
     -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
step(${CMAKE_COMMAND} --build ${WORK}/cmake)
# Through pkg-config, by the ordinary line and nothing else: no -std, no
# --static, no run path of one's own; the program then runs without
# LD_LIBRARY_PATH.
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
step(${PKG_CONFIG} --cflags --libs pcgraph)
separate_arguments(pc_flags UNIX_COMMAND "${out}")
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
file(MAKE_DIRECTORY ${WORK}/pkg-config)
step(${CXX} ${flags} ${CONSUMER}/main.cpp -o ${WORK}/pkg-config/consumer ${pc_flags})
unset(ENV{LD_LIBRARY_PATH})

foreach(consumer ${WORK}/cmake/consumer ${WORK}/pkg-config/consumer)
  step(${CMAKE_COMMAND} -E env ${headless} ${consumer})
  expect("${consumer}" "${out}" "${drawn}")
  # The answers come before main runs: nothing is drawn.
  step(${consumer} --version)
  expect("${consumer} --version" "${out}" "consumer (pcgraph) ${VERSION}\n")
  if(KIND STREQUAL "shared")
    step(${READELF} -d ${consumer})
    if(NOT out MATCHES "NEEDED[^\n]*libpcgraph-graph\\.so\\.[0-9]+\\]")
      message(FATAL_ERROR "${consumer} does not load libpcgraph-graph.so by its versioned name:\n${out}")
    endif()
  endif()
endforeach()

# The installed programs. --help opens nothing and checks no setting: a
# bad host, a trace file and a record folder are left alone.
step(${CMAKE_COMMAND} -E env PCHOST=nonsense PCHOST_TRACE=${WORK}/trace.txt PCHOST_RECORD=${WORK}/frames
     ${prefix}/bin/threebody --help)
expect("threebody --help on standard error" "${err}" "")
if(NOT out MATCHES "^Usage: threebody " OR EXISTS ${WORK}/trace.txt OR EXISTS ${WORK}/frames)
  message(FATAL_ERROR "threebody --help:\n${out}")
endif()
# Every setting of the layer's table.
file(STRINGS ${SETTINGS} entries REGEX "^ *{\"[A-Z_]+\", SettingKind::")
set(settings "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^ *{\"([A-Z_]+)\".*" "\\1" name "${entry}")
  list(APPEND settings ${name})
endforeach()
list(FIND settings PCHOST_KEYS found)
if(found LESS 0)
  message(FATAL_ERROR "no settings found in ${SETTINGS}")
endif()
foreach(setting IN LISTS settings)
  if(NOT out MATCHES "${setting}[=, ]")
    message(FATAL_ERROR "threebody --help does not name ${setting}:\n${out}")
  endif()
endforeach()
step(${prefix}/bin/gallery --version)
expect("gallery --version" "${out}" "gallery (pcgraph) ${VERSION}\n")
step(${CMAKE_COMMAND} -E env ${headless} ${prefix}/bin/threebody)
