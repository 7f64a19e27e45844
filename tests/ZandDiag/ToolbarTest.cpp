// Toolbars and status bars built from a template's toolbar icons and fill
// texts, and the B calls that keep them in step.
#include <cstring>

#include "DialogFixture.h"
#include "platform/CommonControls.h"
#include "platform/Menus.h"

namespace {

using diagtest::DialogTest;
using diagtest::Event;

// The defaults describe a button in the first row; the other fields stay zero.
diag::TbIconGadget Icon(int32_t id, int32_t left, int32_t top = 0, int32_t style = 1)
{
    diag::TbIconGadget g{};
    g.id = id;
    g.left = left;
    g.top = top;
    g.buttonStyle = style;
    return g;
}

TEST(ToolbarLayout, SeparatorsBetweenDistantButtonsAndWrapsBeforeNewRows)
{
    // Worked with a cell of 30. From left 10 to 40 is one cell, so the buttons touch; 40 to 120 is
    // 80 and 10 to 41 is 31, both more than a cell, so a separator goes between. In the two-row
    // case entry 3, the button with command 3, carries the wrap state, and the separator of the
    // new row follows as entry 4.
    const struct {
        std::vector<diag::TbIconGadget> icons;
        std::vector<int> commands;  // 0 for a separator
        std::vector<int> wrapped;   // entries with the wrap state
    } cases[] = {
        {{Icon(1, 10), Icon(2, 40), Icon(3, 120)}, {0, 1, 2, 0, 3}, {}},
        {{Icon(1, 10), Icon(2, 41)}, {0, 1, 0, 2}, {}},
        // a second row starts at the left again
        {{Icon(1, 10), Icon(2, 40), Icon(3, 70), Icon(4, 10, 30), Icon(5, 40, 30)}, {0, 1, 2, 3, 0, 4, 5}, {3}},
        // a step back of one cell is no new row
        {{Icon(1, 40), Icon(2, 10)}, {0, 1, 2}, {}},
    };
    for (const auto& c : cases) {
        // The layout writes imageIndex into the gadgets, so it gets pointers into a copy that can
        // be changed. The copy must not grow once the pointers are taken.
        std::vector<diag::TbIconGadget> icons = c.icons;
        std::vector<diag::TbIconGadget*> order;
        for (auto& g : icons)
            order.push_back(&g);
        // Room for a separator in front of each icon, the largest result these layouts can need.
        std::vector<win::TBBUTTON> out(2 * icons.size());
        const int32_t n = diag::ToolbarLayout(order.data(), static_cast<int32_t>(order.size()), 30, out.data());
        std::vector<int> commands, wrapped;
        for (int32_t i = 0; i < n; ++i) {
            commands.push_back(out[i].idCommand);
            // Command 0 and the separator style have to go together in both directions.
            EXPECT_EQ(out[i].fsStyle == win::TBSTYLE_SEP, out[i].idCommand == 0);
            if (out[i].fsState & win::TBSTATE_WRAP)
                wrapped.push_back(i);
        }
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(wrapped, c.wrapped);
        // Images are numbered by icon; separators do not use up a number.
        for (size_t i = 0; i < icons.size(); ++i)
            EXPECT_EQ(icons[i].imageIndex, static_cast<int32_t>(i));
    }
}

TEST(ToolbarLayout, CellSizeFollowsTheScreensPixelsPerInch)
{
    // After 96 the values come in pairs around each step: 111 is the last with 30 and 112 the
    // first with 40, and so on up to 200 and 201.
    const int dpi[] = {96, 111, 112, 139, 140, 165, 166, 200, 201};
    const int32_t cell[] = {30, 30, 40, 40, 50, 50, 55, 55, 60};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(diag::ToolbarCellFor(dpi[i]), cell[i]) << dpi[i];
}

class ToolbarTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The cell size is kept between dialogs, so it is dropped before a test opens one.
        diag::ResetToolbarCellSize();
    }
};

