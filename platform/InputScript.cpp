#include "platform/InputScript.h"

#include <fstream>
#include <functional>
#include <sstream>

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

std::vector<std::string>& Failures()
{
    static std::vector<std::string> failures;
    return failures;
}

struct Word {
    std::string text;
    bool quoted;
};

// Splits a line into words and quoted texts; false on an unterminated text or a bad escape.
bool SplitLine(const std::string& line, std::vector<Word>& out)
{
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string s;
            for (++i;; ++i) {
                if (i >= line.size())
                    return false;
                if (line[i] == '"')
                    break;
                if (line[i] == '\\') {
                    if (++i >= line.size())
                        return false;
                    switch (line[i]) {
                    case 'n': s += '\n'; break;
                    case 't': s += '\t'; break;
                    case '\\': s += '\\'; break;
                    case '"': s += '"'; break;
                    default: return false;
                    }
                } else {
                    s += line[i];
                }
            }
            ++i;
            out.push_back({s, true});
        } else {
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                ++i;
            out.push_back({line.substr(start, i - start), false});
        }
    }
    return true;
}

bool Number(const Word& w, int& v)
{
    if (w.quoted || w.text.empty())
        return false;
    char* end = nullptr;
    long n = std::strtol(w.text.c_str(), &end, 10);
    if (*end || n < -100000 || n > 100000)
        return false;
    v = static_cast<int>(n);
    return true;
}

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

void KeyStroke(int key)
{
    KeyDown(key);
    KeyUp(key);
}

} // namespace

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

bool ParseInputScript(const std::string& text, const std::string& name, const std::string& screenshotDir,
                      std::string& error)
{
    std::vector<std::function<void()>> steps;
    std::istringstream in(text);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        std::vector<Word> w;
        auto fail = [&](const std::string& message) {
            error = name + ":" + std::to_string(lineNo) + ": " + message;
            return false;
        };
        if (!SplitLine(line, w))
            return fail("unterminated text or unknown escape");
        if (w.empty())
            continue;
        const std::string& verb = w[0].text;
        int a = 0, b = 0;
        if (verb == "click" && w.size() == 3 && Number(w[1], a) && Number(w[2], b)) {
            steps.push_back([a, b] {
                if (!ClickControl(a, b))
                    Failures().push_back("no control " + std::to_string(b) + " in a dialog " + std::to_string(a));
            });
        } else if (verb == "type" && w.size() == 2 && w[1].quoted) {
            std::string t = w[1].text;
            steps.push_back([t] { TypeText(t); });
        } else if (verb == "key" && w.size() == 2 && VirtualKeyByName(w[1].text)) {
            int key = VirtualKeyByName(w[1].text);
            steps.push_back([key] { KeyStroke(key); });
        } else if (verb == "chord" && w.size() == 3 && VirtualKeyByName(w[1].text) && VirtualKeyByName(w[2].text)) {
            int mod = VirtualKeyByName(w[1].text), key = VirtualKeyByName(w[2].text);
            steps.push_back([mod, key] {
                KeyDown(mod);
                KeyStroke(key);
                KeyUp(mod);
            });
        } else if (verb == "mouse" && w.size() == 3 && Number(w[1], a) && Number(w[2], b)) {
            steps.push_back([a, b] { MouseMove(a, b); });
        } else if ((verb == "press" || verb == "release") && w.size() == 1) {
            bool down = verb == "press";
            steps.push_back([down] { down ? MouseDown(MouseButton::Left) : MouseUp(MouseButton::Left); });
        } else if (verb == "answer" && w.size() == 3 && w[1].text == "box" && AnswerByName(w[2].text)) {
            int answer = AnswerByName(w[2].text);
            steps.push_back([answer] { QueueMessageBoxAnswer(answer); });
        } else if (verb == "answer" && w.size() == 3 && w[1].text == "file") {
            bool cancel = !w[2].quoted && w[2].text == "cancel";
            if (!cancel && !w[2].quoted)
                return fail("answer file takes a path in double quotes or cancel");
            std::string path = w[2].text;
            steps.push_back([cancel, path] { kernel::QueueFileDialogAnswer(cancel ? nullptr : path.c_str()); });
        } else if (verb == "screenshot" && w.size() == 2 && !w[1].text.empty() &&
                   w[1].text.find('/') == std::string::npos && w[1].text[0] != '.') {
            std::string file = screenshotDir + "/" + w[1].text + ".png";
            steps.push_back([file] {
                if (!WritePNG(ReadScreen(), file))
                    Failures().push_back("cannot write screenshot " + file);
            });
        } else {
            return fail("cannot read \"" + line + "\"");
        }
    }
    for (auto& step : steps)
        QueueInputStep(std::move(step));
    return true;
}

bool LoadInputScript(const std::string& path, const std::string& screenshotDir, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the input script";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseInputScript(text.str(), path, screenshotDir, error);
}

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

} // namespace platform
