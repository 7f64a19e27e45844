// Display windows through the real queue: opening and closing, the pixel
// buffer on screens of every mode, scrolling, progress and the user's close.
#include <string>
#include <vector>

#include "DiagFixture.h"
#include "platform/CommonControls.h"
#include "ZandDiag/WindowInfo.h"
#include "platform/kernel/Kernel.h"

namespace {

using diagtest::DiagTest;

// A message private to the tests, which the toolkit has no handling for, so its arrival shows that
// some loop has dispatched messages.
constexpr uint32_t kProbe = win::WM_USER + 77;
// At namespace scope because a window procedure is a plain function and cannot reach the fixture;
// SetUp sets it back to 0 for each test.
int probes = 0;

win::LRESULT ProbeProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (message == kProbe)
        ++probes;
    return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

// Reads one part of a status bar. SB_GETTEXT returns the text's length in the low word and the
// drawing type, such as SBT_NOBORDERS, in the high word; flags receives the latter if the caller
// wants it.
std::string StatusText(win::HWND bar, int part, win::WPARAM* flags = nullptr)
{
    char text[64] = "";
    const win::LRESULT r = win::SendMessageA(bar, win::SB_GETTEXTA, part, reinterpret_cast<win::LPARAM>(text));
    if (flags)
        *flags = win::HIWORD(r);
    return text;
}

// Adds a hidden probe window and keeps track of the displays a test opens, so that they are closed
// even when an ASSERT leaves the test early.
class DisplayTest : public DiagTest {
protected:
    void SetUp() override
    {
        // The base goes first, as it resets the window system; a class or window made before that
        // would be lost.
        DiagTest::SetUp();
        probes = 0;
        win::WNDCLASSA wc{};
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = "Probe";
        ASSERT_NE(win::RegisterClassA(&wc), 0);
        probe = win::CreateWindowExA(0, "Probe", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override
    {
        // The displays are closed while their windows still exist, before the base resets the
        // window system.
        for (diag::DisplayInfo* d : opened)
            diag::CloseColorDisplay(d);
        DiagTest::TearDown();
    }
    // A failed opening returns null and is not listed, so tests can use this for sizes that must
    // be refused.
    diag::DisplayInfo* Open(int32_t w, int32_t h, const char* title = "Picture")
    {
        diag::DisplayInfo* d = diag::ColorDisplay(w, h, title);
        if (d)
            opened.push_back(d);
        return d;
    }
    void Close(diag::DisplayInfo* d)
    {
        // Taken off the list first, or TearDown would close the same display a second time.
        std::erase(opened, d);
        diag::CloseColorDisplay(d);
    }
    std::vector<diag::DisplayInfo*> opened;
    win::HWND probe = nullptr;
};

// The picture's size is the size of the client area, with the frame added around it, so a picture
// that fits needs no scrolling and its limits are 0. A null title falls back to the default one.
TEST_F(DisplayTest, SmallPictureOpensWithoutScrollBarsAndItsClientHoldsThePicture)
{
    diag::DisplayInfo* d = Open(400, 300);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, diag::kDisplayColor);
    const win::LONG_PTR style = win::GetWindowLongA(d->window, win::GWL_STYLE);
    EXPECT_FALSE(style & (win::WS_HSCROLL | win::WS_VSCROLL | win::WS_MAXIMIZE | win::WS_MINIMIZEBOX));
    EXPECT_TRUE(win::IsWindowVisible(d->window));
    EXPECT_EQ(d->clientWidth, 400);
    EXPECT_EQ(d->clientHeight, 300);
    EXPECT_EQ(d->scrollLimitX, 0);
    EXPECT_EQ(d->lastProgress, -1);
    EXPECT_EQ(diag::FindWindowInfo(d->window), d->procInfo);
    EXPECT_EQ(d->procInfo->display, d);
    EXPECT_EQ(diag::FirstColorDisplay(), d);
    char title[64];
    win::GetWindowTextA(d->window, title, sizeof title);
    EXPECT_STREQ(title, "Picture");

    // A second display gets a minimise box; the first stays the first.
    diag::DisplayInfo* e = Open(50, 40, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(win::GetWindowLongA(e->window, win::GWL_STYLE) & win::WS_MINIMIZEBOX);
    EXPECT_STREQ(e->title, "Zandrova Color Display");
    EXPECT_EQ(diag::OpenDisplayCount(), 2);
    // Closing the first display hands its role to the next open one.
    Close(d);
    EXPECT_EQ(diag::FirstColorDisplay(), e);
    EXPECT_EQ(diag::OpenDisplayCount(), 1);
}

// Width and height 0 stand for the size of the screen. The frame takes its share of a maximised
// window, so the client is smaller than the picture and both limits are above 0; a limit is the
// picture's size less the client's.
TEST_F(DisplayTest, ScreenSizedPictureIsMaximisedWithScrollBars)
{
    diag::DisplayInfo* d = Open(0, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->width, 1024);
    EXPECT_EQ(d->height, 768);
    const win::LONG_PTR style = win::GetWindowLongA(d->window, win::GWL_STYLE);
    EXPECT_TRUE(style & win::WS_HSCROLL);
    EXPECT_TRUE(style & win::WS_VSCROLL);
    EXPECT_TRUE(win::IsZoomed(d->window));
    EXPECT_EQ(d->scrollLimitX, d->width - d->clientWidth);
    EXPECT_EQ(d->scrollLimitY, d->height - d->clientHeight);
    EXPECT_GT(d->scrollLimitX, 0);
    int lo = -1, hi = -1;
    win::GetScrollRange(d->window, win::SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, d->scrollLimitY);
}

TEST_F(DisplayTest, ScrollRequestsMoveByLinesPagesAndThumbWithinTheLimits)
{
    diag::DisplayInfo* d = Open(2000, 1500);
    ASSERT_NE(d, nullptr);
    const int32_t limitX = d->scrollLimitX, limitY = d->scrollLimitY;
    ASSERT_EQ(limitX, 2000 - d->clientWidth);
    // The page step in the table below is 128, so the vertical limit must be larger or the
    // expected position would be clamped.
    ASSERT_GT(limitY, 128);

    // A red mark at column 16 lands in client column 0 after one line step to the right, which
    // shows that the pixels move along with the scroll position.
    ASSERT_EQ(diag::PlotPixel(d, 16, 0, 0xFF0000), 1);
    // A click on the right end of the horizontal bar scrolls one line of 16
    // and shows the picture from there.
    win::POINT p;
    // Scanning from the bottom row and from the right finds the right end of the horizontal bar
    // first, which is its line button.
    ASSERT_TRUE(diagtest::FindHit(d->window, win::HTHSCROLL, &p, true));
    platform::Click(p.x, p.y);
    platform::RunUntilIdle();
    EXPECT_EQ(d->scrollX, 16);
    EXPECT_EQ(win::GetScrollPos(d->window, win::SB_HORZ), 16);
    EXPECT_EQ(diagtest::ClientPixel(d->window, 0, 0), 0xFF0000u);

    // The steps build on each other, starting from scrollX 16: a page to the right gives 16 + 128
    // = 144, the thumb at 30000 is cut to the limit, a further line stays there, and a line to the
    // left takes off 16. SB_ENDSCROLL moves nothing.
    const struct {
        win::UINT message;
        int request, position;
        int32_t expectX, expectY;
    } steps[] = {
        {win::WM_HSCROLL, win::SB_PAGERIGHT, 0, 144, 0},
        {win::WM_HSCROLL, win::SB_THUMBTRACK, 30000, limitX, 0},
        {win::WM_HSCROLL, win::SB_LINERIGHT, 0, limitX, 0},
        {win::WM_HSCROLL, win::SB_LINELEFT, 0, limitX - 16, 0},
        {win::WM_HSCROLL, win::SB_THUMBPOSITION, 0, 0, 0},
        {win::WM_HSCROLL, win::SB_LINELEFT, 0, 0, 0},
        {win::WM_VSCROLL, win::SB_PAGEDOWN, 0, 0, 128},
        {win::WM_VSCROLL, win::SB_ENDSCROLL, 0, 0, 128},
        {win::WM_VSCROLL, win::SB_PAGEUP, 0, 0, 0},
    };
    for (const auto& s : steps) {
        win::PostMessageA(d->window, s.message, win::MAKEWPARAM(s.request, s.position), 0);
        platform::RunUntilIdle();
        EXPECT_EQ(d->scrollX, s.expectX) << s.request;
        EXPECT_EQ(d->scrollY, s.expectY) << s.request;
    }

    // A larger client lowers the limits and pulls the scroll position back.
    win::PostMessageA(d->window, win::WM_HSCROLL, win::MAKEWPARAM(win::SB_THUMBTRACK, 900), 0);
    platform::RunUntilIdle();
    ASSERT_EQ(d->scrollX, 900);
    // A client of 1500 x 1400 leaves limits of 2000 - 1500 = 500 and 1500 - 1400 = 100, so the
    // position 900 has to come back to 500, in the record and on the bar.
    win::SendMessageA(d->window, win::WM_SIZE, 0, win::MAKELPARAM(1500, 1400));
    EXPECT_EQ(d->scrollLimitX, 500);
    EXPECT_EQ(d->scrollLimitY, 100);
    EXPECT_EQ(d->scrollX, 500);
    EXPECT_EQ(win::GetScrollPos(d->window, win::SB_HORZ), 500);
}

// PutPixel writes at a cursor and FlushLine ends the row. The colour is the pixel's own position,
// row in the high word and column in the low word, so a pixel stored in the wrong place shows up
// at once; row 2, column 7 is 0x020007.
TEST_F(DisplayTest, RowCursorStoresShowsAndIgnoresPixelsOutsideThePicture)
{
    diag::DisplayInfo* d = Open(8, 3);
    ASSERT_NE(d, nullptr);
    for (int32_t row = 0; row < 5; ++row) {  // two rows more than the picture
        for (int32_t x = 0; x < 10; ++x)  // two pixels past each row
            diag::PutPixel(d, static_cast<uint32_t>(row << 16 | x));
        // The column counts on past the picture's 8 pixels although nothing more is stored;
        // FlushLine sets it back to 0.
        EXPECT_EQ(d->outputColumn, 10);
        diag::FlushLine(d);
    }
    // The row, unlike the column, stops at the picture's height: five flushes leave it at 3.
    EXPECT_EQ(d->outputRow, 3);
    EXPECT_EQ(d->outputColumn, 0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(diag::GetDisplayPixel(d, x, y), static_cast<uint32_t>(y << 16 | x));
            EXPECT_EQ(diagtest::ClientPixel(d->window, x, y), static_cast<uint32_t>(y << 16 | x));
        }
    // Outside the picture a read gives 0 and PlotPixel returns 0 instead of the 1 it gives for a
    // stored pixel.
    EXPECT_EQ(diag::GetDisplayPixel(d, 8, 0), 0u);
    EXPECT_EQ(diag::GetDisplayPixel(d, -1, 0), 0u);
    EXPECT_EQ(diag::PlotPixel(d, 8, 0, 0xFFFFFF), 0);
    EXPECT_EQ(diag::PlotPixel(d, 0, 3, 0xFFFFFF), 0);

    // Puts the cursor back on the first row without clearing the picture: only pixel 0, 0 is
    // written anew, and 7, 2 keeps its old colour to the end of the test.
    diag::ResetSegments(d);
    EXPECT_EQ(d->outputRow, 0);
    EXPECT_EQ(d->outputLine, d->pixels);
    diag::PutPixel(d, 0x123456);
    EXPECT_EQ(diag::GetDisplayPixel(d, 0, 0), 0x123456u);
    diag::FlushLine(d);

    // A covered window gets its picture back from the memory bitmap.
    win::InvalidateRect(d->window, nullptr, win::TRUE);
    platform::RunUntilIdle();
    EXPECT_EQ(diagtest::ClientPixel(d->window, 0, 0), 0x123456u);
    EXPECT_EQ(diagtest::ClientPixel(d->window, 7, 2), 0x020007u);
}

TEST_F(DisplayTest, EightBitScreenDithersThroughTheSharedPalette)
{
    // The mode is changed before the display opens, since the display's buffer is made for the
    // screen it finds.
    platform::SetScreenMode(1024, 768, 8, 256);
    diag::DisplayInfo* d = Open(16, 16);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(diag::PlotPixel(d, 0, 0, 0x808080), 1);
    ASSERT_EQ(diag::PlotPixel(d, 1, 0, 0x808080), 1);
    // The same grey comes out as two different colours in neighbouring columns, and
    // GetDisplayPixel gives the dithered colour that was stored, not the one asked for.
    EXPECT_EQ(diag::GetDisplayPixel(d, 0, 0), 0xC0A0C0u);
    EXPECT_EQ(diag::GetDisplayPixel(d, 1, 0), 0x808080u);
    EXPECT_EQ(diagtest::ClientPixel(d->window, 0, 0), 0xC0A0C0u);
    EXPECT_EQ(diagtest::ClientPixel(d->window, 1, 0), 0x808080u);
    // The palette is made once and shared by every display.
    diag::DisplayInfo* e = Open(4, 4);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(win::SelectPalette(e->memoryDC, nullptr, win::FALSE), win::SelectPalette(d->memoryDC, nullptr, win::FALSE));
}

// Grey 0x7F7F7F becomes 0x808080 at 15 and 16 bits and stays exact at 32. White is the edge case:
// dithering must not push a full channel over its top value, so 0xFFFFFF has to come back
// unchanged.
TEST_F(DisplayTest, FifteenAndSixteenBitScreensDitherRowsAndKeepWhite)
{
    const struct {
        int bits;
        uint32_t grey;  // 0x7F7F7F at column 0, row 0
    } modes[] = {{15, 0x808080}, {16, 0x808080}, {32, 0x7F7F7F}};
    for (const auto& m : modes) {
        // Each depth starts from reset display modes, as SetUp does for a test, so nothing settled
        // for the depth before carries over.
        diag::ResetDisplayModes();
        platform::SetScreenMode(1024, 768, m.bits);
        diag::DisplayInfo* d = Open(4, 1);
        ASSERT_NE(d, nullptr);
        diag::PutPixel(d, 0x7F7F7F);
        diag::PutPixel(d, 0xFFFFFF);
        diag::FlushLine(d);
        EXPECT_EQ(diag::GetDisplayPixel(d, 0, 0), m.grey) << m.bits;
        EXPECT_EQ(diag::GetDisplayPixel(d, 1, 0), 0xFFFFFFu) << m.bits;
        Close(d);
    }
}

TEST_F(DisplayTest, ProgressShowsPercentAndPositionAndPumpsOnThe257thCall)
{
    diag::DisplayInfo* d = Open(160, 120);
    ASSERT_NE(d, nullptr);
    // Progress is counted in thousandths of the pixels done: 119 * 160 + 159 = 19199 of 19200
    // gives 999, shown as 99.9%. The first call also creates the progress bar and the status bar.
    EXPECT_EQ(diag::DisplayProgress(d, 159, 119), 0);
    ASSERT_NE(d->progressBar, nullptr);
    ASSERT_NE(d->statusBar, nullptr);
    EXPECT_EQ(win::GetParent(d->progressBar), d->window);
    // PBM_GETRANGE fills a structure of two ints, low then high, for which this array stands in.
    int range[2] = {-1, -1};
    win::SendMessageA(d->progressBar, win::PBM_GETRANGE, 0, reinterpret_cast<win::LPARAM>(range));
    EXPECT_EQ(range[0], 0);
    EXPECT_EQ(range[1], 1000);
    int edges[8] = {};
    // SB_GETPARTS returns the number of parts and fills in their right edges, so each text part is
    // 60 wide after the empty first one of 20.
    ASSERT_EQ(win::SendMessageA(d->statusBar, win::SB_GETPARTS, 8, reinterpret_cast<win::LPARAM>(edges)), 4);
    EXPECT_EQ(std::vector<int>(edges, edges + 4), (std::vector<int>{20, 80, 140, 200}));
    EXPECT_EQ(d->lastProgress, 999);
    EXPECT_EQ(win::SendMessageA(d->progressBar, win::PBM_GETPOS, 0, 0), 999);
    win::WPARAM flags = 0;
    EXPECT_EQ(StatusText(d->statusBar, 0, &flags), "");
    EXPECT_EQ(flags, win::SBT_NOBORDERS);
    EXPECT_EQ(StatusText(d->statusBar, 1), " 99.9%");
    EXPECT_EQ(StatusText(d->statusBar, 2), "x:   159");
    EXPECT_EQ(StatusText(d->statusBar, 3), "y:   119");
    win::RECT r;
    win::GetWindowRect(d->progressBar, &r);
    EXPECT_EQ(r.right - r.left, 160);
    EXPECT_EQ(r.bottom - r.top, 20);

    // The same progress value leaves the texts alone.
    diag::DisplayProgress(d, 158, 119);
    EXPECT_EQ(StatusText(d->statusBar, 2), "x:   159");
    diag::DisplayProgress(d, 0, 60);
    EXPECT_EQ(StatusText(d->statusBar, 1), " 50.0%");
    EXPECT_EQ(StatusText(d->statusBar, 2), "x:     0");
    EXPECT_EQ(win::SendMessageA(d->progressBar, win::PBM_GETPOS, 0, 0), 500);

    // Messages wait until the 257th call of a round.
    d->pumpCounter = 0;
    win::PostMessageA(probe, kProbe, 0, 0);
    for (int call = 1; call <= 256; ++call)
        diag::DisplayProgress(d, 0, 0);
    EXPECT_EQ(probes, 0);
    EXPECT_EQ(d->pumpCounter, 256);
    diag::DisplayProgress(d, 0, 0);
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(d->pumpCounter, 0);
}

// The click waits in the queue until DisplayProgress pumps, so a close is noticed with some delay.
// With 64 pixels a row, the 257th call is the first pixel of row 4, where the result turns to 1
// and ends both loops.
TEST_F(DisplayTest, UserCloseDuringARenderIsSeenAtTheNextPump)
{
    diag::DisplayInfo* d = Open(64, 48);
    ASSERT_NE(d, nullptr);
    win::POINT closeBox;
    ASSERT_TRUE(diagtest::FindHit(d->window, win::HTCLOSE, &closeBox));
    platform::Click(closeBox.x, closeBox.y);
    int calls = 0;
    int32_t closed = 0;
    for (int32_t y = 0; y < 48 && !closed; ++y)
        for (int32_t x = 0; x < 64 && !closed; ++x) {
            diag::PutPixel(d, 0x00FF00);
            closed = diag::DisplayProgress(d, x, y);
            ++calls;
        }
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(calls, 257);
    // The window stays until the program closes it.
    EXPECT_TRUE(win::IsWindow(d->window));
    // The close is only noted in the record. Window and buffer stay usable, so a render loop can
    // finish its step before the program closes the display.
    EXPECT_EQ(d->closed, 1);
}

TEST_F(DisplayTest, WaitColorDisplayRemovesTheBarsAndRunsUntilTheUserCloses)
{
    diag::DisplayInfo* d = Open(64, 48);
    ASSERT_NE(d, nullptr);
    // Creates the two bars, so that there is something for WaitColorDisplay to remove.
    diag::DisplayProgress(d, 0, 0);
    // The handles are kept here because the record's own fields are cleared when the bars go.
    win::HWND progress = d->progressBar, status = d->statusBar;
    const int beeps = kernel::BeepCount();
    // The user first scrolls (nothing to scroll), then closes through Escape's
    // command, id 2.
    win::PostMessageA(d->window, win::WM_HSCROLL, win::SB_LINERIGHT, 0);
    win::PostMessageA(d->window, win::WM_COMMAND, 2, 0);
    // Posted behind the closing command: the loop must end as soon as the display is closed and
    // not empty the queue.
    win::PostMessageA(d->window, kProbe, 0, 0);  // stays for the caller's loop
    diag::WaitColorDisplay(d);
    EXPECT_EQ(d->closed, 1);
    EXPECT_FALSE(win::IsWindow(progress));
    EXPECT_FALSE(win::IsWindow(status));
    EXPECT_EQ(d->progressBar, nullptr);
    EXPECT_EQ(kernel::BeepCount(), beeps + 1);
    win::MSG msg;
    EXPECT_TRUE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE));
    EXPECT_EQ(msg.message, kProbe);
}

// A loop that took the quit for itself would leave the program's main loop running. Both nested
// loops therefore return without marking the display closed and leave the quit, with its exit code
// 3, for the caller.
TEST_F(DisplayTest, NestedLoopsHandAQuitBackToTheCallersLoop)
{
    diag::DisplayInfo* d = Open(32, 32);
    ASSERT_NE(d, nullptr);
    win::PostQuitMessage(3);
    diag::WaitColorDisplay(d);
    EXPECT_EQ(d->closed, 0);
    win::MSG msg;
    // Only looked at and not removed, as the second half needs the same quit waiting in the queue.
    ASSERT_TRUE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE));
    EXPECT_EQ(msg.message, win::WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);

    // With the counter at 256 the very next call is one that pumps, which saves 256 calls.
    d->pumpCounter = 256;
    EXPECT_EQ(diag::DisplayProgress(d, 1, 1), 0);
    ASSERT_TRUE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE));
    EXPECT_EQ(msg.message, win::WM_QUIT);
}

