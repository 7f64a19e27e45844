// Gadget calls and custom controls: ranges and clamping, integer fields, fill
// texts, list binding, the warning block, message boxes and the painters.
#include <cstring>

#include "DialogFixture.h"
#include "platform/Controls.h"

namespace {

using diagtest::DialogTest;
using diagtest::Event;

// The gadget keeps its own min, max and page, while the native bar runs to 16384 whatever the
// gadget's max is, and positions are scaled onto it. At the gadget's highest position, 90, the
// thumb stands at 16384; at its lowest, 0, it stands at 0.
TEST_F(DialogTest, ScrollRangesClampValuesAndPlaceTheThumb)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    win::HWND bar = win::GetDlgItem(d->window, 830);
    auto* g = static_cast<diag::ScrollGadget*>(diag::FindControl(d, 830, diag::infoScroll));
    ASSERT_NE(g, nullptr);
    int lo = -1, hi = -1;
    win::GetScrollRange(bar, win::SB_CTL, &lo, &hi);
    EXPECT_EQ(hi, 16384);
    EXPECT_EQ(g->max, 90);

    // The ends are given in reverse, 100 before 0, and still have to come out in order. The page
    // is then taken off the top, so the highest position is 100 - 10 = 90.
    diag::BSetRange(d, 830, 100, 0, 10);
    EXPECT_EQ(g->min, 0);
    EXPECT_EQ(g->max, 90);
    diag::BSetPos(d, 830, 95);
    EXPECT_EQ(diag::BGetPos(d, 830), 90);
    EXPECT_EQ(win::GetScrollPos(bar, win::SB_CTL), 16384);
    diag::BSetPos(d, 830, -5);
    EXPECT_EQ(diag::BGetPos(d, 830), 0);
    EXPECT_EQ(win::GetScrollPos(bar, win::SB_CTL), 0);

    // A page larger than the range leaves one position.
    diag::BSetRange(d, 830, 20, 30, 50);
    // The page of 50 is cut to the span of the range, 30 - 20 = 10, which puts max at 30 - 10 =
    // 20, the same as the lower end. The stored position 0 is pulled up to 20, and the thumb must
    // come out as 0 although there is no span left to scale over.
    EXPECT_EQ(g->page, 10);
    EXPECT_EQ(g->max, 20);
    EXPECT_EQ(diag::BGetPos(d, 830), 20);
    EXPECT_EQ(win::GetScrollPos(bar, win::SB_CTL), 0);
}

TEST_F(DialogTest, IntegerFieldsReadBackClampedValues)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    diag::BSetRange(d, 820, 0, 100, 0);
    // The first case below relies on this 7: "abc" is not a number, so the read falls back to the
    // stored value and leaves the typed text as it is.
    diag::BSetPos(d, 820, 7);
    char text[16];
    win::GetDlgItemTextA(d->window, 820, text, sizeof text);
    EXPECT_STREQ(text, "7");
    const struct {
        const char* typed;
        int32_t value;
        const char* shown;
    } cases[] = {{"abc", 7, "abc"}, {"500", 100, "100"}, {"-20", 0, "0"}, {"33", 33, "33"}};
    for (const auto& c : cases) {
        win::SetDlgItemTextA(d->window, 820, c.typed);
        // The value is read before the text is checked, because a clamped value must also appear
        // in the field: "500" reads as 100 and the field then shows "100".
        EXPECT_EQ(diag::BGetPos(d, 820), c.value) << c.typed;
        win::GetDlgItemTextA(d->window, 820, text, sizeof text);
        EXPECT_STREQ(text, c.shown) << c.typed;
    }
    // Calls on controls of other classes report themselves.
    diag::BSetPos(d, 812, 1);
    EXPECT_EQ(diag::BGetPos(d, 812), 0);
    EXPECT_NE(LogText().find("gadget type not found (ID =   812)"), std::string::npos);
}

