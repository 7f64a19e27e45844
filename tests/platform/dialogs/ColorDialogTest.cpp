// The colour chooser: swatches, the colour fields, custom colours, and the queue.
#include "DialogFixture.h"
#include "platform/ColorDialog.h"
#include "platform/InputScript.h"
#include "platform/Presenter.h"

using namespace win;
using namespace dialogtest;

namespace {

class ColorDialogs : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        platform::ClearInputSteps();
        platform::ResetColorDialogs();
        for (COLORREF& c : custom) c = RGB(255, 255, 255);
        cc = CHOOSECOLORA{sizeof cc, nullptr, nullptr, RGB(10, 20, 30), custom, CC_RGBINIT | CC_FULLOPEN, 0};
    }
    void TearDown() override
    {
        platform::ClearInputSteps();
        DialogTest::TearDown();
    }
    static HWND Box() { return platform::FindDialogByTemplate(platform::kColorDialogTemplate); }
    static std::function<void()> Press(int vk) { return [vk] { platform::KeyPress(vk); }; }
    COLORREF custom[16];
    CHOOSECOLORA cc{};
};

TEST_F(ColorDialogs, SwatchesFieldsAndCustomColours)
{
    std::string red;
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
    cc.Flags = CC_RGBINIT;
    bool fieldsShown = true, shownAfterDefine = false;
    platform::QueueInputStep([&] { fieldsShown = IsWindowVisible(GetDlgItem(Box(), platform::kColorRed)); });
    platform::QueueInputStep([] { platform::ClickControl(platform::kColorDialogTemplate, platform::kColorDefine); });
    platform::QueueInputStep([&] { shownAfterDefine = IsWindowVisible(GetDlgItem(Box(), platform::kColorRed)); });
    platform::QueueInputStep(Press(VK_ESCAPE));
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_FALSE(fieldsShown);
    EXPECT_TRUE(shownAfterDefine);
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
    EXPECT_EQ(platform::UnansweredColorDialogs(), 0);
}

TEST_F(ColorDialogs, QueuedAnswersAndUnansweredDialogs)
{
    platform::QueueColorAnswer(RGB(1, 2, 3));
    platform::QueueColorAnswer(std::nullopt);
    EXPECT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    EXPECT_FALSE(ChooseColorA(&cc));  // nobody can answer
    EXPECT_EQ(platform::UnansweredColorDialogs(), 1);
}

} // namespace
