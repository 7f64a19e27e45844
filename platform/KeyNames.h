// Virtual keys by name ("VK_RETURN", "VK_F5", "VK_A", or a bare letter or
// digit), for resource files and input scripts. Header only: the resource
// compiler uses it without the window system.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace platform {

// The virtual key, or 0 for an unknown name.
inline int VirtualKeyByName(const std::string& name)
{
    struct Row {
        const char* name;
        int key;
    };
    static const Row rows[] = {
        {"VK_BACK", win::VK_BACK},     {"VK_TAB", win::VK_TAB},       {"VK_RETURN", win::VK_RETURN},
        {"VK_ESCAPE", win::VK_ESCAPE}, {"VK_SPACE", win::VK_SPACE},   {"VK_PRIOR", win::VK_PRIOR},
        {"VK_NEXT", win::VK_NEXT},     {"VK_END", win::VK_END},       {"VK_HOME", win::VK_HOME},
        {"VK_LEFT", win::VK_LEFT},     {"VK_UP", win::VK_UP},         {"VK_RIGHT", win::VK_RIGHT},
        {"VK_DOWN", win::VK_DOWN},     {"VK_INSERT", win::VK_INSERT}, {"VK_DELETE", win::VK_DELETE},
        {"VK_SHIFT", win::VK_SHIFT},   {"VK_CONTROL", win::VK_CONTROL}, {"VK_MENU", win::VK_MENU},
    };
    for (const Row& r : rows)
        if (name == r.name)
            return r.key;
    std::string rest = name.rfind("VK_", 0) == 0 ? name.substr(3) : name;
    if (rest.size() == 1 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= '0' && rest[0] <= '9')))
        return rest[0];
    if (name.rfind("VK_F", 0) == 0 && name.size() <= 6) {
        int n = 0;
        for (size_t i = 4; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9')
                return 0;
            n = n * 10 + (name[i] - '0');
        }
        return n >= 1 && n <= 12 ? win::VK_F1 + n - 1 : 0;
    }
    return 0;
}

} // namespace platform
