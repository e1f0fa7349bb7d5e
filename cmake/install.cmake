# cmake --install: the two libraries, their public headers and the CMake
# package pcgraph with the targets pcgraph::math and pcgraph::graph.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS math graph EXPORT pcgraphTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES
  math/ieee.hpp math/math.hpp math/matrix.hpp math/matrix_types.hpp math/scalar.hpp
  math/types.hpp math/vector.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/math)
install(FILES ${PCGRAPH_PUBLIC_GRAPH_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/graph)
install(FILES graph/pc/pc.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/graph/pc)

set(_dir ${CMAKE_INSTALL_LIBDIR}/cmake/pcgraph)
install(EXPORT pcgraphTargets NAMESPACE pcgraph:: DESTINATION ${_dir})
configure_package_config_file(cmake/pcgraphConfig.cmake.in ${PROJECT_BINARY_DIR}/pcgraphConfig.cmake
  INSTALL_DESTINATION ${_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pcgraphConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/pcgraphConfig.cmake ${PROJECT_BINARY_DIR}/pcgraphConfigVersion.cmake
  DESTINATION ${_dir})