TEST_F(DisplayTest, FailedOpeningsLeaveNoWindowRecordOrBuffer)
{
    // One display stays open as the baseline, so the counts of windows, records and displays show
    // whether a failed opening left anything behind.
    diag::DisplayInfo* keep = Open(10, 10);
    ASSERT_NE(keep, nullptr);
    const int windows = diagtest::TopLevelCount(keep->window);
    const int infos = diag::WindowInfoCount();
    // 20000 x 10 has just 200,000 pixels, fewer than a screen-sized picture, so it is refused for
    // its width and not for its total. 16384 x 16384 would hold over 268 million pixels.
    for (const auto& size : {std::pair{20000, 10}, {10, -5}, {16384, 16384}}) {
        EXPECT_EQ(Open(size.first, size.second), nullptr);
        EXPECT_EQ(diagtest::TopLevelCount(keep->window), windows);
        EXPECT_EQ(diag::WindowInfoCount(), infos);
        EXPECT_EQ(diag::OpenDisplayCount(), 1);
    }
    EXPECT_EQ(diag::AllocDisplayBuffer(nullptr, 10, 10), 0);
    // A record without procInfo is refused as well, and its pixels pointer stays null.
    diag::DisplayInfo bare{};
    EXPECT_EQ(diag::AllocDisplayBuffer(&bare, 10, 10), 0);  // no ProcInfo
    EXPECT_EQ(bare.pixels, nullptr);

    // A window class cannot be unregistered while a window of it exists, so the last display
    // closes first. Without the class, creating a window fails, which brings out the error paths
    // of both openers.
    Close(keep);
    win::UnregisterClassA(diag::kDisplayClassName, nullptr);
    EXPECT_EQ(diag::ColorDisplay(10, 10, "x"), nullptr);
    EXPECT_EQ(diag::HDisplay(10, 10, "x"), nullptr);
    EXPECT_NE(LogText().find("Fatal ERROR: Unable to open TrueColor display\n"), std::string::npos);
    // 1407 is the system's error code for a window class that cannot be found.
    EXPECT_NE(LogText().find("HDisplay ERROR:  1407\n"), std::string::npos);
}

