// The About box and its picture.
#include "ShellFixture.h"
#include "ZandDiag/Gadgets.h"
#include "platform/Gdi.h"
#include "platform/Presenter.h"
#include "platform/Window.h"

namespace {

using edittest::ShellTest;

TEST_F(ShellTest, AboutBoxShowsItsPictureAndVersion)
{
    // The box's picture control, read back while the box waits for its OK.
    struct Seen {
        int32_t pixel = -1, x = 0, y = 0;
        std::string version, caption;
    };
    static Seen seen;
    seen = {};
    platform::QueueInputStep([] {
        win::HWND box = platform::FindDialogByTemplate(299);
        if (!box)
            return;
        char text[64];
        win::GetWindowTextA(box, text, sizeof text);
        seen.caption = text;
        win::GetDlgItemTextA(box, 6300, text, sizeof text);
        seen.version = text;
        win::HWND picture = win::GetDlgItem(box, 6304);
        win::HDC dc = win::GetDC(picture);
        win::RECT r;
        win::GetClientRect(picture, &r);
        // The 200 x 150 picture is scaled to the control by nearest pixels.
        seen.x = 2 * 200 / (r.right - 1);
        seen.y = 2 * 150 / (r.bottom - 1);
        seen.pixel = static_cast<int32_t>(win::GetPixel(dc, 2, 2));
        win::ReleaseDC(picture, dc);
        platform::ClickControl(299, 100);
    });
    edit::AboutBox();
    EXPECT_EQ(seen.caption, "about Ombrix...");
    EXPECT_EQ(seen.version, "Ombrix V1.00");
    const uint32_t sky = edit::AboutPicturePixel(seen.x, seen.y);
    EXPECT_EQ(seen.pixel, static_cast<int32_t>((sky & 0xFF) << 16 | (sky & 0xFF00) | (sky >> 16 & 0xFF)));
}

} // namespace
