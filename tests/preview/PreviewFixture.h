// Colour displays on the headless window system with the renderer bound, and
// reading their pixels back in the renderer's screen coordinates (y up).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "ZandDiag/Display.h"
#include "model/Pool.h"
#include "pictures/Picture.h"

namespace previewtest {

using Pixel = std::pair<int32_t, int32_t>;  // screen x, y
using PixelSet = std::set<Pixel>;

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A colour display of w x h, closed at the end of the test.
    diag::DisplayInfo* Open(int32_t w, int32_t h);
    // Opens a display, binds the renderer and blacks it out.
    diag::DisplayInfo* Bind(int32_t w, int32_t h);
    static uint32_t At(const diag::DisplayInfo* d, int32_t x, int32_t y);
    // The screen pixels of the display holding colour.
    static PixelSet WithColour(const diag::DisplayInfo* d, uint32_t colour);
    // The screen pixels that are not black.
    static PixelSet Lit(const diag::DisplayInfo* d);
    // A 32-bit picture of w x h in the test pool, pixel (x, y) = f(x, y).
    model::Picture* MakePicture(int32_t w, int32_t h, uint32_t (*f)(int32_t x, int32_t y));

    model::Pool pool;
    std::vector<diag::DisplayInfo*> opened;
};

} // namespace previewtest
