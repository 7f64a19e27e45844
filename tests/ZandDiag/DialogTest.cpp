// Toolkit dialogs through the real queue: opening and placement, the event
// protocol of keys, characters, accelerators and the mouse, and closing.
#include "DialogFixture.h"
#include "platform/Controls.h"
#include "platform/Menus.h"

namespace {

using diagtest::DialogTest;
using diagtest::Event;

// Opens template 600 with one ListInfo and checks the record OpenDiag fills in, the window it
// shows and the links between record, owner and window. The four ids 850 to 853 read here come
// back as event commands in the later tests: Escape gives cancelId, Enter returnId, a close
// closeId and F1 helpId.
TEST_F(DialogTest, FirstEditorWindowOpensMaximisedWithTheOwnersTitleAndSpecialIds)
{
    // The caller owns the ListInfo and passes an array of pointers to it. OpenDiag ties it to the
    // template's list control, here 840, so it has to outlive the open dialog.
    diag::ListInfo list{};
    diag::ListInfo* lists[] = {&list};
    diag::DiagInfo* d = Open(600, lists, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(list.diag, d);
    EXPECT_EQ(list.id, 840);
    EXPECT_EQ(list.isListBox, 1);
    EXPECT_EQ(list.window, win::GetDlgItem(d->window, 840));
    EXPECT_EQ(d->size, static_cast<int32_t>(sizeof(diag::DiagInfo)));
    EXPECT_EQ(d->owner, owner);
    EXPECT_EQ(diag::FindWindowInfo(d->window), d->procInfo);
    EXPECT_EQ(d->procInfo->diag, d);
    EXPECT_TRUE(win::IsZoomed(d->window));
    char title[64];
    win::GetWindowTextA(d->window, title, sizeof title);
    EXPECT_STREQ(title, "Ombrix V1.0 [test]");
    EXPECT_EQ(d->cancelId, 850);
    EXPECT_EQ(d->returnId, 851);
    EXPECT_EQ(d->closeId, 852);
    EXPECT_EQ(d->helpId, 853);
    EXPECT_EQ(win::GetDlgItem(d->window, 850), nullptr) << "keycode controls are removed";
    EXPECT_EQ(d->firstListId, 840);
    EXPECT_TRUE(win::GetWindowLongA(d->window, win::GWL_STYLE) & win::DS_3DLOOK);
    EXPECT_EQ(win::GetClassLongA(d->window, win::GCL_HICON),
              reinterpret_cast<win::LONG_PTR>(win::LoadIconA(nullptr, win::MAKEINTRESOURCEA(99))));
    // GetDialogBaseUnits packs the horizontal unit in the low word and the vertical one in the
    // high word, so LOWORD is the one to compare with baseUnitX.
    const win::LONG units = win::GetDialogBaseUnits();
    EXPECT_EQ(d->baseUnitX, win::LOWORD(static_cast<uint32_t>(units)));
    EXPECT_EQ(owner->dialogs.first, d);

    // Controls bottom: the lowest control in client rows, the fill texts left out.
    win::RECT listRect;
    // GetWindowRect answers in screen coordinates while controlsBottom counts client rows, so both
    // lower corners go through ScreenToClient before they are compared. Either 840 or 871 may
    // reach lower, depending on the font metrics, hence the maximum of the two.
    win::GetWindowRect(win::GetDlgItem(d->window, 840), &listRect);
    win::POINT bottom{listRect.right, listRect.bottom};
    win::ScreenToClient(d->window, &bottom);
    win::RECT prop;
    win::GetWindowRect(win::GetDlgItem(d->window, 871), &prop);
    win::POINT propBottom{prop.right, prop.bottom};
    win::ScreenToClient(d->window, &propBottom);
    EXPECT_EQ(d->controlsBottom, std::max(bottom.y, propBottom.y));

    diag::CloseDiag(d);
    // The dialog is already closed, so it is taken off the list that TearDown closes. The record
    // itself lives on in records, which is why d can still be read below.
    open.clear();
    EXPECT_EQ(d->window, nullptr);
    EXPECT_EQ(owner->dialogs.first, nullptr);
    EXPECT_EQ(diag::WindowInfoCount(), 0);
}

// savedDialogRect holds left, top, right, bottom. A rectangle inside the owner is used as it
// stands; one as large as the 1024 x 768 screen, or an empty one, gives a maximised window
// instead.
TEST_F(DialogTest, LaterWindowsTakeTheSavedRectangleUnlessItCoversTheOwner)
{
    const struct {
        int32_t rect[4];
        bool maximised;
    } cases[] = {{{100, 80, 600, 500}, false}, {{0, 0, 1024, 768}, true}, {{0, 0, 0, 0}, true}};
    // The three dialogs stay open after their pass of the loop, because the checks of the owner's
    // linked list below need them all.
    for (const auto& c : cases) {
        std::copy(c.rect, c.rect + 4, owner->savedDialogRect);
        diag::DiagInfo* d = Open(600);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(win::IsZoomed(d->window) != 0, c.maximised) << c.rect[2];
        if (!c.maximised) {
            win::RECT r;
            win::GetWindowRect(d->window, &r);
            EXPECT_EQ(r.left, 100);
            EXPECT_EQ(r.top, 80);
            EXPECT_EQ(r.right, 600);
            EXPECT_EQ(r.bottom, 500);
        }
    }
    // Dialogs are listed in opening order.
    ASSERT_EQ(owner->dialogs.first, open[0]);
    EXPECT_EQ(open[0]->next, open[1]);
    EXPECT_EQ(owner->dialogs.last, open[2]);
    // Closing the middle dialog has to join its neighbours in both directions: open[0] then points
    // on to open[2], and open[2] back to open[0].
    diag::CloseDiag(open[1]);
    EXPECT_EQ(open[0]->next, open[2]);
    EXPECT_EQ(open[2]->previous, open[0]);
}

// Template 610 is visible and has its own position and caption, so neither the maximising nor the
// owner's title seen with template 600 applies. It also has no help id, which the F1 test relies
// on.
TEST_F(DialogTest, VisibleTemplateKeepsItsPlaceAndCaption)
{
    diag::DiagInfo* d = Open(610);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(win::IsZoomed(d->window));
    EXPECT_TRUE(win::IsWindowVisible(d->window));
    char title[64];
    win::GetWindowTextA(d->window, title, sizeof title);
    EXPECT_STREQ(title, "Fixed");
    EXPECT_EQ(d->helpId, 0);
}

// A dialog of fixed size opens centred over its owner (the screen-sized
// application window) unless its template places it; the saved rectangle of
// the editor windows is theirs, a fixed dialog keeps its size.
TEST_F(DialogTest, FixedDialogsOpenCentredOverTheOwnerUnlessTheTemplatePlacesThem)
{
    // A centred span has left + right equal to the owner's width when the owner starts at 0.
    // Comparing sums avoids a division, and the tolerance of 1 takes up an odd pixel: a dialog 301
    // wide on 1024 runs from 361 to 662, sum 1023, or from 362 to 663, sum 1025.
    auto centred = [&](win::HWND hwnd) {
        win::RECT r;
        win::GetWindowRect(hwnd, &r);
        EXPECT_NEAR(r.left + r.right, owner->width, 1);
        EXPECT_NEAR(r.top + r.bottom, owner->height, 1);
        EXPECT_LT(r.right - r.left, owner->width / 2) << "not stretched";
    };
    diag::DiagInfo* fields = Open(670);
    ASSERT_NE(fields, nullptr);
    EXPECT_FALSE(win::IsZoomed(fields->window));
    EXPECT_TRUE(win::IsWindowVisible(fields->window));
    centred(fields->window);
    // This rectangle is off centre on purpose: 100 + 600 is 700 and not 1024, so a fixed dialog
    // that took over the saved rectangle would fail the second centring check.
    const int32_t rect[4] = {100, 80, 600, 500};
    std::copy(rect, rect + 4, owner->savedDialogRect);
    diag::DiagInfo* again = Open(670);
    ASSERT_NE(again, nullptr);
    centred(again->window);
    diag::DiagInfo* fixed = Open(610);  // shown at its template's place
    ASSERT_NE(fixed, nullptr);
    win::RECT r;
    win::GetWindowRect(fixed->window, &r);
    // The template gives its place in dialog units, whose pixel size depends on the dialog's font.
    // MapDialogRect turns 40, 40 into the pixels expected for this very window.
    win::RECT unit{40, 40, 0, 0};
    win::MapDialogRect(fixed->window, &unit);
    EXPECT_EQ(r.left, unit.left);
    EXPECT_EQ(r.top, unit.top);
    if (const char* dir = std::getenv("OMBRIX_SHOT_DIR"))
        platform::WritePNG(platform::ReadScreen(), std::string(dir) + "/centred.png");
}

// Presses one key at a time and drains the queue after each, so every key must give exactly one
// event, its release none. Events are command, class and code; class 3 stands for the keyboard
// here, and a key without a command still reports its code.
TEST_F(DialogTest, KeysGiveTheirCodesAndTheSpecialCommands)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    // The focus must be on a control that is no edit field, since typing in a field gives no key
    // events and the table below would see nothing.
    win::SetFocus(win::GetDlgItem(d->window, 812));
    const struct {
        int key;
        Event expected;
    } keys[] = {
        {win::VK_ESCAPE, {850, 3, 0x1B11}}, {win::VK_RETURN, {851, 3, 0xA22}}, {win::VK_DELETE, {0, 3, 0x814}},
        {win::VK_F1, {853, 3, 19}},         {win::VK_F1 + 1, {0, 3, 50}},           {win::VK_F11, {0, 3, 0}},
        {win::VK_LEFT, {0, 3, 37}},          {win::VK_DOWN, {0, 3, 36}},
    };
    // The answer is queued before the loop because the message box opens inside WaitDiag while F1
    // is handled, when the test has no chance to react.
    platform::QueueMessageBoxAnswer(win::IDOK);  // for the help request of F1
    for (const auto& k : keys) {
        platform::KeyPress(k.key);
        EXPECT_EQ(Events(d), std::vector<Event>{k.expected}) << k.key;
    }
    // There are no help files: the user is told which one was looked for.
    ASSERT_EQ(platform::MessageBoxesShown().size(), 1u);
    EXPECT_NE(platform::MessageBoxesShown()[0].text.find("diag_tests.hlp"), std::string::npos)
        << platform::MessageBoxesShown()[0].text;
    // Characters outside edit fields; the control characters give nothing.
    platform::TypeText("a ");
    // The character sits above the low byte: 'a' is 97, so the code is 97 * 256 + 255 = 25087.
    EXPECT_EQ(Events(d), (std::vector<Event>{{0, 3, 97 * 256 + 255}}));

    // F1 without a help id.
    diag::DiagInfo* fixed = Open(610);
    ASSERT_NE(fixed, nullptr);
    win::SetFocus(win::GetDlgItem(fixed->window, 812));
    platform::KeyPress(win::VK_F1);
    // With helpId 0 the same key reports code 49 and no command, where template 600 gave code 19
    // with command 853. The count of message boxes stays at the one from before.
    EXPECT_EQ(Events(fixed), (std::vector<Event>{{0, 3, 49}}));
    EXPECT_EQ(platform::MessageBoxesShown().size(), 1u) << "no help without a help id";
}

// Nine key inputs wait in the queue and eight events come out, as the repeated Shift press is
// swallowed. Each release code is the press code plus 3: Shift 1 and 4, Alt 2 and 5, Control 3 and
// 6. The right Shift key reports like the plain one.
TEST_F(DialogTest, ModifiersReportTheirFirstPressAndTheirRelease)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    win::SetFocus(win::GetDlgItem(d->window, 812));
    platform::KeyDown(win::VK_SHIFT);
    platform::KeyDown(win::VK_SHIFT);  // auto-repeat
    platform::KeyUp(win::VK_SHIFT);
    platform::KeyDown(win::VK_RSHIFT);
    platform::KeyUp(win::VK_RSHIFT);
    platform::KeyDown(win::VK_CONTROL);
    platform::KeyUp(win::VK_CONTROL);
    platform::KeyDown(win::VK_MENU);
    platform::KeyUp(win::VK_MENU);
    EXPECT_EQ(Events(d), (std::vector<Event>{{0, 3, 1}, {0, 3, 4}, {0, 3, 1}, {0, 3, 4}, {0, 3, 3}, {0, 3, 6}, {0, 3, 2}, {0, 3, 5}}));
}

