// Virtual keys by name ("RETURN", "F5", "A", with or without the prefix "VK_",
// without regard to case), for resource files and input scripts. Header only:
// the resource compiler uses it without the window system.
#pragma once

#include <cctype>
#include <string>
#include <strings.h>

#include "platform/WinTypes.h"

namespace platform {

// The virtual key, or 0 for an unknown name.
inline int VirtualKeyByName(const std::string& given)
{
    std::string name = strncasecmp(given.c_str(), "VK_", 3) == 0 ? given.substr(3) : given;
    struct Row {
        const char* name;
        int key;
    };
    static const Row rows[] = {
        {"BACK", win::VK_BACK},     {"TAB", win::VK_TAB},         {"RETURN", win::VK_RETURN}, {"ESCAPE", win::VK_ESCAPE},
        {"SPACE", win::VK_SPACE},   {"PRIOR", win::VK_PRIOR},     {"NEXT", win::VK_NEXT},     {"END", win::VK_END},
        {"HOME", win::VK_HOME},     {"LEFT", win::VK_LEFT},       {"UP", win::VK_UP},         {"RIGHT", win::VK_RIGHT},
        {"DOWN", win::VK_DOWN},     {"INSERT", win::VK_INSERT},   {"DELETE", win::VK_DELETE}, {"SHIFT", win::VK_SHIFT},
        {"CONTROL", win::VK_CONTROL}, {"MENU", win::VK_MENU},     {"RSHIFT", win::VK_RSHIFT},
    };
    for (const Row& r : rows)
        if (strcasecmp(name.c_str(), r.name) == 0)
            return r.key;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i])))
                return 0;
            n = n * 10 + (name[i] - '0');
        }
        return n >= 1 && n <= 12 ? win::VK_F1 + n - 1 : 0;
    }
    return 0;
}

} // namespace platform
