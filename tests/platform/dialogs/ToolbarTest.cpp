// The toolbar: check groups, check buttons, disabled images, rows and docking.
#include <cstdio>
#include <unistd.h>

#include "DialogFixture.h"
#include "platform/CommonControls.h"
#include "platform/Gdi.h"
#include "platform/Surface.h"

using namespace win;
using namespace dialogtest;

namespace {

// Toolbar and tooltip controls are driven by window messages and simulated mouse input, then
// checked through button states, recorded commands, rectangles and screen pixels. The fixture puts
// a bar of six entries on a dialog. State messages address a button by its command id, while
// TB_GETITEMRECT and the click helpers take a zero-based index that counts separators too. The
// tooltip tests swap in a dialog procedure that supplies the texts and wait in real time for the
// tip's timers. The last test needs no toolbar and hangs a tooltip on a plain dialog button.
class Toolbars : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        Open(201);
        // The bar starts with no size of its own; TB_AUTOSIZE at the end of the setup gives it
        // one.
        bar = CreateWindowExA(WS_EX_TRANSPARENT, TOOLBARCLASSNAMEA, "",
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPSIBLINGS | TBSTYLE_TOOLTIPS, 10, 10, 0, 0,
                              dialog, nullptr, nullptr, nullptr);
        ASSERT_NE(bar, nullptr);
        SetWindowPos(bar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // above the dialog's controls, as the toolkit puts it
        // An image strip of 5 cells, 23 x 25: red, green, blue, yellow, and grey (the disabled look).
        const uint32_t colours[5] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x808080};
        std::vector<uint32_t> pixels(5 * 23 * 25);
        // x / 23 picks the cell: columns 0 to 22 are red, 23 to 45 green, and 92 to 114 grey.
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 5 * 23; ++x)
                pixels[y * 5 * 23 + x] = colours[x / 23];
        strip = CreateBitmap(5 * 23, 25, 1, 32, pixels.data());
        // Separators take indexes 0 and 4, so commands 801, 802, 803 and 804 sit at 1, 2, 3 and 5.
        // The wrap on 803 ends the first row, and the second separator opens the next one.
        const TBBUTTON buttons[] = {
            {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0},
            {0, 801, TBSTATE_ENABLED, TBSTYLE_CHECKGROUP, {}, 0, 0},
            {1, 802, TBSTATE_ENABLED, TBSTYLE_CHECKGROUP, {}, 0, 0},
            {2, 803, TBSTATE_ENABLED | TBSTATE_WRAP, TBSTYLE_BUTTON, {}, 0, 0},
            {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0},
            {3, 804, TBSTATE_ENABLED, TBSTYLE_CHECK, {}, 0, 0},
        };
        // The control has to know the structure's size before TB_ADDBUTTONS can step through the
        // array.
        SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(30, 30));
        SendMessageA(bar, TB_ADDBUTTONS, 6, reinterpret_cast<LPARAM>(buttons));
        SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(23, 25));
        // With a null instance the second field is a bitmap handle; with a module it is a resource
        // id.
        TBADDBITMAP add{nullptr, reinterpret_cast<uintptr_t>(strip)};
        // The result is the index of the first image added, 0 for an empty list.
        EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 5, reinterpret_cast<LPARAM>(&add)), 0);
        SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    }
    void TearDown() override
    {
        // The bar goes before the strip it draws from, which the fixture still owns and deletes
        // itself.
        DestroyWindow(bar);
        DeleteObject(reinterpret_cast<HGDIOBJ>(strip));
        DialogTest::TearDown();
    }
    POINT ButtonCenter(int index)
    {
        RECT r;
        // The rectangle is in the bar's client coordinates, while the mouse functions take screen
        // points, hence the conversion.
        SendMessageA(bar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(bar, &p);
        return p;
    }
    void ClickButton(int index)
    {
        POINT p = ButtonCenter(index);
        platform::Click(p.x, p.y);
        Pump();
    }
    uint32_t PixelAt(POINT p)
    {
        // Pending paints have to run first, or the pixel would still show the state before the
        // last message.
        platform::RunUntilIdle();
        return platform::ReadScreen().at(p.x, p.y);
    }
    HWND bar = nullptr;
    HBITMAP strip = nullptr;
};

