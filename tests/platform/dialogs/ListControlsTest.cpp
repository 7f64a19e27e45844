// List boxes, combo boxes and scroll bars in the dialog with every control class.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "DialogFixture.h"
#include "platform/Gdi.h"
#include "platform/Surface.h"

using namespace win;
using namespace dialogtest;

namespace {

// Tests list boxes, combo boxes and scroll bars by real input and by messages, and compares what
// they draw. AllControls opens template 200 before each test; input goes through Key, Type and
// platform::Click, and Pump delivers it before results are read. Notifications and scroll requests
// collect in Rec(), where Count tallies one pair of id and code. The drawing tests read pixels
// after RunUntilIdle, so that pending painting is done. The last test uses the plain fixture and
// compares the whole dialog with a stored picture.
int Count(int id, int code)
{
    return static_cast<int>(std::count(Rec().commands.begin(), Rec().commands.end(), Command{id, code}));
}

// Opens the dialog with every control class. ItemPoint also serves a combo box's dropped list,
// which answers the same list messages.
class AllControls : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_NE(Open(200), nullptr);
    }
    // Screen point inside item `index` of a list box.
    POINT ItemPoint(HWND list, int index)
    {
        RECT r;
        GetWindowRect(list, &r);
        int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
        int inset = 1;  // the WS_BORDER frame
        // The middle of the row, counted from the first visible item. With rows 16 high and
        // nothing scrolled, item 1 lies at 1 + 16 + 8 = 25 pixels below the list's top.
        return {r.left + 10, r.top + inset + (index - top) * h + h / 2};
    }
};

TEST_F(AllControls, TabOrderCoversEveryClass)
{
    std::vector<int> order{FocusId()};
    for (int i = 0; i < 8; ++i) {
        Key(VK_TAB);
        order.push_back(FocusId());
    }
    // The first entry is the initial focus. The ninth is 101 again, so eight presses make one full
    // round, with the radio buttons as one stop.
    EXPECT_EQ(order, (std::vector<int>{101, 102, 103, 106, 107, 108, 1, 2, 101}));
}

