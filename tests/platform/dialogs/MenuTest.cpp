// Menu bars from resources and popup menus, by mouse and keyboard.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "DialogFixture.h"
#include "platform/Menus.h"
#include "platform/Presenter.h"

using namespace win;
using namespace dialogtest;

namespace {

class Menus : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        platform::ClearInputSteps();
        ASSERT_NE(Open(200), nullptr);
        ASSERT_NE(GetMenu(dialog), nullptr);
    }
    void TearDown() override
    {
        platform::ClearInputSteps();
        DialogTest::TearDown();
    }
    // A screen point on the menu bar, x pixels from its left end.
    POINT BarPoint(int x)
    {
        POINT o{0, 0};
        ClientToScreen(dialog, &o);
        return {o.x + x, o.y - GetSystemMetrics(SM_CYMENU) / 2};
    }
    static std::function<void()> Press(int vk) { return [vk] { platform::KeyPress(vk); }; }
    static std::vector<Command> MenuCommands()
    {
        std::vector<Command> out;
        for (const Command& c : Rec().commands)
            if (c.id >= 800 && c.id < 900)
                out.push_back(c);
        return out;
    }
};

TEST_F(Menus, AClickOpensThePopupAndAClickOnAnItemChoosesIt)
{
    POINT file = BarPoint(12);
    HWND popup = nullptr;
    bool greyedStaysOpen = false;
    platform::QueueInputStep([&] {
        popup = WindowFromPoint(POINT{file.x, file.y + 20});  // the popup lies below the bar
        // The second item, "&Save", is greyed: a click on it chooses nothing.
        RECT r;
        GetWindowRect(popup, &r);
        platform::Click(r.left + 30, r.top + 2 + 18 + 9);
    });
    platform::QueueInputStep([&] {
        greyedStaysOpen = IsWindow(popup);
        RECT r;
        GetWindowRect(popup, &r);
        platform::MouseMove(r.left + 30, r.top + 2 + 9);
        platform::Click(r.left + 30, r.top + 2 + 9);  // "&Open..."
    });
    platform::Click(file.x, file.y);
    Pump();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup, dialog);
    EXPECT_TRUE(greyedStaysOpen);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(MenuCommands(), (std::vector<Command>{{807, 0}}));  // notification 0: a menu
}