TEST_F(Toolbars, CheckGroupsKeepOneButtonChecked)
{
    ClickButton(1);
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONCHECKED, 801, 0));
    ClickButton(2);
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONCHECKED, 802, 0));
    EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONCHECKED, 801, 0));
    ClickButton(2);  // a checked group button stays checked
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONCHECKED, 802, 0));
    ClickButton(5);
    ClickButton(5);  // a check button toggles
    EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONCHECKED, 804, 0));
    // Five clicks give five commands, even the one on 802 that changes no state.
    EXPECT_EQ(Clicks(), (std::vector<Command>{{801, 0}, {802, 0}, {802, 0}, {804, 0}, {804, 0}}));
    // The program checks buttons by command too; in a group that clears the others.
    SendMessageA(bar, TB_CHECKBUTTON, 804, TRUE);
    EXPECT_TRUE(SendMessageA(bar, TB_GETSTATE, 804, 0) & TBSTATE_CHECKED);
    SendMessageA(bar, TB_CHECKBUTTON, 801, TRUE);
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONCHECKED, 801, 0));
    EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONCHECKED, 802, 0));
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONCHECKED, 804, 0)) << "a check button is no group member";
    // Clearing by message can leave the group with no button checked, which a click on the checked
    // button does not do.
    SendMessageA(bar, TB_CHECKBUTTON, 801, FALSE);
    EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONCHECKED, 801, 0));
    EXPECT_FALSE(SendMessageA(bar, TB_CHECKBUTTON, 4711, TRUE));
}

