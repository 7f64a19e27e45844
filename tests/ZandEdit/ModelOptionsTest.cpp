// The world's Model options record and the escape form of option texts.
#include "ShellFixture.h"
#include "model/Constructors.h"

namespace {

using edittest::ShellTest;

TEST(EscapeOptionText, Table)
{
    // Direction 1 turns a newline into a backslash and an n, and direction 0 reads such pairs
    // back, in capitals as well. Going back, a pair it does not know, a doubled backslash and a
    // lone one at the end stay as they are.
    const struct {
        const char* in;
        int direction;
        // The limit includes the closing zero: the escaped "a\nb" has 4 characters, so 5 fits,
        // while 4 gives result 0 and leaves the text as it was.
        size_t size;
        int result;
        const char* out;
    } rows[] = {
        {"a\nb", 1, 16, 1, "a\\nb"},
        {"\n\n", 1, 16, 1, "\\n\\n"},
        {"plain", 1, 16, 1, "plain"},
        {"a\nb", 1, 4, 0, "a\nb"},  // "a\\nb" needs 5 bytes
        {"a\nb", 1, 5, 1, "a\\nb"},
        {"a\\nb", 0, 16, 1, "a\nb"},
        {"a\\Nb\\T", 0, 16, 1, "a\nb\t"},
        {"x\\ty\\\\", 0, 16, 1, "x\ty\\\\"},
        {"C:\\data\\x", 0, 16, 1, "C:\\data\\x"},
        {"end\\", 0, 16, 1, "end\\"},
    };
    for (const auto& row : rows) {
        // The conversion works in place and can lengthen the text, so each row gets a writable
        // copy in a buffer larger than any size in the table.
        char buffer[32];
        std::strcpy(buffer, row.in);
        EXPECT_EQ(edit::EscapeOptionText(buffer, row.size, row.direction), row.result) << row.in;
        EXPECT_STREQ(buffer, row.out) << row.in;
    }
}

TEST_F(ShellTest, GetModelOptionsFixtures)
{
    model::GlobalNode* w = edit::shell.world;
    model::Pool* pool = &edit::shell.worldPool;
    // None: a record with the defaults at the head of the specials.
    model::ListInit(&w->specials);
    // With another record already in the list, finding the new one first shows that it goes to the
    // head and not to the tail.
    model::ListAddTail(&w->specials, model::AllocNebular(pool));
    // Set before the call because the record is filled when it is made; unitIndex is then expected
    // one lower, at 1.
    model::programOptions.units = 2;
    model::ModelOptions* m = edit::GetModelOptions(w);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(w->specials.first.get(), m);
    EXPECT_FLOAT_EQ(m->gridSpacing, 10);
    EXPECT_FLOAT_EQ(m->gridAngle, 15);
    EXPECT_EQ(m->aspectFit, 1);
    EXPECT_EQ(m->objectNames, 1);
    EXPECT_EQ(m->snapToGrid, 1);
    EXPECT_EQ(m->marker, 1);
    EXPECT_EQ(m->unitIndex, 1);
    EXPECT_FLOAT_EQ(m->unitFactor, 25.4f);
    EXPECT_EQ(edit::GetModelOptions(w), m);

    // Two: the first is used, the second goes with message 649.
    model::ModelOptions* second = model::AllocModelOptions(pool);
    second->gridSpacing = 99;
    model::ListAddTail(&w->specials, second);
    // The answer has to be waiting before the call, as the message box comes up inside it.
    platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::GetModelOptions(w), m);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "Nur die ersten Modellieroptionen in\ndieser Datei wird benutzt!");
    int count = 0;
    for (model::Node* n = w->specials.first.get(); n; n = n->next.get())
        count += n->kind == model::kKindModelOptions;
    EXPECT_EQ(count, 1);

    // Another version's size: its bytes as far as they go, in a record of 68
    // bytes at the old one's place.
    model::ListInit(&w->specials);
    model::Node* before = model::AllocNebular(pool);
    model::ListAddTail(&w->specials, before);
    // Built by hand at 64 bytes, so only fields within that length may be written here.
    auto* small = static_cast<model::ModelOptions*>(model::MemAlloc(pool, 64));
    model::InitNode(small, model::kKindModelOptions, 64);
    small->gridSpacing = 7;
    small->unitIndex = 3;
    model::ListAddTail(&w->specials, small);
    // A record on each side shows that the replacement is linked in the middle and not put at
    // either end.
    model::ListAddTail(&w->specials, model::AllocNebular(pool));
    m = edit::GetModelOptions(w);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, small);
    EXPECT_EQ(m->size, 68);
    EXPECT_EQ(m->kind, model::kKindModelOptions);
    EXPECT_FLOAT_EQ(m->gridSpacing, 7);
    EXPECT_EQ(m->unitIndex, 3);
    EXPECT_FLOAT_EQ(m->unitFactor, 0);  // past the old record's 64 bytes
    EXPECT_EQ(before->next.get(), m);
    EXPECT_NE(m->next.get(), nullptr);
}

TEST_F(ShellTest, ModelOptionsTravelWithTheWorld)
{
    model::ProgramOptions& o = model::programOptions;
    o.gridMove = 2.5;
    o.gridRot = 30;
    o.units = 4;
    o.gridActive = 1;
    o.objectNames = 0;
    edit::modelSettings.positionMark = {1, 2, 3};
    edit::modelSettings.unitFactor = 304.8;
    ASSERT_EQ(edit::SaveWorld(ProjectPath().c_str()), 1);
    // Both sets of values are wiped between saving and opening, so what is checked below can only
    // have come from the file.
    edit::modelSettings = {};
    model::ResetProgramOptions();
    ASSERT_EQ(edit::OpenProject(ProjectPath().c_str()), 1);
    EXPECT_DOUBLE_EQ(o.gridMove, 2.5);
    EXPECT_DOUBLE_EQ(o.gridRot, 30);
    EXPECT_EQ(o.units, 4);
    EXPECT_EQ(o.gridActive, 1);
    EXPECT_EQ(o.objectNames, 0);
    EXPECT_DOUBLE_EQ(edit::modelSettings.unitFactor, 304.8);
}

} // namespace
