/*
 * Runs the platform's open or save dialog and hands back the chosen path. SetFileFilter stores a
 * table, and each request has FilterText turn it into the dialog's filter string. The table and
 * the path buffer are static, so all callers share them.
 */
#include "model/FileRequest.h"

#include <string>

namespace model {
namespace {

// Only the pointer is kept, so the caller's table must outlive the requests that use it.
const FileFilter* filterTable = nullptr;
int32_t filterCount = 0;
char resultPath[kPathMax];

// "description\0pattern\0" for each pair and a final '\0'; "*.*" without a table.
std::string FilterText()
{
    std::string text;
    for (int32_t i = 0; i < filterCount; ++i) {
        text += filterTable[i].description ? filterTable[i].description : "";
        text += '\0';
        text += filterTable[i].pattern ? filterTable[i].pattern : "";
        text += '\0';
    }
    if (text.empty())
        text = std::string("*.*\0*.*\0", 8);
    return text;
}

} // namespace

int SetFileFilter(const FileFilter* table, int32_t size)
{
    filterTable = table;
    // The size counts bytes: with 16-byte rows, 32 gives two filters and 40 still gives two. A
    // null table or a size of zero or less gives none.
    filterCount = table && size > 0 ? size / static_cast<int32_t>(sizeof(FileFilter)) : 0;
    return 1;
}

void ResetFileFilter() { SetFileFilter(nullptr, 0); }

const char* FileRequest(win::HWND owner, const char* title, char* directory, char* fileName, int split, int save,
                        size_t directorySize, size_t nameSize)
{
    char fileTitle[kPathMax];
    if (!CopyPath(fileTitle, fileName ? fileName : "", sizeof fileTitle))
        fileTitle[0] = '\0';
    JoinPath(resultPath, directory, fileName, sizeof resultPath);
    const std::string filter = FilterText();  // ends with the list's final '\0'
    win::OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    // The dialog reads this memory during the call below, so the string has to stay in a named
    // local.
    ofn.lpstrFilter = filter.c_str();
    // Filter indexes count from 1, so this preselects the first pair.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = resultPath;
    ofn.nMaxFile = sizeof resultPath;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = sizeof fileTitle;
    char initialDir[kPathMax];
    ofn.lpstrInitialDir = NativePath(initialDir, directory ? directory : "", sizeof initialDir);
    ofn.lpstrTitle = title;
    ofn.Flags = win::OFN_OVERWRITEPROMPT | win::OFN_HIDEREADONLY | win::OFN_NOCHANGEDIR;
    ofn.lpstrDefExt = "";
    const win::BOOL chosen = save ? win::GetSaveFileNameA(&ofn) : win::GetOpenFileNameA(&ofn);
    if (!chosen) {
        ResetFileFilter();
        return nullptr;
    }
    if (split && directory && fileName)
        SplitPath(resultPath, directory, fileName, directorySize, nameSize);
    return resultPath;
}

} // namespace model
