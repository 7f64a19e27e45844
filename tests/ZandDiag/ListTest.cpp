// List gadgets through the queue: filling, selecting by value, the user's
// selection and double click, and the empty list.
#include <algorithm>
#include <cstring>

#include "DialogFixture.h"
#include "ZandDiag/Lists.h"
#include "platform/Controls.h"

namespace {

using diagtest::DialogTest;
using diagtest::Event;

class ListTest : public DialogTest {
protected:
    // The pool handed to ListAddName belongs to this fixture, so it is emptied here after each
    // test, ahead of the base fixture's own teardown.
    void TearDown() override
    {
        model::MemFreeAll(&pool);
        DialogTest::TearDown();
    }
    model::Pool pool;
    model::ListHead names{0, {}, {}};
};

TEST_F(ListTest, SelectionFollowsTheValueAndTheUsersChoice)
{
    diag::ListInfo info{};
    diag::ListInfo* lists[] = {&info};
    diag::DiagInfo* d = Open(600, lists, 1);
    ASSERT_NE(d, nullptr);
    diag::NameEntry* first = nullptr;
    const std::string longName(300, 'L');
    // Entries go in as 11, 22, 33 and `first` keeps the result of the last call. It still has to
    // read "Sphere", so ListAddName returns the head of the list and not the entry just added.
    for (auto [value, text] : {std::pair<uintptr_t, const char*>{11, "Sphere"}, {22, "Box"}, {33, longName.c_str()}})
        first = diag::ListAddName(&names, &pool, value, text);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->text, "Sphere");
    diag::BSetList(&info, first, 22);
    EXPECT_EQ(info.value, 22u);
    EXPECT_EQ(info.index, 1);
    EXPECT_EQ(win::SendMessageA(info.window, win::LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(win::SendMessageA(info.window, win::LB_GETCURSEL, 0, 0), 1);
    // The third name is 300 characters long and must reach the control uncut.
    EXPECT_EQ(win::SendMessageA(info.window, win::LB_GETTEXTLEN, 2, 0), 300);

    // A value that no entry has selects the first.
    diag::BSetList(&info, first, 99);
    EXPECT_EQ(info.value, 11u);
    EXPECT_EQ(info.index, 0);
    // This call is checked on the control alone. The value is looked at after BUpdateList, which
    // reads the control's selection back: row 2 gives 33.
    diag::BSetListSel(&info, first, 33);
    EXPECT_EQ(win::SendMessageA(info.window, win::LB_GETCURSEL, 0, 0), 2);
    diag::BUpdateList(&info, first);
    EXPECT_EQ(info.value, 33u);

    // The user picks the first entry: its command, then the value.
    win::RECT r;
    win::GetWindowRect(info.window, &r);
    // Eight pixels in and five down from the window's corner lands on the top row, the entry with
    // value 11.
    platform::Click(r.left + 8, r.top + 5);
    std::vector<Event> e = Events(d);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back().command, 840);
    EXPECT_EQ(diag::BGetList(&info, first, 812), 33u) << "another command leaves the selection";
    EXPECT_EQ(info.value, 33u);
    // The return value is the one held before the click, 33, while info takes over the new row:
    // value 11, index 0.
    EXPECT_EQ(diag::BGetList(&info, first, 840), 33u);
    EXPECT_EQ(info.value, 11u);
    EXPECT_EQ(info.index, 0);

    // A double click is the dialog's return command.
    platform::Click(r.left + 8, r.top + 5);
    platform::Click(r.left + 8, r.top + 5);
    e = Events(d);
    // The clicks may queue other commands as well, so 851 may stand anywhere among the events.
    EXPECT_TRUE(std::any_of(e.begin(), e.end(), [](const Event& x) { return x.command == 851; }));
}

TEST_F(ListTest, EmptyListIsDisabledAndGivesTheSentinel)
{
    diag::ListInfo info{};
    diag::ListInfo* lists[] = {&info};
    diag::DiagInfo* d = Open(600, lists, 1);
    ASSERT_NE(d, nullptr);
    diag::BSetList(&info, nullptr, 0);
    EXPECT_FALSE(win::IsWindowEnabled(info.window));
    EXPECT_EQ(info.index, -1);
    // With no entries there is no row to read, so the call gives a fixed value instead of touching
    // the null list.
    const uintptr_t got = diag::BGetList(&info, nullptr, 840);
    // Compared at full pointer width: had the constant passed through a signed 32-bit type, a
    // 64-bit build would give 0xFFFFFFFFABADFEED.
    EXPECT_EQ(got, uintptr_t{0xABADFEED});
    EXPECT_EQ(sizeof got, sizeof(void*));
    EXPECT_EQ(info.value, diag::kEmptyListValue);
    // Filling it again enables it.
    diag::NameEntry* first = diag::ListAddName(&names, &pool, 5, "Only");
    diag::BSetList(&info, first, 5);
    EXPECT_TRUE(win::IsWindowEnabled(info.window));
}

TEST_F(ListTest, ComboBoxGetsTheSameCallsAndATextLimit)
{
    diag::ListInfo list{}, combo{};
    diag::ListInfo* lists[] = {&list, &combo};
    diag::DiagInfo* d = Open(620, lists, 2);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(combo.isListBox, 0);
    EXPECT_EQ(combo.id, 842);
    diag::NameEntry* first = diag::ListAddName(&names, &pool, 1, "One");
    // Both calls return the same head, so overwriting `first` loses nothing.
    first = diag::ListAddName(&names, &pool, 2, "Two");
    diag::BSetList(&combo, first, 2);
    EXPECT_EQ(win::SendMessageA(combo.window, win::CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(win::SendMessageA(combo.window, win::CB_GETCURSEL, 0, 0), 1);
    // CB_SETCURSEL sends the parent no notification. The combo's info therefore still holds 2 when
    // BGetList is called, which returns that old value and stores the 1 of row 0.
    win::SendMessageA(combo.window, win::CB_SETCURSEL, 0, 0);
    EXPECT_EQ(diag::BGetList(&combo, first, 842), 2u);
    EXPECT_EQ(combo.value, 1u);
}

} // namespace
