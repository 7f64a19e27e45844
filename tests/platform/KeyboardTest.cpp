// Key messages: virtual keys, scan codes and the repeat, previous-state and
// transition bits of lParam; characters from TranslateMessage.
#include "LayerFixture.h"

using namespace win;
using namespace layertest;

namespace {

// Checks the key and character messages that reach a window when keys are pressed through the
// platform input calls. Each test empties the log, feeds in keys and runs the loop until idle,
// since the messages are read from the log only after that. KeyMessages and Chars then split the
// log into key transitions and characters for one window.
struct KeyMessage {
    UINT message;
    WPARAM vk;
    int scan;
    bool previous, transition;
};

std::vector<KeyMessage> KeyMessages(HWND w)
{
    std::vector<KeyMessage> out;
    // The range from WM_KEYDOWN to WM_SYSKEYUP also holds character messages, so those are taken
    // out. In lParam, bits 16 to 23 are the scan code, bit 30 the previous state and bit 31 the
    // transition: 0x401E0001 gives scan 0x1E, previous true, transition false.
    for (const Received& r : Log())
        if (r.hwnd == w && r.message >= WM_KEYDOWN && r.message <= WM_SYSKEYUP && r.message != WM_CHAR &&
            r.message != WM_SYSCHAR && r.message != WM_DEADCHAR)
            out.push_back({r.message, r.wParam, static_cast<int>((r.lParam >> 16) & 0xFF),
                           ((r.lParam >> 30) & 1) != 0, ((r.lParam >> 31) & 1) != 0});
    return out;
}

std::vector<int> Chars(HWND w)
{
    std::vector<int> out;
    for (const Received& r : Log())
        if (r.hwnd == w && (r.message == WM_CHAR || r.message == WM_SYSCHAR))
            out.push_back(static_cast<int>(r.wParam));
    return out;
}

} // namespace

TEST_F(LayerTest, ModifierKeysCarryScanCodesAndStateBits)
{
    struct Case {
        int key;
        WPARAM vk;
        int scan;
        UINT down, up;
    };
    // The right Shift arrives as plain VK_SHIFT and differs from the left one only by scan code
    // 0x36. Alt alone gives the WM_SYSKEY pair.
    const Case cases[] = {
        {VK_SHIFT, VK_SHIFT, 0x2A, WM_KEYDOWN, WM_KEYUP},
        {VK_RSHIFT, VK_SHIFT, 0x36, WM_KEYDOWN, WM_KEYUP},
        {VK_CONTROL, VK_CONTROL, 0x1D, WM_KEYDOWN, WM_KEYUP},
        {VK_MENU, VK_MENU, 0x38, WM_SYSKEYDOWN, WM_SYSKEYUP},
        {'A', 'A', 0x1E, WM_KEYDOWN, WM_KEYUP},
    };
    HWND w = TopLevel("K", 0, 0, 100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scan);
        platform::RunUntilIdle();
        Log().clear();
        platform::KeyDown(c.key);
        platform::KeyDown(c.key);  // auto-repeat
        platform::KeyUp(c.key);
        platform::RunUntilIdle();
        std::vector<KeyMessage> m = KeyMessages(w);
        // Must stop the test on failure, because m[0] to m[2] are read next.
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(m[0].message, c.down);
        EXPECT_EQ(m[0].vk, c.vk);
        EXPECT_EQ(m[0].scan, c.scan);
        EXPECT_FALSE(m[0].previous);  // first press
        EXPECT_FALSE(m[0].transition);
        EXPECT_TRUE(m[1].previous);  // repeat
        EXPECT_FALSE(m[1].transition);
        EXPECT_EQ(m[2].message, c.up);
        EXPECT_EQ(m[2].scan, c.scan);
        EXPECT_TRUE(m[2].previous);
        EXPECT_TRUE(m[2].transition);
        // The high bit means the key is down; it must be clear again so that the next case starts
        // with no key held.
        EXPECT_EQ(GetKeyState(static_cast<int>(c.vk)) & 0x8000, 0);
    }
}

TEST_F(LayerTest, TranslateMessageGivesControlCharacters)
{
    HWND w = TopLevel("C", 0, 0, 100, 100);
    platform::RunUntilIdle();
    Log().clear();
    platform::KeyDown(VK_CONTROL);
    platform::KeyPress('S');
    platform::KeyUp(VK_CONTROL);
    platform::KeyPress(VK_BACK);
    platform::KeyPress(VK_RETURN);
    platform::KeyPress(VK_ESCAPE);
    platform::KeyPress(VK_TAB);
    // Printable characters come from the text input, not from key codes.
    platform::KeyPress('A');
    platform::KeyDown(VK_SHIFT);
    platform::KeyPress('1');
    platform::KeyUp(VK_SHIFT);
    platform::KeyPress(VK_F1);  // no character
    platform::RunUntilIdle();
    // Ctrl+S gives 19, as S is the 19th letter; Backspace, Enter, Escape and Tab give 8, 13, 27
    // and 9. The A, the shifted 1 and F1 add nothing.
    EXPECT_EQ(Chars(w), (std::vector<int>{19, 8, 13, 27, 9}));
    // Each character follows its key-down directly.
    std::vector<UINT> order = MessagesOf(w, {WM_KEYDOWN, WM_KEYUP, WM_CHAR});
    EXPECT_EQ(order[0], WM_KEYDOWN);  // Ctrl: no character
    EXPECT_EQ(order[1], WM_KEYDOWN);  // S
    EXPECT_EQ(order[2], WM_CHAR);
    EXPECT_EQ(order[3], WM_KEYUP);
}

TEST_F(LayerTest, TypedTextArrivesAsCharactersAtTheFocus)
{
    HWND top = TopLevel("T", 0, 0, 200, 100);
    HWND field = Child(top, 5, 0, 0, 100, 20);
    SetFocus(field);
    platform::RunUntilIdle();
    Log().clear();
    platform::TypeText("Hi 5?\x08\n\xE4");
    platform::RunUntilIdle();
    // The line feed arrives as 13, as the Enter key would give it, and the byte 0xE4 stays 0xE4
    // without turning negative.
    EXPECT_EQ(Chars(field), (std::vector<int>{'H', 'i', ' ', '5', '?', 8, 13, 0xE4}));
    EXPECT_TRUE(Chars(top).empty());
    // Alt+key gives a system character, Alt+F4 closes through SC_CLOSE.
    Log().clear();
    platform::KeyDown(VK_MENU);
    platform::KeyPress('X');
    platform::KeyPress(VK_F1 + 3);
    platform::KeyUp(VK_MENU);
    platform::RunUntilIdle();
    // Only the X gives a system character; VK_F1 + 3 is F4, which gives none. The log keeps the
    // old handle value, so it can be searched after the window is gone.
    EXPECT_EQ(MessagesOf(field, {WM_SYSCHAR}).size(), 1u);
    // The focus is in the child, yet Alt+F4 closes the top-level window.
    EXPECT_FALSE(IsWindow(top));
}
