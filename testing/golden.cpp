/*
 * Checks a picture's fingerprint against a table read from GOLDEN_TABLE at the first lookup and
 * kept for the rest of the run. If the file cannot be opened the table is empty, so each name is
 * then reported as missing.
 */
#include "testing/golden.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

namespace {

// name -> fingerprint, from lines "name,0xHEX"; # starts a comment.
const std::map<std::string, unsigned long long>& Table()
{
    static const std::map<std::string, unsigned long long> table = [] {
        std::map<std::string, unsigned long long> t;
        std::ifstream in(GOLDEN_TABLE);
        for (std::string line; std::getline(in, line);) {
            // Split at the last comma, as names may hold commas: "axes(0,0),0x12" is filed under
            // "axes(0,0)".
            const std::size_t comma = line.rfind(',');
            if (line.empty() || line[0] == '#' || comma == std::string::npos) continue;
            t[line.substr(0, comma)] = std::strtoull(line.c_str() + comma + 1, nullptr, 16);
        }
        return t;
    }();
    return table;
}

}  // namespace

void ExpectGolden(const std::string& name, unsigned long long fingerprint)
{
    // Printed before the lookup, so that a name not yet in the table comes out too.
    if (std::getenv("PCGRAPH_GOLDEN")) std::printf("golden %s,0x%016llx\n", name.c_str(), fingerprint);
    const auto it = Table().find(name);
    if (it == Table().end()) {
        ADD_FAILURE() << "no fingerprint for \"" << name << "\" in " << GOLDEN_TABLE << "; run scripts/golden";
        return;
    }
    EXPECT_EQ(fingerprint, it->second) << name << ": the picture changed; if that is intended, run scripts/golden";
}
