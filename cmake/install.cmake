# cmake --install: the libraries libpcgraph-math and libpcgraph-graph, their
# public headers under include/pcgraph, the CMake package pcgraph (targets
# pcgraph::math and pcgraph::graph), pkg-config's pcgraph.pc, the programs
# threebody and gallery (not in a web build), pcgraph_add_web_page with the
# page's files beside the package, and the documentation in
# share/doc/pcgraph (the licence, the README, its pages and the examples'
# sources). Nothing else goes into the prefix.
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
# The web build's programs are pages (scripts/web), not programs to install.
if(NOT EMSCRIPTEN)
  install(TARGETS threebody gallery RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(_dir ${CMAKE_INSTALL_LIBDIR}/cmake/pcgraph)
install(EXPORT pcgraphTargets NAMESPACE pcgraph:: DESTINATION ${_dir})
configure_package_config_file(cmake/pcgraphConfig.cmake.in ${PROJECT_BINARY_DIR}/pcgraphConfig.cmake
  INSTALL_DESTINATION ${_dir} PATH_VARS CMAKE_INSTALL_DOCDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pcgraphConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/pcgraphConfig.cmake ${PROJECT_BINARY_DIR}/pcgraphConfigVersion.cmake
  DESTINATION ${_dir})
# pcgraph_add_web_page for the package's users: pages in a web build, nothing
# in a native one.
pcgraph_install_web_files(${_dir})

# pkg-config, so that the ordinary line works for either kind of build:
#   g++ myprogram.cpp $(pkg-config --cflags --libs pcgraph)
# Cflags asks for C++20, which the headers need (g++ 12 defaults to C++17).
# graph's own dependencies, by their pkg-config names: a static archive
# needs them on every link (Requires), a shared library only for
# pkg-config --static (Requires.private).
set(_pc_deps "")
if(PCGRAPH_PICTURES)
  list(APPEND _pc_deps zlib)
endif()
if(PCGRAPH_SDL)
  list(APPEND _pc_deps sdl2)
endif()
list(JOIN _pc_deps " " _pc_deps)
# The system's own libraries the host layer calls, which pkg-config has no
# package for: on Windows, winmm (the timer's period, waveOut), gdi32 and
# user32 (the window); the loader's, for the terminal host, which loads
# libchafa when it opens.
set(PC_SYSTEM_LIBS "")
if(WIN32)
  set(PC_SYSTEM_LIBS " -lwinmm -lgdi32 -luser32")
endif()
if(PCGRAPH_TERMINAL AND CMAKE_DL_LIBS)
  string(APPEND PC_SYSTEM_LIBS " -l${CMAKE_DL_LIBS}")
endif()
if(BUILD_SHARED_LIBS)
  set(PC_REQUIRES "")
  set(PC_REQUIRES_PRIVATE "${_pc_deps}")
else()
  set(PC_REQUIRES "${_pc_deps}")
  set(PC_REQUIRES_PRIVATE "")
endif()
# The file names its prefix relative to itself, so the tree can be installed
# with --prefix anywhere.
set(_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${_pc_dir} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" PC_TO_PREFIX "${PC_TO_PREFIX}")
# A shared library in a folder that the loader does not search by itself
# ($HOME/.local/lib, /opt/...) is found through a run path that the
# program's link gets from Libs. The prefix is only known at install time
# (cmake --install --prefix), so both files are made and the install picks
# one; the folders the compiler links from by default count as the loader's.
set(PC_LIBS_RPATH "")
configure_file(cmake/pcgraph.pc.in ${PROJECT_BINARY_DIR}/pcgraph.pc @ONLY)
if(BUILD_SHARED_LIBS)
  set(PC_LIBS_RPATH " -Wl,-rpath,\${libdir}")
  configure_file(cmake/pcgraph.pc.in ${PROJECT_BINARY_DIR}/pcgraph-rpath.pc @ONLY)
  # graph finds math beside it, whatever the program's run path.
  set_target_properties(graph PROPERTIES INSTALL_RPATH "$ORIGIN")
  set(_system_libdirs ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES})
  install(CODE "
    set(_libdir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}\")
    file(REAL_PATH \"\${_libdir}\" _libdir)
    set(_pc \"${PROJECT_BINARY_DIR}/pcgraph-rpath.pc\")
    foreach(_dir ${_system_libdirs})
      file(REAL_PATH \"\${_dir}\" _dir)
      if(_dir STREQUAL _libdir)
        set(_pc \"${PROJECT_BINARY_DIR}/pcgraph.pc\")
      endif()
    endforeach()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${_pc_dir}\" TYPE FILE RENAME pcgraph.pc FILES \"\${_pc}\")
  ")
else()
  install(FILES ${PROJECT_BINARY_DIR}/pcgraph.pc DESTINATION ${_pc_dir})
endif()

# The documentation, laid out as in the repository so that its links hold.
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB _doc_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${_doc_pages} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
file(GLOB _example_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.cpp ${PROJECT_SOURCE_DIR}/examples/*.md)
install(FILES ${_example_sources} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
