// Input into the window system, from a presenter or a test: mouse at screen
// points, keys by virtual key, typed text. Each call posts the messages a user's
// action gives (or moves, sizes and scrolls windows by their frames).
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace platform {

enum class MouseButton { Left, Right, Middle };

void MouseMove(int x, int y);
void MouseDown(MouseButton button);
void MouseUp(MouseButton button);
void Click(int x, int y, MouseButton button = MouseButton::Left);
// Clicks the middle of the child window with the given id; false when the
// parent has no such visible child.
bool ClickControl(win::HWND parent, int id, MouseButton button = MouseButton::Left);

// Key press and release by virtual key. The generic modifier keys VK_SHIFT,
// VK_CONTROL and VK_MENU take their left scan codes; VK_RSHIFT gives the right
// Shift (scan code 0x36) as a VK_SHIFT message.
void KeyDown(int virtualKey);
void KeyUp(int virtualKey);
void KeyPress(int virtualKey);
// Types the text: ASCII characters as the key strokes that give them (control
// characters through Ctrl), other bytes as WM_CHAR to the focus window.
void TypeText(const std::string& text);

// Scan code and extended flag of a virtual key on the US layout.
int ScanCodeOf(int virtualKey, bool* extended);
// Character of a key on the US layout, 0 for none.
int CharOfKey(int virtualKey, bool shift, bool control, bool capsLock);

// Runs dispatch until no message is waiting (paints included). Returns the
// number of messages handled; stops at WM_QUIT, which stays posted.
int RunUntilIdle();

} // namespace platform
