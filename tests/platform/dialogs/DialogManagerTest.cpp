// The dialog manager: creation from templates, dialog units, the item calls and
// the keyboard interface, through the real queue.
#include <climits>

#include "DialogFixture.h"
#include "platform/Gdi.h"
#include "platform/kernel/Kernel.h"

using namespace win;
using namespace dialogtest;

namespace {

// Exercises dialogs made from templates: creation order, dialog units, the item calls and the
// keyboard handling. A test typically opens template 201 or 202 with Open, sends input through
// Key, Chord and Type, and reads the effect back from the focus, the button states and the shared
// record behind Rec(). KeyTakerProc writes into the same record, so tests that count commands
// clear it before the part they check. ClassesInOrder hands its vector to the captureless callback
// through the LPARAM and returns the class names in the order EnumChildWindows visits the
// children.
std::vector<std::string> ClassesInOrder(HWND dialog)
{
    std::vector<std::string> out;
    EnumChildWindows(
        dialog,
        [](HWND c, LPARAM p) -> BOOL {
            char name[32];
            GetClassNameA(c, name, sizeof name);
            reinterpret_cast<std::vector<std::string>*>(p)->push_back(name);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

TEST_F(DialogTest, ControlsExistInTemplateOrderBeforeInitDialog)
{
    HWND d = Open(201, false);
    ASSERT_NE(d, nullptr);
    // Thirteen is the length of the class list below, so the last control already existed when
    // WM_INITDIALOG arrived.
    EXPECT_EQ(Rec().controlsAtInit, 13);
    EXPECT_FALSE(Rec().visibleAtInit);
    EXPECT_FALSE(IsWindowVisible(d));  // the template has no WS_VISIBLE
    EXPECT_EQ(reinterpret_cast<HWND>(Rec().initFocus), GetDlgItem(d, 101));  // first tab stop
    ShowWindow(d, SW_SHOWNORMAL);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 101));
    EXPECT_EQ(ClassesInOrder(d), (std::vector<std::string>{"Static", "Edit", "Static", "Edit", "Button", "Static",
                                                           "Button", "Button", "Button", "Button", "Button", "Button",
                                                           "Button"}));
    char caption[32];
    GetWindowTextA(d, caption, sizeof caption);
    EXPECT_STREQ(caption, "Basic test");
    // WM_INITDIALOG is the first message of the dialog procedure after the window's own creation.
    auto init = std::find(Rec().messages.begin(), Rec().messages.end(), WM_INITDIALOG);
    ASSERT_NE(init, Rec().messages.end());
    // The find above would also succeed if the message came twice; the count rules that out.
    EXPECT_EQ(std::count(Rec().messages.begin(), Rec().messages.end(), WM_INITDIALOG), 1);

    HWND named = CreateDialogParamA(nullptr, "small", nullptr, RecordingDialogProc, 0);
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(IsWindowVisible(named));  // WS_VISIBLE in the template
}

TEST_F(DialogTest, MissingTemplatesAndUnknownClassesFail)
{
    // Both failures look the same to the caller, a null handle, whether the template is missing or
    // a control's class is unknown.
    EXPECT_EQ(CreateDialogParamA(instance, MAKEINTRESOURCEA(4711), nullptr, RecordingDialogProc, 0), nullptr);
    EXPECT_EQ(CreateDialogParamA(instance, MAKEINTRESOURCEA(203), nullptr, RecordingDialogProc, 0), nullptr);
    // -1 differs from 0, which would mean that WM_INITDIALOG reached a dialog with no controls.
    EXPECT_EQ(Rec().controlsAtInit, -1);  // no WM_INITDIALOG for a dialog that could not be made
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), nullptr);  // nothing half-made is left
}

