/*
 * Gives a test a freshly reset window system and renderer, and hands out displays and pictures
 * that last until the test ends. Opened displays collect in one list and pictures come from one
 * pool, and tear-down closes the former and frees the latter. The pixel readers share one accessor
 * that turns rows over, so that results use the renderer's upward y.
 */
#include "PreviewFixture.h"

#include <algorithm>

#include "platform/Screen.h"
#include "preview/Rasterise.h"
#include "preview/Renderer.h"

namespace previewtest {

void PreviewTest::SetUp()
{
    platform::ResetWindowSystem();
    diag::ResetDisplayModes();
    ASSERT_NE(diag::RegisterDisplayClass(nullptr), 0);
    preview::ResetRenderer();
}

void PreviewTest::TearDown()
{
    preview::ResetRenderer();
    // Displays close while the display modes and the window system they were opened on still
    // stand.
    for (diag::DisplayInfo* d : opened)
        diag::CloseColorDisplay(d);
    model::MemFreeAll(&pool);
    diag::ResetDisplayModes();
    platform::ResetWindowSystem();
}

diag::DisplayInfo* PreviewTest::Open(int32_t w, int32_t h)
{
    diag::DisplayInfo* d = diag::ColorDisplay(w, h, "preview test");
    EXPECT_NE(d, nullptr);
    if (d)
        opened.push_back(d);
    return d;
}

diag::DisplayInfo* PreviewTest::Bind(int32_t w, int32_t h)
{
    diag::DisplayInfo* d = Open(w, h);
    if (!d)
        return nullptr;
    EXPECT_EQ(preview::RndInit(d), 1);
    // Lit collects whatever is not 0, so after this fill it returns just what the test draws.
    preview::RndFillColour(0, 0, 0);
    return d;
}

uint32_t PreviewTest::At(const diag::DisplayInfo* d, int32_t x, int32_t y)
{
    // Rows are stored from the top down: on a display 60 high, y = 0 reads stored row 59. The
    // caller keeps x and y inside the display.
    return d->pixels[size_t(d->height - 1 - y) * d->width + x];
}

PixelSet PreviewTest::WithColour(const diag::DisplayInfo* d, uint32_t colour)
{
    PixelSet s;
    for (int32_t y = 0; y < d->height; ++y)
        for (int32_t x = 0; x < d->width; ++x)
            if (At(d, x, y) == colour)
                s.insert({x, y});
    return s;
}

PixelSet PreviewTest::Lit(const diag::DisplayInfo* d)
{
    PixelSet s;
    for (int32_t y = 0; y < d->height; ++y)
        for (int32_t x = 0; x < d->width; ++x)
            if (At(d, x, y) != 0)
                s.insert({x, y});
    return s;
}

model::Picture* PreviewTest::MakePicture(int32_t w, int32_t h, uint32_t (*f)(int32_t x, int32_t y))
{
    auto* p = static_cast<model::Picture*>(model::MemAlloc(&pool, sizeof(model::Picture)));
    auto* pixels = static_cast<uint32_t*>(model::MemAlloc(&pool, uint32_t(w * h * 4)));
    p->node.kind = pictures::kPictureKind;
    p->node.size = sizeof(model::Picture);
    p->pixels = reinterpret_cast<uint8_t*>(pixels);
    p->pixelKind = pictures::kPixelsRGB32;
    p->depth = 24;
    p->status = pictures::kFormatPPM;
    p->width = w;
    p->height = h;
    // Rows follow each other without padding, four bytes a pixel although the depth says 24.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            pixels[y * w + x] = f(x, y);
    return p;
}

} // namespace previewtest
