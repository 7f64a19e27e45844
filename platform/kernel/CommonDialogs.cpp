/*
 * Answers the open and save file dialogs from program state instead of showing a window. Both
 * entry points at the end run the same routine, which records the request, then takes the oldest
 * queued answer, or asks the handler if the queue is empty, or else counts the dialog as
 * unanswered. Without a path the caller gets 0, as if the user had cancelled.
 */
#include "platform/kernel/CommonDialogs.h"

#include <cstring>
#include <deque>
#include <optional>

namespace kernel {
namespace {

std::deque<std::optional<std::string>> answers;
FileDialogHandler handler;
std::vector<FileDialogShown> shown;
int unanswered = 0;

// Splits a list of NUL-terminated pairs that ends at an empty description: "Text\0*.txt\0\0" gives
// one pair, and a null filter gives none.
std::vector<std::pair<std::string, std::string>> ParseFilter(const char* filter)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    while (filter && *filter) {
        std::string description = filter;
        filter += description.size() + 1;
        std::string pattern = filter;
        pairs.emplace_back(description, pattern);
        if (pattern.empty())
            break;  // a malformed list: its last description has no pattern
        filter += pattern.size() + 1;
    }
    return pairs;
}

// Copies text with its NUL into a buffer of size bytes; false when it does not fit.
bool Put(char* buffer, uint32_t size, const std::string& text)
{
    // The NUL needs a byte too, so a size of 5 takes at most 4 characters.
    if (!buffer || text.size() >= size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

win::BOOL RunFileDialog(win::OPENFILENAMEA* ofn, bool save)
{
    // Recorded before any answer is written, since Put overwrites the caller's initial lpstrFile
    // text.
    shown.push_back({save, ofn->lpstrTitle ? ofn->lpstrTitle : "", ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "",
                     ofn->lpstrFile ? ofn->lpstrFile : "", ofn->lpstrFileTitle ? ofn->lpstrFileTitle : "",
                     ParseFilter(ofn->lpstrFilter), ofn->nFilterIndex, ofn->Flags, ofn->hwndOwner != nullptr});
    std::optional<std::string> path;
    if (!answers.empty()) {
        // A queued cancel leaves path empty and does not fall through to the handler.
        path = answers.front();
        answers.pop_front();
    } else if (handler) {
        std::string chosen;
        if (handler(*ofn, save, chosen))
            path = chosen;
    } else {
        ++unanswered;
    }
    if (!path || !Put(ofn->lpstrFile, ofn->nMaxFile, *path))
        return 0;
    // "/a/b.txt" gives the title "b.txt".
    size_t slash = path->find_last_of('/');
    std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
    if (ofn->lpstrFileTitle && !Put(ofn->lpstrFileTitle, ofn->nMaxFileTitle, name))
        return 0;
    return 1;
}

} // namespace

void QueueFileDialogAnswer(const char* path)
{
    answers.push_back(path ? std::optional<std::string>(path) : std::nullopt);
}

void SetFileDialogHandler(FileDialogHandler h) { handler = std::move(h); }

// The reference is to the live list, so later dialogs and a reset change it.
const std::vector<FileDialogShown>& FileDialogsShown() { return shown; }
int UnansweredFileDialogs() { return unanswered; }
size_t PendingFileDialogAnswers() { return answers.size(); }

// The handler stays installed.
void ResetFileDialogs()
{
    answers.clear();
    shown.clear();
    unanswered = 0;
}

} // namespace kernel

namespace win {

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return kernel::RunFileDialog(ofn, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return kernel::RunFileDialog(ofn, true); }

} // namespace win
