// Whole-screen pictures checked by fingerprint against the table in
// tests/golden.csv: a change shows in `git diff` and must be intended.
// scripts/golden rewrites the table from the current pictures.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// FNV-1a of the colour indexes, then of the palette's bytes, if any.
unsigned long long Fingerprint(const unsigned char* pixels, std::size_t count,
                               const std::vector<std::array<unsigned char, 3>>& palette = {});

// Expects the table's fingerprint for `name`. With PCGRAPH_GOLDEN=print set,
// also prints "golden NAME,0x..." for scripts/golden.
void ExpectGolden(const std::string& name, unsigned long long fingerprint);
