/*
 * Reads a tab-separated table into rows, skipping empty lines, # lines, lines of fewer than seven
 * fields and any whose first field is "dialog".
 */
#include "TemplateRows.h"

#include <fstream>
#include <sstream>

std::vector<TemplateRow> ReadTemplateRows(const std::string& path) {
    std::vector<TemplateRow> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        if (f.size() < 7 || f[0] == "dialog") continue;
        // The second field is not used; std::stoi throws if one of the others holds no number.
        rows.push_back({f[0], std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), std::stoi(f[6])});
    }
    return rows;
}
