// The file requesters over the queued answers of the file dialogs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DiagFixture.h"
#include "ZandDiag/Requesters.h"
#include "platform/ColorDialog.h"
#include "platform/FontDialog.h"
#include "platform/kernel/CommonDialogs.h"

namespace {

using diagtest::DiagTest;

class RequesterTest : public DiagTest {
protected:
    void SetUp() override
    {
        DiagTest::SetUp();
        // The queued answers and the record of shown dialogs are not part of the fixture object,
        // so they are cleared before and after each test to keep tests from seeing each other's
        // dialogs.
        kernel::ResetFileDialogs();
    }
    void TearDown() override
    {
        kernel::ResetFileDialogs();
        DiagTest::TearDown();
    }
};

TEST_F(RequesterTest, LoadAndSaveOpenTheirDialogsAndSplitTheChoice)
{
    diag::DisplayInfo* app = diag::HDisplay(0, 0, nullptr);
    ASSERT_NE(app, nullptr);
    // Both buffers have full path size because the requester writes the user's choice back into
    // them.
    char directory[model::kPathMax] = "/tmp/scenes";
    char name[model::kPathMax] = "old.zwd";
    kernel::QueueFileDialogAnswer("/tmp/other/new.zwd");
    const char* path = diag::LoadRequester(app, "Load Scene", directory, name, 1);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "/tmp/other/new.zwd");
    EXPECT_STREQ(name, "new.zwd");
    // Tests for a beginning and not for equality: rfind from position 0 gives 0 if the text starts
    // with the path, which leaves room for a separator at the end.
    EXPECT_EQ(std::string(directory).rfind("/tmp/other", 0), 0u) << directory;

    // A null answer stands for a cancelled dialog. The name is set to a new text first, so that an
    // unwanted write would show.
    kernel::QueueFileDialogAnswer(nullptr);
    std::strcpy(name, "keep.zwd");
    EXPECT_EQ(diag::SaveRequester(app, "Save Scene", directory, name, 1), nullptr);
    EXPECT_STREQ(name, "keep.zwd");

    // The cancelled dialog is recorded too, so there are two entries in the order of the calls.
    const auto& shown = kernel::FileDialogsShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0].save);
    EXPECT_EQ(shown[0].title, "Load Scene");
    // The record holds the name offered on opening, although the buffer was overwritten with
    // "new.zwd" afterwards.
    EXPECT_EQ(shown[0].fileTitle, "old.zwd");
    EXPECT_TRUE(shown[1].save);
    EXPECT_EQ(shown[1].title, "Save Scene");
    diag::CloseHDisplay(app);
}

} // namespace

namespace {

class ChooserTest : public RequesterTest {
protected:
    void SetUp() override
    {
        RequesterTest::SetUp();
        platform::ResetColorDialogs();
        platform::ResetFontDialogs();
        // The custom colours and the last font choice outlive a single request, so the tests below
        // need them back at their start values.
        diag::ResetColorRequester();
        diag::ResetFontRequester();
    }
    void TearDown() override
    {
        platform::ResetColorDialogs();
        platform::ResetFontDialogs();
        diag::ResetFontRequester();
        RequesterTest::TearDown();
    }
};

TEST_F(ChooserTest, ColourComponentsAreClampedAndTheChoiceFillsTheRing)
{
    // Components are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, 0.999 gives
    // 254, and 0.004 gives 1.02 and so 1.
    EXPECT_EQ(diag::RequesterColor(1, 0.5, 0), win::RGB(255, 127, 0));
    EXPECT_EQ(diag::RequesterColor(1.01, -0.01, 1e30), win::RGB(255, 0, 255));
    // A NaN fails ordinary range comparisons, so it needs its own outcome, which is 0.
    EXPECT_EQ(diag::RequesterColor(std::nan(""), 0.999, 0.004), win::RGB(0, 254, 1));

    double r = 1, g = 0.5, b = 0;
    platform::QueueColorAnswer(win::RGB(0, 0, 255));
    ASSERT_NE(diag::ColorRequester(nullptr, "Colour", &r, &g, &b), 0);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(b, 1.0);
    // A confirmed colour is also stored in the custom colours, here in slot 0, which moves the
    // next slot to 1.
    EXPECT_EQ(diag::CustomColors()[0], win::RGB(0, 0, 255));

    // A cancel changes nothing.
    platform::QueueColorAnswer(std::nullopt);
    EXPECT_EQ(diag::ColorRequester(nullptr, "Colour", &r, &g, &b), 0);
    EXPECT_EQ(b, 1.0);
    EXPECT_EQ(diag::CustomColorNext(), 1);

    // Sixteen more confirmations come round to slot 0 again.
    for (int i = 1; i <= 16; ++i) {
        platform::QueueColorAnswer(win::RGB(i, 0, 0));
        ASSERT_NE(diag::ColorRequester(nullptr, "Colour", &r, &g, &b), 0);
    }
    EXPECT_EQ(diag::CustomColors()[0], win::RGB(16, 0, 0));
    EXPECT_EQ(diag::CustomColors()[1], win::RGB(1, 0, 0));
    EXPECT_EQ(diag::CustomColorNext(), 1);
    // Each queued answer must have been used by a dialog, the cancelled one included.
    EXPECT_EQ(platform::UnansweredColorDialogs(), 0);
}

TEST_F(ChooserTest, FontRequesterExtractsTheChosenFontAndKeepsTheChoice)
{
    diag::DisplayInfo* app = diag::HDisplay(0, 0, nullptr);
    ASSERT_NE(app, nullptr);
    platform::QueueFontAnswer(std::nullopt);
    // A cancel before any choice gives no set and leaves the starting choice, Arial at height 100.
    EXPECT_EQ(diag::FontRequester(app), nullptr);
    EXPECT_EQ(diag::FontChoiceNow().lfHeight, 100);
    EXPECT_STREQ(diag::FontChoiceNow().lfFaceName, "Arial");

    win::LOGFONTA lf{};
    lf.lfHeight = 60;
    std::strcpy(lf.lfFaceName, "DejaVu Serif");
    platform::QueueFontAnswer(lf);
    diag::FontOutlineSet* set = diag::FontRequester(app);
    ASSERT_NE(set, nullptr);
    // The height of the set follows the chosen font and not the starting height of 100.
    EXPECT_EQ(set->fontHeight, 60);
    const diag::FontOutline& o = set->glyphs['o' - 32];
    // The outer edge and the hole of the 'o'. Its top must lie between 20 and 60, inside a font of
    // height 60.
    EXPECT_EQ(o.contourCount, 2);
    float top = 0;
    for (int32_t i = 0; i < o.pointCount; ++i)
        top = std::max(top, o.points[2 * i + 1]);
    EXPECT_GT(top, 20);
    EXPECT_LT(top, 60);
    // The set is the caller's to free; the remembered choice does not depend on it and is checked
    // below.
    EXPECT_EQ(diag::FreeFontOutlineSet(set), 1);

    // The next request starts from the last choice, which a cancel keeps.
    platform::QueueFontAnswer(std::nullopt);
    EXPECT_EQ(diag::FontRequester(app), nullptr);
    EXPECT_EQ(diag::FontChoiceNow().lfHeight, 60);
    EXPECT_STREQ(diag::FontChoiceNow().lfFaceName, "DejaVu Serif");
    EXPECT_EQ(platform::UnansweredFontDialogs(), 0);
    diag::CloseHDisplay(app);
}

} // namespace
