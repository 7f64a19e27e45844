/*
 * Loads strings, dialogs, accelerators, bitmaps, icons and menus through the Win32-style calls and
 * compares them with known contents. Two modules are registered, the program's own and the test
 * one; calls with a null instance are not tied to either, while a module's handle picks that
 * module. The accelerator test also drives the message queue, from simulated keys through
 * translation to the WM_COMMAND that a window procedure records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ControlStyles.h"
#include "platform/Gdi.h"
#include "platform/GdiState.h"
#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "resources/Resources.h"
#include "tests/resources/TestResources.h"

namespace {

// The window system and the module list are global, so each test resets both and registers the
// modules afresh. The handles in program and test come from that registration and must not be kept
// past TearDown.
class ResourceLoad : public testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetWindowSystem();
        platform::ClearResourceModules();
        program = platform::AddResourceModule(resources::ProgramResources());
        test = platform::AddResourceModule(testres::TestResources());
    }
    void TearDown() override { platform::ClearResourceModules(); }
    win::HINSTANCE program = nullptr, test = nullptr;
};

TEST_F(ResourceLoad, StringsAreCutAndTerminated)
{
    char buf[64];
    EXPECT_EQ(win::LoadStringA(test, 1, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "Hello");
    // The result counts bytes without the terminator: Gr is 2, the two UTF-8 letters are 2 each
    // and the rest is 11, together 17.
    EXPECT_EQ(win::LoadStringA(nullptr, 2, buf, sizeof buf), 17);
    EXPECT_STREQ(buf, "Gr\xc3\xb6\xc3\x9f" "e und Farbe");
    EXPECT_EQ(win::LoadStringA(nullptr, 4, buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "Tab\there");
    char small[6];
    // Six bytes hold five characters and the terminator, so the text is cut and the cut length
    // returned.
    EXPECT_EQ(win::LoadStringA(nullptr, 3, small, sizeof small), 5);
    EXPECT_STREQ(small, "A rat");
    // Old text in the buffer shows that a failed load still writes an empty string.
    std::strcpy(buf, "junk");
    EXPECT_EQ(win::LoadStringA(nullptr, 99, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    // A module's own instance looks in that module only.
    EXPECT_EQ(win::LoadStringA(program, 1, buf, sizeof buf), 0);
}

TEST_F(ResourceLoad, DialogTemplatesKeepControlOrder)
{
    const platform::ResDialog* d = platform::FindDialogTemplate(nullptr, win::MAKEINTRESOURCEA(200));
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->caption, "Control test");
    EXPECT_EQ(d->menuId, 300);
    EXPECT_EQ(d->fontSize, 8);
    ASSERT_EQ(d->controlCount, 11);
    // The order is part of the contract: Win32 dialogs create their controls in template order,
    // and the Tab key follows it.
    const char* classes[] = {"Static", "Edit", "Button", "Button", "Button", "Button",
                             "ListBox", "ComboBox", "ScrollBar", "Button", "Button"};
    for (int i = 0; i < d->controlCount; ++i)
        EXPECT_STREQ(d->controls[i].className, classes[i]) << i;
    EXPECT_EQ(d->controls[0].id, -1);
    // The low four bits of a button style hold its type, so the mask drops WS_ and other flags
    // before the comparison.
    EXPECT_EQ(d->controls[9].style & 0xF, win::BS_DEFPUSHBUTTON);
    const platform::ResDialog* named = platform::FindDialogTemplate(test, "small");
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->caption, "Named");
    EXPECT_EQ(named->controlCount, 0);
    EXPECT_EQ(platform::FindDialogTemplate(nullptr, win::MAKEINTRESOURCEA(29999)), nullptr);
}

TEST_F(ResourceLoad, ShortCutsAreTheControlCharacterTable)
{
    win::HACCEL keys = win::LoadAcceleratorsA(nullptr, "ShortCuts");
    const platform::ResAccelTable* t = platform::AcceleratorTableOf(keys);
    ASSERT_NE(t, nullptr);
    // Each key is a letter's control character, such as 'S' - 64 = 83 - 64 = 19. The last one, 8,
    // is Ctrl+H. The row order is checked as well.
    const std::pair<int, int> expected[] = {{'S' - 64, 809}, {'O' - 64, 807}, {'V' - 64, 825}, {'E' - 64, 810},
                                            {'I' - 64, 1524}, {'W' - 64, 803}, {'C' - 64, 802}, {8, 804}};
    ASSERT_EQ(t->count, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t->entries[i].fVirt, 0);
        EXPECT_EQ(t->entries[i].key, expected[i].first);
        EXPECT_EQ(t->entries[i].cmd, expected[i].second);
    }
    EXPECT_EQ(win::LoadAcceleratorsA(nullptr, "NoSuchTable"), nullptr);
}

// Global because a window procedure is a plain function and cannot capture anything from the test.
// It keeps its contents between uses, so clear it before sending keys.
std::vector<std::pair<int, int>> g_commands;  // {id, notification}

// Notes each WM_COMMAND, then passes every message on, so the window otherwise behaves by default.
win::LRESULT CALLBACK_Record(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (message == win::WM_COMMAND)
        g_commands.push_back({win::LOWORD(wParam), win::HIWORD(wParam)});
    return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(ResourceLoad, AcceleratorsTranslateThroughTheQueue)
{
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = CALLBACK_Record;
    wc.lpszClassName = "AccelTarget";
    ASSERT_NE(win::RegisterClassA(&wc), 0);
    win::HWND w = win::CreateWindowA("AccelTarget", "t", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 10, 10, 200,
                                     100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // Key messages go to the window with the focus; without this the simulated keys would not
    // reach the target.
    win::SetFocus(w);
    win::HACCEL shortcuts = win::LoadAcceleratorsA(nullptr, "ShortCuts");
    win::HACCEL keys = win::LoadAcceleratorsA(test, "Keys");
    g_commands.clear();
    // Empties the queue, including messages that are posted while it runs.
    auto pump = [&] {
        win::MSG msg;
        while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            // The first table that takes a message ends its handling: it is neither translated nor
            // dispatched, so an accelerator key does not also arrive as ordinary input.
            if (win::TranslateAcceleratorA(w, shortcuts, &msg) || win::TranslateAcceleratorA(w, keys, &msg))
                continue;
            // Turns a key press into a character message, which a later pass of this loop picks
            // up. Character rows such as Ctrl+S depend on it.
            win::TranslateMessage(&msg);
            win::DispatchMessageA(&msg);
        }
    };
    // Each key event is handled before the next, as a user's keys are.
    auto keys_ = [&](std::initializer_list<std::pair<int, bool>> events) {
        for (auto [key, down] : events) {
            down ? platform::KeyDown(key) : platform::KeyUp(key);
            pump();
        }
    };
    // The function keys have consecutive codes, so F5 is four above F1.
    const int F5 = win::VK_F1 + 4;
    keys_({{win::VK_CONTROL, true}, {'S', true}, {'S', false}, {win::VK_CONTROL, false}});
    keys_({{win::VK_BACK, true}, {win::VK_BACK, false}});  // Backspace types character 8 but is no Ctrl+H
    keys_({{win::VK_CONTROL, true}, {'H', true}, {'H', false}, {win::VK_CONTROL, false}});
    platform::TypeText("a");  // a character accelerator: the character comes from the text input
    pump();
    keys_({{F5, true}, {F5, false}});
    keys_({{win::VK_SHIFT, true}, {win::VK_CONTROL, true}, {F5, true}, {F5, false}, {win::VK_CONTROL, false},
           {win::VK_SHIFT, false}});
    keys_({{win::VK_SHIFT, true}, {F5, true}, {F5, false}, {win::VK_SHIFT, false}});  // Shift alone matches no row
    // In order: Ctrl+S gives 809, Backspace nothing, Ctrl+H 804, the typed a 900, F5 500,
    // Ctrl+Shift+F5 501 and Shift+F5 nothing. The second number is 1 because Win32 marks commands
    // from accelerators that way; a menu choice would give 0.
    EXPECT_EQ(g_commands, (std::vector<std::pair<int, int>>{{809, 1}, {804, 1}, {900, 1}, {500, 1}, {501, 1}}));
    win::DestroyWindow(w);
}

TEST_F(ResourceLoad, BitmapsAndIconsCarryTheirPixels)
{
    win::HBITMAP b = win::LoadBitmapA(nullptr, win::MAKEINTRESOURCEA(400));
    ASSERT_NE(b, nullptr);
    win::BITMAP info{};
    ASSERT_GT(win::GetObjectA(b, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    // GetPixel works on a device context, so each bitmap is selected into this memory one to be
    // read.
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    win::HGDIOBJ old = win::SelectObject(dc, b);
    EXPECT_EQ(win::GetPixel(dc, 0, 0), win::RGB(255, 0, 0));
    EXPECT_EQ(win::GetPixel(dc, 2, 0), win::RGB(0, 0, 255));
    EXPECT_EQ(win::GetPixel(dc, 1, 1), win::RGB(128, 128, 128));
    EXPECT_EQ(win::GetPixel(dc, 2, 1), win::RGB(255, 255, 255));
    // The old bitmap goes back first because GDI does not delete a bitmap that is still selected
    // into a device context.
    win::SelectObject(dc, old);
    win::DeleteObject(b);
    win::HBITMAP tiny = win::LoadBitmapA(test, "TINY");
    ASSERT_NE(tiny, nullptr);
    old = win::SelectObject(dc, tiny);
    EXPECT_EQ(win::GetPixel(dc, 0, 0), win::RGB(255, 0, 0));
    EXPECT_EQ(win::GetPixel(dc, 1, 0), win::RGB(0, 0, 0));
    win::SelectObject(dc, old);
    win::DeleteObject(tiny);
    win::DeleteDC(dc);
    EXPECT_EQ(win::LoadBitmapA(nullptr, win::MAKEINTRESOURCEA(401)), nullptr);

    win::HICON icon = win::LoadIconA(program, win::MAKEINTRESOURCEA(99));
    // IconImage leads from the handle back to the resource picture, so its size can be checked
    // without drawing. The icon loaded last has no such picture and gives null.
    const platform::ResImage* picture = platform::IconImage(icon);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 16);
    EXPECT_EQ(picture->height, 16);
    EXPECT_EQ(platform::IconImage(win::LoadIconA(nullptr, win::MAKEINTRESOURCEA(32512))), nullptr);
}

TEST_F(ResourceLoad, MenusFromResourcesKeepStatesAndChangeThem)
{
    win::HMENU bar = win::LoadMenuA(nullptr, win::MAKEINTRESOURCEA(300));
    ASSERT_TRUE(win::IsMenu(bar));
    ASSERT_EQ(win::GetMenuItemCount(bar), 2);
    win::HMENU file = win::GetSubMenu(bar, 0);
    // Separators and popups count as items: two commands, the separator and a nested popup make
    // four.
    ASSERT_EQ(win::GetMenuItemCount(file), 4);
    char text[32];
    win::GetMenuStringA(file, 0, text, sizeof text, win::MF_BYPOSITION);
    EXPECT_STREQ(text, "&Open...\tCtrl+O");
    EXPECT_EQ(win::GetMenuItemID(file, 1), 809u);
    // MF_BYCOMMAND searches the popups below the bar too, while MF_BYPOSITION looks only in the
    // menu it is given; that is why the separator is asked for through file.
    EXPECT_EQ(win::GetMenuState(bar, 809, win::MF_BYCOMMAND), win::MF_GRAYED);
    EXPECT_EQ(win::GetMenuState(file, 2, win::MF_BYPOSITION), win::MF_SEPARATOR);
    EXPECT_EQ(win::GetMenuItemID(win::GetSubMenu(file, 3), 0), 831u);
    EXPECT_EQ(win::GetMenuState(bar, 840, win::MF_BYCOMMAND), win::MF_CHECKED);

    // Commands are found through nested popups; the old state comes back.
    EXPECT_EQ(win::EnableMenuItem(bar, 809, win::MF_ENABLED), win::MF_GRAYED);
    // Item 831 lies two popups deep. The call returns the state before the change, so the new one
    // is read back separately.
    EXPECT_EQ(win::EnableMenuItem(bar, 831, win::MF_GRAYED), win::MF_ENABLED);
    EXPECT_EQ(win::GetMenuState(bar, 831, win::MF_BYCOMMAND), win::MF_GRAYED);
    EXPECT_EQ(win::CheckMenuItem(bar, 840, win::MF_UNCHECKED), win::MF_CHECKED);
    // Enabled and unchecked are both the value 0, so an item with no special state reads as 0.
    EXPECT_EQ(win::GetMenuState(bar, 840, win::MF_BYCOMMAND), 0u);
    // An unknown command gives -1 as an unsigned value, which no real old state can equal.
    EXPECT_EQ(win::CheckMenuItem(bar, 4711, win::MF_CHECKED), static_cast<win::DWORD>(-1));
    // Destroying the bar destroys its popups as well, so file is a dead handle afterwards.
    EXPECT_TRUE(win::DestroyMenu(bar));
    EXPECT_FALSE(win::IsMenu(file));
    EXPECT_EQ(win::LoadMenuA(nullptr, win::MAKEINTRESOURCEA(301)), nullptr);
}

} // namespace
