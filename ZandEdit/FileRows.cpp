// The browsers' sorted rows: a directory tree and the files of one directory.
#include <cstring>

#include "ZandEdit/Browsers.h"
#include "model/Directory.h"
#include "model/Node.h"
#include "model/Pool.h"
#include "model/Services.h"

namespace edit {

namespace {

// The rows live in the pool and the head links into it, so both are reset together. Row pointers
// handed out earlier end with the next Clear.
struct Rows {
    model::ListHead head{0, nullptr, nullptr};
    model::Pool pool;
    void Clear()
    {
        model::MemFreeAll(&pool);
        model::ListInit(&head);
    }
    // Each row's value becomes the address of its own text, which leaves 0 free as the "not found"
    // answer of FindPathRow. An empty list gives null.
    diag::NameEntry* Sorted()
    {
        model::SortList(&head, CompareRowTexts, nullptr);
        auto* first = reinterpret_cast<diag::NameEntry*>(head.first.get());
        for (diag::NameEntry* e = first; e; e = reinterpret_cast<diag::NameEntry*>(e->node.next.get()))
            e->value = reinterpret_cast<uintptr_t>(e->text);
        return first;
    }
};
Rows gDirectories, gFiles;

// Lists the directory before its children. A directory at depth kMaxDirDepth still gets a row but
// is not scanned, which bounds the recursion and the scans held open, one per level.
void AddTree(const char* directory, int32_t depth)
{
    diag::ListAddName(&gDirectories.head, &gDirectories.pool, 0, directory);
    if (depth >= kMaxDirDepth)
        return;
    model::DirScan* scan = model::DirOpen(directory);
    char name[model::kPathMax], path[model::kPathMax];
    while (int kind = model::DirNext(scan, name, sizeof name))
        if (kind == 1 && model::JoinPath(path, directory, name))
            AddTree(path, depth + 1);
    model::DirClose(scan);
}

bool EndsWithNoCase(const char* name, const char* suffix)
{
    // The name must be longer than the suffix, which also keeps n - s from wrapping: "a.bak" with
    // ".bak" compares from offset 1, while ".bak" alone does not match.
    const size_t n = std::strlen(name), s = std::strlen(suffix);
    return n > s && model::StrCmpNoCase(name + n - s, suffix) == 0;
}

// Upper case as the C locale has it: only a-z change.
int Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

diag::NameEntry* Next(const diag::NameEntry* e) { return reinterpret_cast<diag::NameEntry*>(e->node.next.get()); }

} // namespace

int CompareRowTexts(model::Node* a, model::Node* b, void*)
{
    // Read as unsigned so that bytes above 127 sort after ASCII.
    const auto* p = reinterpret_cast<const unsigned char*>(reinterpret_cast<diag::NameEntry*>(a)->text);
    const auto* q = reinterpret_cast<const unsigned char*>(reinterpret_cast<diag::NameEntry*>(b)->text);
    for (; *p && *q; ++p, ++q) {
        const int d = Upper(*p) - Upper(*q);
        if (d)
            return d;
    }
    // A text that is a prefix of the other sorts first: "abc" against "abcd" gives 0 - 1 = -1.
    return (*p != 0) - (*q != 0);
}

diag::NameEntry* ListDirTree(const char* directory)
{
    // The old rows go first, so directory must not point into a row of the previous tree.
    gDirectories.Clear();
    if (directory && directory[0])
        AddTree(directory, 0);
    return gDirectories.Sorted();
}

diag::NameEntry* ListFiles(const char* directory, const char* excludedSuffix)
{
    gFiles.Clear();
    model::DirScan* scan = directory && directory[0] ? model::DirOpen(directory) : nullptr;
    char name[model::kPathMax];
    // Only entries of kind 2 are listed, and a null suffix excludes none of them.
    while (int kind = model::DirNext(scan, name, sizeof name))
        if (kind == 2 && !(excludedSuffix && EndsWithNoCase(name, excludedSuffix)))
            diag::ListAddName(&gFiles.head, &gFiles.pool, 0, name);
    model::DirClose(scan);
    return gFiles.Sorted();
}

void FreeBrowserRows()
{
    gDirectories.Clear();
    gFiles.Clear();
}

uintptr_t FindFileRow(diag::NameEntry* rows, const char* path)
{
    char name[model::kPathMax] = "";
    model::SplitPath(path ? path : "", nullptr, name);
    return FindPathRow(rows, name);
}

uintptr_t FindPathRow(diag::NameEntry* rows, const char* text)
{
    for (diag::NameEntry* e = rows; e && text; e = Next(e))
        if (model::StrCmpNoCase(e->text, text) == 0)
            return e->value;
    return 0;
}

} // namespace edit