TEST_F(DialogTest, AcceleratorsGiveTheirCommandsAndRadioKeysWithControlHeld)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    // A radio key holds the group in its high word and the button's id in the low word: 0x190323
    // is group 0x19 with 0x323 = 803. The group needs a key first, since BGetRadio on an unset
    // group gives back the bare id.
    diag::BSetRadio(d, 0x190323);
    win::SetFocus(win::GetDlgItem(d->window, 812));
    // Control pressed, the accelerator of the character, Control released:
    // until the release every event says that Control is down (code 3).
    platform::TypeText("\x13");  // Ctrl+S
    EXPECT_EQ(Events(d), (std::vector<Event>{{0, 3, 3}, {809, 3, 3}, {0, 3, 6}}));
    platform::TypeText("\x03");  // Ctrl+C: the Camera editor radio
    EXPECT_EQ(Events(d), (std::vector<Event>{{0, 3, 3}, {0x190322, 3, 3}, {0, 3, 6}}));
    // The accelerator has really switched the group: asked through button 803, BGetRadio names the
    // checked one, 0x322 = 802.
    EXPECT_EQ(diag::BGetRadio(d, 803), 0x190322);
    // Two accelerators under one press of Control.
    platform::KeyDown(win::VK_CONTROL);
    platform::KeyPress('S');
    platform::KeyPress('O');
    platform::KeyUp(win::VK_CONTROL);
    // One press and one release of Control enclose both commands; the accelerators neither end the
    // held state nor report Control again.
    EXPECT_EQ(Events(d), (std::vector<Event>{{0, 3, 3}, {809, 3, 3}, {807, 3, 3}, {0, 3, 6}}));
}