TEST_F(Menus, KeyboardOpensMovesAndChooses)
{
    // Alt+V: the View popup; Return takes its first item.
    platform::QueueInputStep(Press(VK_RETURN));
    Chord(VK_MENU, 'V');
    // Alt+F, Escape twice: closed without a command. Alt alone, Right, Down, Return: View again.
    platform::QueueInputStep(Press(VK_ESCAPE));
    platform::QueueInputStep(Press(VK_ESCAPE));
    Chord(VK_MENU, 'F');
    for (auto step : {Press(VK_RIGHT), Press(VK_DOWN), Press(VK_RETURN)})
        platform::QueueInputStep(step);
    Key(VK_MENU);
    Pump();
    EXPECT_EQ(MenuCommands(), (std::vector<Command>{{840, 0}, {840, 0}}));
    EXPECT_EQ(platform::PendingInputSteps(), 0u);
    // The program checks and greys items by command; the menu shows its states.
    EXPECT_EQ(CheckMenuItem(GetMenu(dialog), 840, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(GetMenu(dialog), 809, MF_ENABLED), MF_GRAYED);
}

// What the screen shows of the menu: a popup below the bar, the File item lit.
struct Look {
    bool popup = false, lit = false;
    bool operator==(const Look&) const = default;
};
void PrintTo(const Look& l, std::ostream* os) { *os << "{popup " << l.popup << ", lit " << l.lit << "}"; }

TEST_F(Menus, EscapeClosesOneLevelAtATimeAndAltAloneOnlySelectsTheBar)
{
    auto look = [this] {
        platform::ComposeScreen();
        POINT below = BarPoint(12);
        below.y += 20;
        HWND under = WindowFromPoint(below);
        POINT item = BarPoint(4);  // inside the File item, left of its text
        return Look{under != dialog && !IsChild(dialog, under),
                    platform::ReadScreen().at(item.x, item.y) == platform::PixelFromColorRef(GetSysColor(COLOR_HIGHLIGHT))};
    };
    std::vector<Look> seen;
    auto record = [&](int key) { return std::function<void()>([&, key] { seen.push_back(look()); platform::KeyPress(key); }); };
    // Alt+F drops File; Escape closes it to the selected bar, the next Escape leaves the bar.
    platform::QueueInputStep(record(VK_ESCAPE));
    platform::QueueInputStep(record(VK_ESCAPE));
    Chord(VK_MENU, 'F');
    seen.push_back(look());
    EXPECT_TRUE(Clicks().empty());
    Key(VK_ESCAPE);  // the third reaches the dialog
    EXPECT_EQ(Clicks(), (std::vector<Command>{{IDCANCEL, BN_CLICKED}}));
    // Alt alone and F10 select the bar without a popup; Alt or F10 again leaves it.
    platform::QueueInputStep(record(VK_MENU));
    Key(VK_MENU);
    platform::QueueInputStep(record(VK_F10));
    Key(VK_F10);
    seen.push_back(look());
    EXPECT_EQ(seen, (std::vector<Look>{{true, true}, {false, true}, {false, false}, {false, true}, {false, true},
                                       {false, false}}));
    EXPECT_EQ(platform::PendingInputSteps(), 0u);
    // Right from an open popup drops the next one with its first item lit: Return takes it.
    platform::QueueInputStep(Press(VK_RIGHT));
    platform::QueueInputStep(Press(VK_RETURN));
    Chord(VK_MENU, 'F');
    EXPECT_EQ(MenuCommands(), (std::vector<Command>{{840, 0}}));
}

TEST_F(Menus, PopupMenusReturnTheChosenCommand)
{
    HMENU file = GetSubMenu(GetMenu(dialog), 0);
    for (auto step : {Press(VK_DOWN), Press(VK_DOWN), Press(VK_DOWN), Press(VK_RIGHT), Press(VK_RETURN)})
        platform::QueueInputStep(step);  // down past the separator to "&Recent", into it, "&One"
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 100, 100, 0, dialog, nullptr), 831);
    platform::QueueInputStep(Press(VK_ESCAPE));
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 100, 100, 0, dialog, nullptr), 0);
    EXPECT_TRUE(MenuCommands().empty());
}

} // namespace

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Menus, AnOpenPopupLooksAsExpected)
{
    platform::SetScreenMode(400, 300, 32);
    SetWindowPos(dialog, nullptr, 4, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CheckMenuItem(GetMenu(dialog), 809, MF_CHECKED);  // greyed and checked: both looks at once
    platform::Image shot;
    platform::QueueInputStep(Press(VK_DOWN));
    platform::QueueInputStep([&] {
        platform::ComposeScreen();
        shot = platform::ReadScreen();
        platform::KeyPress(VK_ESCAPE);
    });
    platform::QueueInputStep(Press(VK_ESCAPE));  // off the bar
    Chord(VK_MENU, 'F');
    ASSERT_GT(shot.width, 0);
    std::string written = "/tmp/ombrix-menu-" + std::to_string(getpid()) + ".ppm";
    std::string expected = std::string(OMBRIX_TEST_DATA) + "/platform/menu_popup.ppm";
    ASSERT_TRUE(platform::WritePPM(shot, written));
    if (std::getenv("OMBRIX_REGENERATE")) {
        ASSERT_TRUE(platform::WritePPM(shot, expected));
    }
    EXPECT_TRUE(Slurp(written) == Slurp(expected)) << "compare " << written << " with " << expected;
    std::remove(written.c_str());
    EXPECT_TRUE(MenuCommands().empty());
}

} // namespace