TEST_F(DialogTest, DialogUnitsFollowTheDialogFont)
{
    // The low word is the horizontal unit and the high word the vertical one. Checking relations
    // instead of exact pixels keeps the test independent of the font's size.
    LONG units = GetDialogBaseUnits();
    EXPECT_GT(LOWORD(units), 3);
    EXPECT_GT(HIWORD(units), LOWORD(units));
    HWND d = Open(201);
    // Position and size are converted on their own, as a template gives them.
    RECT map{50, 6, 100, 14};
    // The last two fields hold a width and a height, not edges. With a vertical unit of 15 and
    // rounding to nearest, 6 maps to 11 and 14 to 26, together 37, while mapping the bottom edge
    // 20 would give 38.
    ASSERT_TRUE(MapDialogRect(d, &map));
    RECT edit;
    GetWindowRect(GetDlgItem(d, 101), &edit);
    POINT origin{0, 0};
    // GetWindowRect answers in screen coordinates but template positions count from the client
    // area, so the client origin is subtracted below.
    ClientToScreen(d, &origin);
    EXPECT_EQ(edit.left - origin.x, map.left);
    EXPECT_EQ(edit.top - origin.y, map.top);
    EXPECT_EQ(edit.right - edit.left, map.right);
    EXPECT_EQ(edit.bottom - edit.top, map.bottom);
    RECT client;
    GetClientRect(d, &client);
    RECT size{0, 0, 200, 120};
    // The template's size describes the client area; caption and frame come on top, so the window
    // rectangle would not match.
    MapDialogRect(d, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
}

TEST_F(DialogTest, ItemTextAndNumbers)
{
    HWND d = Open(201);
    EXPECT_TRUE(SetDlgItemTextA(d, 101, "Farbe"));
    char buf[8];
    EXPECT_EQ(GetDlgItemTextA(d, 101, buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "Farbe");
    // A size of 3 leaves room for two characters and the terminator, and the result does not count
    // the terminator.
    EXPECT_EQ(GetDlgItemTextA(d, 101, buf, 3), 2u);
    EXPECT_STREQ(buf, "Fa");
    // A missing item also empties the buffer, which still held "Fa" from the call before.
    EXPECT_EQ(GetDlgItemTextA(d, 4711, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");

    // The cast wraps -123 to 4294967173; TRUE makes the call read those bits as signed again.
    SetDlgItemInt(d, 101, static_cast<UINT>(-123), TRUE);
    EXPECT_EQ(GetDlgItemTextA(d, 101, buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "-123");
    // This value is above INT_MAX, so the round trip needs both calls to work unsigned.
    SetDlgItemInt(d, 101, 4000000000u, FALSE);
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(d, 101, &ok, FALSE), 4000000000u);
    EXPECT_TRUE(ok);

    // One GetDlgItemInt call with its expected flag and value. The value has 64 bits so that
    // INT_MIN and 4294967295 fit the same field.
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL translated;
        int64_t value;
    };
    // Blanks around a number are accepted, blanks between digits are not, and a refused text gives
    // 0. The limits are tested on both sides: 2147483647 passes as signed and 2147483648 fails,
    // just as 4294967295 and 4294967296 do unsigned.
    const Case cases[] = {
        {" 42 ", TRUE, TRUE, 42},          {"-7", TRUE, TRUE, -7},          {"+5", TRUE, TRUE, 5},
        {"-7", FALSE, FALSE, 0},           {"12a", TRUE, FALSE, 0},         {"", TRUE, FALSE, 0},
        {"-", TRUE, FALSE, 0},             {"2147483647", TRUE, TRUE, INT_MAX},
        {"2147483648", TRUE, FALSE, 0},    {"-2147483648", TRUE, TRUE, INT_MIN},
        {"4294967295", FALSE, TRUE, 4294967295ll}, {"4294967296", FALSE, FALSE, 0}, {"1 2", TRUE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SetDlgItemTextA(d, 101, c.text);
        // Starts as the opposite of the expected flag, so a call that leaves it untouched fails
        // the check.
        ok = !c.translated;
        UINT v = GetDlgItemInt(d, 101, &ok, c.isSigned);
        EXPECT_EQ(ok, c.translated) << c.text;
        EXPECT_EQ(v, static_cast<UINT>(c.value)) << c.text;
    }
    // The flag pointer may be null; the missing item then shows just as 0.
    EXPECT_EQ(GetDlgItemInt(d, 4711, nullptr, TRUE), 0u);
}

TEST_F(DialogTest, CheckAndRadioButtonsByItem)
{
    HWND d = Open(201);
    EXPECT_EQ(IsDlgButtonChecked(d, 102), BST_UNCHECKED);
    CheckDlgButton(d, 102, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, 102), BST_CHECKED);
    CheckDlgButton(d, 102, BST_INDETERMINATE);  // not a three-state box
    EXPECT_EQ(IsDlgButtonChecked(d, 102), BST_CHECKED);
    CheckRadioButton(d, 103, 105, 104);
    EXPECT_EQ(IsDlgButtonChecked(d, 103), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, 104), BST_CHECKED);
    // The call covers the whole range 103 to 105, so 104 goes off without being named.
    CheckRadioButton(d, 103, 105, 105);
    EXPECT_EQ(IsDlgButtonChecked(d, 104), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, 105), BST_CHECKED);
    EXPECT_TRUE(Clicks().empty());  // setting a state is no click
}

TEST_F(DialogTest, TabAndShiftTabFollowTheTabStops)
{
    Open(201);
    ASSERT_EQ(FocusId(), 101);
    std::vector<int> order;
    for (int i = 0; i < 7; ++i) {
        Key(VK_TAB);
        order.push_back(FocusId());
    }
    // Seven presses go once round and end where they began. The radio buttons 103 to 105 share one
    // stop, here 103.
    EXPECT_EQ(order, (std::vector<int>{109, 102, 103, 1, 2, 111, 101}));
    Chord(VK_SHIFT, VK_TAB);
    EXPECT_EQ(FocusId(), 111);
    // The focus is on 111, so the next step back has to pass over 2 and land on 1.
    EnableWindow(GetDlgItem(dialog, 2), FALSE);
    Chord(VK_SHIFT, VK_TAB);
    EXPECT_EQ(FocusId(), 1);  // disabled controls are skipped
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(DialogTest, ArrowsMoveAndCheckWithinTheRadioGroup)
{
    Open(201);
    while (FocusId() != 103)
        Key(VK_TAB);
    Rec().commands.clear();
    Key(VK_DOWN);
    EXPECT_EQ(FocusId(), 104);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 104), BST_CHECKED);
    Key(VK_DOWN);
    Key(VK_DOWN);  // wraps inside the group, never into the OK button
    EXPECT_EQ(FocusId(), 103);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 103), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 104), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 105), BST_UNCHECKED);
    Key(VK_UP);
    EXPECT_EQ(FocusId(), 105);
    // Each arrow press gives one click: Down reaches 104, 105 and 103, Up goes back to 105. The 0
    // is BN_CLICKED.
    EXPECT_EQ(Clicks(), (std::vector<Command>{{104, 0}, {105, 0}, {103, 0}, {105, 0}}));
}