TEST_F(DialogTest, ControlCharacterAcceleratorsWantTheControlKey)
{
    diag::DiagInfo* d = Open(650);
    ASSERT_NE(d, nullptr);
    // Drains the queue but keeps the commands only, because Control's own press and release events
    // would clutter the comparison.
    auto commands = [&] {
        std::vector<int32_t> out;
        for (const Event& e : Events(d))
            if (e.command)
                out.push_back(e.command);
        return out;
    };
    auto withControl = [](int key) {
        platform::KeyDown(win::VK_CONTROL);
        platform::KeyPress(key);
        platform::KeyUp(win::VK_CONTROL);
    };
    // Selecting the radio button moves the focus to it, which gives the Tab press below a known
    // starting point.
    diag::BSetRadio(d, 0x19 << 16 | 802);  // the image button takes the focus
    ASSERT_EQ(win::GetFocus(), win::GetDlgItem(d->window, 802));
    platform::KeyPress(win::VK_TAB);
    EXPECT_EQ(commands(), std::vector<int32_t>{}) << "Tab types ^I but is no Ctrl+I";
    EXPECT_EQ(win::GetFocus(), win::GetDlgItem(d->window, 811)) << "Tab moves on from an image button";
    platform::KeyPress(win::VK_BACK);
    EXPECT_EQ(commands(), std::vector<int32_t>{}) << "Backspace types ^H but is no Ctrl+H";
    withControl('I');
    EXPECT_EQ(commands(), std::vector<int32_t>{1524});
    withControl('H');
    EXPECT_EQ(commands(), std::vector<int32_t>{804});
}

