// The filter tables of the file requesters.
#include <cstdio>

#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/Quinx.h"
#include "model/FileRequest.h"

namespace edit {

namespace {

constexpr int32_t kAllFilesText = 6200;
// The size of the longest table below, the second with three rows. A longer table needs a larger
// value here, as the arrays are dimensioned by it.
constexpr int kMaxRows = 3;
constexpr size_t kDescriptionSize = 64;

struct FilterRowText {
    const char* pattern;
    int32_t textId;  // 0: the pattern's own description below
    const char* fixed;
};
struct FilterTableText {
    FilterRowText rows[kMaxRows];
    // Rows in use; the loops and sizes go by this count, so the zeroed rows behind it are not
    // passed on.
    int count;
};

// Every table ends with "*.*" and "All Files (*.*)".
const FilterTableText kTables[kFilterTableCount] = {
    {{{"*.zwd", 6201, nullptr}, {"*.*", kAllFilesText, nullptr}}, 2},
    {{{"*.zod", 6202, nullptr}, {"*.cob", 6204, nullptr}, {"*.*", kAllFilesText, nullptr}}, 3},
    {{{"*.zod", 6202, nullptr}, {"*.*", kAllFilesText, nullptr}}, 2},
    {{{"*.wrl", 6203, nullptr}, {"*.*", kAllFilesText, nullptr}}, 2},
    {{{"*.zmd", 6205, nullptr}, {"*.*", kAllFilesText, nullptr}}, 2},
    {{{"*.zcd", 6206, nullptr}, {"*.*", kAllFilesText, nullptr}}, 2},
    {{{"*.zbd", 6207, nullptr}, {"*.*", kAllFilesText, nullptr}}, 2},
    {{{"*.JPG", 0, "JPEG (*.JPG)"}, {"*.*", kAllFilesText, nullptr}}, 2},
    {{{"*.exe", 6208, nullptr}, {"*.*", kAllFilesText, nullptr}}, 2},
};

// The filter rows point into these buffers, so they must have static lifetime. Descriptions are
// cut at 63 characters.
char descriptions[kFilterTableCount][kMaxRows][kDescriptionSize];
model::FileFilter filters[kFilterTableCount][kMaxRows];

} // namespace

// Fills every table in one pass. A repeated call loads the texts again into the same buffers, so
// row pointers handed out earlier stay valid.
void InitFileFilters()
{
    for (int t = 0; t < kFilterTableCount; ++t)
        for (int r = 0; r < kTables[t].count; ++r) {
            const FilterRowText& row = kTables[t].rows[r];
            std::snprintf(descriptions[t][r], kDescriptionSize, "%s",
                          row.textId ? diag::LoadText(row.textId) : row.fixed);
            filters[t][r] = {row.pattern, descriptions[t][r]};
        }
}

// The size is in bytes, not rows: a table of three rows gives 3 * sizeof(model::FileFilter). An
// unknown table gives null and size 0.
const model::FileFilter* FileFilterTable(int32_t table, int32_t* size)
{
    *size = 0;
    if (table < 0 || table >= kFilterTableCount)
        return nullptr;
    // A null first pattern means the tables were not filled yet. Looking at one table is enough,
    // because they are filled together.
    if (!filters[table][0].pattern)
        InitFileFilters();
    *size = static_cast<int32_t>(kTables[table].count * sizeof(model::FileFilter));
    return filters[table];
}

// An unknown table number leaves the filter set before in force.
void UseFileFilter(int32_t table)
{
    int32_t size = 0;
    if (const model::FileFilter* rows = FileFilterTable(table, &size))
        model::SetFileFilter(rows, size);
}

} // namespace edit
