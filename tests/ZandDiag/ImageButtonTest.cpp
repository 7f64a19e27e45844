// Bitmap buttons, the dimmed look, the embedded display and the gadget dump.
#include "DialogFixture.h"
#include "LayerFixture.h"
#include "platform/Controls.h"

namespace {

using diagtest::DialogTest;
using diagtest::Event;

// The top-left pixel sets the reference colour, and pixels of another colour become the mean of
// the two, with fractions dropped. For blue, 31 / 2 gives 15 and 50 / 2 gives 25, together 40.
TEST(DimBitmap, PixelsUnlikeTheCornerMeetItHalfWay)
{
    layertest::MemorySurface s(3, 2, win::RGB(10, 20, 31));
    win::SetPixel(s.dc, 0, 0, win::RGB(200, 100, 50));
    win::SetPixel(s.dc, 2, 1, win::RGB(200, 100, 50));
    diag::DimBitmap(s.dc, s.bitmap);
    EXPECT_EQ(s.at(0, 0), win::RGB(200, 100, 50));
    EXPECT_EQ(s.at(2, 1), win::RGB(200, 100, 50)) << "the corner's colour stays";
    EXPECT_EQ(s.at(1, 0), win::RGB(5 + 100, 10 + 50, 15 + 25));
    EXPECT_EQ(s.at(0, 1), win::RGB(105, 60, 40));
}

// A bitmap button has two gadgets under one id: an image gadget and a radio or toggle gadget. The
// picture calls use the first, the state and command calls the second.
TEST_F(DialogTest, BitmapButtonsAreRadiosAndTogglesByTheirLetter)
{
    diag::DiagInfo* d = Open(650);
    ASSERT_NE(d, nullptr);
    for (int32_t id : {802, 803, 811})
        ASSERT_NE(diag::FindControl(d, id, diag::infoImage), nullptr) << id;
    EXPECT_NE(diag::FindControl(d, 802, diag::infoRadio), nullptr);
    EXPECT_NE(diag::FindControl(d, 803, diag::infoRadio), nullptr);
    EXPECT_NE(diag::FindControl(d, 811, diag::infoToggle), nullptr);
    EXPECT_EQ(diag::FindControl(d, 811, diag::infoRadio), nullptr);
    char text[16];
    win::GetDlgItemTextA(d->window, 802, text, sizeof text);
    EXPECT_STREQ(text, " ");

    auto* image = static_cast<diag::ImageGadget*>(diag::FindControl(d, 802, diag::infoImage));
    EXPECT_EQ(image->destX, 2);
    EXPECT_EQ(image->destY, 2);
    win::HWND button = win::GetDlgItem(d->window, 802);
    win::InvalidateRect(button, nullptr, win::TRUE);
    platform::RunUntilIdle();
    // The second column from the picture's right edge, counted from where the picture starts
    // inside the button.
    const int right = image->destX + image->width - 2;  // in the black half of picture 700
    EXPECT_EQ(diagtest::ClientPixel(button, image->destX + 1, image->destY + 1), 0xFF0000u);
    EXPECT_EQ(diagtest::ClientPixel(button, right, image->destY + 1), 0x000000u);
    diag::BDisable(d, 802);
    EXPECT_EQ(image->disabled, 1);
    // The picture's corner is red, so black moves half way to it: 255 / 2 = 127, which is 0x7F in
    // the red channel, and green and blue stay 0.
    EXPECT_EQ(diagtest::ClientPixel(button, right, image->destY + 1), 0x7F0000u);
    diag::BEnable(d, 802);
    // Black has to return in full, so dimming must not leave its mark on the picture used for the
    // enabled look.
    EXPECT_EQ(diagtest::ClientPixel(button, right, image->destY + 1), 0x000000u);

    // A radio code has the group in its high word and the button id in the low one: group 0x19
    // with 802 is 0x190322.
    diag::BSetRadio(d, 0x19 << 16 | 802);
    ASSERT_TRUE(platform::ClickControl(d->window, 803));
    std::vector<Event> e = Events(d);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back().command, 0x19 << 16 | 803);
    // The group can be asked through any of its buttons: 802 is passed, and the answer is the full
    // code of 803, the one now on.
    EXPECT_EQ(diag::BGetRadio(d, 802), 0x19 << 16 | 803);
    ASSERT_TRUE(platform::ClickControl(d->window, 811));
    e = Events(d);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back().command, 811);
    EXPECT_EQ(diag::BGetCheck(d, 811), 1);
}

TEST_F(DialogTest, BitmapRadiosAndTogglesThatAreOnLookSunken)
{
    diag::DiagInfo* d = Open(650);
    ASSERT_NE(d, nullptr);
    // The top-left border pixel: the light of a raised edge, the shadow of a sunken one.
    auto sunken = [&](int32_t id) {
        platform::RunUntilIdle();
        const uint32_t corner = diagtest::ClientPixel(win::GetDlgItem(d->window, id), 0, 0);
        // Catches a corner of some third colour, which would otherwise count as "not sunken" and
        // let the EXPECT_FALSE checks pass.
        EXPECT_TRUE(corner == 0x808080u || corner == 0xFFFFFFu) << std::hex << corner;
        return corner == 0x808080u;
    };
    diag::BSetRadio(d, 0x19 << 16 | 802);
    EXPECT_TRUE(sunken(802));
    EXPECT_FALSE(sunken(803));
    EXPECT_FALSE(sunken(811));
    ASSERT_TRUE(platform::ClickControl(d->window, 803));
    Events(d);
    // Choosing 803 must also repaint 802, which was not clicked itself.
    EXPECT_FALSE(sunken(802));
    EXPECT_TRUE(sunken(803));
    ASSERT_TRUE(platform::ClickControl(d->window, 811));
    Events(d);
    ASSERT_EQ(diag::BGetCheck(d, 811), 1);
    EXPECT_TRUE(sunken(811));
    // Clearing the toggle from code has to raise the edge again, just as a click lowers it.
    diag::BSetCheck(d, 811, 0);
    EXPECT_FALSE(sunken(811));
    // A repaint of the whole button keeps the look.
    win::InvalidateRect(win::GetDlgItem(d->window, 803), nullptr, win::TRUE);
    EXPECT_TRUE(sunken(803));
}

