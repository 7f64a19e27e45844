// Cut Out Of Shape: a shape's cut-outs folded into one AND rectangle, edited
// on a copy with the mask and object previews and committed on OK.
#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>

#include "ZandDiag/Display.h"
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/CutOutInternal.h"
#include "ZandEdit/CutOuts.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ObjectLists.h"
#include "ZandEdit/ShellInternal.h"
#include "ZandRay/Conditions.h"
#include "model/Constructors.h"
#include "model/OptionTables.h"
#include "model/Services.h"
#include "preview/Preview.h"
#include "views/Wires.h"

namespace edit {

namespace {

using model::Node;
using model::RectangleCondition;

constexpr int32_t kDialog = 282;
constexpr int32_t kMeasurementToggle = 3604;
constexpr int32_t kActiveToggle = 3612;
constexpr int32_t kMapping = 1109;
constexpr int32_t kObject = 1111;
constexpr int32_t kPane = 3611;
// Compared with the whole kind, so a rectangle carrying a further combination bit such as NOT
// doesn't match.
constexpr model::KindCode kAndRectangle = model::kClassCondition | model::kConditionAnd | model::kConditionRectangle;
constexpr uint32_t kSurvives = 0xFFFFFF, kCutAway = 0x555555, kFrame = 0xFF0000;
// Wire flags of built edges and points: the cut-outs shape the wire.
constexpr int32_t kWireBuiltFlags = 0x1f;

// The rectangle values: x0, y0, x1, y1 and the flags word.
constexpr size_t kValuesOffset = 24;
// Everything from the first value to the end of the record. Copying just this part leaves the
// target's header and list links alone.
constexpr size_t kValuesSize = sizeof(RectangleCondition) - kValuesOffset;

// True when the list already has the form the dialog produces. The size check ensures that the
// cast record really holds all the values.
bool IsSingleAndRectangle(const model::ListHead* list)
{
    const Node* n = list->first.get();
    return n && n == list->last.get() && n->kind == kAndRectangle &&
           n->size >= static_cast<int32_t>(sizeof(RectangleCondition));
}

// The copy sits in a list of its own because the preview and the condition test work on lists.
// That list never becomes the shape's, except for the moment DrawObject lends it.
struct FoldState {
    RectangleCondition* work;  // the dialog's copy, alone in list
    model::ListHead list;
    model::ObjectNode* object;
    model::ShapeNode* shape;
    const ObjectView* view;
    Factors factors;
};

// Beeps when there is no display, view or world to draw with.
void DrawObject(diag::DiagInfo* dialog, FoldState* s)
{
    diag::DisplayInfo* display = diag::BDisplay(dialog, kPane);
    if (!display || !s->view || !shell.world) {
        model::Beep();
        return;
    }
    preview::FreeTestRender(display);
    // The object is drawn with the copy in place of the shape's cut-outs.
    model::ListHead kept = s->shape->conditions;
    // The list heads are swapped by value. After the drawing, the lent head is taken back first,
    // with whatever state the test left in it, and then the shape gets its own again. An early
    // return between these lines would leave the shape pointing at the dialog's copy.
    s->shape->conditions = s->list;
    preview::ObjectTest(shell.world, s->object, &s->view->eye, &s->view->viewPoint, &s->view->right, &s->view->up,
                        display);
    s->list = s->shape->conditions;
    s->shape->conditions = kept;
}

void HandleCommand(diag::DiagInfo* dialog, int32_t command, void* user)
{
    auto* s = static_cast<FoldState*>(user);
    switch (command) {
    case kMeasurementToggle:
        SetCutOutMeasurement(diag::BGetCheck(dialog, kMeasurementToggle));
        s->factors = MeasureFactors(s->shape, CutOutMeasurement());
        ShowFields(dialog, s->work, RectangleCutOutForm(), s->factors);
        return;
    case kMapping:
        // The fields are read first so that the preview shows what is typed now, not the values of
        // the last field command.
        ReadCutOutRect(dialog, s->work, s->factors.u, s->factors.v);
        if (!PreviewCutOut(&s->list, diag::BDisplay(dialog, kPane)))
            model::Beep();
        return;
    case kObject:
        ReadCutOutRect(dialog, s->work, s->factors.u, s->factors.v);
        DrawObject(dialog, s);
        return;
    default: ReadField(dialog, s->work, RectangleCutOutForm(), s->factors, command); return;
    }
}

// Maps -1..1 to the pixels 0..width - 1. At width 200, -1 gives 0 and 0 gives 100; 1 would give
// 200, one past the edge, and is held at 199. Values outside the range land on the border.
int32_t Column(float x, int32_t width)
{
    const double c = (std::clamp(static_cast<double>(x), -1.0, 1.0) * 0.5 + 0.5) * width;
    return std::min(static_cast<int32_t>(c), width - 1);
}

} // namespace

// Reduces the list to the extent of its cut-outs and leaves the list unchanged. The active flag
// comes from the last AND rectangle; if there is none, or it is too short to have flags, the
// result is active. The other flag bits of out are kept, so they must be initialised beforehand.
void FoldCutOuts(const model::ListHead* list, RectangleCondition* out)
{
    float extent[4];
    views::CutoutExtent(list, extent);
    int32_t active = 1;
    for (const Node* n = list->first.get(); n; n = n->next)
        if (n->kind == kAndRectangle)
            active = n->size >= static_cast<int32_t>(sizeof(RectangleCondition))
                         ? static_cast<const RectangleCondition*>(n)->rectangleFlags & model::kRectangleTested
                         : 1;
    out->xStart = extent[0], out->yStart = extent[1];
    out->xEnd = extent[2], out->yEnd = extent[3];
    out->rectangleFlags = (out->rectangleFlags & ~model::kRectangleTested) | active;
}

// Returns the one AND rectangle of the list, replacing the present cut-outs if they have another
// form. The list owns the result. Allocation comes before anything is freed, so on failure the
// caller gets null and the old cut-outs are intact.
RectangleCondition* ShapeCutOutRect(model::ListHead* list)
{
    if (IsSingleAndRectangle(list))
        return static_cast<RectangleCondition*>(list->first.get());
    RectangleCondition* rect = model::AllocRectangleCondition(&shell.worldPool, model::kConditionAnd);
    if (!rect)
        return nullptr;
    // The fold reads the old nodes and must therefore come before they are freed.
    FoldCutOuts(list, rect);
    FreeNodes(&shell.worldPool, list->first.get());
    // The head would still point at freed nodes, and ListAddTail would link the new rectangle
    // behind them.
    list->first = nullptr;
    list->last = nullptr;
    model::ListAddTail(list, rect);
    return rect;
}

// The active toggle isn't one of the form's fields, so it is read separately and only its bit in
// the flags is replaced.
void ReadCutOutRect(diag::DiagInfo* dialog, RectangleCondition* rect, double u, double v)
{
    ReadFields(dialog, rect, RectangleCutOutForm(), {u, v});
    rect->rectangleFlags = (rect->rectangleFlags & ~model::kRectangleTested) |
                           (diag::BGetCheck(dialog, kActiveToggle) ? model::kRectangleTested : 0);
}

// Rows use Column with y negated, as they count from the top: at height 100, y = 0.5 gives row 25.
// The corners may come in either order, because the loops run from the smaller to the larger
// pixel.
void DrawRectFrame(diag::DisplayInfo* display, float x0, float y0, float x1, float y1)
{
    if (!display || display->width <= 0 || display->height <= 0)
        return;
    const int32_t c0 = Column(x0, display->width), c1 = Column(x1, display->width);
    // Rows count downwards from v = 1.
    const int32_t r0 = Column(-y0, display->height), r1 = Column(-y1, display->height);
    for (int32_t c = std::min(c0, c1); c <= std::max(c0, c1); ++c) {
        diag::PlotPixel(display, c, r0, kFrame);
        diag::PlotPixel(display, c, r1, kFrame);
    }
    for (int32_t r = std::min(r0, r1); r <= std::max(r0, r1); ++r) {
        diag::PlotPixel(display, c0, r, kFrame);
        diag::PlotPixel(display, c1, r, kFrame);
    }
}

int PreviewCutOut(model::ListHead* list, diag::DisplayInfo* display)
{
    if (!display || !display->pixels || display->width <= 0 || display->height <= 0)
        return 0;
    // CheckConditions is called for every pixel below, so the nodes are prepared once before the
    // loops.
    for (Node* n = list->first.get(); n; n = n->next)
        ray::PrepareConditionNode(n);
    diag::ResetSegments(display);
    const int32_t w = display->width, h = display->height;
    for (int32_t row = 0; row < h; ++row) {
        // Row 0 is v = 1 and the middle row is v = 0; the last stays just short of -1, at -0.99
        // for a height of 200. Columns run the same way from u = -1 upwards.
        const float v = static_cast<float>(1.0 - 2.0 * row / h);
        for (int32_t column = 0; column < w; ++column) {
            const float u = static_cast<float>(-1.0 + 2.0 * column / w);
            // PutPixel takes no position, so the pixels have to be delivered in order, row by row
            // from the left.
            diag::PutPixel(display, ray::CheckConditions(u, v, list) ? kSurvives : kCutAway);
        }
        diag::FlushLine(display);
    }
    // Masks cached by the test stay out of the edited records.
    for (Node* n = list->first.get(); n; n = n->next)
        ray::PrepareConditionNode(n);
    float extent[4];
    views::CutoutExtent(list, extent);
    // Drawn last, or the mask would cover the frame.
    DrawRectFrame(display, extent[0], extent[1], extent[2], extent[3]);
    return 1;
}

// Works on a separate rectangle, so cancelling leaves the shape's cut-outs as they were. Returns 1
// only when the edit was confirmed and stored in the shape.
int CutOutOfShape(diag::DisplayInfo* owner, model::ObjectNode* object, model::ShapeNode* shape, const ObjectView* view)
{
    if (!shape)
        return 0;
    auto* work = model::AllocRectangleCondition(&shell.worldPool, model::kConditionAnd);
    if (!work)
        return 0;
    // A lone AND rectangle is copied with all its values and flags; anything else starts from the
    // folded extent.
    if (IsSingleAndRectangle(&shape->conditions))
        std::memcpy(model::At<char>(work, kValuesOffset), model::At<char>(shape->conditions.first.get(), kValuesOffset),
                    kValuesSize);
    else
        FoldCutOuts(&shape->conditions, work);
    FoldState s{work, {model::kClassCondition, nullptr, nullptr}, object, shape, view,
                MeasureFactors(shape, CutOutMeasurement())};
    model::ListAddTail(&s.list, work);
    diag::DiagInfo dialog{};
    int result = 0;
    if (diag::OpenDiag(owner, &dialog, kDialog)) {
        diag::BSetCheck(&dialog, kMeasurementToggle, CutOutMeasurement());
        diag::BSetCheck(&dialog, kActiveToggle, work->rectangleFlags & model::kRectangleTested);
        ShowFields(&dialog, work, RectangleCutOutForm(), s.factors);
        // Only a nonzero result commits. The fields are read once more because the last typed
        // value may not have come through a command.
        if (RunDialog(&dialog, HandleCommand, &s)) {
            ReadCutOutRect(&dialog, work, s.factors.u, s.factors.v);
            // This is where the shape's own list is first changed. If no rectangle can be
            // allocated, the shape keeps its cut-outs and the result stays 0.
            if (RectangleCondition* rect = ShapeCutOutRect(&shape->conditions)) {
                std::memcpy(model::At<char>(rect, kValuesOffset), model::At<char>(work, kValuesOffset), kValuesSize);
                StoreRectangleTemplate(rect);
                MarkWorldChanged();
                // A wire built with the old cut-outs no longer fits, so its built marks are
                // cleared. A shape may have no wire yet.
                if (model::Wire* wire = shape->wire.get())
                    wire->flags &= ~kWireBuiltFlags;
                result = 1;
            }
        }
        // The object preview hangs on the dialog's display, so it has to be released while that
        // display still exists.
        if (dialog.embeddedDisplay)
            preview::FreeTestRender(dialog.embeddedDisplay);
        diag::CloseDiag(&dialog);
    }
    // The shape received the values, not this record, so the copy is freed here whether the dialog
    // was confirmed, cancelled or never opened.
    model::MemFree(&shell.worldPool, work);
    return result;
}

// Byte offset of the conditions list head within a shape, by which LoadListForShapes finds it. It
// must follow any change to the shape record's layout.
constexpr uint16_t kShapeConditionsOffset = 32;

int LoadCutOutsForShapes(model::ObjectNode* object, int all)
{
    return LoadListForShapes(object, all,
                             {model::kClassCondition, kShapeConditionsOffset, 611, kConditionFilter,
                              model::programOptions.conditions, shell.conditionFileName});
}

} // namespace edit
