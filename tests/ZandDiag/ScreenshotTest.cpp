// A toolkit window with toolbar and status bar as it appears on the screen,
// against the expected picture (OMBRIX_REGENERATE=1 rewrites it).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DialogFixture.h"

namespace {

using diagtest::DialogTest;

// Reads the file in binary, so the comparison is byte for byte. A file that cannot be opened gives
// an empty string, so a missing expected picture makes the comparison fail.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(DialogTest, ToolbarWindowLooksAsExpected)
{
    // Screen size, depth and toolbar cell size affect the picture, so they are fixed before the
    // window is opened.
    platform::SetScreenMode(640, 400, 32);
    diag::ResetToolbarCellSize();
    const int32_t rect[4] = {20, 20, 560, 300};
    // Stored ahead of Open because the dialog takes its place from it: 560 - 20 = 540 wide and 300
    // - 20 = 280 high, the size asserted below.
    std::copy(rect, rect + 4, owner->savedDialogRect);
    diag::DiagInfo* d = Open(640);
    ASSERT_NE(d, nullptr);
    diag::BSetRadio(d, 0x19 << 16 | 803);
    diag::BSetCheck(d, 811, 1);
    diag::BDisable(d, 812);
    diag::BSetFillText(d, 860, "x: 12");
    diag::BSetFillText(d, 861, "Grid");
    // The window is read after its pending messages, and with them its painting, have been worked
    // off.
    platform::RunUntilIdle();
    platform::Image shot = platform::ReadWindow(d->window);
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 280);
    // The process id keeps test runs going on at the same time from writing the same file.
    const std::string written = ::testing::TempDir() + "ombrix-toolbar-" + std::to_string(getpid()) + ".ppm";
    const std::string expected = std::string(OMBRIX_TEST_DATA) + "/ZandDiag/toolbar_window.ppm";
    ASSERT_TRUE(platform::WritePPM(shot, written));
    // Rewriting comes before the comparison, which then reads the new picture.
    if (std::getenv("OMBRIX_REGENERATE")) {
        ASSERT_TRUE(platform::WritePPM(shot, expected));
    }
    EXPECT_TRUE(Slurp(written) == Slurp(expected)) << "compare " << written << " with " << expected;
    // An independent reader agrees on the picture's size.
    if (FILE* p = popen(("identify -format '%w %h' " + written + " 2>/dev/null").c_str(), "r")) {
        char line[64] = "";
        const bool read = std::fgets(line, sizeof line, p) != nullptr;
        // A missing or failing identify command is no test failure: its output counts if it ended
        // with status 0.
        if (pclose(p) == 0 && read) {
            EXPECT_STREQ(line, "540 280");
        }
    }
    // The first toolbar button shows picture 700's red left half.
    win::RECT item;
    // TB_GETITEMRECT takes an entry's index, not its command. Entry 0 is the separator in front.
    ASSERT_TRUE(win::SendMessageA(d->toolbar, win::TB_GETITEMRECT, 1, reinterpret_cast<win::LPARAM>(&item)));
    win::POINT origin{0, 0};
    // Turns the toolbar's client origin into screen coordinates. Less the window's corner, it
    // gives the position in the picture.
    win::MapWindowPoints(d->toolbar, nullptr, &origin, 1);
    win::RECT window;
    win::GetWindowRect(d->window, &window);
    // Four pixels left of the middle falls in the picture's left half.
    const int cx = origin.x - window.left + (item.left + item.right) / 2 - 4;
    const int cy = origin.y - window.top + (item.top + item.bottom) / 2;
    EXPECT_EQ(shot.at(cx, cy) & 0xFF0000u, 0xFF0000u);
    std::remove(written.c_str());
}

} // namespace
