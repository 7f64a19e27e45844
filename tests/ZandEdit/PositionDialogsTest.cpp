// The position dialogs driven through the message queue: typed values taken
// on OK, text that is not a finite number refused field by field.
#include "EditFixture.h"
#include "ZandEdit/PositionDialogs.h"
#include "ZandEdit/Quinx.h"

namespace edittest {
namespace {

constexpr int kMarkDialog = 203, kFieldX = 4200;

class PositionDialogs : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        edit::shell.applicationWindow = owner;
    }
    void TearDown() override
    {
        edit::shell.applicationWindow = nullptr;
        EditTest::TearDown();
    }
};

TEST_F(PositionDialogs, MarkTakesFiniteNumbersAndKeepsTheRest)
{
    model::Vec3 mark{1, 2, 3};
    std::string shown;
    Look(kMarkDialog, kFieldX, &shown);
    Type(kMarkDialog, kFieldX, "nan");
    Type(kMarkDialog, kFieldX + 1, "inf");
    Type(kMarkDialog, kFieldX + 2, "7.5");
    Click(kMarkDialog, 100);
    ASSERT_EQ(edit::PositionMarkDialog(&mark), 1);
    EXPECT_EQ(shown, " 1.00");
    EXPECT_EQ(mark.x, 1);
    EXPECT_EQ(mark.y, 2);
    EXPECT_EQ(mark.z, 7.5f);
    // Cancel keeps every value.
    Type(kMarkDialog, kFieldX, "40");
    Click(kMarkDialog, 104);
    EXPECT_EQ(edit::PositionMarkDialog(&mark), 0);
    EXPECT_EQ(mark.x, 1);
}

} // namespace
} // namespace edittest
