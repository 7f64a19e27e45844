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

#include "platform/Input.h"
#include "platform/Presenter.h"
#include "platform/Screen.h"

namespace platform {
namespace {

bool Number(const std::string& word, int* out)
{
    if (word.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 0);
    if (errno || *end || v < INT_MIN / 2 || v > INT_MAX / 2)
        return false;
    *out = static_cast<int>(v);
    return true;
}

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

bool VirtualKey(const std::string& word, int* out)
{
    struct Name {
        const char* name;
        int vk;
    };
    static const Name kNames[] = {
        {"RETURN", win::VK_RETURN}, {"ESCAPE", win::VK_ESCAPE}, {"TAB", win::VK_TAB},     {"BACK", win::VK_BACK},
        {"SPACE", win::VK_SPACE},   {"DELETE", win::VK_DELETE}, {"LEFT", win::VK_LEFT},   {"RIGHT", win::VK_RIGHT},
        {"UP", win::VK_UP},         {"DOWN", win::VK_DOWN},     {"HOME", win::VK_HOME},   {"END", win::VK_END},
        {"SHIFT", win::VK_SHIFT},   {"CONTROL", win::VK_CONTROL}, {"MENU", win::VK_MENU}, {"RSHIFT", win::VK_RSHIFT}};
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
        *out = std::toupper(static_cast<unsigned char>(word[0]));
        return true;
    }
    for (const Name& n : kNames)
        if (strcasecmp(n.name, word.c_str()) == 0) {
            *out = n.vk;
            return true;
        }
    if ((word[0] == 'F' || word[0] == 'f') && word.size() <= 3) {
        int f;
        if (Number(word.substr(1), &f) && f >= 1 && f <= 12) {
            *out = win::VK_F1 + f - 1;
            return true;
        }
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
    if (*empty)
        return true;
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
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
        size_t at = line.find("type") + 4;
        std::string text = at < line.size() ? line.substr(at + 1) : "";
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        *step = [text] { TypeText(text); };
    } else if (verb == "screenshot" && words.size() == 1) {
        std::string path = words[0];
        bool png = HasSuffix(path, ".png");
        *step = [path, png] {
            Image shot = ReadScreen(true);
            if (!(png ? WritePNG(shot, path) : WritePPM(shot, path)))
                std::fprintf(stderr, "input script: cannot write %s\n", path.c_str());
        };
    } else {
        return false;
    }
    return true;
}

} // namespace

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
    for (auto& s : steps)
        QueueInputStep(std::move(s));
    return true;
}

bool QueueInputScriptFile(const std::string& path, std::string* error)
{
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
