/*
 * Draws into a bitmap-backed view and reads the pixels back, either from one layer's own device
 * context or from a target that BitmapShowTo has filled with all layers combined. Drawing uses
 * coordinates inside the view; the view's origin counts only when it is shown. The last test
 * follows the global count of open views and the exit handler.
 */
#include <gtest/gtest.h>

#include "platform/kernel/Kernel.h"
#include "views/BitmapDriver.h"

using namespace views;

namespace {

class BitmapDriverTest : public testing::Test {
protected:
    void SetUp() override
    {
        view = BitmapOpenView(8, 4, 64, 32, nullptr);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp failed, and then view is null.
        if (view)
            view->driver->CloseView(view);
    }
    win::HDC Layer(int i) { return static_cast<BitmapView*>(view->driverData)->layers[i].dc; }
    // Counts the pixels of exactly this colour in one row across the view's width of 64.
    int Row(int layer, int y, win::COLORREF colour)
    {
        int n = 0;
        for (int x = 0; x < 64; ++x)
            n += win::GetPixel(Layer(layer), x, y) == colour;
        return n;
    }
    ViewInfo* view = nullptr;
};

const win::COLORREF kWhite = win::RGB(255, 255, 255);

} // namespace

TEST_F(BitmapDriverTest, ShowPutsEveryLayerInItsColourOnWhite)
{
    DrawPoint(view, 1, 1, 0);
    DrawPoint(view, 2, 1, 1);
    DrawPoint(view, 3, 1, 2);
    win::HDC screen = win::GetDC(nullptr);
    win::HDC target = win::CreateCompatibleDC(screen);
    // Made from the screen's context because a bitmap compatible with a new memory context would
    // be monochrome.
    win::HBITMAP bitmap = win::CreateCompatibleBitmap(screen, 80, 40);
    win::ReleaseDC(nullptr, screen);
    win::HGDIOBJ old = win::SelectObject(target, bitmap);
    // On black, both the white of the view and any pixel drawn outside it show up.
    win::PatBlt(target, 0, 0, 80, 40, win::BLACKNESS);
    BitmapShowTo(view, target);
    // The point at 1,1 lands at 9,5 because the view starts at 8,4.
    EXPECT_EQ(win::GetPixel(target, 9, 5), win::RGB(0x10, 0x10, 0x80));
    EXPECT_EQ(win::GetPixel(target, 10, 5), win::RGB(0x99, 0x99, 0x99));
    EXPECT_EQ(win::GetPixel(target, 11, 5), win::RGB(0xF0, 0x10, 0x40));
    EXPECT_EQ(win::GetPixel(target, 12, 5), kWhite);
    EXPECT_EQ(win::GetPixel(target, 7, 5), win::RGB(0, 0, 0)) << "nothing outside the view";
    win::SelectObject(target, old);
    win::DeleteObject(bitmap);
    win::DeleteDC(target);
}

TEST_F(BitmapDriverTest, LinesLeaveOutTheirLastPixel)
{
    // From 10 down to 2 with the end left out, x runs over 10 to 3: eight pixels.
    DrawLine(view, 10, 5, 2, 5, 1);
    EXPECT_EQ(Row(1, 5, win::RGB(0x99, 0x99, 0x99)), 8);
    EXPECT_EQ(win::GetPixel(Layer(1), 2, 5), kWhite);
    DrawLine(view, 0, 7, 63, 7, 0x2000 | 1);
    const int dotted = Row(1, 7, win::RGB(0x99, 0x99, 0x99));
    EXPECT_GT(dotted, 16);
    EXPECT_LT(dotted, 48);
    EXPECT_EQ(Row(0, 5, kWhite), 64) << "other layers untouched";
}

TEST_F(BitmapDriverTest, ExclusiveOrTwiceRestoresLinesAndPoints)
{
    DrawLine(view, 0, 3, 40, 20, 2);
    for (int k = 0; k < 2; ++k) {
        DrawLine(view, 0, 20, 63, 3, 0x4000 | 2);
        DrawPoint(view, 60, 28, 0x4000 | 2);
    }
    // The two counts add up to 64 only if no pixel keeps a mixed colour from the exclusive-or.
    for (int y = 0; y < 32; ++y)
        EXPECT_EQ(Row(2, y, kWhite) + Row(2, y, win::RGB(0xF0, 0x10, 0x40)), 64) << y;
    EXPECT_EQ(win::GetPixel(Layer(2), 60, 28), kWhite);
    DrawPoint(view, 60, 28, 0x4000 | 2);
    EXPECT_NE(win::GetPixel(Layer(2), 60, 28), kWhite) << "a single exclusive-or point shows";
}

TEST_F(BitmapDriverTest, ClearEmptiesTheMaskedLayers)
{
    DrawPoint(view, 4, 4, 0);
    DrawPoint(view, 4, 4, 1);
    // The argument is a bit mask: 2 is bit 1, so layer 1 is cleared and layer 0 stays.
    ClearView(view, 2);
    EXPECT_EQ(win::GetPixel(Layer(0), 4, 4), win::RGB(0x10, 0x10, 0x80));
    EXPECT_EQ(win::GetPixel(Layer(1), 4, 4), kWhite);
}

TEST(BitmapDriver, ExitHandlerBeepsForOpenViews)
{
    ASSERT_EQ(BitmapOpenViews(), 0);
    kernel::ResetBeepCount();
    BitmapDriverExit();
    EXPECT_EQ(kernel::BeepCount(), 0);
    ViewInfo* v = BitmapOpenView(0, 0, 16, 16, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(BitmapOpenViews(), 1);
    v->driver->CloseView(v);
    EXPECT_EQ(BitmapOpenViews(), 0);
    // Left open on purpose: the exit handler must find it, beep and bring the count back to 0.
    BitmapOpenView(0, 0, 16, 16, nullptr);
    BitmapDriverExit();
    EXPECT_EQ(kernel::BeepCount(), 1);
    EXPECT_EQ(BitmapOpenViews(), 0);
}