TEST_F(ToolbarTest, IconsBecomeButtonsWithRadiosTogglesAndDisabledLooks)
{
    diag::DiagInfo* d = Open(640);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->toolbar, nullptr);
    EXPECT_EQ(d->toolbarIconCount, 4);
    EXPECT_EQ(diag::ToolbarCellSize(), 30);
    EXPECT_EQ(d->widestIcon, 2);
    EXPECT_EQ(d->highestIcon, 2);
    EXPECT_EQ(win::GetDlgItem(d->window, 802), nullptr) << "tbicon controls are removed";
    EXPECT_EQ(win::GetParent(d->toolbar), d->window);
    // Client position of the first icon, not its screen position.
    win::RECT bar;
    win::GetWindowRect(d->toolbar, &bar);
    win::POINT corner{bar.left, bar.top};
    win::ScreenToClient(d->window, &corner);
    EXPECT_LT(corner.x, 20);
    EXPECT_LT(corner.y, 20);
    const win::LRESULT entries = win::SendMessageA(d->toolbar, win::TB_BUTTONCOUNT, 0, 0);
    EXPECT_GE(entries, 5);  // one separator in front, one more for the gap

    // The strip: normal looks, then the disabled looks with the background white.
    ASSERT_NE(d->toolbarBitmap, nullptr);
    win::BITMAP bm{};
    ASSERT_NE(win::GetObjectA(d->toolbarBitmap, sizeof bm, &bm), 0);
    // Two looks of four icons at 23 pixels each make 184. The normal look of icon i starts at i *
    // 23, its disabled look at (4 + i) * 23.
    EXPECT_EQ(bm.bmWidth, 2 * 4 * 23);
    EXPECT_EQ(bm.bmHeight, 25);
    win::HDC screen = win::GetDC(nullptr);
    win::HDC memory = win::CreateCompatibleDC(screen);
    win::HGDIOBJ old = win::SelectObject(memory, d->toolbarBitmap);
    EXPECT_EQ(win::GetPixel(memory, 0, 0), win::RGB(255, 0, 0));
    // The source picture is 2 by 2, stretched to 23 by 25. Column 11 comes from trunc(11 * 2 / 23)
    // = 0, so it is the last one of the red half, here in the bottom row.
    EXPECT_EQ(win::GetPixel(memory, 11, 24), win::RGB(255, 0, 0));
    EXPECT_EQ(win::GetPixel(memory, 12, 0), win::RGB(0, 0, 0));  // source column trunc(12 * 2 / 23) = 1
    // In the disabled look, pixels with the colour of the picture's corner turn white. For this
    // icon the corner is red, so the left half becomes white and the black half stays.
    EXPECT_EQ(win::GetPixel(memory, 4 * 23 + 0, 0), win::RGB(255, 255, 255));
    EXPECT_EQ(win::GetPixel(memory, 4 * 23 + 12, 0), win::RGB(0, 0, 0));
    EXPECT_EQ(win::GetPixel(memory, 23 + 12, 12), win::RGB(0, 255, 0));  // icon 701: source row 0, column 1
    EXPECT_EQ(win::GetPixel(memory, 5 * 23 + 12, 12), win::RGB(0, 255, 0)) << "unchanged where it differs from the corner";
    // Row 12 comes from source row trunc(12 * 2 / 25) = 0 and row 13 from trunc(13 * 2 / 25) = 1,
    // so one pixel further down the source pixel has the corner's colour and is white.
    EXPECT_EQ(win::GetPixel(memory, 5 * 23 + 12, 13), win::RGB(255, 255, 255));
    // The strip belongs to the dialog, so it is taken out of the memory DC before that is deleted.
    win::SelectObject(memory, old);
    win::DeleteDC(memory);
    win::ReleaseDC(nullptr, screen);

    // A toolbar radio gives its group's command and checks button and menu item.
    diag::BSetRadio(d, 0x190322);
    EXPECT_TRUE(win::SendMessageA(d->toolbar, win::TB_ISBUTTONCHECKED, 802, 0));
    // A command message with the toolbar's handle in lParam is what a click on a button sends.
    win::PostMessageA(d->window, win::WM_COMMAND, win::MAKEWPARAM(803, 0), reinterpret_cast<win::LPARAM>(d->toolbar));
    std::vector<Event> e = Events(d);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back().command, 0x190323);
    EXPECT_TRUE(win::SendMessageA(d->toolbar, win::TB_ISBUTTONCHECKED, 803, 0));
    win::HMENU menu = win::GetMenu(d->window);
    EXPECT_TRUE(win::GetMenuState(menu, 803, win::MF_BYCOMMAND) & win::MF_CHECKED);
    EXPECT_FALSE(win::GetMenuState(menu, 802, win::MF_BYCOMMAND) & win::MF_CHECKED);

    // A toggle flips; disabling greys the button and gives it its second image.
    win::PostMessageA(d->window, win::WM_COMMAND, win::MAKEWPARAM(811, 0), reinterpret_cast<win::LPARAM>(d->toolbar));
    // Called for its effect: the posted command is handled while the events are collected.
    Events(d);
    EXPECT_EQ(diag::BGetCheck(d, 811), 1);
    EXPECT_TRUE(win::SendMessageA(d->toolbar, win::TB_ISBUTTONCHECKED, 811, 0));
    diag::BDisable(d, 812);
    EXPECT_FALSE(win::SendMessageA(d->toolbar, win::TB_ISBUTTONENABLED, 812, 0));
    // Command 812 is the fourth icon, image 3. Its disabled look lies four images further on, at
    // 7, and enabling goes back to 3.
    EXPECT_EQ(win::SendMessageA(d->toolbar, win::TB_GETBITMAP, 812, 0), 3 + 4);
    diag::BEnable(d, 812);
    EXPECT_TRUE(win::SendMessageA(d->toolbar, win::TB_ISBUTTONENABLED, 812, 0));
    EXPECT_EQ(win::SendMessageA(d->toolbar, win::TB_GETBITMAP, 812, 0), 3);
}