// In the second round the value is 100 before and after the typing. A field rewritten just when
// its stored value changes would pass the first round and keep showing "500" in the second.
TEST_F(DialogTest, AFieldTypedBeyondItsRangeShowsTheClampedValueEveryTime)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    diag::BSetRange(d, 820, 0, 100, 0);
    win::HWND field = win::GetDlgItem(d->window, 820);
    for (int round = 0; round < 2; ++round) {  // the second time the stored value is already 100
        SCOPED_TRACE(round);
        win::SetFocus(field);
        // Takes off the events queued so far, so that a command found after the Tab key comes from
        // leaving the field.
        Events(d);
        // Selects the whole text, so that the typed "500" replaces it instead of being inserted
        // into what is there.
        win::SendMessageA(field, win::EM_SETSEL, 0, -1);
        platform::TypeText("500");
        platform::KeyPress(win::VK_TAB);  // leaving the field gives its command
        bool left = false;
        for (const Event& e : Events(d))
            left = left || e.command == 820;
        ASSERT_TRUE(left);
        EXPECT_EQ(diag::BGetPos(d, 820), 100);
        char text[16];
        win::GetDlgItemTextA(d->window, 820, text, sizeof text);
        EXPECT_STREQ(text, "100");
    }
}

TEST_F(DialogTest, TextsAreCutToTheCallersBuffer)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    const std::string typed(200, 'n');
    diag::BSetText(d, 820, typed.c_str());
    char small[32];
    // Filling the buffer with 'x' makes a missing terminator show: the 32 bytes must end up as 31
    // characters and a zero.
    std::memset(small, 'x', sizeof small);
    // The returned pointer gives the full 200 characters, while the caller's buffer gets the cut
    // copy.
    const char* all = diag::BGetText(d, 820, small, sizeof small);
    EXPECT_EQ(std::string(all), typed);
    EXPECT_EQ(std::string(small), typed.substr(0, 31));
    // The id here is the dialog's own, 600, not that of a control, so the label goes to the window
    // title.
    diag::BSetLabel(d, 600, "New title");
    char title[32];
    win::GetWindowTextA(d->window, title, sizeof title);
    EXPECT_STREQ(title, "New title");
}

TEST_F(DialogTest, FillTextsArePaddedToTheirWidthAndOutliveTheirControls)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    // The count includes field 861, although that one is too narrow to get a buffer.
    EXPECT_EQ(d->fillTextCount, 2);
    auto* g = static_cast<diag::FillTextGadget*>(diag::FindControl(d, 860, diag::infoFillText));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 9);
    EXPECT_STREQ(g->buffer, "         ");
    diag::BSetFillText(d, 860, "abcde");
    EXPECT_STREQ(g->buffer, "abcde    ");
    diag::BSetFillText(d, 860, "a text longer than the field");
    EXPECT_STREQ(g->buffer, "a text lo");
    // The control paints the gadget's buffer.
    win::HWND control = win::GetDlgItem(d->window, 860);
    // The window word holds the address of the buffer, not a copy of the text. The buffer must
    // therefore stay in place while the control can still paint.
    EXPECT_EQ(reinterpret_cast<char*>(win::GetWindowLongA(control, diag::WordOffset(diag::kWordSecond))), g->buffer);
    // A field narrower than 2 has no buffer; writing to it changes nothing.
    auto* narrow = static_cast<diag::FillTextGadget*>(diag::FindControl(d, 861, diag::infoFillText));
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->buffer, nullptr);
    diag::BSetFillText(d, 861, "xyz");
    diag::BSetFillText(d, 999, "x");
    EXPECT_NE(LogText().find("infoFillText not found (ID =   999)"), std::string::npos);
    // Gadgets are in sort order: fill texts by left, then the rest by id.
    std::vector<int32_t> ids;
    // The cast from node to gadget works because the node is the first member of ControlInfo;
    // moving it would break this walk.
    for (model::Node* n = d->procInfo->gadgets.first.get(); n; n = n->next.get())
        ids.push_back(reinterpret_cast<diag::ControlInfo*>(n)->id);
    // Id 820 is listed twice because a control can own gadgets of several kinds. This is why
    // FindControl takes a kind besides the id.
    EXPECT_EQ(ids, (std::vector<int32_t>{860, 861, 802, 803, 811, 820, 820, 830}));
    diag::CloseDiag(d);  // one owner: nothing is freed twice (sanitizer build)
    open.clear();
}

