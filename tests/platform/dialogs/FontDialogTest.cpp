// The font chooser on the TrueType families fontconfig knows.
#include <cstring>
#include <strings.h>

#include "DialogFixture.h"
#include "platform/FontDialog.h"
#include "platform/InputScript.h"
#include "platform/Presenter.h"

using namespace win;
using namespace dialogtest;

namespace {

// Drives the font chooser with queued input steps and checks which families it offers, what it
// selects at the start and what it writes back. The fixture fills lf and cf afresh for each test;
// cf points at lf, so a choice made in ChooseFontA shows up there. SelectedText reads the current
// row of one of the chooser's lists and works only while that dialog is open, hence its use inside
// a step.
std::string SelectedText(int id)
{
    HWND list = GetDlgItem(platform::FindDialogByTemplate(platform::kFontDialogTemplate), id);
    char buf[64] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(SendMessageA(list, LB_GETCURSEL, 0, 0)), reinterpret_cast<LPARAM>(buf));
    return buf;
}

class FontDialogs : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        platform::ClearInputSteps();
        platform::ResetFontDialogs();
        // The lower-case name checks that the family is found without regard to case; the chooser
        // returns it as "DejaVu Serif".
        std::strcpy(lf.lfFaceName, "dejavu serif");
        lf.lfHeight = -16;  // 12 points at 96 pixels per inch
        lf.lfWeight = FW_BOLD;
        cf = CHOOSEFONTA{sizeof cf, nullptr, nullptr, &lf, 0, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_TTONLY, 0, 0};
    }
    void TearDown() override
    {
        platform::ClearInputSteps();
        DialogTest::TearDown();
    }
    LOGFONTA lf{};
    CHOOSEFONTA cf{};
};

TEST_F(FontDialogs, TheFamiliesAreTheInstalledTrueTypeFaces)
{
    std::vector<std::string> families = platform::TrueTypeFamilies();
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Serif"), families.end());
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(),
                               [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }));
}

TEST_F(FontDialogs, StartsFromTheLogFontAndReturnsTheChoice)
{
    std::string family, style, size;
    auto press = [](int vk) { return std::function<void()>([vk] { platform::KeyPress(vk); }); };
    for (auto step : std::vector<std::function<void()>>{
             [&] { family = SelectedText(platform::kFontFamilies), style = SelectedText(platform::kFontStyles),
                   size = SelectedText(platform::kFontSizes); },
             press(VK_TAB), press(VK_UP), press(VK_TAB), press(VK_DOWN),
             [] { platform::ClickControl(platform::kFontDialogTemplate, IDOK); }})
        platform::QueueInputStep(step);
    // The steps run inside this call, so the locals they capture by reference are still alive, and
    // the first one sees the untouched start selection.
    ASSERT_TRUE(ChooseFontA(&cf));
    EXPECT_EQ(family, "DejaVu Serif");
    EXPECT_EQ(style, "Bold");
    EXPECT_EQ(size, "12");
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfItalic, 1);
    // 14 points at 96 pixels per inch are 14 * 96 / 72 = 18.67, rounded to 19; the minus sign
    // marks a character height.
    EXPECT_EQ(lf.lfHeight, -19);  // 14 points
    // The size is given in tenths of a point.
    EXPECT_EQ(cf.iPointSize, 140);
}

TEST_F(FontDialogs, CancelQueuedAndUnansweredDialogs)
{
    platform::QueueInputStep([] { platform::KeyPress(VK_ESCAPE); });
    EXPECT_FALSE(ChooseFontA(&cf));
    EXPECT_STREQ(lf.lfFaceName, "dejavu serif");  // unchanged on Cancel
    LOGFONTA answer{};
    std::strcpy(answer.lfFaceName, "DejaVu Sans");
    // With no input step queued, this stored answer is what lets the next call succeed. It serves
    // one call, so the one after it goes unanswered.
    platform::QueueFontAnswer(answer);
    EXPECT_TRUE(ChooseFontA(&cf));
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
    EXPECT_FALSE(ChooseFontA(&cf));  // nobody can answer
    EXPECT_EQ(platform::UnansweredFontDialogs(), 1);
}

} // namespace
