// The virtual screen: composition against an expected image, screenshots read
// back by ImageMagick, headless input scripts, and the screen presenter under
// Xvfb.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LayerFixture.h"
#include "platform/Presenter.h"

using namespace win;
using namespace layertest;

namespace {

// Returns the whole file as raw bytes. A file that cannot be opened gives an empty string and no
// error, so the callers assert the write, the conversion or the size before they rely on the
// content.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process id keeps test processes that run at the same time from overwriting each other's
// files. Within one process the same name gives the same path again.
std::string TempPath(const char* name) { return std::string("/tmp/ombrix-screen-") + std::to_string(getpid()) + "-" + name; }

// A small desktop: two overlapping windows, children, scroll bars and text.
void BuildScene(HWND* out)
{
    // The mode is set before any window exists. The PNG test relies on this size when it looks for
    // "320 240".
    platform::SetScreenMode(320, 240, 32);
    HWND back = CreateWindowExA(0, "Recorder", "Back", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                10, 10, 200, 150, nullptr, nullptr, nullptr, nullptr);
    SetScrollRange(back, SB_VERT, 0, 10, TRUE);
    SetScrollPos(back, SB_VERT, 5, TRUE);
    HWND front = CreateWindowExA(0, "Recorder", "Front", WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPCHILDREN,
                                 120, 80, 180, 120, nullptr, nullptr, nullptr, nullptr);
    // For a WS_CHILD window the menu argument carries the control id, here 3.
    HWND child = CreateWindowExA(0, "Recorder", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 60, 40, front,
                                 reinterpret_cast<HMENU>(3), nullptr, nullptr);
    // Pending painting has to finish before the direct drawing below, or a later erase would wipe
    // that drawing out.
    platform::RunUntilIdle();
    HDC dc = GetDC(child);
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    // Right and bottom are exclusive, so the fill covers 25 by 15 pixels of the child's client
    // area.
    RECT r{5, 5, 30, 20};
    FillRect(dc, &r, red);
    DeleteObject(red);
    ReleaseDC(child, dc);
    dc = GetDC(front);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 80, 20, "Ombrix", 6);
    ReleaseDC(front, dc);
    if (out)
        *out = front;
}

} // namespace

TEST_F(LayerTest, ComposedScreenMatchesTheExpectedImage)
{
    HWND front;
    BuildScene(&front);
    platform::Image screen = platform::ReadScreen();
    std::string expectedPath = std::string(OMBRIX_TEST_DATA) + "/platform/screen_scene.ppm";
    std::string written = TempPath("scene.ppm");
    // The picture is written before it is compared, so a mismatch leaves a file to look at.
    ASSERT_TRUE(platform::WritePPM(screen, written));
    // With this variable set, the expected file is replaced first and the comparison below then
    // holds by construction. Only the pixel checks still judge the picture in such a run.
    if (std::getenv("OMBRIX_REGENERATE")) {
        ASSERT_TRUE(platform::WritePPM(screen, expectedPath));
    }
    // The strings are compared inside EXPECT_TRUE so that a mismatch prints the two paths and not
    // the image bytes.
    EXPECT_TRUE(Slurp(written) == Slurp(expectedPath)) << "compare " << written << " with " << expectedPath;
    // Independent facts of the picture.
    EXPECT_EQ(screen.at(5, 5), 0x008080u);             // desktop
    // The front window's top is at 80, so this samples row 88. Column 150 lies in the front
    // window, which starts at 120.
    EXPECT_EQ(screen.at(150, 80 + 3 + 5), 0x000080u);  // active caption of the front window
    EXPECT_EQ(screen.at(50, 10 + 4 + 5), 0x808080u);   // inactive caption of the back window
    RECT cr;
    GetWindowRect(front, &cr);
    platform::Image win = platform::ReadWindow(front);
    EXPECT_EQ(win.width, cr.right - cr.left);
    if (!HasFailure())
        std::remove(written.c_str());
}