TEST_F(Toolbars, ButtonsShowRaisedPressedCheckedAndDisabled)
{
    // These are greys with equal red, green and blue, so COLORREF and screen pixels compare
    // directly despite their different byte order.
    const COLORREF white = 0xFFFFFF, face = 0xC0C0C0, shadow = 0x808080;
    // Button index 1, 2 and 3 and the image inside their border (30 x 31 for a 23 x 25 image).
    auto corner = [&](int index, int dx = 0, int dy = 0) {
        RECT r;
        SendMessageA(bar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        POINT p{r.left + dx, r.top + dy};
        ClientToScreen(bar, &p);
        return p;
    };
    RECT r;
    SendMessageA(bar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(r.bottom - r.top, 31);
    EXPECT_EQ(PixelAt(corner(1)), white) << "raised";
    // The 23 x 25 image is centred in 30 x 31: (30 - 23) / 2 and (31 - 25) / 2 both give 3.
    EXPECT_EQ(PixelAt(corner(1, 3, 3)), 0xFF0000u) << "the image inside the border";

    // Held down: sunken, the image one pixel down and right.
    POINT held = ButtonCenter(2);
    platform::MouseMove(held.x, held.y);
    platform::MouseDown(platform::MouseButton::Left);
    Pump();
    EXPECT_EQ(PixelAt(corner(2)), shadow);
    // The image now starts at 4, 4, so the bare face shows where its first pixel was.
    EXPECT_EQ(PixelAt(corner(2, 3, 3)), face);
    EXPECT_EQ(PixelAt(corner(2, 4, 4)), 0x00FF00u);
    // Releasing over the same button completes the click and checks 802, which the next checks
    // rely on.
    platform::MouseUp(platform::MouseButton::Left);
    Pump();

    // Checked: sunken over the dithered light fill.
    ASSERT_TRUE(SendMessageA(bar, TB_ISBUTTONCHECKED, 802, 0));
    EXPECT_EQ(PixelAt(corner(2)), shadow);
    // The dither alternates white and face from pixel to pixel. Either may come first, so the test
    // asks only that side neighbours differ and diagonal ones match.
    const COLORREF a = PixelAt(corner(2, 2, 2)), b = PixelAt(corner(2, 3, 2)), c = PixelAt(corner(2, 2, 3));
    EXPECT_TRUE((a == white && b == face) || (a == face && b == white)) << std::hex << a << " " << b;
    EXPECT_EQ(a, PixelAt(corner(2, 3, 3)));
    EXPECT_EQ(b, c);
    EXPECT_EQ(PixelAt(corner(1)), white) << "the group's other button is raised";

    // Disabled: the figure in the shadow colour over its highlight copy.
    SendMessageA(bar, TB_ENABLEBUTTON, 803, FALSE);
    EXPECT_EQ(PixelAt(ButtonCenter(3)), shadow);
    // The figure covers x 3 to 25 and y 3 to 27. Its highlight copy lies one pixel down and right,
    // so only the copy reaches 26, 28.
    EXPECT_EQ(PixelAt(corner(3, 3 + 23, 3 + 25)), white);
    EXPECT_EQ(PixelAt(corner(3, 2, 2)), face);
}

TEST_F(Toolbars, DisabledButtonsShowTheirDisabledImageAndIgnoreClicks)
{
    POINT p = ButtonCenter(3);
    EXPECT_EQ(PixelAt(p), 0x0000FFu);
    SendMessageA(bar, TB_ENABLEBUTTON, 803, FALSE);
    SendMessageA(bar, TB_CHANGEBITMAP, 803, 4);
    EXPECT_EQ(SendMessageA(bar, TB_GETBITMAP, 803, 0), 4);
    EXPECT_EQ(PixelAt(p), 0x808080u);
    ClickButton(3);
    EXPECT_TRUE(Clicks().empty());
    // Enabling doesn't bring back the click made while disabled: just one command is recorded
    // after the next click.
    SendMessageA(bar, TB_ENABLEBUTTON, 803, TRUE);
    ClickButton(3);
    EXPECT_EQ(Clicks(), (std::vector<Command>{{803, 0}}));
}

TEST_F(Toolbars, ImagesFromABitmapResource)
{
    // Resource 400 of the test resources: 3 x 2 pixels, red at the top left.
    TBADDBITMAP add{instance, 400};
    // The fixture's five images hold indexes 0 to 4, so the new one gets 5.
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&add)), 5);
    SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(3, 2));
    SendMessageA(bar, TB_CHANGEBITMAP, 801, 5);
    RECT r;
    SendMessageA(bar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // Working from the actual rectangle keeps this right if the new image size changes the button;
    // at 30 x 31 the offsets would be 13 and 14.
    POINT p{r.left + (r.right - r.left - 3) / 2, r.top + (r.bottom - r.top - 2) / 2};  // the centred image's top left
    ClientToScreen(bar, &p);
    EXPECT_EQ(PixelAt(p), 0xFF0000u);
    TBADDBITMAP missing{instance, 4711};
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&missing)), -1);
}

TEST_F(Toolbars, RowsWrapAndTheBarDocksAtTheTop)
{
    RECT first, wrapped;
    SendMessageA(bar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&first));
    SendMessageA(bar, TB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&wrapped));
    EXPECT_EQ(first.left, 8);  // after the leading separator
    EXPECT_EQ(wrapped.top, 31);  // the button after the wrap starts the second row
    // The separator at index 4 comes first in the second row, so its width indents this button as
    // well.
    EXPECT_EQ(wrapped.left, 8);
    RECT r, client;
    GetWindowRect(bar, &r);
    GetClientRect(dialog, &client);
    POINT o{0, 0};
    ClientToScreen(dialog, &o);
    EXPECT_EQ(r.top, o.y);
    EXPECT_EQ(r.right - r.left, client.right);
    // Each row is 31 high, so 2 * 31 plus one border pixel at the top and bottom gives 64.
    EXPECT_EQ(r.bottom - r.top, 64);  // two rows of buttons 25 + 6 high and the border
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 6);
}

} // namespace

namespace {

// Answers TTN_NEEDTEXT with "Tool <id>"; records the rest as the fixture's procedure does.
INT_PTR TipDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        auto* di = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        // Notifications share only their leading header, so the code is checked before the text
        // buffer is touched.
        if (di->hdr.code == TTN_NEEDTEXT)
            std::snprintf(di->szText, sizeof di->szText, "Tool %d", static_cast<int>(di->hdr.idFrom));
        // No WM_NOTIFY reaches the recording procedure, whatever its code.
        return TRUE;
    }
    return RecordingDialogProc(dialog, message, wParam, lParam);
}

