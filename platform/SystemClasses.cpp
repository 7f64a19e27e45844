/*
 * Registers the window classes of the built-in controls and dialogs as global ones, passing over
 * names already registered, so that it can be called more than once.
 */
#include "platform/SystemClasses.h"

#include "platform/Controls.h"
#include "platform/Window.h"

namespace platform {

bool RegisterSystemClasses()
{
    bool any = false;
    for (win::WNDCLASSA wc : {DialogClass(), ButtonClass(), StaticClass(), EditClass(), ScrollBarClass(),
                              ListBoxClass(), ComboBoxClass(), StatusBarClass(), ProgressClass(),
                              ToolbarClass(), TooltipClass()}) {
        win::WNDCLASSA existing;
        if (win::GetClassInfoA(nullptr, wc.lpszClassName, &existing))
            continue;
        wc.style |= win::CS_GLOBALCLASS;
        if (!wc.hCursor)
            wc.hCursor = win::LoadCursorA(nullptr, win::MAKEINTRESOURCEA(win::IDC_ARROW));
        // Stays false when nothing new was registered, as on a repeated call.
        any |= win::RegisterClassA(&wc) != 0;
    }
    return any;
}

} // namespace platform
