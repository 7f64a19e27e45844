// Views on real toolkit dialogs on the headless screen: the view rectangle
// below the controls, drawing read back from the composed screen, the paint
// hook that redraws the view and the dialog rectangle saved at close.
#include <gtest/gtest.h>

#include <algorithm>

#include "ZandDiag/Dialog.h"
#include "ZandDiag/Gadgets.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/ResourceTables.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "views/BitmapDriver.h"
#include "views/EditorView.h"
#include "views/NibbleDriver.h"
#include "views/Wires.h"
#include "ViewFixtures.h"

namespace viewsres {
const platform::ResourceModule& ViewsTestResources();
}

using namespace views;

namespace {

constexpr int32_t kViewDialog = 900;

// A COLORREF keeps red in its low byte, but the screen image is compared as 0xRRGGBB:
// win::RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000.
uint32_t Rgb(win::COLORREF c)
{
    return static_cast<uint32_t>(win::GetRValue(c)) << 16 | win::GetGValue(c) << 8 | win::GetBValue(c);
}

// A TEST_P on this fixture runs once for each driver and gets it from GetParam. A TEST_F runs once
// without a parameter, so it must not call GetParam and names its driver or uses the front end.
class DiagViewTest : public testing::TestWithParam<const ViewDriver*> {
protected:
    void SetUp() override
    {
        platform::ResetWindowSystem();
        platform::ClearResourceModules();
        platform::AddResourceModule(viewsres::ViewsTestResources());
        diag::SetToolkitResources(nullptr, nullptr);
        ASSERT_NE(diag::OpenDiag(&owner, &dialog, kViewDialog), 0);
        platform::RunUntilIdle();
    }
    void TearDown() override
    {
        // The dialog goes before the resources and window system it was opened from. One test has
        // already closed it, so CloseDiag must accept a second call.
        diag::CloseDiag(&dialog);
        platform::ClearResourceModules();
        platform::ResetWindowSystem();
    }
    // A pixel of the view as the composed screen shows it.
    uint32_t ScreenPixel(const ViewInfo* view, int x, int y)
    {
        // The position goes from view to client by the view's origin, from client to screen, and
        // then to the window image by subtracting the frame's corner, since the image starts at
        // the outer frame. Composing first brings the latest drawing into what is read.
        platform::ComposeScreen();
        const platform::Image image = platform::ReadWindow(dialog.window);
        win::RECT frame;
        win::GetWindowRect(dialog.window, &frame);
        win::POINT client{view->originX + x, view->originY + y};
        win::ClientToScreen(dialog.window, &client);
        const int px = client.x - frame.left, py = client.y - frame.top;
        EXPECT_TRUE(px >= 0 && py >= 0 && px < image.width && py < image.height) << px << "," << py;
        // EXPECT_TRUE does not end the function, so the range is tested again before the image is
        // indexed. 0xDEADBEEF has a non-zero top byte and can't equal a value from Rgb, which
        // stays at or below 0xFFFFFF.
        return px >= 0 && py >= 0 && px < image.width && py < image.height ? image.at(px, py) : 0xDEADBEEF;
    }
    void DrawFigure(ViewInfo* view)
    {
        ClearView(view, 7);
        // Apart from each other: the drivers merge crossing layers differently.
        DrawLine(view, 3, 4, 15, 4, 0);     // layer 0, row 4
        DrawLine(view, 20, 0, 20, 30, 1);   // layer 1, column 20
        DrawLine(view, 25, 12, 50, 12, 2);  // layer 2, row 12
        ShowView(view);
    }
    void ExpectFigure(ViewInfo* view)
    {
        // The samples stop short of the line ends, 14 for the line to 15 and 49 for the line to
        // 50, which leaves open whether a driver sets the end pixel. The white samples lie beside
        // the lines and in the view's far corner.
        const uint32_t l0 = Rgb(view->layerColour[0]), l1 = Rgb(view->layerColour[1]);
        const uint32_t l2 = Rgb(view->layerColour[2]), white = 0xFFFFFF;
        EXPECT_EQ(ScreenPixel(view, 3, 4), l0);
        EXPECT_EQ(ScreenPixel(view, 14, 4), l0);
        EXPECT_EQ(ScreenPixel(view, 20, 0), l1);
        EXPECT_EQ(ScreenPixel(view, 20, 25), l1);
        EXPECT_EQ(ScreenPixel(view, 25, 12), l2);
        EXPECT_EQ(ScreenPixel(view, 49, 12), l2);
        EXPECT_EQ(ScreenPixel(view, 2, 4), white);
        EXPECT_EQ(ScreenPixel(view, 21, 12), white);
        EXPECT_EQ(ScreenPixel(view, 10, 5), white);
        EXPECT_EQ(ScreenPixel(view, view->width - 1, view->height - 1), white);
    }

