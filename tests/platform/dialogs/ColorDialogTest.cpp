// The colour chooser: swatches, the colour fields, custom colours, and the queue.
#include "DialogFixture.h"
#include "platform/ColorDialog.h"
#include "platform/InputScript.h"
#include "platform/Presenter.h"

using namespace win;
using namespace dialogtest;

namespace {

// Runs the modal colour chooser from queued input and checks what it leaves in the caller's
// CHOOSECOLORA. ChooseColorA does not return until the dialog closes, so a test queues its steps
// first, makes the call, and then compares what the steps stored in its local variables. The steps
// act on the open dialog through its template and control ids, and the last one closes it with OK
// or Escape. The last test queues ready answers instead of input.
class ColorDialogs : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        platform::ClearInputSteps();
        platform::ResetColorDialogs();
        // White marks an untouched entry, so a test can tell that adding one custom colour changed
        // custom[0] and left custom[1] alone.
        for (COLORREF& c : custom) c = RGB(255, 255, 255);
        // cc points at the fixture's custom array, so colours added in the dialog show up there.
        // CC_RGBINIT makes rgbResult the starting colour, and CC_FULLOPEN shows the colour fields
        // from the start.
        cc = CHOOSECOLORA{sizeof cc, nullptr, nullptr, RGB(10, 20, 30), custom, CC_RGBINIT | CC_FULLOPEN, 0};
    }
    void TearDown() override
    {
        // Steps hold references to locals of the test body, so any that did not run must not
        // outlive the test.
        platform::ClearInputSteps();
        DialogTest::TearDown();
    }
    // Looked up anew at each use, because the dialog exists just while ChooseColorA runs.
    static HWND Box() { return platform::FindDialogByTemplate(platform::kColorDialogTemplate); }
    // vk is captured by value: the step runs long after Press has returned.
    static std::function<void()> Press(int vk) { return [vk] { platform::KeyPress(vk); }; }
    COLORREF custom[16];
    CHOOSECOLORA cc{};
};

TEST_F(ColorDialogs, SwatchesFieldsAndCustomColours)
{
    std::string red;
    // Each action is a queued step of its own. The swatch gives (255, 0, 0), Alt+G moves to the
    // green field, and 128 typed there makes (255, 128, 0), which is then added as a custom colour
    // and accepted.
    for (auto step : std::vector<std::function<void()>>{
             [&] {
                 char b[8];
                 GetDlgItemTextA(Box(), platform::kColorRed, b, sizeof b);
                 red = b;  // the starting colour is shown
             },
             [] { platform::ClickControl(platform::kColorDialogTemplate, platform::kColorBasicFirst + 8); },
             [] { platform::KeyDown(VK_MENU); }, Press('G'), [] { platform::KeyUp(VK_MENU); },
             [] { platform::TypeText("128"); },  // the field's text was selected when it took the focus
             [] { platform::ClickControl(platform::kColorDialogTemplate, platform::kColorAddCustom); },
             [] { platform::ClickControl(platform::kColorDialogTemplate, IDOK); }})
        platform::QueueInputStep(step);
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(red, "10");
    EXPECT_EQ(cc.rgbResult, RGB(255, 128, 0));
    EXPECT_EQ(custom[0], RGB(255, 128, 0));
    EXPECT_EQ(custom[1], RGB(255, 255, 255));
}

TEST_F(ColorDialogs, TheSmallDialogOpensOnRequestAndCancelKeepsTheColour)
{
    // Without CC_FULLOPEN the dialog opens small, with the colour fields hidden.
    cc.Flags = CC_RGBINIT;
    // Both start as the opposite of what is expected, so a step that never ran fails the test.
    bool fieldsShown = true, shownAfterDefine = false;
    platform::QueueInputStep([&] { fieldsShown = IsWindowVisible(GetDlgItem(Box(), platform::kColorRed)); });
    platform::QueueInputStep([] { platform::ClickControl(platform::kColorDialogTemplate, platform::kColorDefine); });
    platform::QueueInputStep([&] { shownAfterDefine = IsWindowVisible(GetDlgItem(Box(), platform::kColorRed)); });
    platform::QueueInputStep(Press(VK_ESCAPE));
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_FALSE(fieldsShown);
    EXPECT_TRUE(shownAfterDefine);
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
    // A dialog cancelled by a key press counts as answered.
    EXPECT_EQ(platform::UnansweredColorDialogs(), 0);
}

