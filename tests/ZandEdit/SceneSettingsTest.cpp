// The fog and super sampling dialogs and the colour panel driven through the
// real queue; the colour requester wrapper with OK and Cancel.
#include <array>
#include <cmath>

#include "TypesFixture.h"
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/ColorPanel.h"
#include "ZandEdit/NewLights.h"
#include "ZandEdit/SceneSettings.h"

namespace {

using namespace typestest;

// Drives the fog and super sampling dialogs with typed text, sliders and buttons. The input is
// queued first; the call that opens the dialog then works it off and returns once OK, Return or
// Escape has closed it. Controls can be looked at only while the dialog is open, so those checks
// are queued as steps between the inputs, while the stored values are compared after the return.
// The fog panel remembers its colour model from one opening to the next, which is why the settings
// are reset before each test.
constexpr int kFog = 212, kLimits = 213;

uint32_t BoxColour()
{
    // The box keeps its colour in a word of its window, so it can be read without looking at
    // pixels.
    return static_cast<uint32_t>(win::GetWindowLongA(Item(kFog, 182), diag::WordOffset(diag::kWordKind)));
}
std::string Label(int id)
{
    win::HWND label = Item(kFog, id);
    auto* text = reinterpret_cast<const char*>(win::GetWindowLongA(label, diag::WordOffset(diag::kWordSecond)));
    std::string s = text ? text : "";
    // Trailing blanks are cut off. For a text of blanks alone the search gives npos, and npos + 1
    // wraps to 0, which leaves an empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}
int SliderPosition(int dialog, int id)
{
    return win::GetScrollPos(Item(dialog, id), win::SB_CTL);
}

class SettingsTest : public TypesTest {
protected:
    void SetUp() override
    {
        TypesTest::SetUp();
        edit::ResetSceneSettings();
    }
    // The fog panel's labels and fields at this point of the session.
    static void ExpectPanel(std::array<const char*, 3> labels, std::array<const char*, 3> fields)
    {
        // The arrays are captured by value because the step runs after this function has returned.
        Step([=] {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(Label(658 + i), labels[i]);
                EXPECT_EQ(ControlText(kFog, 109 + i), fields[i]);
            }
        });
    }
};

TEST_F(SettingsTest, FogDialogEditsColourInEachModelAndTheDistance)
{
    model::Nebular* fog = edit::NewNebular();
    // The first number is the colour model, followed by red, green and blue, so the fields show
    // 255, 0, 255.
    fog->fogColour = {1, 1, 0, 1};
    fog->fogDistance = -400;
    ExpectPanel({"red", "green", "blue"}, {"255", "0", "255"});
    Step([] {
        EXPECT_EQ(ControlText(kFog, 1300), " 400.00");
        EXPECT_EQ(BoxColour(), 0xff00ffu);
        // Showing -400 as 400.00 does not count as a change by the user.
        EXPECT_EQ(edit::shell.unchanged, 1);
    });
    // Distance: a negative value is kept as its absolute value; text that
    // does not read as a number keeps the distance.
    TypeInto(kFog, 1300, "-250");
    Step([] { EXPECT_EQ(ControlText(kFog, 1300), " 250.00"); });
    TypeInto(kFog, 1300, "nan");
    Step([] { EXPECT_EQ(ControlText(kFog, 1300), " 250.00"); });
    // A field moves its slider, a slider its field; the box follows.
    TypeInto(kFog, 110, "51");
    Step([] {
        EXPECT_EQ(ControlText(kFog, 110), "51");
        // 51 is 0x33, the green part of the box colour.
        EXPECT_EQ(BoxColour(), 0xff33ffu);
        EXPECT_EQ(edit::shell.unchanged, 0);
    });
    Script("control 212 131\n");  // CYM
    // Each field is 255 minus its counterpart: cyan 255 - 255 = 0, yellow 255 - 255 = 0, magenta
    // 255 - 51 = 204.
    ExpectPanel({"cyan", "yellow", "magenta"}, {"0", "0", "204"});
    Step([] { EXPECT_EQ(BoxColour(), 0xff33ffu); });
    Script("control 212 132\n");  // HSV: (5/6, 0.8, 1)
    // The fields cut off fractions: the hue 5/6 of 255 is 212.5 and shows as 212; the saturation
    // 0.8 gives 204.
    ExpectPanel({"Farbkreis", "Saturation", "Helligk."}, {"212", "204", "255"});
    ScrollBar(kFog, 108, win::SB_PAGEUP);  // value 255 - 16
    Step([] {
        EXPECT_EQ(ControlText(kFog, 111), "239");
        EXPECT_EQ(SliderPosition(kFog, 108), 239 * diag::kScrollThumbRange / 255);
    });
    TypeInto(kFog, 110, "0", false);  // typed, then OK at once
    Script("control 212 100\n");
    ASSERT_EQ(edit::FogDialog(owner, fog), 1);
    EXPECT_FLOAT_EQ(fog->fogDistance, 250);
    const float v = 239.0f / 255;
    EXPECT_NEAR(fog->fogColour.red, v, 1e-6);  // saturation 0: a grey of the value
    EXPECT_NEAR(fog->fogColour.green, v, 1e-6);
    EXPECT_NEAR(fog->fogColour.blue, v, 1e-6);
    EXPECT_EQ(edit::FogColorModel(), edit::kModelHSV);

    // The model stays for the next time; Escape ends the dialog as OK does.
    edit::shell.unchanged = 1;
    Step([] {
        EXPECT_EQ(Label(658), "Farbkreis");
        EXPECT_EQ(win::SendMessageA(Item(kFog, 132), win::BM_GETCHECK, 0, 0), win::BST_CHECKED);
        EXPECT_EQ(ControlText(kFog, 110), "0");
    });
    Script("key ESCAPE\n");
    ASSERT_EQ(edit::FogDialog(owner, fog), 1);
    EXPECT_NEAR(fog->fogColour.red, v, 1e-6);
    // The flag was set to 1 before this opening and must survive it, since nothing was edited.
    EXPECT_EQ(edit::shell.unchanged, 1);
}

TEST_F(SettingsTest, SuperSamplingShowsPercentAndStoresFractions)
{
    model::SuperSampling* s = edit::NewSuperSampling();
    s->redLimit = 0.257f;
    s->greenLimit = 0.29f;
    s->blueLimit = 0.5f;
    Step([] {
        // 25.7 percent is cut to 25, not rounded up. 0.29 must still show as 29, although the
        // nearest float lies just below it.
        EXPECT_EQ(ControlText(kLimits, 109), "25");
        EXPECT_EQ(ControlText(kLimits, 110), "29");
        EXPECT_EQ(ControlText(kLimits, 111), "50");
        EXPECT_EQ(SliderPosition(kLimits, 106), 25 * diag::kScrollThumbRange / 100);
    });
    Script("control 213 100\n");
    // This helper opens the dialog itself, so the input that closes it has to be queued before
    // each call.
    auto expect = [&](float r, float g, float b, int32_t unchanged) {
        ASSERT_EQ(edit::SuperSampleDialog(owner, s), 1);
        EXPECT_FLOAT_EQ(s->redLimit, r);
        EXPECT_FLOAT_EQ(s->greenLimit, g);
        EXPECT_FLOAT_EQ(s->blueLimit, b);
        EXPECT_EQ(edit::shell.unchanged, unchanged);
    };
    // OK stores what the fields show: 0.257 becomes 0.25, and that counts as a change, so the flag
    // drops to 0.
    expect(0.25f, 0.29f, 0.5f, 0);

    edit::shell.unchanged = 1;
    TypeInto(kLimits, 110, "80");
    Step([] { EXPECT_EQ(SliderPosition(kLimits, 107), 80 * diag::kScrollThumbRange / 100); });
    ScrollBar(kLimits, 108, win::SB_PAGEDOWN);
    ScrollBar(kLimits, 108, win::SB_LINEDOWN);
    // From 50, a page of 16 and a line of 1 lead to 67.
    Step([] { EXPECT_EQ(ControlText(kLimits, 111), "67"); });
    TypeInto(kLimits, 109, "250");  // beyond the range: 100
    Step([] { EXPECT_EQ(ControlText(kLimits, 109), "100"); });
    // The field is left unfinished here, so Return has to take over the text that still stands in
    // it.
    TypeInto(kLimits, 109, "7", false);
    Script("key RETURN\n");
    expect(0.07f, 0.8f, 0.67f, 0);

    // Opened and closed untouched: the limits and the flag stay.
    edit::shell.unchanged = 1;
    Script("key ESCAPE\n");
    expect(0.07f, 0.8f, 0.67f, 1);
}

TEST_F(SettingsTest, SelectColorStoresOnOkOnly)
{
    model::ColorRecord c{1, 0.5f, 0.5f, 0.5f};
    platform::QueueColorAnswer(win::RGB(255, 0, 51));
    EXPECT_EQ(edit::SelectColor(owner, &c, 0), 1);
    EXPECT_FLOAT_EQ(c.red, 1);
    // 51 / 255 is 0.2. Only the three colour parts are replaced; the colour model stays 1.
    EXPECT_FLOAT_EQ(c.green, 0);
    EXPECT_FLOAT_EQ(c.blue, 0.2f);
    EXPECT_EQ(c.colorModel, 1);
    platform::QueueColorAnswer(std::nullopt);
    EXPECT_EQ(edit::SelectColor(owner, &c, 0), 0);
    EXPECT_FLOAT_EQ(c.red, 1);
    EXPECT_FLOAT_EQ(c.blue, 0.2f);
}

TEST_F(SettingsTest, DialogsThatCannotOpenChangeNothing)
{
    platform::ClearResourceModules();  // no templates: no dialog opens
    model::Nebular* fog = edit::NewNebular();
    model::SuperSampling* s = edit::NewSuperSampling();
    // Each of the two dialogs reports its failure in a box, so two answers are needed.
    platform::QueueMessageBoxAnswer(win::IDOK);
    platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::FogDialog(owner, fog), 0);
    EXPECT_EQ(edit::SuperSampleDialog(owner, s), 0);
    EXPECT_EQ(fog->fogDistance, 10000);
    EXPECT_FLOAT_EQ(s->redLimit, 0.2f);
    EXPECT_EQ(platform::MessageBoxesShown().size(), 2u);
    EXPECT_EQ(edit::shell.unchanged, 1);
}

} // namespace