TEST_F(AllControls, ListBoxSelectsAndNotifies)
{
    HWND list = GetDlgItem(dialog, 106);
    for (const char* t : {"Kugel", "Wuerfel", "Kegel"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // -1 searches from the first item. The match is by prefix and ignores case, so "ke" passes
    // over "Kugel" and finds "Kegel" at 2.
    EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ke")), 2);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("x")), LB_ERR);
    EXPECT_EQ(Count(106, LBN_SELCHANGE), 0);  // messages from the program give no notification

    POINT p = ItemPoint(list, 1);
    platform::Click(p.x, p.y);
    Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(FocusId(), 106);
    EXPECT_EQ(Count(106, LBN_SELCHANGE), 1);
    platform::Click(p.x, p.y);  // the second click of a double click
    Pump();
    EXPECT_EQ(Count(106, LBN_DBLCLK), 1);
    Key(VK_DOWN);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    Key(VK_DOWN);  // at the end: nothing changes, nothing is told
    // The first click and the first Down make two changes; neither the second click nor the Down
    // at the end adds one.
    EXPECT_EQ(Count(106, LBN_SELCHANGE), 2);
    Type("w");
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);

    char text[16];
    // The result is the text's length without the terminator.
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 7);
    EXPECT_STREQ(text, "Wuerfel");
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(AllControls, ListBoxScrollsToTheSelection)
{
    HWND list = GetDlgItem(dialog, 106);
    for (int i = 0; i < 30; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Item " + std::to_string(i)).c_str()));
    SetFocus(list);
    Key(VK_END);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 29);
    int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    // A top index above 0 shows that the list scrolled, and the bar's position has to agree with
    // it.
    EXPECT_GT(top, 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), top);
    // A click on the bar's upper arrow scrolls one line.
    RECT r;
    GetWindowRect(list, &r);
    // Four pixels in from the top right corner lies past the border and on the arrow.
    platform::Click(r.right - 4, r.top + 4);
    Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), top - 1);
    Key(VK_HOME);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(AllControls, APartlyVisibleLastItemStaysInItsRow)
{
    HWND list = GetDlgItem(dialog, 106);
    for (int i = 0; i < 12; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Item " + std::to_string(i)).c_str()));
    int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    RECT c, w;
    GetClientRect(list, &c);
    GetWindowRect(list, &w);
    // If the rows filled the client area exactly, there would be no cut-off row and the comparison
    // would prove nothing.
    ASSERT_NE(c.bottom % h, 0) << "the fixture needs a partly visible last row";
    platform::RunUntilIdle();
    platform::Image shortList = platform::ReadWindow(list);
    // The same rows in a list tall enough to show the last one whole.
    SetWindowPos(list, nullptr, 0, 0, w.right - w.left, w.bottom - w.top + 2 * h, SWP_NOMOVE | SWP_NOZORDER);
    platform::RunUntilIdle();
    platform::Image tallList = platform::ReadWindow(list);
    int differing = 0;
    // The picture includes the border, so client row 0 is picture row 1. The bounds come from the
    // short list measured before it grew, which keeps the compared area the same in both pictures.
    for (int y = 1; y <= c.bottom; ++y)  // inside the one-pixel border, left of the bar
        for (int x = 1; x <= c.right; ++x)
            differing += shortList.at(x, y) != tallList.at(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(AllControls, AFocusedListWithoutSelectionFramesItsCaretItem)
{
    HWND list = GetDlgItem(dialog, 106);
    for (const char* t : {"Kugel", "Wuerfel", "Kegel"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    RECT c;
    GetClientRect(list, &c);
    // Tells whether a focus frame is drawn round the given row, by looking for the text colour at
    // three points.
    auto framed = [&](int row) {  // the dotted frame's corner and its top edge
        platform::RunUntilIdle();
        platform::Image shot = platform::ReadWindow(list);
        uint32_t ink = platform::PixelFromColorRef(GetSysColor(COLOR_BTNTEXT));
        int top = 1 + row * h;
        // The frame has ink on every second pixel, so the points must lie an even distance from
        // the corner. For a width of 103, 103 / 2 / 2 * 2 gives 50, and the point is column 51.
        return shot.at(1, top) == ink && shot.at(1 + c.right / 2 / 2 * 2, top) == ink && shot.at(1, top + 2) == ink;
    };
    while (FocusId() != 106)
        Key(VK_TAB);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(framed(0));
    EXPECT_FALSE(framed(1));
    // Leaving the list is enough to remove the frame; the items and the caret stay.
    Key(VK_TAB);  // the frame goes with the focus
    EXPECT_FALSE(framed(0));
    // A selection moves the caret; taking the selection away leaves the frame there.
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    // -1 takes the selection away but leaves the caret on item 2.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetFocus(list);
    EXPECT_TRUE(framed(2));
    EXPECT_FALSE(framed(0));
}

TEST_F(AllControls, AListsBarLooksLikeTheScrollBarControl)
{
    HWND list = GetDlgItem(dialog, 106);
    for (int i = 0; i < 12; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Item " + std::to_string(i)).c_str()));
    // Scrolled to item 3, the thumb stands away from both ends, so the track shows above it.
    SendMessageA(list, LB_SETTOPINDEX, 3, 0);
    RECT lr, cr;
    GetWindowRect(list, &lr);
    GetClientRect(list, &cr);
    POINT o{cr.right, 0};
    ClientToScreen(list, &o);  // the bar's top-left, right of the client area
    // The 1 leaves out the list's right border, so the width is that of the bar alone.
    int width = lr.right - 1 - o.x, height = static_cast<int>(cr.bottom);
    ASSERT_GT(width, 0);
    // A scroll-bar control of the bar's size and state, where nothing covers it.
    RECT free{8, 100, 0, 0};
    MapDialogRect(dialog, &free);
    HWND bar = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, free.left, free.top, width, height,
                               dialog, nullptr, nullptr, nullptr);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // Copies range, page and position from the list's bar, so that both bars have to compute the
    // same thumb.
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    platform::RunUntilIdle();
    // One picture of the screen holds both bars, so they are compared in the same state.
    platform::Image screen = platform::ReadScreen();
    RECT br;
    GetWindowRect(bar, &br);
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += screen.at(o.x + x, o.y + y) != screen.at(br.left + x, br.top + y);
    EXPECT_EQ(differing, 0);
    // The track is lighter than the thumb (the fourth of twelve items is at the top).
    int mid = o.x + width / 2;
    // The arrow is as high as the bar is wide, so two pixels below it is the track; the middle of
    // the bar falls on the thumb.
    uint32_t track = screen.at(mid, o.y + width + 2), thumb = screen.at(mid, o.y + height / 2);
    EXPECT_EQ(thumb, platform::PixelFromColorRef(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(track, platform::PixelFromColorRef(GetSysColor(COLOR_3DLIGHT)));
}

TEST_F(AllControls, ScrollBarReportsEveryRequest)
{
    HWND bar = GetDlgItem(dialog, 108);
    SetScrollRange(bar, SB_CTL, 0, 16384, TRUE);
    SetScrollPos(bar, SB_CTL, 0, TRUE);
    int lo = 0, hi = 0;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(hi, 16384);
    RECT r;
    GetWindowRect(bar, &r);
    int mid = (r.top + r.bottom) / 2;
    platform::Click(r.right - 3, mid);  // right arrow
    Pump();
    // With the position at 0 the thumb is at the left, so a point 30 pixels from the right end is
    // past the arrow and on the track.
    platform::Click(r.right - 30, mid);  // track right of the thumb
    Pump();
    EXPECT_EQ(Rec().scrolls, (std::vector<ScrollRequest>{{SB_LINERIGHT, 0}, {SB_ENDSCROLL, 0}, {SB_PAGERIGHT, 0},
                                                         {SB_ENDSCROLL, 0}}));
    // Because of this the thumb is still at the left end when the drag below starts.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);  // the parent moves the bar, not the bar itself

    // Dragging the thumb to the far end tracks and ends at the maximum.
    Rec().scrolls.clear();
    // The left arrow is as wide as the bar is high; three pixels further is inside the thumb at
    // position 0.
    int thumbX = r.left + (r.bottom - r.top) + 3;
    platform::MouseMove(thumbX, mid);
    platform::MouseDown(platform::MouseButton::Left);
    Pump();
    platform::MouseMove((r.left + r.right) / 2, mid);
    Pump();
    // The pointer leaves the bar here. The drag goes on, and the position stops at 16384.
    platform::MouseMove(r.right + 50, mid);
    Pump();
    platform::MouseUp(platform::MouseButton::Left);
    Pump();
    // Guards the indexed reads below, which would run past the end of a shorter list.
    ASSERT_GE(Rec().scrolls.size(), 4u);
    EXPECT_EQ(Rec().scrolls[0].request, SB_THUMBTRACK);
    // Half way along the bar is near 8192; the bounds leave room for the thumb's size and for
    // where it was grabbed.
    EXPECT_GT(Rec().scrolls[0].pos, 6000);
    EXPECT_LT(Rec().scrolls[0].pos, 10000);
    EXPECT_EQ(Rec().scrolls[1], (ScrollRequest{SB_THUMBTRACK, 16384}));
    EXPECT_EQ(Rec().scrolls[2], (ScrollRequest{SB_THUMBPOSITION, 16384}));
    EXPECT_EQ(Rec().scrolls[3], (ScrollRequest{SB_ENDSCROLL, 0}));

    Rec().scrolls.clear();
    Key(VK_RIGHT);
    Key(VK_HOME);
    Key(VK_NEXT);
    // Each key press reports its request and then SB_ENDSCROLL, like a click. The 0 stays because
    // no thumb position goes with these requests.
    EXPECT_EQ(Rec().scrolls, (std::vector<ScrollRequest>{{SB_LINERIGHT, 0}, {SB_ENDSCROLL, 0}, {SB_TOP, 0},
                                                         {SB_ENDSCROLL, 0}, {SB_PAGERIGHT, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(AllControls, ComboBoxDropsDownAndChooses)
{
    HWND combo = GetDlgItem(dialog, 107);
    for (const char* t : {"Rot", "Gruen", "Blau"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    ClickControl(107);
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(FocusId(), 107);
    RECT r;
    GetWindowRect(combo, &r);
    // The dropped list is found by a point just below the field, since it is no item of the dialog
    // with an id.
    HWND list = WindowFromPoint(POINT{r.left + 5, r.bottom + 5});
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list, dialog);
    POINT p = ItemPoint(list, 2);
    platform::Click(p.x, p.y);
    Pump();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Closing destroys the list window, so its handle must not be used after a choice.
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Count(107, CBN_SELCHANGE), 1);
    EXPECT_EQ(FocusId(), 107);  // the list never takes the focus
    char text[16];
    GetWindowTextA(combo, text, sizeof text);
    EXPECT_STREQ(text, "Blau");

    // Keyboard: arrows step while closed; Alt+Down opens, Return takes, Escape cancels.
    Key(VK_UP);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    Chord(VK_MENU, VK_DOWN);
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Moves from 1 to 0 inside the open list, and Return then keeps that item.
    Key(VK_UP);
    Key(VK_RETURN);  // taken by the open combo, not the dialog's default button
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    Chord(VK_MENU, VK_DOWN);
    // Moves to 1 in the open list; Escape goes back to 0, the item chosen before it opened.
    Key(VK_DOWN);
    Key(VK_ESCAPE);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(Clicks().empty());  // neither Return nor Escape reached the dialog
    // Leaving the field closes an open list.
    Chord(VK_MENU, VK_DOWN);
    Key(VK_TAB);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    // The one Tab press both closes the list and moves on to the next stop.
    EXPECT_EQ(FocusId(), 108);
}

TEST_F(AllControls, AComboDropDownIsAsHighAsItsItemsNeed)
{
    HWND combo = GetDlgItem(dialog, 107);
    RECT field;
    GetWindowRect(combo, &field);
    RECT room{0, 0, 0, 60};  // the template's height of field and list
    MapDialogRect(dialog, &room);
    // Fills the combo with the given number of items, opens it and returns the list's outer height
    // and its row height.
    auto droppedHeight = [&](int items) {
        // Without this the items of the previous call would still count.
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < items; ++i)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Farbe " + std::to_string(i)).c_str()));
        ClickControl(107);
        HWND list = WindowFromPoint(POINT{field.left + 5, field.bottom + 2});
        RECT r{};
        GetWindowRect(list, &r);
        int itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        // The measuring has to come first, as closing ends the list window. Closing it also lets
        // the click of the next call open it again.
        Key(VK_ESCAPE);
        return std::make_pair(static_cast<int>(r.bottom - r.top), itemHeight);
    };
    for (int items : {1, 3}) {
        auto [height, item] = droppedHeight(items);
        // The 2 is the border's top and bottom pixel: with rows 16 high, one item needs 18 and
        // three need 50.
        EXPECT_EQ(height, items * item + 2) << items << " items in whole rows inside the border";
    }
    // Many items: whole rows within the template's room, the rest scrolls.
    auto [height, item] = droppedHeight(30);
    // The template's height includes the closed field, so the field is subtracted to get the
    // list's share.
    EXPECT_LE(height, room.bottom - (field.bottom - field.top));
    EXPECT_EQ((height - 2) % item, 0);
    // Rules out a list that met both limits above by showing just a few rows.
    EXPECT_GT(height, 3 * item);
}

} // namespace

namespace {

// Returns the file's bytes unchanged, since binary mode converts nothing. A file that cannot be
// opened gives an empty string, so a missing reference picture shows as a difference.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(DialogTest, TheDialogWithEveryClassLooksAsExpected)
{
    // A fixed screen size and colour depth, set before the dialog opens, keep the picture
    // comparable between runs.
    platform::SetScreenMode(480, 360, 32);
    Open(200);
    // Moves the dialog to a fixed place; SWP_NOSIZE makes the two zeros for the size meaningless.
    SetWindowPos(dialog, nullptr, 8, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetDlgItemTextA(dialog, 101, "Torus");
    CheckRadioButton(dialog, 103, 105, 103);
    for (const char* t : {"Kugel", "Wuerfel", "Kegel", "Zylinder", "Torus", "Ebene"})
        SendDlgItemMessageA(dialog, 106, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendDlgItemMessageA(dialog, 106, LB_SETCURSEL, 1, 0);
    SendDlgItemMessageA(dialog, 107, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Blau"));
    SendDlgItemMessageA(dialog, 107, CB_SETCURSEL, 0, 0);
    HWND bar = GetDlgItem(dialog, 108);
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    SetScrollPos(bar, SB_CTL, 40, TRUE);
    Pump();
    platform::RunUntilIdle();
    platform::Image shot = platform::ReadWindow(dialog);
    ASSERT_GT(shot.width, 0);
    std::string written = "/tmp/ombrix-dialog-all-" + std::to_string(getpid()) + ".ppm";
    std::string expected = std::string(OMBRIX_TEST_DATA) + "/platform/dialog_all_controls.ppm";
    ASSERT_TRUE(platform::WritePPM(shot, written));
    // With this variable set the reference is replaced before the comparison, which then passes
    // for whatever was drawn. Look at the new picture before keeping it.
    if (std::getenv("OMBRIX_REGENERATE")) {
        ASSERT_TRUE(platform::WritePPM(shot, expected));
    }
    // Comparing inside EXPECT_TRUE keeps the binary contents of both files out of the failure
    // message.
    EXPECT_TRUE(Slurp(written) == Slurp(expected)) << "compare " << written << " with " << expected;
    // Independent fact: the selected list row is drawn in the highlight colour.
    HWND list = GetDlgItem(dialog, 106);
    RECT lr, wr;
    GetWindowRect(list, &lr);
    GetWindowRect(dialog, &wr);
    int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // Row 1 is selected, so the point lies one and a half rows below the border; 22 pixels from
    // the right edge is left of the bar and past the text.
    EXPECT_EQ(shot.at(lr.right - wr.left - 22, lr.top - wr.top + 1 + h + h / 2), platform::PixelFromColorRef(GetSysColor(COLOR_HIGHLIGHT)));
    std::remove(written.c_str());
}

} // namespace