TEST_F(LayerTest, PngScreenshotsReadBackByImageMagick)
{
    BuildScene(nullptr);
    platform::Image screen = platform::ReadScreen(true);
    std::string png = TempPath("shot.png"), ppm = TempPath("shot.ppm"), back = TempPath("back.ppm");
    ASSERT_TRUE(platform::WritePNG(screen, png));
    ASSERT_TRUE(platform::WritePPM(screen, ppm));
    // Both writers have been checked by this point, so without ImageMagick only the reading back
    // is skipped.
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick not installed";
    // The PNG is decoded to an 8-bit PPM so that it can be compared byte for byte, header
    // included, with the PPM written directly from the same image.
    ASSERT_EQ(std::system(("convert '" + png + "' -depth 8 'ppm:" + back + "'").c_str()), 0);
    EXPECT_TRUE(Slurp(back) == Slurp(ppm));
    EXPECT_EQ(std::system(("identify -format '%w %h' '" + png + "' | grep -qx '320 240'").c_str()), 0);
    for (const std::string& f : {png, ppm, back})
        std::remove(f.c_str());
}

TEST_F(LayerTest, HeadlessScriptFeedsAWaitingLoopAndEndsTheRun)
{
    HWND w = TopLevel("script", 0, 0, 200, 200);
    platform::RunUntilIdle();
    Log().clear();
    POINT p{20, 30};
    ClientToScreen(w, &p);
    // The point is captured by value because the step runs later, from inside GetMessageA.
    platform::QueueInputStep([p] { platform::Click(p.x, p.y); });
    platform::QueueInputStep([] { platform::TypeText("ok"); });
    MSG msg;
    int handled = 0;
    while (GetMessageA(&msg, nullptr, 0, 0)) {  // sleeps in the presenter until a step comes
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++handled;
    }
    EXPECT_EQ(platform::PendingInputSteps(), 0u);
    std::vector<UINT> got = MessagesOf(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_CHAR});
    // The two WM_CHAR stand for the two letters of "ok".
    EXPECT_EQ(got, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_CHAR, WM_CHAR}));
    for (const Received& r : Log())
        if (r.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(GET_X_LPARAM(r.lParam), 20);
            EXPECT_EQ(GET_Y_LPARAM(r.lParam), 30);
        }
    EXPECT_GT(handled, 4);
}

// The presenter runs in a program of its own under xvfb-run, so this process needs no display. The
// result comes back as an exit code and a PNG file.
TEST(ScreenPresenter, ShowsTheScreenUnderXvfb)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb not installed";
    std::string png = TempPath("xvfb.png");
    std::string cmd = std::string("LSAN_OPTIONS=suppressions=") + OMBRIX_TEST_DATA + "/../platform/lsan-display.supp " +
                      "xvfb-run -a -s '-screen 0 1024x768x24' '" + SCREEN_SMOKE + "' '" + png + "'";
    int status = std::system(cmd.c_str());
    // The status from std::system is a wait status, and WEXITSTATUS means something only after a
    // normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << cmd;
    std::string data = Slurp(png);
    ASSERT_GT(data.size(), 8u);
    // A PNG signature starts with a non-letter byte, so the three letters begin at offset 1.
    EXPECT_EQ(data.substr(1, 3), "PNG");
    if (std::system("command -v identify >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("identify -format '%w %h' '" + png + "' | grep -qx '640 480'").c_str()), 0);
    }
    std::remove(png.c_str());
}

TEST(ScreenPresenter, TypedTextAndTheWindowSizeComeFromTheDesktop)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb not installed";
    std::string cmd = std::string("LSAN_OPTIONS=suppressions=") + OMBRIX_TEST_DATA + "/../platform/lsan-display.supp " +
                      "xvfb-run -a -s '-screen 0 1024x768x24' '" + SCREEN_INPUT + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << cmd;
}
