/*
 * Stands in for a real view driver by turning each drawing slot into an entry in a list. The
 * constructor ties the view to the driver table and to the recording object, and the slots find
 * their way back to the list through that tie.
 */
#include "RecordingDriver.h"

namespace views_test {

namespace {

// driverData holds the address of the RecordingView, so that object has to stay in place while its
// view is in use.
std::vector<DrawCall>& Calls(views::ViewInfo* v) { return static_cast<RecordingView*>(v->driverData)->calls; }

const views::ViewDriver kRecordingDriver = {
    [](views::ViewInfo*) {},
    [](diag::DisplayInfo*, diag::DiagInfo*) -> views::ViewInfo* { return nullptr; },
    [](views::ViewInfo* v, int32_t mask) { Calls(v).push_back({DrawCall::Clear, 0, 0, 0, 0, mask, {}, nullptr}); },
    [](views::ViewInfo* v) { Calls(v).push_back({DrawCall::Show, 0, 0, 0, 0, 0, {}, nullptr}); },
    [](views::ViewInfo* v, int32_t x, int32_t y, int32_t code) {
        // A point, like a text, stores its position in both ends of the entry.
        Calls(v).push_back({DrawCall::Point, x, y, x, y, code, {}, nullptr});
    },
    [](views::ViewInfo* v, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t code) {
        Calls(v).push_back({DrawCall::Line, x0, y0, x1, y1, code, {}, nullptr});
    },
    [](views::ViewInfo* v, int32_t x, int32_t y, const char* text, int32_t code) {
        Calls(v).push_back({DrawCall::Text, x, y, x, y, code, text, nullptr});
    },
    [](views::ViewInfo* v, model::Wire* w, int32_t code) {
        Calls(v).push_back({DrawCall::Object, 0, 0, 0, 0, code, {}, w});
    },
};

} // namespace

RecordingView::RecordingView(int32_t width, int32_t height, int32_t originX, int32_t originY)
{
    view_.driver = &kRecordingDriver;
    views::SetViewport(&view_.viewport, width, height);
    view_.width = width;
    view_.height = height;
    view_.originX = originX;
    view_.originY = originY;
    view_.driverData = this;
}

// Returns copies in the order of the calls, so a result outlives calls.clear().
std::vector<DrawCall> RecordingView::Of(DrawCall::Op op) const
{
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls)
        if (c.op == op)
            out.push_back(c);
    return out;
}

} // namespace views_test