// A value is taken over when the focus leaves the field: Tab gives one event with the field's id,
// and the typed 42 is clamped into the range and written back. With the range still 0..0 that
// leaves 0.
TEST_F(DialogTest, TypingInAnEditFieldGivesNoKeyEventsAndLeavingItGivesItsId)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    win::SetFocus(win::GetDlgItem(d->window, 820));
    platform::TypeText("42");
    EXPECT_EQ(Events(d), std::vector<Event>{});
    platform::KeyPress(win::VK_TAB);
    std::vector<Event> e = Events(d);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].command, 820);
    EXPECT_EQ(diag::BGetPos(d, 820), 0) << "the default range is 0..0";
    char text[8];
    win::GetDlgItemTextA(d->window, 820, text, sizeof text);
    EXPECT_STREQ(text, "0") << "the field shows the clamped value";
    diag::BSetRange(d, 820, 0, 100, 0);
    win::SetFocus(win::GetDlgItem(d->window, 820));
    // The field still shows the clamped 0. Selecting all of it makes the typed 42 replace it;
    // otherwise the digit would stay and become part of the number.
    win::SendDlgItemMessageA(d->window, 820, win::EM_SETSEL, 0, -1);
    platform::TypeText("42");
    Events(d);
    // The focus has not left the field this time, so BGetPos has to give the typed value without a
    // leaving event before it.
    EXPECT_EQ(diag::BGetPos(d, 820), 42);
}

