// Between a combo box and its drop-down list box. Only platform/ sources include this.
#pragma once

#include "platform/Messages.h"

namespace platform {

// Sent by the drop-down list to its combo box: wParam the chosen item.
constexpr win::UINT kComboPick = win::WM_USER + 0x7F00;

} // namespace platform