TEST_F(DialogTest, EmbeddedDisplayDrawsIntoItsControlAndIsFreedWithTheDialog)
{
    diag::DiagInfo* d = Open(650);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(diag::BDisplay(d, 999), nullptr);
    diag::DisplayInfo* display = diag::BDisplay(d, 880);
    ASSERT_NE(display, nullptr);
    // The display is made on the first call and kept, so a second call returns the same one and
    // does not build another for the control.
    EXPECT_EQ(diag::BDisplay(d, 880), display);
    win::HWND control = win::GetDlgItem(d->window, 880);
    win::RECT r;
    win::GetClientRect(control, &r);
    EXPECT_EQ(display->width, r.right - 1);
    EXPECT_EQ(display->height, r.bottom - 1);
    // The display shares the dialog's procInfo and is entered there too, so the two pointers must
    // agree.
    EXPECT_EQ(display->procInfo, d->procInfo);
    EXPECT_EQ(d->procInfo->display, display);
    ASSERT_EQ(diag::PlotPixel(display, 3, 4, 0x00FF00), 1);
    EXPECT_EQ(diagtest::ClientPixel(control, 3, 4), 0x00FF00u);
    diag::CloseDiag(d);
    open.clear();
    EXPECT_EQ(d->embeddedDisplay, nullptr);
}

// The picture stays on screen whatever repaints its control: the control
// itself, the dialog, or the window over it closing.
TEST_F(DialogTest, EmbeddedDisplayShowsItsPixelsWheneverItsControlPaints)
{
    diag::DiagInfo* d = Open(650);
    ASSERT_NE(d, nullptr);
    diag::DisplayInfo* display = diag::BDisplay(d, 880);
    ASSERT_NE(display, nullptr);
    // PutPixel takes no coordinates: pixels are sent from left to right and FlushLine ends the
    // row, so this reset and the order of both loops decide where a pixel lands.
    diag::ResetSegments(display);
    for (int32_t y = 0; y < display->height; ++y) {
        for (int32_t x = 0; x < display->width; ++x)
            diag::PutPixel(display, x < display->width / 2 ? 0xFF0000 : 0x0000FF);
        diag::FlushLine(display);
    }
    win::HWND control = win::GetDlgItem(d->window, 880);
    win::RECT r;
    win::GetWindowRect(control, &r);
    // Reads the screen and not the window, so a window lying over the control changes the result.
    // The offsets come from r, taken once, so the dialog must stay where it is.
    auto onScreen = [&](int x, int y) { return platform::ReadScreen().at(r.left + x, r.top + y); };
    const int right = display->width - 1, bottom = display->height - 1;
    auto shows = [&](const char* after) {
        platform::RunUntilIdle();
        EXPECT_EQ(onScreen(0, 0), 0xFF0000u) << after;
        EXPECT_EQ(onScreen(right, bottom), 0x0000FFu) << after;
    };
    shows("the picture made");
    win::InvalidateRect(control, nullptr, win::TRUE);
    shows("the control repainted");
    win::InvalidateRect(d->window, nullptr, win::TRUE);
    shows("the dialog repainted");
    diag::DiagInfo* over = Open(610);
    ASSERT_NE(over, nullptr);
    // SWP_NOSIZE makes the two zero sizes ignored; the window just moves, with its corner on the
    // control's corner.
    win::SetWindowPos(over->window, win::HWND_TOP, r.left, r.top, 0, 0, win::SWP_NOSIZE);
    platform::RunUntilIdle();
    // Without this check the last one would prove nothing: had the window missed the control, the
    // red pixel would never have been lost.
    ASSERT_NE(onScreen(0, 0), 0xFF0000u) << "covered";
    diag::CloseDiag(over);
    shows("the window over it closed");
    // Saves a picture for viewing when the variable is set; no check depends on it.
    if (const char* dir = std::getenv("OMBRIX_SHOT_DIR"))
        platform::WritePNG(platform::ReadWindow(d->window), std::string(dir) + "/embedded_display.png");
}

TEST_F(DialogTest, DumpGadgetPrintsEveryKind)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    // The low word 0x323 is 803. The dump prints radio ids in hexadecimal, which is why the
    // expected line says 323 while the other kinds show decimal ids.
    diag::BSetRadio(d, 0x190323);
    for (model::Node* n = d->procInfo->gadgets.first.get(); n; n = n->next.get())
        diag::DumpGadget(reinterpret_cast<diag::ControlInfo*>(n));
    // A zeroed gadget with a kind that matches none of the known ones must end in the fallback
    // message.
    diag::ControlInfo odd{};
    odd.node.kind = 42;
    diag::DumpGadget(&odd);
    const std::string log = LogText();
    for (const char* line : {"scr      830:        0       90 #        0        0       10\n", "tgl      811: false\n",
                             "rad      323:   190323   190000 #        1\n", "int      820:        0        0 #        0\n",
                             "txt      860: ", "unknown gadgetinfo!\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

} // namespace
