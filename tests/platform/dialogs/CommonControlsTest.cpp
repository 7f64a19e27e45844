// Status bars and progress bars.
#include "DialogFixture.h"
#include "platform/CommonControls.h"
#include "platform/Gdi.h"
#include "platform/Surface.h"

using namespace win;
using namespace dialogtest;

namespace {

// Checks status bars and progress bars through their window messages and through the pixels they
// put on the screen. Each test opens dialog 201 as the parent, creates the control in it and sends
// it messages. ClientPixel then reads a pixel of the painted control, and Pixel turns a system
// colour into the same format for comparison.
uint32_t Pixel(int index) { return platform::PixelFromColorRef(GetSysColor(index)); }

// The colour of a window's client pixel as the screen shows it.
uint32_t ClientPixel(HWND hwnd, int x, int y)
{
    // Let pending painting finish first, or the image could show the state before the last
    // message.
    platform::RunUntilIdle();
    platform::Image shot = platform::ReadWindow(hwnd);
    RECT w;
    GetWindowRect(hwnd, &w);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    // The image starts at the window's outer corner, so the client origin's offset is added. With
    // the window at x = 100 and its client area at 102, client x 50 is image x 52.
    return shot.at(o.x - w.left + x, o.y - w.top + y);
}

TEST_F(DialogTest, StatusBarPartsTextsAndBorders)
{
    InitCommonControls();
    Open(201);
    HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN, 0, 60, 800, 12,
                               dialog, nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    RECT r;
    GetClientRect(bar, &r);
    EXPECT_GT(r.bottom, 12);  // the height follows the font
    EXPECT_EQ(r.right, 800);
    POINT p{0, 0};
    MapWindowPoints(bar, dialog, &p, 1);
    EXPECT_EQ(p.y, 60);  // CCS_NOPARENTALIGN keeps the place
    // Right edges, not widths: 10, 66 and 122.
    const int edges[] = {10, 10 + 7 * 8, 10 + 7 * 16};
    EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 0, 0), 3);
    // The low byte of wParam is the part and the bits above it are the drawing style, here joined
    // for part 0.
    SendMessageA(bar, SB_SETTEXTA, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(""));
    SendMessageA(bar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("x:    12"));
    char text[32];
    LRESULT info = SendMessageA(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "x:    12");
    // The low word is the text length, 8 for "x:    12" with its four spaces. The high word is the
    // drawing style.
    EXPECT_EQ(LOWORD(info), 8);
    EXPECT_EQ(HIWORD(SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text))), SBT_NOBORDERS);
    EXPECT_FALSE(SendMessageA(bar, SB_SETTEXTA, 7, reinterpret_cast<LPARAM>("no such part")));
    RECT part;
    ASSERT_TRUE(SendMessageA(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
    EXPECT_EQ(part.right, 66);
    EXPECT_EQ(ClientPixel(bar, part.left + 3, part.top), Pixel(COLOR_3DSHADOW));  // sunken edge of part 1
    EXPECT_EQ(ClientPixel(bar, 4, part.top), Pixel(COLOR_BTNFACE));             // part 0 has none

    // Without CCS_NOPARENTALIGN the bar docks itself, so its bottom right corner must meet that of
    // the dialog's client area.
    HWND docked = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | WS_BORDER, "Ready", dialog, 77);
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(GetDlgCtrlID(docked), 77);
    RECT dc, db;
    GetClientRect(dialog, &dc);
    GetWindowRect(docked, &db);
    POINT bottom{db.right, db.bottom};
    ScreenToClient(dialog, &bottom);
    EXPECT_EQ(bottom.x, dc.right);
    EXPECT_EQ(bottom.y, dc.bottom);
    SendMessageA(docked, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Ready");
}

TEST_F(DialogTest, ProgressBarRangeAndPosition)
{
    Open(201);
    HWND progress = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0, 0, 200, 20, dialog,
                                    nullptr, nullptr, nullptr);
    ASSERT_NE(progress, nullptr);
    // The reply is the previous range, here the default of 0 to 100. PBM_SETPOS likewise replies
    // with the previous position.
    EXPECT_EQ(SendMessageA(progress, PBM_SETRANGE, 0, MAKELPARAM(0, 1000)), MAKELPARAM(0, 100));
    EXPECT_EQ(SendMessageA(progress, PBM_SETPOS, 500, 0), 0);
    EXPECT_EQ(SendMessageA(progress, PBM_SETPOS, 2000, 0), 500);
    EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 1000);  // kept inside the range
    SendMessageA(progress, PBM_SETPOS, 500, 0);
    // 500 of 1000 fills half of the 200 pixels, so x = 50 is filled and x = 150 is not.
    EXPECT_EQ(ClientPixel(progress, 50, 10), Pixel(COLOR_HIGHLIGHT));
    EXPECT_EQ(ClientPixel(progress, 150, 10), Pixel(COLOR_BTNFACE));
    // From 500 the first step gives 800. The second would give 1100, which is 100 past the end,
    // and the bar goes on from 100.
    SendMessageA(progress, PBM_SETSTEP, 300, 0);
    SendMessageA(progress, PBM_STEPIT, 0, 0);
    SendMessageA(progress, PBM_STEPIT, 0, 0);  // past the end: starts again
    EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 100);
    int range[2] = {};
    // TRUE asks for the low limit as the reply; both limits go into the array, low first.
    EXPECT_EQ(SendMessageA(progress, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(range)), 0);
    EXPECT_EQ(range[1], 1000);
}

} // namespace
