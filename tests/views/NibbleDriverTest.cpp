/*
 * Checks the nibble driver from its buffer up to a window. Pairs of equal views get the same
 * markers, one through the marker calls and the other point by point or square by square, and
 * their buffers have to agree. The colours that NibbleShowTo gives to layer bits are read back
 * from a memory bitmap. A small world then goes the whole way from shapes and wires through
 * DrawView to a picture that ImageMagick compares, and the last test opens and closes a view in a
 * window.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ViewFixtures.h"
#include "model/Constructors.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "views/EditorView.h"
#include "views/Markers.h"
#include "views/NibbleDriver.h"
#include "views/Wires.h"

using namespace views;

namespace {

// A 32-bit memory bitmap that a view is shown into.
struct Target {
    // Keeps the bitmap that the context came with, so it can be put back later. The black fill
    // marks pixels that a show does not reach, since an empty view shows white.
    Target(int w, int h) : dc(win::CreateCompatibleDC(nullptr)), bitmap(win::CreateBitmap(w, h, 1, 32, nullptr))
    {
        previous = win::SelectObject(dc, bitmap);
        win::PatBlt(dc, 0, 0, w, h, win::BLACKNESS);
    }
    // The order matters: GDI does not delete a bitmap that is still selected into a context, so
    // the old one goes back first.
    ~Target()
    {
        win::SelectObject(dc, previous);
        win::DeleteObject(bitmap);
        win::DeleteDC(dc);
    }
    win::HDC dc;
    win::HBITMAP bitmap;
    win::HGDIOBJ previous;
};

// Collects standard output only, so a command that reports on standard error needs 2>&1. If the
// pipe cannot be opened the result is empty, which fails the checks made on it.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
    }
    return out;
}

} // namespace

TEST(NibbleDriver, ShowMergesTheLayersInTheirColours)
{
    ViewInfo* view = NibbleOpenView(8, 4, 64, 32, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(NibbleOpenView(0, 0, 60, 32, nullptr), nullptr) << "width not a multiple of 8";
    // Along row 1, pixel 1 is in layer 0, pixel 2 in layer 1, pixel 3 in both and pixel 4 in
    // layers 0 and 2. Layers 0 and 1 together show a colour of their own, while layer 2 hides what
    // is under it.
    DrawPoint(view, 1, 1, 0);
    DrawPoint(view, 2, 1, 1);
    DrawPoint(view, 3, 1, 0);
    DrawPoint(view, 3, 1, 1);
    DrawPoint(view, 4, 1, 0);
    DrawPoint(view, 4, 1, 2);
    Target target(80, 40);
    NibbleShowTo(view, target.dc);
    EXPECT_EQ(win::GetPixel(target.dc, 8 + 1, 4 + 1), win::RGB(0x11, 0x11, 0x80));
    EXPECT_EQ(win::GetPixel(target.dc, 8 + 2, 4 + 1), win::RGB(0x99, 0x99, 0x99));
    EXPECT_EQ(win::GetPixel(target.dc, 8 + 3, 4 + 1), win::RGB(0x10, 0x11, 0x11));
    EXPECT_EQ(win::GetPixel(target.dc, 8 + 4, 4 + 1), win::RGB(0xFF, 0x10, 0x40)) << "layer 2 covers";
    EXPECT_EQ(win::GetPixel(target.dc, 8 + 5, 4 + 1), win::RGB(0xFF, 0xFF, 0xFF));
    // The view starts at (8, 4), so (7, 4) is the pixel just left of it and keeps the black of the
    // target.
    EXPECT_EQ(win::GetPixel(target.dc, 7, 4), win::RGB(0, 0, 0)) << "nothing outside the view";
    ClearView(view, 2);
    NibbleShowTo(view, target.dc);
    EXPECT_EQ(win::GetPixel(target.dc, 8 + 3, 4 + 1), win::RGB(0x11, 0x11, 0x80));
    view->driver->CloseView(view);
}

// Markers filled straight into the buffer against their 25 points drawn one by
// one: inside, across every edge and corner, far outside, set and toggled.
TEST(NibbleDriver, MarkersSetTheSamePixelsAsTheirPoints)
{
    ViewInfo* fast = NibbleOpenView(0, 0, 16, 8, nullptr);
    ViewInfo* slow = NibbleOpenView(0, 0, 16, 8, nullptr);
    ASSERT_TRUE(fast && slow);
    // The square round (17, 3) covers columns 15 to 19, so one column of it shows. The one round
    // (-2, -2) leaves the corner pixel alone, and (-3, 4) and (8, 100) leave nothing.
    const int32_t at[][2] = {{7, 4}, {0, 0}, {15, 7}, {1, 6}, {16, 3}, {17, 3}, {-2, -2}, {-3, 4}, {8, 100}, {14, -1}};
    const int32_t codes[] = {0, 1, 2, 0x4000, 0x4002, 0x2001};
    for (int32_t code : codes)
        for (const auto& p : at) {
            // The views are not cleared between codes, so the exclusive-or codes toggle pixels
            // that earlier codes have set.
            DrawMarker(fast, p[0], p[1], code);
            for (int32_t dy = -2; dy <= 2; ++dy)
                for (int32_t dx = -2; dx <= 2; ++dx)
                    DrawPoint(slow, p[0] + dx, p[1] + dy, code);
        }
    const NibbleBuffer& a = static_cast<NibbleView*>(fast->driverData)->buffer;
    const NibbleBuffer& b = static_cast<NibbleView*>(slow->driverData)->buffer;
    int32_t drawn = 0;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            ASSERT_EQ(NibbleAt(&a, x, y), NibbleAt(&b, x, y)) << x << "," << y;
            drawn += NibbleAt(&a, x, y) != 0;
        }
    EXPECT_GT(drawn, 20);
    fast->driver->CloseView(fast);
    slow->driver->CloseView(slow);
}

// A marker list drawn by selection on a nibble view, straight into the
// buffer, against the points of each square: layer 2 for the selected ones,
// layer 0 for the rest, squares across the edges clipped.
TEST(NibbleDriver, MarkerListsFillTheirSquaresByLayer)
{
    ViewInfo* fast = NibbleOpenView(0, 0, 24, 10, nullptr);
    ViewInfo* slow = NibbleOpenView(0, 0, 24, 10, nullptr);
    ASSERT_TRUE(fast && slow);
    MarkList list{};
    const int32_t at[][2] = {{3, 3}, {6, 4}, {10, 5}, {11, 5}, {0, 9}, {23, 0}, {-2, 4}, {30, 30}, {20, 8}};
    for (const auto& p : at)
        ASSERT_EQ(MarkAdd(&list, p, nullptr, 0, 0), 1);
    auto* block = static_cast<MarkBlock*>(list.blocks.first.get());
    // Selects every second entry from the first on, which the choice of layer by i % 2 below
    // mirrors. The nine markers all fit in the first block.
    for (int32_t i = 0; i < block->used; i += 2)
        block->entries[i].flags = kMarkSelected;
    MarkDrawSel(fast, &list);
    for (int32_t i = 0; i < block->used; ++i)
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx)
                DrawPoint(slow, at[i][0] + dx, at[i][1] + dy, i % 2 ? 0 : 2);
    const NibbleBuffer& a = static_cast<NibbleView*>(fast->driverData)->buffer;
    const NibbleBuffer& b = static_cast<NibbleView*>(slow->driverData)->buffer;
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 24; ++x)
            ASSERT_EQ(NibbleAt(&a, x, y), NibbleAt(&b, x, y)) << x << "," << y;
    // The selected square round (3, 3) spans columns 1 to 5 and the plain one round (6, 4) columns
    // 4 to 8. So (3, 3) has layer 2 alone, which is 4, and (5, 4) has 1 and 4, which is 5.
    EXPECT_EQ(NibbleAt(&a, 3, 3), 4);
    EXPECT_EQ(NibbleAt(&a, 5, 4), 5) << "both layers where the squares overlap";
    MarkFree(&list);
    fast->driver->CloseView(fast);
    slow->driver->CloseView(slow);
}

// Lists of enough markers to be filled on every core, against each square
// drawn on its own, byte for byte, over two drawings (the pieces' own
// buffers must come back clear): squares across the edges, overlapping,
// selected ones in layer 2.
TEST(NibbleDriver, SpreadMarkerListsSetTheBytesOfTheirSquares)
{
    ViewInfo* spread = NibbleOpenView(0, 0, 200, 150, nullptr);
    ViewInfo* single = NibbleOpenView(0, 0, 200, 150, nullptr);
    ASSERT_TRUE(spread && single);
    NibbleBuffer* a = NibbleViewBuffer(spread);
    NibbleBuffer* b = NibbleViewBuffer(single);
    const size_t bytes = 200 * 150 / 2;
    std::srand(5);
    for (int drawing = 0; drawing < 2; ++drawing) {
        ClearView(spread, 7);
        ClearView(single, 7);
        MarkList list{};
        // The second drawing's markers lie in the lower half only.
        for (int64_t i = 0; i < kNibbleSpreadWork + 500; ++i) {
            // In the second drawing y starts at 75 and a square reaches 2 rows up, so the rows
            // above 73 stay blank. Anything left from the first drawing in a piece's own buffer
            // would show there.
            const int32_t p[2] = {std::rand() % 210 - 5, drawing ? 75 + std::rand() % 80 : std::rand() % 160 - 5};
            ASSERT_EQ(MarkAdd(&list, p, nullptr, 0, 0), 1);
        }
        // The pointers lead into the list's blocks and hold because nothing is added or removed
        // before MarkFree.
        std::vector<const MarkEntry*> entries;
        for (model::Node* n = list.blocks.first; n; n = n->next)
            for (int32_t k = 0; k < static_cast<MarkBlock*>(n)->used; ++k) {
                MarkEntry* e = &static_cast<MarkBlock*>(n)->entries[k];
                e->flags = std::rand() % 3 == 0 ? kMarkSelected : 0;
                entries.push_back(e);
            }
        MarkDrawSel(spread, &list);
        for (const MarkEntry* e : entries)
            NibbleSquare(b, e->x, e->y, kMarkerRadius, (e->flags & kMarkSelected) ? 2 : 0);
        ASSERT_EQ(std::vector<uint8_t>(a->pixels, a->pixels + bytes),
                  std::vector<uint8_t>(b->pixels, b->pixels + bytes))
            << "drawing " << drawing;
        int32_t layers = 0;
        for (size_t i = 0; i < bytes; ++i)
            layers |= a->pixels[i];
        EXPECT_EQ(layers, 0x55) << "layers 0 and 2 in both nibbles";
        MarkFree(&list);
    }
    spread->driver->CloseView(spread);
    single->driver->CloseView(single);
}

TEST(NibbleDriver, ScreenshotOfASmallWorld)
{
    views_test::TestWorld world;
    model::ObjectNode* o = world.AddObject("things");
    auto* box = world.AddShape<model::SolidShape>(o, 0x50000006);
    box->base = {-80, -60, 0}, box->direction1 = {40, 0, 0}, box->direction2 = {0, 30, 0}, box->direction3 = {0, 0, 20};
    auto* sphere = world.AddShape<model::SphereShape>(o, 0x50000002);
    sphere->centre = {40, 30, 20}, sphere->radius = {30, 0, 0};
    auto* cylinder = world.AddShape<model::SolidShape>(o, 0x50000003);
    cylinder->base = {30, -50, 0}, cylinder->direction1 = {20, 0, 0}, cylinder->direction2 = {0, 20, 0};
    cylinder->direction3 = {0, 0, 40};
    auto* first = static_cast<model::ObjectNode*>(world.root->objects.first.get());
    SetWireResolution(16);
    ASSERT_EQ(AllocWires(first), 1);
    SizeWires(first);
    // Taking the mark off the sphere once its wire exists moves it to layer 1, while the box and
    // the cylinder stay in layer 0.
    sphere->wire->flags &= ~model::kWireMarked;
    ClearViews();
    ASSERT_EQ(AllocGridSegments(640, 480), 1);
    const model::Vec3 mark = {0, 0, 0};
    ViewState& state = GetViewState();
    state.flags = kViewObjects | kViewGrid | kViewAxisCross;
    state.index = kViewPlan;
    state.positionMark = &mark;
    InvalidateAxisCross();
    // 200 by 150 units on 160 by 120 pixels makes 0.8 pixels to a unit, with y pointing up. So
    // (50, -50) lands at (150 * 0.8, 125 * 0.8), which is (120, 100), and (0, 0) at (80, 60).
    const float origin[3] = {-100, -75, -10}, size[3] = {200, 150, 100}, zero[3] = {0, 0, 0};
    ASSERT_EQ(PushView(origin, size, zero, zero, kViewPlan, 0), 1);

    ViewInfo* view = NibbleOpenView(0, 0, 160, 120, nullptr);
    ASSERT_NE(view, nullptr);
    DrawView(view, world.root);
    Target target(160, 120);
    NibbleShowTo(view, target.dc);

    const std::string path = testing::TempDir() + "nibble_view.ppm";
    {
        // The enclosing block closes the file, so the whole picture is written out before the
        // tools below read it.
        std::ofstream f(path, std::ios::binary);
        f << "P6\n160 120\n255\n";
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                const win::COLORREF c = win::GetPixel(target.dc, x, y);
                // A COLORREF has red in its low byte, then green, then blue, which is the order of
                // the bytes in a P6 pixel.
                f.put(static_cast<char>(c & 0xff)).put(static_cast<char>((c >> 8) & 0xff)).put(static_cast<char>(c >> 16));
            }
    }
    EXPECT_EQ(Shell("identify -format '%w %h' " + path), "160 120");
    const std::string colours = Shell("convert " + path + " -unique-colors -depth 8 txt:- | tail -n +2");
    // Marked shapes (layer 0), the sphere and the dotted grid (layer 1), the axis cross (layer 2), white.
    EXPECT_NE(colours.find("#111180"), std::string::npos) << colours;
    EXPECT_NE(colours.find("#999999"), std::string::npos) << colours;
    EXPECT_NE(colours.find("#FF1040"), std::string::npos) << colours;
    EXPECT_NE(colours.find("#FFFFFF"), std::string::npos) << colours;
    // The axis cross is centred on the mark at the view centre; the marked
    // cylinder's rim passes through (50, -50), pixel (120, 100).
    EXPECT_EQ(win::GetPixel(target.dc, 80, 60), win::RGB(0xFF, 0x10, 0x40));
    // Allows one pixel of slack for rounding. Both colours count, since something drawn in layer 1
    // may lie over the rim.
    bool rim = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const win::COLORREF c = win::GetPixel(target.dc, 120 + dx, 100 + dy);
            rim = rim || c == win::RGB(0x11, 0x11, 0x80) || c == win::RGB(0x10, 0x11, 0x11);
        }
    EXPECT_TRUE(rim);
    // The whole frame against the expected picture, compared by ImageMagick.
    const std::string expected = std::string(OMBRIX_TEST_DATA) + "/views/small_world.png";
    // The AE metric is the number of pixels that differ. It is printed on standard error, hence
    // the redirect, and 0 means the same frame.
    EXPECT_EQ(Shell("compare -metric AE " + expected + " " + path + " null: 2>&1"), "0");
    view->driver->CloseView(view);
    // Setting this environment variable to any value keeps the picture for a look.
    if (!std::getenv("OMBRIX_KEEP_SCREENSHOT"))
        std::remove(path.c_str());
    ClearViews();
    FreeGridSegments();
    FreeWirePool();
}

TEST(ViewFrontEnd, OpensTheNibbleDriverInAWindowAndSavesItsRectangle)
{
    // Window classes and windows are shared by the whole process, so the state is reset before and
    // after the test.
    platform::ResetWindowSystem();
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = win::DefWindowProcA;
    wc.lpszClassName = "ViewHost";
    ASSERT_NE(win::RegisterClassA(&wc), 0);
    win::HWND window = win::CreateWindowExA(0, "ViewHost", "view", win::WS_POPUP | win::WS_VISIBLE, 20, 30, 700, 500,
                                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The limits are right 645, left 0, bottom 480 and top 60. The width of 645 is cut to 640, a
    // multiple of 8, and half of the 5 spare pixels, rounded down to 2, goes to the left. The
    // height is 480 - 60 = 420.
    ViewInfo* view = OpenViewAt(window, 645, 0, 480, 60);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ChosenViewDriver(), &kNibbleViewDriver);
    EXPECT_EQ(view->width, 640);
    EXPECT_EQ(view->originX, 2);
    EXPECT_EQ(view->originY, 60);
    EXPECT_EQ(view->height, 420);
    EXPECT_EQ(win::GetFocus(), window);
    ClearView(view, 7);
    DrawLine(view, 0, 0, 639, 0, 2);
    ShowView(view);
    win::HDC dc = win::GetDC(window);
    // Positions in the window are those in the view plus its origin (2, 60), so the line in view
    // row 0 shows at row 60, and row 61 is blank.
    EXPECT_EQ(win::GetPixel(dc, 2 + 100, 60), win::RGB(0xFF, 0x10, 0x40));
    EXPECT_EQ(win::GetPixel(dc, 2 + 100, 61), win::RGB(0xFF, 0xFF, 0xFF));
    win::ReleaseDC(window, dc);
    int32_t saved[4] = {0, 0, 0, 0};
    // Saves the rectangle of the window and not of the view: it is 700 wide, although the view has
    // 640 pixels. The window is still needed for that, so it is destroyed afterwards.
    CloseViewSaving(view, saved);
    win::RECT r;
    ASSERT_TRUE(win::GetWindowRect(window, &r));
    EXPECT_EQ(saved[0], r.left);
    EXPECT_EQ(saved[3], r.bottom);
    EXPECT_EQ(saved[2] - saved[0], 700);
    win::DestroyWindow(window);
    platform::ResetWindowSystem();
}
