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
// Text from the desktop's text input (UTF-8): each character of the program's
// single-byte set (Latin-1) becomes WM_CHAR to the focus window, others are
// dropped. Nothing is typed while Ctrl or Alt alone is held: those chords are
// commands, whose characters the key messages give.
void TextInput(const std::string& utf8);
// Types the text (UTF-8, or bytes of the single-byte set) as a user at a US
// keyboard: line feeds and control characters as the key strokes that give them
// (Ctrl+letter), every other character from the text input, inside its key
// stroke where the keyboard has one.
void TypeText(const std::string& text);

// Scan code and extended flag of a virtual key on the US layout.
int ScanCodeOf(int virtualKey, bool* extended);
// Character of a key on the US layout, 0 for none.
int CharOfKey(int virtualKey, bool shift, bool control, bool capsLock);

// Runs dispatch until no message is waiting (paints included). Returns the
// number of messages handled; stops at WM_QUIT, which stays posted.
int RunUntilIdle();

} // namespace platform