// The focus arriving in a field from the keyboard or the opening selects its
// whole text, so that typing replaces it; a click places the caret instead.
TEST_F(DialogTest, FieldsTheKeyboardFocusesHaveTheirTextSelected)
{
    // Field 821 has the focus from the opening on, before its text is set. Typing 5 must still
    // replace the whole 12, so the selection has to cover a text filled in later.
    diag::DiagInfo* d = Open(670);
    ASSERT_NE(d, nullptr);
    diag::BSetText(d, 821, "12");  // filled after opening, as the editors do
    diag::BSetText(d, 822, "34");
    auto text = [&](int32_t id) {
        char buffer[16];
        win::GetDlgItemTextA(d->window, id, buffer, sizeof buffer);
        return std::string(buffer);
    };
    // Checks the focus before typing, so that a key which moved to the wrong control is told apart
    // from a field whose text was not selected.
    auto typeInto = [&](int32_t id, const char* typed) {
        EXPECT_EQ(win::GetFocus(), win::GetDlgItem(d->window, id)) << typed;
        platform::TypeText(typed);
        Events(d);
    };
    typeInto(821, "5");
    EXPECT_EQ(text(821), "5") << "the opening's focus";
    platform::KeyPress(win::VK_TAB);
    // The queued Tab moves the focus only once WaitDiag has handled it, so the queue is drained
    // before the next field is typed into.
    Events(d);
    typeInto(822, "6");
    EXPECT_EQ(text(822), "6") << "Tab";
    // Alt+W is the mnemonic of the label that belongs to 821, so the label hands the focus on to
    // its field.
    platform::KeyDown(win::VK_MENU);
    platform::KeyPress('W');
    platform::KeyUp(win::VK_MENU);
    Events(d);
    typeInto(821, "7");
    EXPECT_EQ(text(821), "7") << "the mnemonic of the label";
    // The field shows 6 and the click leaves no selection, so the caret stands behind the digit
    // and typing 8 gives 68 instead of 8.
    ASSERT_TRUE(platform::ClickControl(d->window, 822));
    Events(d);
    typeInto(822, "8");
    EXPECT_EQ(text(822), "68") << "a click keeps the text";
}