// HDisplay windows have no window record and are not counted as open displays, while NDisplay
// windows are counted.
TEST_F(DisplayTest, ApplicationAndPlainWindowsStayHiddenAndOnlyPlainOnesCount)
{
    diag::DisplayInfo* app = diag::HDisplay(0, 0, nullptr);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->kind, diag::kDisplayApplication);
    EXPECT_EQ(app->width, 1024);
    EXPECT_STREQ(app->title, "Zandrova Application Window");
    EXPECT_FALSE(win::IsWindowVisible(app->window));
    EXPECT_EQ(diag::FindWindowInfo(app->window), nullptr);
    EXPECT_EQ(diag::OpenDisplayCount(), 0);
    // Messages of a window without ProcInfo go to the default procedure.
    win::SendMessageA(app->window, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    EXPECT_FALSE(win::IsWindow(app->window)) << "the default procedure closes it";

    // A title is cut to 127 characters, which with the closing zero makes 128 bytes.
    std::string longTitle(200, 'T');
    diag::DisplayInfo* plain = diag::NDisplay(100, 50, longTitle.c_str());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->kind, diag::kDisplayPlain);
    EXPECT_EQ(std::string(plain->title), longTitle.substr(0, 127));
    EXPECT_EQ(diag::OpenDisplayCount(), 1);
    diag::CloseNDisplay(plain);
    // The window has been destroyed above by the default procedure, but the record is still there
    // and has to be closed.
    diag::CloseHDisplay(app);
    EXPECT_EQ(diag::OpenDisplayCount(), 0);

    // A null display is reported in the log, and the call returns without ending the program.
    diag::CloseColorDisplay(nullptr);
    EXPECT_NE(LogText().find("FATAL ERROR: null pointer to nil display info!\n"), std::string::npos);
}

} // namespace
