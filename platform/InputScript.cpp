/*
 * Turns a text script, one command to a line, into closures that later replay mouse, keyboard,
 * dialog answers and screenshots through the input functions. The whole text is parsed before the
 * first step is queued, so a script with a bad line leaves nothing behind. Steps run after parsing
 * and have no caller to report to, so they add their failures to one shared list.
 * InputScriptFailures joins that list with the counts of unanswered dialogs, and ResetInputScript
 * clears it all between scripts.
 */
#include "platform/InputScript.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <strings.h>
#include <vector>

#include "platform/ColorDialog.h"
#include "platform/Dialogs.h"
#include "platform/FileDialog.h"
#include "platform/FontDialog.h"
#include "platform/Input.h"
#include "platform/KeyNames.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/kernel/CommonDialogs.h"

namespace platform {
namespace {

// Created on first use and shared by the steps, the report and the reset.
std::vector<std::string>& Failures()
{
    static std::vector<std::string> failures;
    return failures;
}

// Returns 0 for an unknown name. No listed answer is 0, so ParseLine can use the result as a test.
int AnswerByName(const std::string& name)
{
    static const std::pair<const char*, int> names[] = {
        {"IDOK", win::IDOK},         {"IDCANCEL", win::IDCANCEL}, {"IDABORT", win::IDABORT}, {"IDRETRY", win::IDRETRY},
        {"IDIGNORE", win::IDIGNORE}, {"IDYES", win::IDYES},       {"IDNO", win::IDNO},
    };
    for (auto [n, id] : names)
        if (name == n)
            return id;
    return 0;
}

// The whole word must be a number. Base 0 accepts 0x for hexadecimal and reads a leading zero as
// octal, so 010 is 8. The limit of half the int range lets two such numbers be added without
// overflow.
bool Number(const std::string& word, int* out)
{
    if (word.empty())
        return false;
    // strtol sets errno only on failure, so an old value would look like an error.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 0);
    if (errno || *end || v < INT_MIN / 2 || v > INT_MAX / 2)
        return false;
    *out = static_cast<int>(v);
    return true;
}

// An empty word means the left button, which lets the script leave it out.
bool Button(const std::string& word, MouseButton* out)
{
    if (word == "left" || word.empty())
        *out = MouseButton::Left;
    else if (word == "right")
        *out = MouseButton::Right;
    else if (word == "middle")
        *out = MouseButton::Middle;
    else
        return false;
    return true;
}

// Names are tried before numbers, so a word that is both is taken as a name. Numbers must lie from
// 1 to 255.
bool VirtualKey(const std::string& word, int* out)
{
    if (int vk = VirtualKeyByName(word)) {
        *out = vk;
        return true;
    }
    int v;
    if (Number(word, &v) && v > 0 && v < 256) {
        *out = v;
        return true;
    }
    return false;
}

bool HasSuffix(const std::string& s, const char* suffix)
{
    std::string x(suffix);
    return s.size() >= x.size() && strcasecmp(s.c_str() + s.size() - x.size(), suffix) == 0;
}

// One line to one step; false when it cannot be read.
bool ParseLine(const std::string& line, std::function<void()>* step, bool* empty)
{
    std::istringstream in(line);
    std::string verb;
    *empty = !(in >> verb) || verb[0] == '#';
    // Blank lines and comments count as read but leave the step unset; the caller must check this
    // flag before it queues anything.
    if (*empty)
        return true;
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    // Filled in by the conditions below as they test the words. The steps capture them by value
    // because they run after this function has returned.
    int x, y, vk;
    MouseButton b;
    if (verb == "move" && words.size() == 2 && Number(words[0], &x) && Number(words[1], &y)) {
        *step = [x, y] { MouseMove(x, y); };
    } else if ((verb == "down" || verb == "up") && words.size() <= 1 && Button(words.empty() ? "" : words[0], &b)) {
        bool down = verb == "down";
        *step = [down, b] { down ? MouseDown(b) : MouseUp(b); };
    } else if (verb == "click" && (words.size() == 2 || words.size() == 3) && Number(words[0], &x) &&
               Number(words[1], &y) && Button(words.size() == 3 ? words[2] : "", &b)) {
        *step = [x, y, b] { Click(x, y, b); };
    } else if ((verb == "key" || verb == "keydown" || verb == "keyup") && words.size() == 1 && VirtualKey(words[0], &vk)) {
        if (verb == "key")
            *step = [vk] { KeyPress(vk); };
        else if (verb == "keydown")
            *step = [vk] { KeyDown(vk); };
        else
            *step = [vk] { KeyUp(vk); };
    } else if (verb == "type") {
        // The text comes from the raw line so that its spacing survives. One separator is skipped:
        // with two spaces after the verb, the text begins with a space.
        size_t at = line.find("type") + 4;
        std::string text = at < line.size() ? line.substr(at + 1) : "";
        // A script with CRLF line ends leaves the carriage return on the line; typed, it would
        // press Return.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        *step = [text] { TypeText(text); };
    } else if (verb == "control" && words.size() == 2 && Number(words[0], &x) && Number(words[1], &y)) {
        *step = [x, y] {
            // A missing control is noted and the script goes on.
            if (!ClickControl(x, y))
                Failures().push_back("no control " + std::to_string(y) + " in a dialog " + std::to_string(x));
        };
    } else if (verb == "answer" && words.size() == 2 && words[0] == "box" && AnswerByName(words[1])) {
        int answer = AnswerByName(words[1]);
        *step = [answer] { QueueMessageBoxAnswer(answer); };
    } else if (verb == "answer" && words.size() == 2 && words[0] == "file") {
        // The path is a single word, so it cannot contain spaces, and the word cancel stands for a
        // null answer.
        bool cancel = words[1] == "cancel";
        std::string path = words[1];
        // A file dialog on the screen takes the answer; else the next one does.
        *step = [cancel, path] {
            const char* answer = cancel ? nullptr : path.c_str();
            if (!AnswerShownFileDialog(answer))
                kernel::QueueFileDialogAnswer(answer);
        };
    } else if (verb == "screenshot" && words.size() == 1) {
        std::string path = words[0];
        // The file name chooses the format: .png in any case gives PNG, everything else PPM.
        bool png = HasSuffix(path, ".png");
        *step = [path, png] {
            Image shot = ReadScreen(true);
            if (!(png ? WritePNG(shot, path) : WritePPM(shot, path))) {
                std::fprintf(stderr, "input script: cannot write %s\n", path.c_str());
                Failures().push_back("cannot write screenshot " + path);
            }
        };
    } else {
        return false;
    }
    return true;
}

} // namespace

// Returns false at the first line that cannot be read, with its number in *error if error is not
// null. Line numbers start at 1 and include blank lines and comments.
bool QueueInputScript(const std::string& text, std::string* error)
{
    std::vector<std::function<void()>> steps;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::function<void()> step;
        bool empty = false;
        if (!ParseLine(line, &step, &empty)) {
            if (error)
                *error = "input script line " + std::to_string(number) + ": cannot read \"" + line.substr(0, 80) + "\"";
            return false;
        }
        if (!empty)
            steps.push_back(std::move(step));
    }
    // Reached only when every line was read, so a script is queued whole or not at all.
    for (auto& s : steps)
        QueueInputStep(std::move(s));
    return true;
}

