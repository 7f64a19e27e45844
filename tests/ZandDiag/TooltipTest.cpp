// Tooltips of toolbar icons and bitmap buttons: a pointer resting over one
// shows the string the dialog gives for its command id.
#include <chrono>
#include <cstring>
#include <thread>

#include "DialogFixture.h"
#include "platform/CommonControls.h"

namespace {

using diagtest::DialogTest;

// The text of the visible tooltip window, "" when none shows.
std::string ShownTip(win::HWND any)
{
    for (win::HWND w = win::GetWindow(any, win::GW_HWNDFIRST); w; w = win::GetWindow(w, win::GW_HWNDNEXT)) {
        char cls[32] = "", text[128] = "";
        win::GetClassNameA(w, cls, sizeof cls);
        if (std::strcmp(cls, win::TOOLTIPS_CLASSA) == 0 && win::IsWindowVisible(w)) {
            win::GetWindowTextA(w, text, sizeof text);
            return text;
        }
    }
    return "";
}

// Rests the pointer at a screen point through the dialog's loop: the move, then
// the show timer once its delay has passed.
void RestAt(diag::DiagInfo* d, win::POINT p)
{
    platform::MouseMove(p.x, p.y);
    win::MSG msg;
    while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE))
        diag::WaitDiag(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(win::kTooltipDelay + 30));
    while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE) && msg.message == win::WM_TIMER)
        diag::WaitDiag(d);
}

win::POINT Middle(win::HWND hwnd, win::RECT r)
{
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(hwnd, &p);
    return p;
}

TEST_F(DialogTest, ToolbarIconsShowTheStringOfTheirCommand)
{
    diag::DiagInfo* d = Open(640);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->toolbar, nullptr);
    win::RECT r;
    ASSERT_TRUE(win::SendMessageA(d->toolbar, win::TB_GETITEMRECT, 2, reinterpret_cast<win::LPARAM>(&r)));
    EXPECT_EQ(ShownTip(d->window), "");
    RestAt(d, Middle(d->toolbar, r));
    EXPECT_EQ(ShownTip(d->window), "Scene editor");
    ASSERT_TRUE(win::SendMessageA(d->toolbar, win::TB_GETITEMRECT, 1, reinterpret_cast<win::LPARAM>(&r)));
    RestAt(d, Middle(d->toolbar, r));
    EXPECT_EQ(ShownTip(d->window), "Camera editor");
    // Icon 812 has no string: no tip.
    ASSERT_TRUE(win::SendMessageA(d->toolbar, win::TB_GETITEMRECT, 5, reinterpret_cast<win::LPARAM>(&r)));
    RestAt(d, Middle(d->toolbar, r));
    EXPECT_EQ(ShownTip(d->window), "");
}

TEST_F(DialogTest, BitmapButtonsShowTheStringOfTheirIdUntilThePointerLeaves)
{
    diag::DiagInfo* d = Open(650);
    ASSERT_NE(d, nullptr);
    win::RECT r;
    win::HWND camera = win::GetDlgItem(d->window, 802), scene = win::GetDlgItem(d->window, 803);
    win::GetClientRect(camera, &r);
    RestAt(d, Middle(camera, r));
    EXPECT_EQ(ShownTip(d->window), "Camera editor");
    win::GetClientRect(scene, &r);
    RestAt(d, Middle(scene, r));
    EXPECT_EQ(ShownTip(d->window), "Scene editor");
    // Off the buttons, over the dialog's own client area, the tip goes.
    r = {0, 0, 4, 4};
    RestAt(d, Middle(d->window, r));
    EXPECT_EQ(ShownTip(d->window), "");
    // A press hides a shown tip at once.
    win::GetClientRect(scene, &r);
    RestAt(d, Middle(scene, r));
    ASSERT_EQ(ShownTip(d->window), "Scene editor");
    platform::MouseDown(platform::MouseButton::Left);
    win::MSG msg;
    while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE) && msg.message == win::WM_LBUTTONDOWN)
        diag::WaitDiag(d);
    EXPECT_EQ(ShownTip(d->window), "");
    platform::MouseUp(platform::MouseButton::Left);
    // One tooltip control for all the buttons, gone with the dialog.
    win::HWND tips = d->tooltips;
    EXPECT_EQ(win::SendMessageA(tips, win::TTM_GETTOOLCOUNT, 0, 0), 3);
    diag::CloseDiag(d);
    open.clear();
    EXPECT_FALSE(win::IsWindow(tips));
}

} // namespace