// A paint callback that draws nothing. Setting it in procInfo gives the dialog a view to click in,
// while what the view shows does not matter.
void NoPaint(void*, win::HDC) {}

// When a message box or a nested dialog ends, the dialog is active again with
// the keyboard where it was: at its control, or at its view.
TEST_F(DialogTest, ADialogActiveAgainHasTheKeyboardWhereItWas)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    platform::KeyPress(win::VK_TAB);
    platform::KeyPress(win::VK_TAB);
    Events(d);
    // Runs a message box and then a nested dialog over d, and after each one checks the active
    // window and the focus. The focus is checked at the start as well, since a wrong starting
    // point would make the later checks meaningless.
    auto nestedWindowsEnd = [&](win::HWND expected, const char* what) {
        ASSERT_EQ(win::GetFocus(), expected) << what;
        diag::MonoDiag(owner, "Saved.", 0);  // nobody answers: the box shows and ends
        Events(d);
        EXPECT_EQ(win::GetActiveWindow(), d->window) << what << ", after the message box";
        EXPECT_EQ(win::GetFocus(), expected) << what << ", after the message box";
        diag::DiagInfo* nested = Open(670);
        ASSERT_NE(nested, nullptr);
        EXPECT_NE(win::GetFocus(), expected);
        diag::CloseDiag(nested);
        // The nested dialog was opened last and is closed already, so its entry goes before
        // TearDown would close it again.
        open.pop_back();
        Events(d);
        EXPECT_EQ(win::GetActiveWindow(), d->window) << what << ", after the nested dialog";
        EXPECT_EQ(win::GetFocus(), expected) << what << ", after the nested dialog";
    };
    // The two Tab presses above have brought the focus to field 820.
    nestedWindowsEnd(win::GetDlgItem(d->window, 820), "a field");
    EXPECT_EQ(platform::UnansweredMessageBoxes(), 1);

    // A click in the view gives the keyboard to the dialog itself.
    d->procInfo->paintArgument = d;
    d->procInfo->paint = NoPaint;
    win::POINT inView{d->clientRect.right - 20, d->clientRect.bottom - 20};
    win::ClientToScreen(d->window, &inView);
    platform::Click(inView.x, inView.y);
    Events(d);
    nestedWindowsEnd(d->window, "the view");
    // The painter was lent for this test alone and is taken out again before TearDown closes the
    // dialog.
    d->procInfo->paintArgument = nullptr;
    d->procInfo->paint = nullptr;
}

TEST_F(DialogTest, RadioClickChecksTheButtonAndTheMenuItem)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    // Without a key there is no group to report, so the id comes back unchanged and a line goes to
    // the log, with the id padded to five places.
    EXPECT_EQ(diag::BGetRadio(d, 803), 803) << "no key yet";
    EXPECT_NE(LogText().find("radio button not initialized (ID =   803)"), std::string::npos);
    diag::BSetRadio(d, 0x190322);
    // Drains what setting the key may have queued, so that the events read after the click belong
    // to the click.
    Events(d);
    ASSERT_TRUE(platform::ClickControl(d->window, 803));
    std::vector<Event> e = Events(d);
    ASSERT_FALSE(e.empty());
    // A click may report more than one event; the command is expected in the last of them.
    EXPECT_EQ(e.back().command, 0x190323);
    EXPECT_EQ(win::IsDlgButtonChecked(d->window, 803), win::BST_CHECKED);
    EXPECT_EQ(win::IsDlgButtonChecked(d->window, 802), win::BST_UNCHECKED);
    win::HMENU menu = win::GetMenu(d->window);
    EXPECT_TRUE(win::GetMenuState(menu, 803, win::MF_BYCOMMAND) & win::MF_CHECKED);
    EXPECT_FALSE(win::GetMenuState(menu, 802, win::MF_BYCOMMAND) & win::MF_CHECKED);
    // Asked through the unchecked button 802, the group still names 803, so the answer belongs to
    // the group and not to the button asked.
    EXPECT_EQ(diag::BGetRadio(d, 802), 0x190323);
    EXPECT_EQ(win::GetFocus(), win::GetDlgItem(d->window, 803));
}

