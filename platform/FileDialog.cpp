/*
 * Shows an Open or Save As dialog built from the layer's own controls and returns the chosen path.
 * RunFileDialog works out the starting folder, creates the dialog from a template in memory and
 * runs a modal loop until the shared state says it is done. In between, the dialog procedure
 * refills the folder and file lists as the user moves about, and checks a typed name before
 * accepting it. The state lives on RunFileDialog's stack, and the window holds a pointer to it.
 * AnswerShownFileDialog reaches the same state through that pointer to answer a dialog from code.
 */
#include "platform/FileDialog.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/InputScript.h"
#include "platform/MessageBox.h"
#include "platform/ModalLoop.h"
#include "platform/Window.h"

namespace platform {
namespace {

using namespace win;

int& Unanswered()
{
    static int n = 0;
    return n;
}

struct Filter {
    std::string description, patterns;  // patterns separated by ';'
};

// Reads pairs of zero-terminated strings up to an empty one: "Text\0*.txt\0\0" gives one filter. A
// description without patterns is dropped. The list returned is never empty, which Fill needs when
// it picks an entry by index.
std::vector<Filter> ParseFilters(const char* f)
{
    std::vector<Filter> out;
    while (f && *f) {
        Filter x;
        x.description = f;
        f += x.description.size() + 1;
        if (!*f)
            break;
        x.patterns = f;
        f += x.patterns.size() + 1;
        out.push_back(x);
    }
    if (out.empty())
        out.push_back({"All files", "*"});
    return out;
}

bool Matches(const std::string& name, const std::string& patterns)
{
    size_t start = 0;
    for (;;) {
        size_t end = patterns.find(';', start);
        std::string p = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Allows blanks after a separator, as in "*.txt; *.doc". A part made of blanks alone
        // becomes empty and is skipped.
        p.erase(0, p.find_first_not_of(' '));
        // As a shell pattern "*.*" would demand a dot; here it has to match names without one as
        // well.
        if (p == "*.*")
            p = "*";
        if (!p.empty() && fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
    // examined does not.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, const std::string& name)
{
    // An absolute name replaces the folder, so the user can type a full path.
    if (!name.empty() && name[0] == '/')
        return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The folder without "." and ".." parts and without a trailing '/'.
std::string Normalise(const std::string& path)
{
    // Works on the text alone: "/a/./b/../c/" becomes "/a/c". A ".." at the root is dropped, and
    // the result always starts with '/'.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

// Setting done ends the modal loop, and chosen tells a confirmed path from a cancelled dialog;
// result has meaning just when chosen is true.
struct FileDialogState {
    const OPENFILENAMEA* ofn = nullptr;
    bool save = false;
    std::vector<Filter> filters;
    std::string folder;
    std::string result;
    bool done = false;
    bool chosen = false;
};

void Fill(HWND dialog, FileDialogState* s)
{
    SetDlgItemTextA(dialog, kFileFolderText, s->folder.c_str());
    HWND folders = GetDlgItem(dialog, kFileFolders), files = GetDlgItem(dialog, kFileList);
    SendMessageA(folders, LB_RESETCONTENT, 0, 0);
    SendMessageA(files, LB_RESETCONTENT, 0, 0);
    int type = static_cast<int>(SendDlgItemMessageA(dialog, kFileTypes, CB_GETCURSEL, 0, 0));
    // The combo box reports -1 when nothing is selected, and the clamp turns that into the first
    // filter.
    const std::string& patterns = s->filters[std::clamp(type, 0, static_cast<int>(s->filters.size()) - 1)].patterns;
    // The root has no parent to go to, so it gets no ".." entry.
    if (s->folder != "/")
        SendMessageA(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
    std::vector<std::string> dirs, names;
    // If the folder cannot be read, the lists simply stay empty apart from "..".
    if (DIR* d = opendir(s->folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // Names that start with a dot are left out, hidden files and folders included.
            if (name == "." || name == ".." || name[0] == '.')
                continue;
            // Folders are listed whatever the filter says, so it cannot block the way to a deeper
            // folder.
            if (IsFolder(Join(s->folder, name)))
                dirs.push_back(name);
            else if (Matches(name, patterns))
                names.push_back(name);
        }
        closedir(d);
    }
    auto byName = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; };
    std::sort(dirs.begin(), dirs.end(), byName);
    std::sort(names.begin(), names.end(), byName);
    for (const std::string& n : dirs)
        SendMessageA(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    for (const std::string& n : names)
        SendMessageA(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
}

std::string ItemText(HWND list, int index)
{
    // An invalid index, such as the -1 of a list without a selection, gives a negative length and
    // so an empty string.
    LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n < 0)
        return "";
    // One byte more than the text, for the terminating zero that LB_GETTEXT writes; it is cut off
    // again below.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

void EnterFolder(HWND dialog, FileDialogState* s, const std::string& folder)
{
    // Normalising turns the ".." entry into a real move up: "/a/b/.." becomes "/a".
    s->folder = Normalise(folder);
    Fill(dialog, s);
}

// OK: a folder name enters that folder; a pattern becomes the filter; a file
// name is checked (its folder must exist; saving over a file asks first).
void Accept(HWND dialog, FileDialogState* s)
{
    char buf[4096];
    GetDlgItemTextA(dialog, kFileName, buf, sizeof buf);
    std::string name = buf;
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty())
        return;
    std::string path = Join(s->folder, name);
    // The folder test comes before the pattern test, so an existing folder is entered even if its
    // name contains '*' or '?'.
    if (IsFolder(path)) {
        EnterFolder(dialog, s, path);
        SetDlgItemTextA(dialog, kFileName, "");
        return;
    }
    if (name.find_first_of("*?") != std::string::npos) {
        // The pattern is added to the end of both the filter list and the combo box. Fill uses the
        // combo box index to look up the filter, so the two must keep the same order.
        s->filters.push_back({name, name});
        SendDlgItemMessageA(dialog, kFileTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendDlgItemMessageA(dialog, kFileTypes, CB_SETCURSEL, s->filters.size() - 1, 0);
        Fill(dialog, s);
        return;
    }
    size_t slash = path.find_last_of('/');
    // The path is absolute here, so a slash is always found. For "/x" it is at 0, and the folder
    // is the root, not an empty string.
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    std::string file = path.substr(slash + 1);
    if (!IsFolder(folder)) {
        MessageBoxA(dialog, (folder + "\nThe folder does not exist.").c_str(), s->save ? "Save As" : "Open",
                    MB_OK | MB_ICONWARNING);
        return;
    }
    // With "txt" as the default, "notes" becomes "notes.txt" while "a.b" stays. This has to come
    // before the overwrite question, which must ask about the final name.
    if (s->save && s->ofn->lpstrDefExt && *s->ofn->lpstrDefExt && file.find('.') == std::string::npos)
        path += std::string(".") + s->ofn->lpstrDefExt;
    if (!s->save && !Exists(path)) {
        MessageBoxA(dialog, (path + "\nFile not found.").c_str(), "Open", MB_OK | MB_ICONWARNING);
        return;
    }
    // Any answer but Yes returns with done still false, so the dialog stays open for another name.
    if (s->save && (s->ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(path) &&
        MessageBoxA(dialog, (path + " already exists.\nDo you want to replace it?").c_str(), "Save As",
                    MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    s->result = Normalise(path);
    s->chosen = s->done = true;
}

INT_PTR FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* s = reinterpret_cast<FileDialogState*>(GetWindowLongA(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        s = reinterpret_cast<FileDialogState*>(lParam);
        // Later messages find the state through this slot; those that come before WM_INITDIALOG
        // see null and are passed on as not handled.
        SetWindowLongA(dialog, DWLP_USER, lParam);
        for (const Filter& f : s->filters)
            SendDlgItemMessageA(dialog, kFileTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
        // nFilterIndex counts from 1, so 2 selects entry 1; 0 falls back to the first. An index
        // past the end is lowered to the last filter.
        int index = s->ofn->nFilterIndex >= 1 ? static_cast<int>(s->ofn->nFilterIndex) - 1 : 0;
        SendDlgItemMessageA(dialog, kFileTypes, CB_SETCURSEL, std::min<int>(index, s->filters.size() - 1), 0);
        Fill(dialog, s);
        return TRUE;
    }
    if (!s || message != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case kFileFolders:
        if (code == LBN_DBLCLK) {
            HWND list = GetDlgItem(dialog, kFileFolders);
            std::string name = ItemText(list, static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)));
            if (!name.empty())
                EnterFolder(dialog, s, Join(s->folder, name));
        }
        return TRUE;
    case kFileList:
        // A single click just copies the name into the edit field; a double click also accepts it,
        // through the same checks as OK.
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            HWND list = GetDlgItem(dialog, kFileList);
            SetDlgItemTextA(dialog, kFileName, ItemText(list, static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0))).c_str());
            if (code == LBN_DBLCLK)
                Accept(dialog, s);
        }
        return TRUE;
    case kFileTypes:
        if (code == CBN_SELCHANGE)
            Fill(dialog, s);
        return TRUE;
    case IDOK:
        if (code == BN_CLICKED) Accept(dialog, s);
        return TRUE;
    case IDCANCEL:
        // Leaves chosen false, which RunFileDialog reports as cancelled.
        if (code == BN_CLICKED) s->done = true;
        return TRUE;
    default: return FALSE;
    }
}

constexpr DWORD kTab = WS_TABSTOP;
// The order matters: it is the tab order, each label's access key leads to the control after it,
// and RunFileDialog changes the caption of entry 10, the OK button.
const ResControl kControls[] = {
    {"Static", -1, "Look in:", 7, 7, 40, 9, WS_CHILD | WS_VISIBLE, 0},
    {"Static", kFileFolderText, "", 50, 7, 223, 9, WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0},
    {"Static", -1, "&Folders:", 7, 20, 120, 9, WS_CHILD | WS_VISIBLE, 0},
    {"ListBox", kFileFolders, "", 7, 30, 120, 100, WS_CHILD | WS_VISIBLE | kTab | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 0},
    {"Static", -1, "F&iles:", 135, 20, 138, 9, WS_CHILD | WS_VISIBLE, 0},
    {"ListBox", kFileList, "", 135, 30, 138, 100, WS_CHILD | WS_VISIBLE | kTab | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 0},
    {"Static", -1, "File &name:", 7, 138, 50, 9, WS_CHILD | WS_VISIBLE, 0},
    {"Edit", kFileName, "", 60, 136, 158, 13, WS_CHILD | WS_VISIBLE | kTab | WS_BORDER | ES_AUTOHSCROLL, 0},
    {"Static", -1, "Files of &type:", 7, 155, 50, 9, WS_CHILD | WS_VISIBLE, 0},
    {"ComboBox", kFileTypes, "", 60, 153, 158, 80, WS_CHILD | WS_VISIBLE | kTab | CBS_DROPDOWNLIST | WS_VSCROLL, 0},
    {"Button", IDOK, "&Open", 223, 135, 50, 14, WS_CHILD | WS_VISIBLE | kTab | BS_DEFPUSHBUTTON, 0},
    {"Button", IDCANCEL, "Cancel", 223, 152, 50, 14, WS_CHILD | WS_VISIBLE | kTab, 0},
};

} // namespace

// Returns true and writes path just when a file was chosen; otherwise path is left untouched.
bool RunFileDialog(const OPENFILENAMEA& ofn, bool save, std::string& path)
{
    FileDialogState s;
    s.ofn = &ofn;
    s.save = save;
    s.filters = ParseFilters(ofn.lpstrFilter);
    std::string file = ofn.lpstrFile ? ofn.lpstrFile : "";
    size_t slash = file.find_last_of('/');
    // An explicit initial folder wins over the folder part of lpstrFile: "/a/b.txt" gives "/a/".
    // When neither yields an existing folder, the current directory is used.
    std::string initial = ofn.lpstrInitialDir && *ofn.lpstrInitialDir ? ofn.lpstrInitialDir
                          : slash != std::string::npos            ? file.substr(0, slash + 1)
                                                                  : "";
    if (initial.empty() || !IsFolder(initial)) {
        char cwd[4096];
        initial = getcwd(cwd, sizeof cwd) ? cwd : "/";
    } else if (initial[0] != '/') {
        char cwd[4096];
        initial = std::string(getcwd(cwd, sizeof cwd) ? cwd : "") + "/" + initial;
    }
    s.folder = Normalise(initial);

    // A copy is needed because the button caption depends on the mode and the table is constant.
    std::vector<ResControl> controls(std::begin(kControls), std::end(kControls));
    controls[10].text = save ? "&Save" : "&Open";
    ResDialog t{};
    t.id = kFileDialogTemplate;
    t.caption = ofn.lpstrTitle ? ofn.lpstrTitle : save ? "Save As" : "Open";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.cx = 280;
    t.cy = 173;
    t.fontSize = 8;
    t.fontFace = "MS Sans Serif";
    t.controls = controls.data();
    t.controlCount = static_cast<int32_t>(controls.size());
    HWND dialog = CreateDialogIndirectParamA(nullptr, &t, ofn.hwndOwner, FileDialogProc, reinterpret_cast<LPARAM>(&s));
    if (!dialog)
        return false;
    SetDlgItemTextA(dialog, kFileName, slash != std::string::npos ? file.substr(slash + 1).c_str() : file.c_str());
    // False means the loop ended although the dialog had not been answered; that is counted and
    // treated like a cancel.
    if (!RunModal(dialog, ofn.hwndOwner, GetDlgItem(dialog, kFileName), [&s] { return s.done; })) {
        ++Unanswered();
        return false;
    }
    if (!s.chosen)
        return false;
    path = s.result;
    return true;
}

// Answers the open dialog as a user would, with null standing for Cancel; returns false if none is
// shown. A relative path is taken from the folder on display. Accept is not involved, so no
// existence check, default extension or overwrite question applies.
bool AnswerShownFileDialog(const char* path)
{
    HWND dialog = FindDialogByTemplate(kFileDialogTemplate);
    auto* s = dialog ? reinterpret_cast<FileDialogState*>(GetWindowLongA(dialog, DWLP_USER)) : nullptr;
    if (!s)
        return false;
    s->chosen = path != nullptr;
    if (path)
        s->result = Normalise(Join(s->folder, path));
    s->done = true;
    // Wakes the dialog's loop, which ends on its next message.
    PostMessageA(dialog, WM_NULL, 0, 0);
    return true;
}

void InstallCommonDialogs() { kernel::SetFileDialogHandler(RunFileDialog); }
int UnansweredFileDialogWindows() { return Unanswered(); }
void ResetFileDialogWindows() { Unanswered() = 0; }

} // namespace platform
