// A view driver whose slots record every call, for tests of what the views
// draw without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/ViewDriver.h"

namespace views_test {

struct DrawCall {
    enum Op { Clear, Show, Point, Line, Text, Object } op;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t code = 0;  // draw code, or the layer mask of Clear
    std::string text;
    const model::Wire* wire = nullptr;
};

class RecordingView {
public:
    RecordingView(int32_t width, int32_t height, int32_t originX = 0, int32_t originY = 0);
    views::ViewInfo* view() { return &view_; }
    std::vector<DrawCall> calls;
    // Calls of one kind.
    std::vector<DrawCall> Of(DrawCall::Op op) const;

private:
    views::ViewInfo view_{};
};

} // namespace views_test