// Finds the dialog by its template id, unlike the overload that takes a parent window. It returns
// false only when the control is not found; visibility is not tested.
bool ClickControl(int dialogTemplateId, int controlId)
{
    win::HWND control = win::GetDlgItem(FindDialogByTemplate(dialogTemplateId), controlId);
    if (!control)
        return false;
    win::RECT r;
    win::GetWindowRect(control, &r);
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}

// Works on a copy, so the counts are taken anew at each call and do not pile up in the shared
// list.
std::vector<std::string> InputScriptFailures()
{
    std::vector<std::string> out = Failures();
    if (int n = UnansweredMessageBoxes())
        out.push_back(std::to_string(n) + " message box(es) appeared with no answer");
    if (int n = kernel::UnansweredFileDialogs() + UnansweredFileDialogWindows())
        out.push_back(std::to_string(n) + " file dialog(s) appeared with no answer");
    if (int n = UnansweredColorDialogs())
        out.push_back(std::to_string(n) + " colour dialog(s) appeared with no answer");
    if (int n = UnansweredFontDialogs())
        out.push_back(std::to_string(n) + " font dialog(s) appeared with no answer");
    return out;
}

// Clears steps still waiting as well as failures and dialog state, so that one script does not
// affect the next.
void ResetInputScript()
{
    Failures().clear();
    ClearInputSteps();
    ResetMessageBoxes();
    ResetFileDialogWindows();
    ResetColorDialogs();
    ResetFontDialogs();
    kernel::ResetFileDialogs();
}

bool QueueInputScriptFile(const std::string& path, std::string* error)
{
    // Opened as binary, so carriage returns arrive unchanged and are dealt with in ParseLine.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "input script " + path + ": cannot open";
        return false;
    }
    std::stringstream s;
    s << in.rdbuf();
    return QueueInputScript(s.str(), error);
}

} // namespace platform