    diag::DisplayInfo owner{};
    diag::DiagInfo dialog{};
};

TEST_P(DiagViewTest, OpensBelowTheControlsDrawsRepaintsAndSavesTheDialogRect)
{
    const ViewDriver* driver = GetParam();
    // Each driver cuts the width to its own multiple and puts half of the rest on the left. For a
    // client 413 wide, 413 >> 1 is 206: the nibble driver takes 408 and starts at 206 & 3 = 2, the
    // bitmap driver takes 400 and starts at 206 & 7 = 6.
    const int32_t multiple = driver == &kNibbleViewDriver ? 8 : 16;
    ViewInfo* view = driver->OpenView(&owner, &dialog);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->driver, driver);
    EXPECT_EQ(view->diag, &dialog);
    EXPECT_EQ(view->owner, &owner);

    // The free client area below the lowest control, cut and centred.
    const win::RECT& client = dialog.clientRect;
    const int32_t clientWidth = client.right - client.left;
    ASSERT_GT(dialog.controlsBottom, 0);
    win::RECT edit;
    win::GetWindowRect(win::GetDlgItem(dialog.window, 820), &edit);
    win::POINT editBottom{edit.left, edit.bottom};
    win::ScreenToClient(dialog.window, &editBottom);
    EXPECT_EQ(view->originY, editBottom.y);
    EXPECT_EQ(view->height, client.bottom - client.top - editBottom.y);
    EXPECT_EQ(view->width, clientWidth / multiple * multiple);
    EXPECT_EQ(view->originX, (clientWidth >> 1) & (multiple / 2 - 1));
    ASSERT_GT(view->height, 40);

    DrawFigure(view);
    ExpectFigure(view);

    // Blacken the view on screen; a paint of the dialog puts it back.
    win::HDC dc = win::GetDC(dialog.window);
    // The black goes straight to the window and leaves the driver's layers as they are. The check
    // of pixel (10, 5) proves that it arrived; otherwise the figure could pass below without any
    // repaint.
    win::PatBlt(dc, view->originX, view->originY, view->width, view->height, win::BLACKNESS);
    win::ReleaseDC(dialog.window, dc);
    ASSERT_EQ(ScreenPixel(view, 10, 5), 0u);
    win::InvalidateRect(dialog.window, nullptr, win::FALSE);
    platform::RunUntilIdle();
    ExpectFigure(view);

    win::RECT frame;
    ASSERT_TRUE(win::GetWindowRect(dialog.window, &frame));
    driver->CloseView(view);
    EXPECT_EQ(owner.savedDialogRect[0], frame.left);
    EXPECT_EQ(owner.savedDialogRect[1], frame.top);
    EXPECT_EQ(owner.savedDialogRect[2], frame.right);
    EXPECT_EQ(owner.savedDialogRect[3], frame.bottom);
    EXPECT_EQ(dialog.procInfo->paint, nullptr);
    EXPECT_EQ(dialog.procInfo->paintArgument, nullptr);
    // Without the hook the dialog paints itself again.
    win::InvalidateRect(dialog.window, nullptr, win::TRUE);
    platform::RunUntilIdle();
}

// This also covers the TEST_P defined further down, because gtest combines tests and parameters
// when it starts. The lambda turns the driver pointer into a readable suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Drivers, DiagViewTest, testing::Values(&kNibbleViewDriver, &kBitmapViewDriver),
                         [](const testing::TestParamInfo<const ViewDriver*>& p) {
                             return p.param == &kNibbleViewDriver ? "Nibble" : "Bitmap";
                         });