// Runs the queue, timers included, until done() or about two seconds have passed.
template <typename F>
bool RunUntil(F done)
{
    // At most 200 rounds of 10 ms. The sleep lets real time pass for the timers, and a condition
    // that already holds returns without waiting.
    for (int i = 0; i < 200 && !done(); ++i) {
        usleep(10000);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    // Asked once more, since the last round's messages may have made it true.
    return done();
}

TEST_F(Toolbars, TooltipsAskTheParentForTheirText)
{
    // The dialog is already open, so its procedure is replaced in place, before the mouse first
    // causes a text request.
    SetWindowLongA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(TipDialogProc));
    HWND tip = reinterpret_cast<HWND>(SendMessageA(bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 4);  // the separators have none
    POINT p = ButtonCenter(2);
    platform::MouseMove(p.x, p.y);
    ASSERT_TRUE(RunUntil([&] { return IsWindowVisible(tip); }));
    char text[32];
    GetWindowTextA(tip, text, sizeof text);
    // The request carries the tool's id, which for a toolbar button is its command, not its index
    // 2.
    EXPECT_STREQ(text, "Tool 802");
    RECT r;
    GetWindowRect(tip, &r);
    EXPECT_GT(r.top, p.y);  // below the pointer
    // Pressing a button takes the tip away; leaving the bar as well.
    platform::MouseDown(platform::MouseButton::Left);
    Pump();
    EXPECT_FALSE(IsWindowVisible(tip));
    platform::MouseUp(platform::MouseButton::Left);
    Pump();
    POINT q = ButtonCenter(5);
    platform::MouseMove(q.x, q.y);
    ASSERT_TRUE(RunUntil([&] { return IsWindowVisible(tip); }));
    GetWindowTextA(tip, text, sizeof text);
    EXPECT_STREQ(text, "Tool 804");
    // The bar is 64 pixels high, so 200 below a button's centre is well outside it.
    platform::MouseMove(q.x, q.y + 200);
    EXPECT_TRUE(RunUntil([&] { return !IsWindowVisible(tip); }));
}

} // namespace

namespace {

TEST_F(DialogTest, SubclassingTooltipsWatchTheirToolsThemselves)
{
    Open(201);
    SetWindowLongA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(TipDialogProc));
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dialog,
                               nullptr, nullptr, nullptr);
    HWND ok = GetDlgItem(dialog, IDOK);
    // TTF_SUBCLASS lets the tooltip see the button's mouse messages without anyone relaying them.
    // TTF_IDISHWND makes the tool's id the button's window handle, and LPSTR_TEXTCALLBACKA has the
    // text requested from the dialog by TTN_NEEDTEXT.
    TOOLINFOA ti{sizeof ti, TTF_IDISHWND | TTF_SUBCLASS, dialog, reinterpret_cast<UINT_PTR>(ok), {}, nullptr,
                 LPSTR_TEXTCALLBACKA, 0};
    ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
    POINT p = CenterOf(IDOK);
    platform::MouseMove(p.x, p.y);
    ASSERT_TRUE(RunUntil([&] { return IsWindowVisible(tip); }));
    char text[32];
    GetWindowTextA(tip, text, sizeof text);
    // The id is the handle, cut to int here just as the dialog procedure does, so both print the
    // same number.
    EXPECT_EQ(std::string(text), "Tool " + std::to_string(static_cast<int>(reinterpret_cast<uintptr_t>(ok))));
    ClickControl(IDOK);  // the button still works under its tooltip
    EXPECT_EQ(Clicks(), (std::vector<Command>{{IDOK, 0}}));
    // Destroying the tip has to undo its hook on the button, or the next click would pass through
    // a window that no longer exists.
    DestroyWindow(tip);
    ClickControl(IDOK);  // and after the tooltip is gone
    // Clicks add up over the test: one from before the tip was destroyed and one after.
    EXPECT_EQ(Clicks().size(), 2u);
}

} // namespace