TEST_F(ToolbarTest, ARadioSetByMenuOrProgramLeavesOneToolbarRadioChecked)
{
    diag::DiagInfo* d = Open(640);
    ASSERT_NE(d, nullptr);
    diag::BSetRadio(d, 0x190322);
    // No toolbar button is pressed here, so the dialog itself has to move the toolbar's check from
    // 802 to 803.
    win::PostMessageA(d->window, win::WM_COMMAND, win::MAKEWPARAM(803, 0), 0);  // the menu item
    std::vector<Event> e = Events(d);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back().command, 0x190323);
    EXPECT_TRUE(win::SendMessageA(d->toolbar, win::TB_ISBUTTONCHECKED, 803, 0));
    EXPECT_FALSE(win::SendMessageA(d->toolbar, win::TB_ISBUTTONCHECKED, 802, 0));
    diag::BSetRadio(d, 0x190322);
    EXPECT_TRUE(win::SendMessageA(d->toolbar, win::TB_ISBUTTONCHECKED, 802, 0));
    EXPECT_FALSE(win::SendMessageA(d->toolbar, win::TB_ISBUTTONCHECKED, 803, 0));
    EXPECT_FALSE(win::SendMessageA(d->toolbar, win::TB_ISBUTTONCHECKED, 811, 0)) << "the toggle is no radio";
}

TEST_F(ToolbarTest, FillTextsBecomeStatusBarPartsOrderedByTheirLeft)
{
    diag::DiagInfo* d = Open(640);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->statusBar, nullptr);
    EXPECT_EQ(win::GetDlgItem(d->window, 860), nullptr);
    EXPECT_EQ(win::GetDlgItem(d->window, 861), nullptr);
    int edges[8] = {};
    // Three parts for two texts: part 0 is a narrow one in front, so the texts are in parts 1 and
    // 2.
    ASSERT_EQ(win::SendMessageA(d->statusBar, win::SB_GETPARTS, 8, reinterpret_cast<win::LPARAM>(edges)), 3);
    // 860 (width 9) lies left of 861 (width 4).
    EXPECT_EQ(std::vector<int>(edges, edges + 3), (std::vector<int>{10, 10 + 63, 10 + 63 + 28}));
    diag::BSetFillText(d, 860, "abcde");
    diag::BSetFillText(d, 861, "toolong");
    char text[32] = "";
    win::SendMessageA(d->statusBar, win::SB_GETTEXTA, 1, reinterpret_cast<win::LPARAM>(text));
    // A short text is filled with blanks to its width of 9; a long one is cut, so "toolong" in a
    // width of 4 leaves "tool".
    EXPECT_STREQ(text, "abcde    ");
    win::SendMessageA(d->statusBar, win::SB_GETTEXTA, 2, reinterpret_cast<win::LPARAM>(text));
    EXPECT_STREQ(text, "tool");
    // The free area starts below the status bar: a view there is not covered by it.
    win::RECT bar;
    win::GetWindowRect(d->statusBar, &bar);
    win::POINT bottom{bar.right, bar.bottom};
    win::ScreenToClient(d->window, &bottom);
    EXPECT_EQ(d->controlsBottom, bottom.y);
    diag::CloseDiag(d);  // the buffers have one owner (sanitizer build)
    // The dialog is already closed, so the fixture must not keep hold of it.
    open.clear();
}

} // namespace

namespace {

using diagtest::DialogTest;

TEST_F(DialogTest, TipsAskTheDialogForTheStringOfTheirId)
{
    diag::DiagInfo* d = Open(640);
    ASSERT_NE(d, nullptr);
    // Built by hand and sent, not posted, so the answer is in the structure when the call returns.
    win::NMTTDISPINFOA tip{};
    tip.hdr.code = win::TTN_NEEDTEXT;
    tip.hdr.idFrom = 803;
    win::SendMessageA(d->window, win::WM_NOTIFY, 0, reinterpret_cast<win::LPARAM>(&tip));
    ASSERT_NE(tip.lpszText, nullptr);
    EXPECT_STREQ(tip.lpszText, "Scene editor");
    tip.hdr.idFrom = 812;  // no string: an empty tip
    win::SendMessageA(d->window, win::WM_NOTIFY, 0, reinterpret_cast<win::LPARAM>(&tip));
    // The structure still held the earlier text, so an empty string shows that it was replaced and
    // not just left alone.
    EXPECT_STREQ(tip.lpszText, "");
}

} // namespace
