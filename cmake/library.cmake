# What the two installed libraries share: file names of the package's own,
# so that they cannot clash with other packages in a common prefix
# (libpcgraph-math, libpcgraph-graph), and a shared build versioned for the
# loader: libpcgraph-graph.so.1 -> libpcgraph-graph.so.1.0.0.
function(pcgraph_library_properties target)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME pcgraph-${target}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    # The static archives too, so that a user can link them into a shared library.
    POSITION_INDEPENDENT_CODE ON)
endfunction()
