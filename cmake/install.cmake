# cmake --install: the libraries libpcgraph-math and libpcgraph-graph, their
# public headers under include/pcgraph, the CMake package pcgraph (targets
# pcgraph::math and pcgraph::graph), pkg-config's pcgraph.pc, and the
# programs threebody and gallery. Nothing else goes into the prefix.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(_include ${CMAKE_INSTALL_INCLUDEDIR}/pcgraph)
install(TARGETS math graph EXPORT pcgraphTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${_include}
  FILE_SET version DESTINATION ${_include})

# Shared builds: the installed programs find the libraries beside them, in
# whatever prefix they were installed into.
if(BUILD_SHARED_LIBS)
  file(RELATIVE_PATH _to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(threebody gallery PROPERTIES INSTALL_RPATH "$ORIGIN/${_to_lib}")
endif()
install(TARGETS threebody gallery RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(_dir ${CMAKE_INSTALL_LIBDIR}/cmake/pcgraph)
install(EXPORT pcgraphTargets NAMESPACE pcgraph:: DESTINATION ${_dir})
configure_package_config_file(cmake/pcgraphConfig.cmake.in ${PROJECT_BINARY_DIR}/pcgraphConfig.cmake
  INSTALL_DESTINATION ${_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pcgraphConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/pcgraphConfig.cmake ${PROJECT_BINARY_DIR}/pcgraphConfigVersion.cmake
  DESTINATION ${_dir})

# pkg-config. graph's own dependencies, by their pkg-config names, matter to
# static links only (pkg-config --static).
set(PCGRAPH_PC_REQUIRES_PRIVATE zlib)
if(PCGRAPH_SDL)
  list(APPEND PCGRAPH_PC_REQUIRES_PRIVATE sdl2)
endif()
list(JOIN PCGRAPH_PC_REQUIRES_PRIVATE " " PC_REQUIRES_PRIVATE)
# The file names its prefix relative to itself, so the tree can be installed
# with --prefix anywhere.
set(_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${_pc_dir} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" PC_TO_PREFIX "${PC_TO_PREFIX}")
configure_file(cmake/pcgraph.pc.in ${PROJECT_BINARY_DIR}/pcgraph.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pcgraph.pc DESTINATION ${_pc_dir})