// Gadget value, check box and menu item are three copies of one state. Both ways of changing it,
// the user's click and BSetCheck, must keep them equal, and BEnable and BDisable do the same for
// the control and its greyed menu item.
TEST_F(DialogTest, ToggleClickFlipsTheGadgetCheckBoxAndMenuItem)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(platform::ClickControl(d->window, 811));
    std::vector<Event> e = Events(d);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back().command, 811);
    EXPECT_EQ(diag::BGetCheck(d, 811), 1);
    win::HMENU menu = win::GetMenu(d->window);
    EXPECT_TRUE(win::GetMenuState(menu, 811, win::MF_BYCOMMAND) & win::MF_CHECKED);
    diag::BSetCheck(d, 811, 0);
    EXPECT_EQ(diag::BGetCheck(d, 811), 0);
    EXPECT_EQ(win::IsDlgButtonChecked(d->window, 811), win::BST_UNCHECKED);
    EXPECT_FALSE(win::GetMenuState(menu, 811, win::MF_BYCOMMAND) & win::MF_CHECKED);

    diag::BDisable(d, 812);
    EXPECT_FALSE(win::IsWindowEnabled(win::GetDlgItem(d->window, 812)));
    EXPECT_TRUE(win::GetMenuState(menu, 812, win::MF_BYCOMMAND) & win::MF_GRAYED);
    diag::BEnable(d, 812);
    EXPECT_TRUE(win::IsWindowEnabled(win::GetDlgItem(d->window, 812)));
    EXPECT_FALSE(win::GetMenuState(menu, 812, win::MF_BYCOMMAND) & win::MF_GRAYED);
}

TEST_F(DialogTest, MouseMovesWhenTrackedAndButtonsOverTheDialog)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    win::POINT p{600, 400};  // below the controls
    win::ClientToScreen(d->window, &p);
    platform::MouseMove(p.x, p.y);
    EXPECT_EQ(Events(d), std::vector<Event>{});
    // BTrackMouse returns the former setting: 0 here, as a new dialog does not track, and 1 when
    // it is switched off at the end.
    EXPECT_EQ(diag::BTrackMouse(d, 1), 0);
    platform::MouseMove(p.x + 1, p.y + 2);
    platform::MouseDown(platform::MouseButton::Right);
    platform::MouseUp(platform::MouseButton::Right);
    // A tracked move is class 1, a button class 2, where the right button gives 1 when pressed and
    // 16 when released.
    EXPECT_EQ(Events(d), (std::vector<Event>{{0, 1, 0}, {0, 2, 1}, {0, 2, 16}}));
    int32_t pos[2];
    diag::GetMousePos(d, pos);
    // The position is in client coordinates, not screen ones: 600 + 1 and 400 + 2 from the last
    // move.
    EXPECT_EQ(pos[0], 601);
    EXPECT_EQ(pos[1], 402);
    EXPECT_EQ(diag::BTrackMouse(d, 0), 1);
}

// A click on the close box and a quit message both come out as closeId, and neither destroys the
// window. The owner of the record calls CloseDiag, so the record stays valid while the event is
// handled.
TEST_F(DialogTest, ClosingAndQuitGiveTheCloseId)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    win::POINT closeBox;
    ASSERT_TRUE(diagtest::FindHit(d->window, win::HTCLOSE, &closeBox));
    platform::Click(closeBox.x, closeBox.y);
    std::vector<Event> e = Events(d);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back().command, 852);
    EXPECT_TRUE(win::IsWindow(d->window)) << "the caller closes the window";

    win::PostQuitMessage(0);
    // WaitDiag is called directly because Events stops as soon as it sees a WM_QUIT waiting.
    EXPECT_EQ(diag::WaitDiag(d), 852);
    win::MSG msg;
    // Taking the quit out leaves the queue empty, so PollDiag has nothing to report and returns 0.
    ASSERT_TRUE(win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE));
    EXPECT_EQ(msg.message, win::WM_QUIT) << "the quit stays for the other loops";
    EXPECT_EQ(diag::PollDiag(d), 0);
}