TEST_F(ColorDialogs, TheWindowActiveBeforeGetsTheKeyboardBackNotAHiddenOwner)
{
    // No WS_VISIBLE here: this owner cannot be given the keyboard when the dialog closes.
    HWND hidden = CreateWindowExA(0, "Static", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND work = CreateWindowExA(0, "Static", "work", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(work);
    ASSERT_EQ(GetActiveWindow(), work);
    cc.hwndOwner = hidden;
    platform::QueueInputStep(Press(VK_ESCAPE));
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(GetActiveWindow(), work);
    // A visible owner gets the keyboard back.
    SetActiveWindow(hidden);
    // The hidden window was made active just before, so work can become active again just by being
    // the owner, not by having been active earlier.
    cc.hwndOwner = work;
    platform::QueueInputStep(Press(VK_ESCAPE));
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(GetActiveWindow(), work);
}

// The colour a swatch shows in its middle, in screen pixels (0xRRGGBB).
uint32_t ShownColor(int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(platform::FindDialogByTemplate(platform::kColorDialogTemplate), id), &r);
    // GetWindowRect gives screen coordinates, so the midpoint indexes the screen image directly.
    // The result has red in the high byte, the reverse of a COLORREF.
    return platform::ReadScreen().at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST_F(ColorDialogs, SwatchesKeepTheirColoursAsTheFocusPassesOver)
{
    std::vector<uint32_t> before, after;
    std::vector<DWORD> types;
    // The returned step refers to the vector passed in, not to a copy, so before and after must
    // live until ChooseColorA returns.
    auto look = [&](std::vector<uint32_t>& out) {
        return [&out] {
            for (int k = 0; k < 4; ++k) out.push_back(ShownColor(platform::kColorBasicFirst + k));
        };
    };
    platform::QueueInputStep(look(before));
    platform::QueueInputStep([] { platform::KeyDown(VK_MENU); });
    platform::QueueInputStep(Press('B'));  // the label's mnemonic: the focus to the first swatch
    platform::QueueInputStep([] { platform::KeyUp(VK_MENU); });
    // Three steps to the right lead from swatch 0 to swatch 3, so the focus visits the four
    // swatches that are sampled.
    for (int k = 0; k < 3; ++k) platform::QueueInputStep(Press(VK_RIGHT));
    platform::QueueInputStep(Press(VK_TAB));  // and on to the next group
    platform::QueueInputStep(look(after));
    // Read while the dialog is still open. Dialog handling that marks the focused button as the
    // default one would overwrite BS_OWNERDRAW in these type bits, and the swatch would lose its
    // colour.
    platform::QueueInputStep([&] {
        for (int k = 0; k < 4; ++k)
            types.push_back(static_cast<DWORD>(GetWindowLongA(GetDlgItem(Box(), platform::kColorBasicFirst + k), GWL_STYLE)) & BS_TYPEMASK);
    });
    platform::QueueInputStep(Press(VK_ESCAPE));
    EXPECT_FALSE(ChooseColorA(&cc));
    const std::vector<uint32_t> colours{0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80};
    EXPECT_EQ(before, colours);
    EXPECT_EQ(after, colours);
    EXPECT_EQ(types, std::vector<DWORD>(4, BS_OWNERDRAW));
}

// Whether the swatch shows the selection frame: its left edge in the window text colour.
bool Framed(int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(platform::FindDialogByTemplate(platform::kColorDialogTemplate), id), &r);
    // Samples the leftmost pixel column at half height. This works for swatches that are not black
    // themselves, since black is taken as the frame.
    return platform::ReadScreen().at(r.left, (r.top + r.bottom) / 2) == 0x000000u;
}

TEST_F(ColorDialogs, TheSelectionFrameFollowsTheColourFields)
{
    // Constants, so the steps can use them without capturing them.
    const int pureRed = platform::kColorBasicFirst + 8, darkRed = platform::kColorBasicFirst + 24;
    std::vector<bool> clicked, typed;
    auto look = [](std::vector<bool>& out) {
        // Assigns instead of appending: the pair is always {pure red framed, dark red framed}.
        return [&out] { out = {Framed(pureRed), Framed(darkRed)}; };
    };
    platform::QueueInputStep([] { platform::ClickControl(platform::kColorDialogTemplate, pureRed); });
    platform::QueueInputStep(look(clicked));
    platform::QueueInputStep([] { platform::KeyDown(VK_MENU); });
    // Alt+R moves to the red field. Typing 128 there turns (255, 0, 0) into (128, 0, 0), so the
    // frame must leave the first swatch for the second.
    platform::QueueInputStep(Press('R'));
    platform::QueueInputStep([] { platform::KeyUp(VK_MENU); });
    platform::QueueInputStep([] { platform::TypeText("128"); });  // the colour of the dark red swatch
    platform::QueueInputStep(look(typed));
    platform::QueueInputStep([] { platform::ClickControl(platform::kColorDialogTemplate, IDOK); });
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(128, 0, 0));
    EXPECT_EQ(clicked, (std::vector<bool>{true, false}));
    EXPECT_EQ(typed, (std::vector<bool>{false, true}));
}

TEST_F(ColorDialogs, QueuedAnswersAndUnansweredDialogs)
{
    // Answers are used up in order, one for each call: a colour makes ChooseColorA succeed, and
    // nullopt cancels and leaves rgbResult as it was.
    platform::QueueColorAnswer(RGB(1, 2, 3));
    platform::QueueColorAnswer(std::nullopt);
    EXPECT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    EXPECT_FALSE(ChooseColorA(&cc));  // nobody can answer
    // One, not two: the queued cancel is an answer, while the third call found the queue empty.
    EXPECT_EQ(platform::UnansweredColorDialogs(), 1);
}

} // namespace
