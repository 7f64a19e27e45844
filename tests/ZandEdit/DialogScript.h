// Input-script lines that drive a dialog's controls by template and control id.
#pragma once

#include <string>

namespace edittest {

// A click on the control.
inline std::string Click(int dialog, int id)
{
    return "control " + std::to_string(dialog) + " " + std::to_string(id) + "\n";
}

// A click into the edit field and its whole text replaced by text; the next
// click elsewhere leaves the field.
inline std::string Type(int dialog, int id, const std::string& text)
{
    return Click(dialog, id) + "key HOME\nkeydown SHIFT\nkey END\nkeyup SHIFT\ntype " + text + "\n";
}

} // namespace edittest
