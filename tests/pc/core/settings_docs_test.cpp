// The documentation's table of the settings against the layer's table: the
// table that follows a heading "Settings" (or a paragraph that begins
// "**Settings**") in README.md or a page of docs/, one row a setting or a
// form of one, its first cell `NAME` or `NAME=FORM`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graph/pc/core/setting_table.hpp"

namespace {

bool SettingsMarker(const std::string& line)
{
    std::size_t hashes = 0;
    while (hashes < line.size() && line[hashes] == '#') ++hashes;
    if (hashes > 0 && line.compare(hashes, 9, " Settings") == 0) return true;
    return line.rfind("**Settings**", 0) == 0;
}

// The names of the rows of the table after the marker in `path`, in order,
// each once; `found` says whether the file has the marker.
std::vector<std::string> DocumentedSettings(const std::filesystem::path& path, bool& found)
{
    std::ifstream in(path);
    std::string line;
    found = false;
    while (!found && std::getline(in, line)) found = SettingsMarker(line);
    std::vector<std::string> names;
    bool in_table = false;
    while (found && std::getline(in, line)) {
        if (line.rfind("|", 0) != 0) {
            if (in_table) break;
            continue;
        }
        in_table = true;
        const std::size_t open = line.find('`'), close = line.find('`', open + 1);
        if (open == std::string::npos || close == std::string::npos || line.find('|', 1) < open) continue;
        std::string name = line.substr(open + 1, close - open - 1);
        name = name.substr(0, name.find('='));
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
}

TEST(SettingsDocumentation, NamesEverySettingOfTheTableInItsOrder)
{
    std::vector<std::filesystem::path> pages = {PCGRAPH_SOURCE_DIR "/README.md"};
    if (std::filesystem::is_directory(PCGRAPH_SOURCE_DIR "/docs"))
        for (const auto& entry : std::filesystem::directory_iterator(PCGRAPH_SOURCE_DIR "/docs"))
            if (entry.path().extension() == ".md") pages.push_back(entry.path());
    std::vector<std::string> expected;
    for (const pc::Setting& s : pc::SettingTable())
        if (s.kind != pc::SettingKind::Foreign) expected.push_back(s.name);
    int tables = 0;
    for (const auto& page : pages) {
        bool found = false;
        const std::vector<std::string> names = DocumentedSettings(page, found);
        if (!found) continue;
        ++tables;
        EXPECT_EQ(names, expected) << page;
    }
    EXPECT_EQ(tables, 1) << "one page documents the settings, under a heading \"Settings\"";
}

}  // namespace
