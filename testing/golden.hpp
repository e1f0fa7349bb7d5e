// Whole-screen pictures checked by fingerprint against the table in
// tests/golden.csv: a change shows in `git diff` and must be intended.
// scripts/golden rewrites the table from the current pictures.
#pragma once

#include <string>

#include "testing/fingerprint.hpp"

// Expects the table's fingerprint for `name`. With PCGRAPH_GOLDEN=print set,
// also prints "golden NAME,0x..." for scripts/golden.
void ExpectGolden(const std::string& name, unsigned long long fingerprint);