TEST_F(DiagViewTest, FrontEndKeepsTheFirstDriverThatOpensAndFocusesTheDialog)
{
    diag::DiagInfo closed{};
    EXPECT_EQ(OpenView(&owner, &closed), nullptr);
    ViewInfo* view = OpenView(&owner, &dialog);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ChosenViewDriver(), &kNibbleViewDriver);
    EXPECT_EQ(view->driver, &kNibbleViewDriver);
    EXPECT_EQ(dialog.procInfo->paintArgument, view);
    EXPECT_EQ(win::GetFocus(), dialog.window) << "the dialog keeps the keyboard for its view";
    // A second view on the same dialog comes from the kept driver, too.
    ViewInfo* second = OpenView(&owner, &dialog);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->driver, &kNibbleViewDriver);
    CloseView(second);
    CloseView(view);
    CloseView(nullptr);
    EXPECT_NE(owner.savedDialogRect[2], 0);
}

TEST_F(DiagViewTest, AClickInTheViewGivesTheArrowKeysBackToTheView)
{
    ViewInfo* view = OpenView(&owner, &dialog);
    ASSERT_NE(view, nullptr);
    // The key events and commands WaitDiag gives for the waiting messages.
    auto events = [&] {
        std::vector<std::pair<int32_t, int32_t>> out;  // command, key code
        win::MSG msg;
        // PM_NOREMOVE leaves the message in the queue for WaitDiag to take, and WaitDiag is called
        // only while one is waiting, so the loop ends on an empty queue.
        while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE)) {
            const int32_t command = diag::WaitDiag(&dialog);
            const int32_t code = diag::GetEventClass(&dialog) == 3 ? diag::GetEventCode(&dialog) : 0;
            if (command || code)
                out.push_back({command, code});
        }
        return out;
    };
    // Command 0 with key code 38 is what the right arrow must arrive as. The code is not VK_RIGHT,
    // which is 39; it is the value with which PanZoomView moves a plan view towards larger x.
    const std::vector<std::pair<int32_t, int32_t>> pan = {{0, 38}};
    // The low 16 bits of 0x190322 hold the control id: 0x0322 is 802. The focus must be on this
    // radio first, because an arrow key could then choose a neighbour in its group.
    diag::BSetRadio(&dialog, 0x190322);
    ASSERT_EQ(win::GetFocus(), win::GetDlgItem(dialog.window, 802)) << "the radio took the focus";
    win::POINT inside{view->originX + view->width / 2, view->originY + view->height / 2};
    win::ClientToScreen(dialog.window, &inside);
    platform::Click(inside.x, inside.y);
    // Handles the click's messages and discards their events, so that the next call reports the
    // key press alone.
    events();
    EXPECT_EQ(win::GetFocus(), dialog.window);
    platform::KeyPress(win::VK_RIGHT);
    EXPECT_EQ(events(), pan);
    EXPECT_EQ(diag::BGetRadio(&dialog, 802), 0x190322) << "the arrow chose no other radio";
    CloseView(view);
}