TEST_F(DialogTest, ScrollBarRequestsMoveTheGadgetValue)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    win::HWND bar = win::GetDlgItem(d->window, 830);
    // Posts what a scroll bar control sends its parent, the request in the low word, the position
    // in the high word and the bar's handle in lParam, then returns the gadget's value. Each
    // request gives one event with the bar's id, even if the value stays.
    auto post = [&](int request, int position) {
        win::PostMessageA(d->window, win::WM_HSCROLL, win::MAKEWPARAM(request, position), reinterpret_cast<win::LPARAM>(bar));
        std::vector<Event> e = Events(d);
        EXPECT_EQ(e.size(), 1u);
        EXPECT_EQ(e.empty() ? 0 : e[0].command, 830);
        return diag::BGetPos(d, 830);
    };
    // The scan's range 0..100 with page 10 ends at 90.
    EXPECT_EQ(post(win::SB_THUMBTRACK, 8192), 45);
    // From 45 a line adds 1 to give 46, and a page takes off 10 to give 36.
    EXPECT_EQ(post(win::SB_LINERIGHT, 0), 46);
    EXPECT_EQ(post(win::SB_PAGELEFT, 0), 36);
    EXPECT_EQ(post(win::SB_BOTTOM, 0), 36) << "top and bottom only for vertical bars";
    // With page 0 the range runs to its full 100. Thumb position 8192 is half of a travel of
    // 16384, so it now means 50 where it meant 45 of 90 before, and the bar is set back to the
    // same 8192.
    diag::BSetRange(d, 830, 0, 100, 0);
    EXPECT_EQ(post(win::SB_THUMBPOSITION, 8192), 50);
    EXPECT_EQ(win::GetScrollPos(bar, win::SB_CTL), 8192);
}

} // namespace

namespace {

using diagtest::DialogTest;

// Top-level windows from the top of the z-order down.
std::vector<win::HWND> ZOrder(win::HWND any)
{
    // Hidden windows are left out, which keeps the owner's application window out of the compared
    // order.
    std::vector<win::HWND> out;
    for (win::HWND w = win::GetWindow(any, win::GW_HWNDFIRST); w; w = win::GetWindow(w, win::GW_HWNDNEXT))
        if (win::IsWindowVisible(w))
            out.push_back(w);
    return out;
}

TEST_F(DialogTest, DialogsStayBehindTheNextDialogAndTheFirstColourDisplay)
{
    const int32_t rect[4] = {50, 50, 400, 300};
    // A saved rectangle inside the owner keeps the two dialogs from opening maximised.
    std::copy(rect, rect + 4, owner->savedDialogRect);
    diag::DiagInfo* a = Open(600);
    diag::DiagInfo* b = Open(600);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    diag::DisplayInfo* picture = diag::ColorDisplay(100, 80, "Picture");
    ASSERT_NE(picture, nullptr);
    // Bringing a dialog to the top puts it right behind the next one; the last
    // one goes behind the colour display.
    win::SetWindowPos(a->window, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    win::SetWindowPos(b->window, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    win::SetWindowPos(a->window, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    EXPECT_EQ(ZOrder(a->window), (std::vector<win::HWND>{picture->window, b->window, a->window}));
    // The fixture's TearDown closes dialogs and the owner only, so the colour display has to be
    // closed here.
    diag::CloseColorDisplay(picture);
}

} // namespace
