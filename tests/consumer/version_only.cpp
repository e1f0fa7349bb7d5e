/*
 * Compiles only if the version header works when included alone and its three numbers are
 * compile-time constants.
 */
#include "pcgraph_version.hpp"

static_assert(PCGRAPH_VERSION_MAJOR >= 1 && PCGRAPH_VERSION_MINOR >= 0 && PCGRAPH_VERSION_PATCH >= 0);
