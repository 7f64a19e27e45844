// The Options, Copy Object and Settings dialogs, driven through the message
// queue by input scripts.
#include <cmath>

#include "ShellFixture.h"
#include "ZandRay/Trace.h"
#include "model/RecordOps.h"

namespace {

using edittest::ShellTest;

// Replaces the text of a field of dialog d with text.
std::string Retype(int d, int field, const std::string& text)
{
    // The click gives the field the focus, HOME and then END with SHIFT held select its whole
    // line, and the typed text replaces the selection. TAB then leaves the field, so the next
    // script line starts with the entry completed.
    return "control " + std::to_string(d) + " " + std::to_string(field) +
           "\nkey HOME\nkeydown SHIFT\nkey END\nkeyup SHIFT\ntype " + text + "\nkey TAB\n";
}

TEST_F(ShellTest, OptionsUnitOkAndCancel)
{
    model::ProgramOptions& o = model::programOptions;
    o.units = 1;
    edit::modelSettings.unitFactor = 10;
    // The script is queued before the call because OptionsDialog returns only once the dialog is
    // closed. Without a closing click at its end the dialog would stay open.
    RunScript("control 216 2013\ncontrol 216 104\n");
    EXPECT_EQ(edit::OptionsDialog(edit::shell.applicationWindow, nullptr), 1);
    EXPECT_EQ(o.units, 1);
    EXPECT_DOUBLE_EQ(edit::modelSettings.unitFactor, 10);
    // The flag reads the other way round from a usual dirty flag: 1 while nothing has changed, 0
    // once something has.
    EXPECT_EQ(edit::shell.unchanged, 1);

    // The same unit button as before, now left through 100 instead of 104, takes effect: units
    // goes from 1 to 2 and the factor from 10 to 25.4. The return value is 1 in both runs, so it
    // does not tell them apart.
    RunScript("control 216 2013\ncontrol 216 2001\ncontrol 216 2009\ncontrol 216 100\n");
    EXPECT_EQ(edit::OptionsDialog(edit::shell.applicationWindow, nullptr), 1);
    EXPECT_EQ(o.units, 2);
    EXPECT_DOUBLE_EQ(edit::modelSettings.unitFactor, 25.4);
    EXPECT_EQ(edit::modelSettings.axisFreeze, 2);
    EXPECT_EQ(o.objectNames, 0);
    EXPECT_EQ(edit::shell.unchanged, 0);
    EXPECT_TRUE(platform::InputScriptFailures().empty());
}

TEST_F(ShellTest, OptionsGridBelowMinimumLengthShowsTheMinimum)
{
    model::ProgramOptions& o = model::programOptions;
    o.gridActive = 1;
    // Zero and a negative entry both have to end at the renderer's minimum distance. The
    // screenshot is taken after TAB has left both fields and before the dialog closes.
    RunScript(Retype(216, 2007, "0") + Retype(216, 2008, "-3") + "screenshot " + (dir / "options.png") +
              "\ncontrol 216 100\n");
    EXPECT_EQ(edit::OptionsDialog(edit::shell.applicationWindow, nullptr), 1);
    EXPECT_DOUBLE_EQ(o.gridMove, ray::gRender.minimumDistance);
    EXPECT_DOUBLE_EQ(o.gridRot, ray::gRender.minimumDistance);
    EXPECT_TRUE(platform::InputScriptFailures().empty());
}

TEST_F(ShellTest, OptionsLoadThenCancelStillApplies)
{
    model::ProgramOptions& o = model::programOptions;
    o.units = 5;
    model::SaveOptions("Quinx", model::kQuinxModelTable);
    model::LoadOptions("Quinx", model::kQuinxModelTable);  // writes the keys
    // Differs from the saved 5, so finding 5 after the dialog proves that button 133 read the
    // stored options and that leaving through 104 did not put the 0 back.
    o.units = 0;
    RunScript("control 216 133\ncontrol 216 104\n");
    EXPECT_EQ(edit::OptionsDialog(edit::shell.applicationWindow, nullptr), 1);
    EXPECT_EQ(o.units, 5);
    EXPECT_DOUBLE_EQ(edit::modelSettings.unitFactor, 1000);
}

TEST_F(ShellTest, CopyObjectProposalsAndRadians)
{
    model::SelectTree(static_cast<model::ObjectNode*>(edit::shell.world->objects.first.get()), 1);
    model::Vec3 move{}, rotation{};
    int32_t copies = 0;
    RunScript("control 223 100\n");
    ASSERT_EQ(edit::CopyObjectDialog(edit::shell.applicationWindow, &move, &rotation, &copies), 1);
    EXPECT_NEAR(move.x, 1000, 1e-3);  // the floor's width
    EXPECT_EQ(copies, 1);

    RunScript(Retype(223, 1905, "90") + Retype(223, 1900, "25") + Retype(223, 1909, "3") + "control 223 100\n");
    ASSERT_EQ(edit::CopyObjectDialog(edit::shell.applicationWindow, &move, &rotation, &copies), 1);
    // The field takes degrees and the result is in radians: 90 becomes pi / 2, about 1.5707964.
    EXPECT_FLOAT_EQ(rotation.z, 1.5707964f);
    EXPECT_FLOAT_EQ(move.x, 25);
    EXPECT_EQ(copies, 3);

    // Delete clears the move fields; Cancel keeps the values of the last OK.
    RunScript("control 223 1910\ncontrol 223 104\n");
    EXPECT_EQ(edit::CopyObjectDialog(edit::shell.applicationWindow, &move, &rotation, &copies), 0);
    RunScript("control 223 1910\ncontrol 223 100\n");
    ASSERT_EQ(edit::CopyObjectDialog(edit::shell.applicationWindow, &move, &rotation, &copies), 1);
    EXPECT_FLOAT_EQ(move.x, 0);
    // Button 1910 takes move.x from 25 to 0, while the rotation entered two runs earlier is still
    // there.
    EXPECT_FLOAT_EQ(rotation.z, 1.5707964f);
    EXPECT_TRUE(platform::InputScriptFailures().empty());
}

TEST_F(ShellTest, SettingsThatChangeTheWorldMarkItChanged)
{
    model::GlobalNode* w = edit::shell.world;
    // The same picture entry is made twice, first left through 104 and then through 100. The first
    // run must leave both the picture name and the flag alone, or the second would prove nothing.
    RunScript("control 215 1506\n" + Retype(215, 1511, "sky.jpg") + "control 215 104\n");
    edit::SettingsDialog(edit::shell.applicationWindow, w);
    EXPECT_STREQ(w->backgroundPicture, "");
    EXPECT_EQ(edit::shell.unchanged, 1);

    RunScript("control 215 1506\n" + Retype(215, 1511, "sky.jpg") + "control 215 6006\n" +
              Retype(215, 1524, "viewer") + "control 215 100\n");
    edit::SettingsDialog(edit::shell.applicationWindow, w);
    EXPECT_STREQ(w->backgroundPicture, "sky.jpg");
    EXPECT_EQ(w->backgroundKind, 1);
    EXPECT_EQ(edit::shell.unchanged, 0);
    // These two belong to the program options, not to the world, yet the same OK stores them.
    EXPECT_EQ(model::programOptions.copyTexture, 2);
    EXPECT_STREQ(model::programOptions.vrmlBrowser, "viewer");

    // OK with nothing changed leaves the flag.
    edit::shell.unchanged = 1;
    // The run before left the flag at 0, so it had to be raised by hand; that it stays 1 shows
    // that the flag follows actual differences and not the OK itself.
    RunScript("control 215 100\n");
    edit::SettingsDialog(edit::shell.applicationWindow, w);
    EXPECT_EQ(edit::shell.unchanged, 1);
    EXPECT_TRUE(platform::InputScriptFailures().empty());
}

} // namespace
