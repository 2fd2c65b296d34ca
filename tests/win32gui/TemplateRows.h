// The template table's control rows as the driver compares them with the running dialog.
#pragma once

#include <string>
#include <vector>

struct TemplateRow {
    std::string kind;
    int id = -1;
    int x = 0, y = 0, w = 0, h = 0;  // dialog units
};

// The labels and controls of `path` in their order, without the dialog's own row.
std::vector<TemplateRow> ReadTemplateRows(const std::string& path);