TEST_F(DialogTest, ReturnAndEscapeGiveTheDefaultAndCancelCommands)
{
    Open(201);
    Key(VK_RETURN);  // in the edit field: the default button
    Key(VK_ESCAPE);
    while (FocusId() != 111)
        Key(VK_TAB);
    Key(VK_RETURN);  // a focused push button is the default
    EXPECT_EQ(Clicks(), (std::vector<Command>{{IDOK, BN_CLICKED}, {IDCANCEL, BN_CLICKED}, {111, BN_CLICKED}}));
    // The focused push button looks like the default one; the template's default gets it back.
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, 111), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, 1), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    // Tab wraps from 111 to the edit field, which is no push button, so the default look returns
    // to button 1.
    Key(VK_TAB);
    EXPECT_EQ(FocusId(), 101);
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, 111), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, 1), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    // The window's close box ends up as IDCANCEL as well.
    Rec().commands.clear();
    // The default handling of SC_CLOSE leads to WM_CLOSE, which the dialog manager turns into the
    // IDCANCEL command.
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_EQ(Clicks(), (std::vector<Command>{{IDCANCEL, BN_CLICKED}}));
    EXPECT_TRUE(IsWindow(dialog));  // a modeless dialog stays until its owner destroys it
}

TEST_F(DialogTest, MnemonicsChooseControls)
{
    Open(201);
    Chord(VK_MENU, 'C');  // Alt+C: the check box, clicked
    EXPECT_EQ(FocusId(), 102);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 102), BST_CHECKED);
    Type("b");  // outside an edit field a plain letter is a mnemonic too
    EXPECT_EQ(FocusId(), 104);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 104), BST_CHECKED);
    Type("o");  // a label passes the focus on to its field
    EXPECT_EQ(FocusId(), 109);
    Type("12");  // in the field, letters are text
    char buf[8];
    GetDlgItemTextA(dialog, 109, buf, sizeof buf);
    EXPECT_STREQ(buf, "12");
    Chord(VK_MENU, 'N');
    EXPECT_EQ(FocusId(), 101);
    // The labels reached by O and N add no entry, since they move the focus without a click.
    EXPECT_EQ(Clicks(), (std::vector<Command>{{102, BN_CLICKED}, {104, BN_CLICKED}}));
}

// Window procedure of the control in template 202. DLGC_WANTALLKEYS makes the dialog manager leave
// the keys to it, and each key press is recorded under id -1, which cannot collide with an id
// taken from a WM_COMMAND word.
LRESULT KeyTakerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    if (message == WM_KEYDOWN)
        Rec().commands.push_back({-1, static_cast<int>(wParam)});
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(DialogTest, ControlsThatWantAllKeysGetTabReturnAndEscape)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = KeyTakerProc;
    wc.lpszClassName = "KeyTaker";
    // The class has to exist before Open(202), or creating the dialog's control would fail.
    ASSERT_NE(RegisterClassA(&wc), 0);
    Open(202);
    ASSERT_EQ(FocusId(), 120);
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Key(VK_TAB);
    EXPECT_EQ(FocusId(), 120);
    EXPECT_EQ(Rec().commands, (std::vector<Command>{{-1, VK_RETURN}, {-1, VK_ESCAPE}, {-1, VK_TAB}}));
}

TEST_F(DialogTest, MessagesOfOtherWindowsAreNotTaken)
{
    Open(201);
    // Both dialogs come from one template and share their control ids, so the window handle is
    // what tells their messages apart.
    HWND other = CreateDialogParamA(instance, MAKEINTRESOURCEA(201), nullptr, RecordingDialogProc, 0);
    MSG msg{};
    msg.hwnd = GetDlgItem(other, 101);
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    EXPECT_FALSE(IsDialogMessageA(dialog, &msg));
    EXPECT_TRUE(IsDialogMessageA(other, &msg));
}

} // namespace
