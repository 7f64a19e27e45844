// Buttons, edit fields and statics driven by mouse and keyboard through the
// queue, and the look of the test dialog against an expected image.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "DialogFixture.h"
#include "platform/Gdi.h"
#include "platform/kernel/Kernel.h"

using namespace win;
using namespace dialogtest;

namespace {

std::string Text(HWND dialog, int id)
{
    char buf[256];
    GetDlgItemTextA(dialog, id, buf, sizeof buf);
    return buf;
}

std::pair<DWORD, DWORD> Selection(HWND dialog, int id)
{
    DWORD a = 0, b = 0;
    SendDlgItemMessageA(dialog, id, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
}

int Count(int id, int code)
{
    return static_cast<int>(std::count(Rec().commands.begin(), Rec().commands.end(), Command{id, code}));
}

TEST_F(DialogTest, ButtonsClickOnReleaseInside)
{
    Open(201);
    ClickControl(102);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 102), BST_CHECKED);
    EXPECT_EQ(FocusId(), 102);
    ClickControl(102);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 102), BST_UNCHECKED);
    ClickControl(105);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 105), BST_CHECKED);
    ClickControl(103);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 103), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 105), BST_UNCHECKED);

    // Pressed, dragged off and released outside: no click; the button shows
    // pushed only while the pointer is over it.
    HWND ok = GetDlgItem(dialog, IDOK);
    POINT p = CenterOf(IDOK);
    platform::MouseMove(p.x, p.y);
    platform::MouseDown(platform::MouseButton::Left);
    Pump();
    EXPECT_TRUE(SendMessageA(ok, BM_GETSTATE, 0, 0) & BST_PUSHED);
    platform::MouseMove(p.x + 200, p.y);
    Pump();
    EXPECT_FALSE(SendMessageA(ok, BM_GETSTATE, 0, 0) & BST_PUSHED);
    platform::MouseUp(platform::MouseButton::Left);
    Pump();
    // Space presses and releases the focused button.
    Key(VK_SPACE);
    EXPECT_EQ(Clicks(), (std::vector<Command>{{102, 0}, {102, 0}, {105, 0}, {103, 0}, {IDOK, 0}}));
    // A disabled button ignores the mouse.
    EnableWindow(GetDlgItem(dialog, 111), FALSE);
    ClickControl(111);
    EXPECT_EQ(Clicks().size(), 5u);
    // The group box takes no focus.
    RECT group;
    GetWindowRect(GetDlgItem(dialog, 110), &group);
    platform::Click(group.left + 2, (group.top + group.bottom) / 2);
    Pump();
    EXPECT_EQ(FocusId(), IDOK);
}

TEST_F(DialogTest, EditFieldsTypeSelectAndNotify)
{
    Open(201);
    ASSERT_EQ(FocusId(), 101);
    Type("Hello world");
    EXPECT_EQ(Text(dialog, 101), "Hello world");
    EXPECT_EQ(Count(101, EN_CHANGE), 11);
    Key(VK_LEFT);
    Key(VK_LEFT);
    Chord(VK_SHIFT, VK_HOME);
    EXPECT_EQ(Selection(dialog, 101), (std::pair<DWORD, DWORD>{0, 9}));
    Type("\x03");  // Ctrl+C
    Key(VK_END);
    Type("\x08\x08");  // Backspace twice
    EXPECT_EQ(Text(dialog, 101), "Hello wor");
    Type("\x16");  // Ctrl+V
    EXPECT_EQ(Text(dialog, 101), "Hello worHello wor");
    Type("\x01");  // Ctrl+A, then typing replaces the selection
    Type("x");
    EXPECT_EQ(Text(dialog, 101), "x");
    Key(VK_HOME);
    Key(VK_DELETE);
    EXPECT_EQ(Text(dialog, 101), "");

    // The text limit stops typing with a beep.
    SendDlgItemMessageA(dialog, 101, EM_LIMITTEXT, 3, 0);
    int beeps = kernel::BeepCount();
    Type("abcd");
    EXPECT_EQ(Text(dialog, 101), "abc");
    EXPECT_EQ(kernel::BeepCount(), beeps + 1);
    EXPECT_EQ(Count(101, EN_MAXTEXT), 1);

    // Leaving the field tells the parent: EN_KILLFOCUS, notification 0x200.
    Rec().commands.clear();
    Key(VK_TAB);
    EXPECT_EQ(FocusId(), 109);
    EXPECT_EQ(Rec().commands, (std::vector<Command>{{101, 0x200}, {109, EN_SETFOCUS}}));
    // Tab into a field selects its text.
    SetDlgItemTextA(dialog, 101, "abc");
    Chord(VK_SHIFT, VK_TAB);
    EXPECT_EQ(Selection(dialog, 101), (std::pair<DWORD, DWORD>{0, 3}));
}

TEST_F(DialogTest, TypedTextArrivesInTheProgramsCharacterSet)
{
    Open(201);
    ASSERT_EQ(FocusId(), 101);
    platform::TypeText("Grüße 1,5°");  // UTF-8, as the desktop and input scripts give it
    Pump();
    EXPECT_EQ(Text(dialog, 101), "Gr\xFC\xDF" "e 1,5\xB0");
    Type("\x08");  // Backspace takes one character
    EXPECT_EQ(Text(dialog, 101), "Gr\xFC\xDF" "e 1,5");
    // A key of another layout: its key code types nothing (no '=' of a US
    // keyboard), its character comes from the text input.
    platform::KeyDown(VK_OEM_PLUS);
    platform::TextInput("+");
    platform::KeyUp(VK_OEM_PLUS);
    Pump();
    // Characters outside the set are dropped; text during a Ctrl chord is not typed.
    platform::TextInput("\u20AC\u2192x");
    platform::KeyDown(VK_CONTROL);
    platform::TextInput("s");
    platform::KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(Text(dialog, 101), "Gr\xFC\xDF" "e 1,5+x");
}