TEST_P(DiagViewTest, AMaximisedDialogAndItsViewFollowTheScreen)
{
    const ViewDriver* driver = GetParam();
    const int32_t multiple = driver == &kNibbleViewDriver ? 8 : 16;
    platform::SetScreenMode(1024, 768, 32);
    diag::DiagInfo big{};
    ASSERT_NE(diag::OpenDiag(&owner, &big, 901), 0);
    ASSERT_TRUE(win::IsZoomed(big.window));
    ViewInfo* view = driver->OpenView(&owner, &big);
    ASSERT_NE(view, nullptr);
    // The view fills the free client area of the dialog as it is now.
    auto expectFilled = [&] {
        win::RECT client;
        win::GetClientRect(big.window, &client);
        EXPECT_EQ(view->width, client.right / multiple * multiple);
        EXPECT_EQ(view->originY, big.controlsBottom);
        EXPECT_EQ(view->height, client.bottom - big.controlsBottom);
        EXPECT_EQ(view->viewport.width, view->width);
        EXPECT_EQ(view->viewport.height, view->height);
    };
    expectFilled();

    views_test::TestWorld world;
    model::ObjectNode* o = world.AddObject("box");
    auto* box = world.AddShape<model::SolidShape>(o, 0x50000006);
    box->direction1 = {80, 0, 0}, box->direction2 = {0, 80, 0}, box->direction3 = {0, 0, 10};
    box->base = {10, 10, 0};
    SetWireResolution(16);
    ASSERT_EQ(AllocWires(o), 1);
    SizeWires(o);
    MakeWireEdges(o);
    MakeWirePoints(o);
    // The box starts inverted, so the first point replaces both limits. ObjectBoxes comes last in
    // this chain because it needs the points that MakeWirePoints stores.
    float min[3] = {kBoxEmpty, kBoxEmpty, kBoxEmpty}, max[3] = {-kBoxEmpty, -kBoxEmpty, -kBoxEmpty};
    ObjectBoxes(o, min, max, 0.1);
    const float origin[3] = {0, 0, -50}, size[3] = {100, 100, 100}, zero[3] = {0, 0, 0};
    ClearViews();
    ViewState& state = GetViewState();
    state.flags = kViewObjects;  // the objects alone, whatever earlier tests left
    state.positionMark = nullptr;
    state.index = kViewPlan;
    ASSERT_EQ(PushView(origin, size, zero, zero, kViewPlan, 0), 1);
    DrawView(view, world.root);
    // The box's right edge at x = 90 lies at 0.9 of the view's width.
    auto rightEdge = [&] {
        int32_t right = 0;
        // A segment is four numbers, two for each end point; offsets 4 * i and 4 * i + 2 are the x
        // values in view pixels. The box ends at 10 + 80 = 90 of 100 units, so a view 1024 wide
        // gives about 922 and one 800 wide gives 720.
        for (int32_t i = 0; i < box->wire->segmentCount; ++i)
            right = std::max<int32_t>({right, box->wire->segments[4 * i], box->wire->segments[4 * i + 2]});
        return right;
    };
    EXPECT_NEAR(rightEdge(), 0.9 * view->width, 2);

    platform::SetScreenMode(800, 600, 32);
    platform::RunUntilIdle();
    win::RECT frame;
    win::GetWindowRect(big.window, &frame);
    EXPECT_GE(frame.right - frame.left, 800);
    EXPECT_LT(frame.right - frame.left, 820) << "the dialog follows the screen";
    expectFilled();
    // The next frame draws every wire again at the new size.
    DrawView(view, world.root);
    EXPECT_NEAR(rightEdge(), 0.9 * view->width, 2);
    // The start of the box's first segment is looked up in the layers. The nibble buffer keeps a
    // bit for each layer in a pixel, so & 3 asks for layer 0 or 1; the bitmap driver has a bitmap
    // for each layer, where white means empty.
    const int16_t* s = box->wire->segments;
    auto bitmapLayer = [&](int i) {
        return win::GetPixel(static_cast<BitmapView*>(view->driverData)->layers[i].dc, s[0], s[1]) !=
               win::RGB(255, 255, 255);
    };
    const bool drawn = driver == &kNibbleViewDriver
                           ? (NibbleAt(&static_cast<NibbleView*>(view->driverData)->buffer, s[0], s[1]) & 3) != 0
                           : bitmapLayer(0) || bitmapLayer(1);
    EXPECT_TRUE(drawn) << "the box is drawn into the new layers";

    driver->CloseView(view);
    ClearViews();
    FreeWirePool();
    diag::CloseDiag(&big);
}

TEST_F(DiagViewTest, ClosingTheDialogFirstLeavesTheSavedRectangle)
{
    ViewInfo* view = kBitmapViewDriver.OpenView(&owner, &dialog);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(BitmapOpenViews(), 1);
    // The view outlives its window here. CloseView must still release it, which the count shows,
    // but it has no window rectangle left to save, so the owner keeps its zeros.
    diag::CloseDiag(&dialog);
    kBitmapViewDriver.CloseView(view);
    EXPECT_EQ(BitmapOpenViews(), 0);
    for (int32_t edge : owner.savedDialogRect)
        EXPECT_EQ(edge, 0);
}

} // namespace