// Template 620 has two lists, 841 and 842, but the caller passes one ListInfo and a count of 1.
// The first list gets it, and the second must be reported by its id instead of being bound to
// whatever follows the array.
TEST_F(DialogTest, TemplateWithMoreListsThanArgumentsIsReportedAndNeverReadPast)
{
    diag::ListInfo only{};
    diag::ListInfo* lists[] = {&only};
    diag::DiagInfo* d = Open(620, lists, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(only.id, 841);
    EXPECT_EQ(only.isListBox, 1);
    EXPECT_EQ(d->firstListId, 841);
    // The pointer to the caller's array is cleared once the dialog is open, so the array may be a
    // local like this one.
    EXPECT_EQ(d->listArguments, nullptr);
    const std::string log = LogText();
    EXPECT_NE(log.find("ScanDialogControls"), std::string::npos);
    EXPECT_NE(log.find("(ID =   842)"), std::string::npos);
}

// The whole log is compared, so spaces and line breaks count. The line number is right-aligned,
// with 123 and 45 ending in the same column, an id of 0 prints as "unknown", and each block has
// its own opening and closing rule.
TEST_F(DialogTest, WarningBlockHasItsExactLayout)
{
    const int beeps = kernel::BeepCount();
    diag::DiagWarning("BSetRange", 123, "infoScroll not found", 830);
    diag::DiagWarning("MonoDiag", 45, "no text specified", 0);
    const std::string rule(65, '=');
    EXPECT_EQ(LogText(), rule + "\n" +
                             "\nEMERGENCY WARNING - File \"ZandDiag/Dialog.cpp\":\n"
                             "  function              line comment:\n"
                             "  BSetRange              123 infoScroll not found (ID =   830)\n" +
                             rule + "\n" + rule + "\n" +
                             "\nEMERGENCY WARNING - File \"ZandDiag/Dialog.cpp\":\n"
                             "  function              line comment:\n"
                             "  MonoDiag                45 no text specified (ID unknown)\n" +
                             rule + "\n");
    EXPECT_EQ(kernel::BeepCount(), beeps + 2);
}

TEST_F(DialogTest, MonoDiagMapsEveryRequesterTypeAndAnswer)
{
    const struct {
        int32_t type;
        int answer;  // queued; 0: no box expected
        // Cancel gives 0 and Yes gives 2; OK, No and the unknown type give 1.
        int32_t result;
        win::UINT style;
    } cases[] = {
        {diag::kReqInfo, win::IDOK, 1, win::MB_ICONINFORMATION | win::MB_OK},
        {diag::kReqOkCancel, win::IDOK, 1, win::MB_ICONQUESTION | win::MB_OKCANCEL},
        {diag::kReqOkCancel, win::IDCANCEL, 0, win::MB_ICONQUESTION | win::MB_OKCANCEL},
        {diag::kReqWarning, win::IDOK, 1, win::MB_ICONWARNING | win::MB_OK},
        {diag::kReqYesNoCancel, win::IDYES, 2, win::MB_ICONQUESTION | win::MB_YESNOCANCEL},
        {diag::kReqYesNoCancel, win::IDNO, 1, win::MB_ICONQUESTION | win::MB_YESNOCANCEL},
        {diag::kReqYesNoCancel, win::IDCANCEL, 0, win::MB_ICONQUESTION | win::MB_YESNOCANCEL},
        {diag::kReqYesNoCancel, win::IDOK, 1, win::MB_ICONQUESTION | win::MB_YESNOCANCEL},  // beeps
        {3, 0, 1, 0},
    };
    size_t boxes = 0;
    for (const auto& c : cases) {
        // Type 3 opens no box, so an answer queued for it would have nothing to take it.
        if (c.answer)
            platform::QueueMessageBoxAnswer(c.answer);
        const int beeps = kernel::BeepCount();
        EXPECT_EQ(diag::MonoDiag(owner, "Question?", c.type), c.result) << c.type << " " << c.answer;
        const auto& shown = platform::MessageBoxesShown();
        if (!c.answer) {
            EXPECT_EQ(shown.size(), boxes);
            EXPECT_EQ(kernel::BeepCount(), beeps + 1);
            continue;
        }
        // The list of boxes grows by one per case with an answer, so back() is the box of this
        // case and not an earlier one.
        ASSERT_EQ(shown.size(), ++boxes);
        EXPECT_EQ(shown.back().caption, "Info");
        EXPECT_EQ(shown.back().text, "Question?");
        EXPECT_EQ(shown.back().type, c.style | win::MB_SETFOREGROUND | win::MB_TASKMODAL);
        // The comparison adds 0 or 1: one beep is expected just for OK on a yes/no/cancel box, an
        // answer that box does not offer.
        EXPECT_EQ(kernel::BeepCount(), beeps + (c.answer == win::IDOK && c.type == diag::kReqYesNoCancel));
    }
    EXPECT_NE(LogText().find("invalid requester type (ID =     3)"), std::string::npos);

    platform::QueueMessageBoxAnswer(win::IDOK);
    // A null text still opens a box, with a message in place of the text, and the warning is
    // logged as well.
    EXPECT_EQ(diag::MonoDiag(owner, nullptr, diag::kReqInfo), 1);
    EXPECT_EQ(platform::MessageBoxesShown().back().text, "MonoDiag:\n\nnull text pointer received!!!");
    EXPECT_NE(LogText().find("no text specified (ID unknown)"), std::string::npos);
}

// The value counts in thousandths of the side along the direction: 250 of the height 40 gives 10
// rows, 500 of the width 20 gives 10 columns.
TEST(PropBox, ValueFillsItsShareFromTheChosenSide)
{
    const win::RECT inner{1, 1, 21, 41};  // 20 x 40
    const struct {
        int32_t direction, value, extent;
        win::RECT filled;
    } cases[] = {
        {2, 250, 10, {1, 31, 21, 41}},  // up: the lowest 10 rows
        {1, 500, 10, {1, 1, 11, 41}},   // right: from the left
        {3, 500, 10, {11, 1, 21, 41}},  // left: from the right
        {4, 1000, 40, {1, 1, 21, 41}},  // down: from the top
        {2, 0, 0, {1, 41, 21, 41}},
    };
    for (const auto& c : cases) {
        win::RECT filled, rest;
        EXPECT_EQ(diag::SplitPropBox(c.direction, c.value, &inner, &filled, &rest), c.extent);
        EXPECT_TRUE(win::EqualRect(&filled, &c.filled)) << c.direction << " " << c.value;
        win::RECT both;
        // UnionRect ignores an empty rectangle, so at 0 and at 1000 the other part must cover the
        // whole inner box by itself.
        win::UnionRect(&both, &filled, &rest);
        EXPECT_TRUE(win::EqualRect(&both, &inner));
    }
}

TEST_F(DialogTest, ColorAndPropBoxesPaintTheirValues)
{
    diag::DiagInfo* d = Open(600);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(diag::BSetColor(d, 870, 5, 0x00FF8000), 1);
    EXPECT_EQ(diag::BSetColor(d, 999, 5, 0), 0);
    diag::BSetProp(d, 871, 2500);  // clamped to 1000: filled whole
    platform::RunUntilIdle();
    win::HWND box = win::GetDlgItem(d->window, 870);
    win::RECT r;
    diag::GetWindowSize(box, &r, 1);
    EXPECT_EQ(diagtest::ClientPixel(box, r.right / 2, r.bottom / 2), 0xFF8000u);
    const win::COLORREF shadow = win::GetSysColor(win::COLOR_BTNSHADOW);
    // A COLORREF has red in its lowest byte, while ClientPixel gives red in the highest of three,
    // so the channels are reassembled before comparing.
    EXPECT_EQ(diagtest::ClientPixel(box, 0, 0),
              static_cast<uint32_t>(win::GetRValue(shadow)) << 16 | win::GetGValue(shadow) << 8 | win::GetBValue(shadow));
    win::HWND prop = win::GetDlgItem(d->window, 871);
    EXPECT_EQ(win::GetWindowLongA(prop, diag::WordOffset(diag::kWordSecond)), 1000);
    diag::GetWindowSize(prop, &r, 1);
    EXPECT_EQ(win::GetWindowLongA(prop, diag::WordOffset(diag::kWordThird)), r.bottom - 1);
}

} // namespace