TEST_F(DialogTest, NumberFieldsRefuseOtherCharacters)
{
    Open(201);
    Key(VK_TAB);
    ASSERT_EQ(FocusId(), 109);
    int beeps = kernel::BeepCount();
    Type("4x2");
    EXPECT_EQ(Text(dialog, 109), "42");
    EXPECT_EQ(kernel::BeepCount(), beeps + 1);
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(dialog, 109, &ok, TRUE), 42u);
    EXPECT_TRUE(ok);
}

TEST_F(DialogTest, ClickingPlacesTheCaretAndDraggingSelects)
{
    Open(201);
    SetDlgItemTextA(dialog, 101, "abcdefgh");
    RECT r;
    GetWindowRect(GetDlgItem(dialog, 101), &r);
    int y = (r.top + r.bottom) / 2;
    platform::Click(r.left + 3, y);  // left of the first character
    Pump();
    EXPECT_EQ(Selection(dialog, 101), (std::pair<DWORD, DWORD>{0, 0}));
    platform::MouseMove(r.left + 3, y);
    platform::MouseDown(platform::MouseButton::Left);
    Pump();
    platform::MouseMove(r.right - 4, y);
    Pump();
    platform::MouseUp(platform::MouseButton::Left);
    Pump();
    EXPECT_EQ(Selection(dialog, 101), (std::pair<DWORD, DWORD>{0, 8}));
    Type("Z");
    EXPECT_EQ(Text(dialog, 101), "Z");
}

TEST_F(DialogTest, StaticsShowTheirIconAndLabel)
{
    Open(201);
    HWND icon = GetDlgItem(dialog, 112);
    EXPECT_NE(platform::IconImage(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0))), nullptr);
    EXPECT_EQ(SendMessageA(icon, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(DialogTest, TheTestDialogLooksAsExpected)
{
    platform::SetScreenMode(400, 260, 32);
    Open(201);
    SetWindowPos(dialog, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetDlgItemTextA(dialog, 101, "Kugel");
    CheckDlgButton(dialog, 102, BST_CHECKED);
    CheckRadioButton(dialog, 103, 105, 104);
    EnableWindow(GetDlgItem(dialog, 111), FALSE);
    Pump();
    platform::RunUntilIdle();
    platform::Image shot = platform::ReadWindow(dialog);
    ASSERT_GT(shot.width, 0);
    std::string written = "/tmp/ombrix-dialog-" + std::to_string(getpid()) + ".ppm";
    std::string expected = std::string(OMBRIX_TEST_DATA) + "/platform/dialog_basic.ppm";
    ASSERT_TRUE(platform::WritePPM(shot, written));
    if (std::getenv("OMBRIX_REGENERATE")) {
        ASSERT_TRUE(platform::WritePPM(shot, expected));
    }
    EXPECT_TRUE(Slurp(written) == Slurp(expected)) << "compare " << written << " with " << expected;
    // Independent facts: the face colour between controls, the white field.
    RECT edit;
    GetWindowRect(GetDlgItem(dialog, 101), &edit);
    RECT win;
    GetWindowRect(dialog, &win);
    EXPECT_EQ(shot.at(edit.right - win.left - 4, edit.top - win.top + 3), 0xFFFFFFu);
    std::remove(written.c_str());
}

} // namespace

namespace {

std::vector<UINT> g_drawStates;

INT_PTR OwnerDrawProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM) {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        g_drawStates.push_back(di->itemState);
        HBRUSH b = CreateSolidBrush((di->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(255, 0, 0));
        FillRect(di->hDC, &di->rcItem, b);
        DeleteObject(reinterpret_cast<HGDIOBJ>(b));
        return TRUE;
    }
    return RecordingDialogProc(dialog, message, wParam, lParam);
}

TEST_F(DialogTest, OwnerDrawnButtonsAreDrawnByTheirParent)
{
    Open(201);
    SetWindowLongA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(OwnerDrawProc));
    HWND b = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 150, 120, 40, 20, dialog,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(130)), nullptr, nullptr);
    ASSERT_NE(b, nullptr);
    g_drawStates.clear();
    platform::RunUntilIdle();
    POINT p = CenterOf(130);
    EXPECT_EQ(platform::ReadScreen().at(p.x, p.y), 0xFF0000u);
    platform::MouseMove(p.x, p.y);
    platform::MouseDown(platform::MouseButton::Left);
    Pump();
    platform::RunUntilIdle();
    EXPECT_EQ(platform::ReadScreen().at(p.x, p.y), 0x0000FFu);  // drawn pressed
    platform::MouseUp(platform::MouseButton::Left);
    Pump();
    ASSERT_GE(g_drawStates.size(), 2u);
    EXPECT_FALSE(g_drawStates.front() & ODS_SELECTED);
    EXPECT_TRUE(std::any_of(g_drawStates.begin(), g_drawStates.end(), [](UINT s) { return s & ODS_SELECTED; }));
    EXPECT_EQ(Clicks(), (std::vector<Command>{{130, BN_CLICKED}}));
}

} // namespace
