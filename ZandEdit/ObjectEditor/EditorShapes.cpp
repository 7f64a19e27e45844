// The current shape and the active set: stepping past protected shapes, the
// shape commands' enabled state, the band selection and the transform type.
#include <algorithm>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/ObjectEditor/VisitState.h"
#include "ZandEdit/ObjectEditor/ShapeCommands.h"
#include "model/RecordOps.h"
#include "views/EditorView.h"

namespace edit {

namespace {

// Moves the current shape along the object's doubly linked list and decides which shapes are
// active. The stepping methods pass over protected shapes, and StepShape builds on them: it
// chooses the shape, drops handles that belong to the old one, redraws and updates the dialog. It
// returns the new current shape without storing it, so the caller has to put it in the Visit. Band
// selection and the centre of the active shapes work on the flags and points kept in the shapes'
// wires.
ShapeNode* Next(ShapeNode* s) { return static_cast<ShapeNode*>(s->next.get()); }
ShapeNode* Previous(ShapeNode* s) { return static_cast<ShapeNode*>(s->previous.get()); }
ShapeNode* First(ObjectNode* o) { return static_cast<ShapeNode*>(o->shapes.first.get()); }
ShapeNode* Last(ObjectNode* o) { return static_cast<ShapeNode*>(o->shapes.last.get()); }

ShapeNode* SkipForwards(ShapeNode* s)
{
    while (s && IsProtected(s))
        s = Next(s);
    return s;
}

ShapeNode* SkipBackwards(ShapeNode* s)
{
    while (s && IsProtected(s))
        s = Previous(s);
    return s;
}

// Commands that need a current shape; the ones whose operation may be missing
// stay greyed until it is registered.
constexpr int32_t kShapeCommands[] = {kCmdMaterial,         kCmdCutOut,       kCmdDeleteShape, kCmdChangeType,
                                      kCmdActivateAll,      kCmdActivateCurrent, kCmdDeactivateCurrent,
                                      kCmdOnlyCurrent,      kCmdFirstShape,   kCmdPreviousShape,
                                      kCmdNextShape,        kCmdLastShape,    kCmdModify};

} // namespace

// A shape without a wire counts as unprotected, so stepping can stop at it.
int IsProtected(ShapeNode* shape)
{
    const model::Wire* w = model::GetWire(shape);
    return w && (w->flags & kShapeProtected) ? 1 : 0;
}

// Without a shape the search starts at the head of the list. Null means that no unprotected shape
// follows.
ShapeNode* NextFreeShape(ObjectNode* object, ShapeNode* shape)
{
    return SkipForwards(shape ? Next(shape) : First(object));
}

ShapeNode* PreviousFreeShape(ObjectNode* object, ShapeNode* shape)
{
    return SkipBackwards(shape ? Previous(shape) : Last(object));
}

// The shape itself is returned when it is unprotected. Otherwise later shapes are tried before
// earlier ones: in A, B, C with B and C protected, the nearest to B is A.
ShapeNode* NearestFreeShape(ObjectNode* object, ShapeNode* shape)
{
    if (!shape)
        return nullptr;
    if (ShapeNode* s = SkipForwards(shape))
        return s;
    (void)object;
    return SkipBackwards(Previous(shape));
}

ShapeNode* StepShape(diag::DiagInfo* dialog, ObjectNode* object, ShapeNode* current, int32_t mode)
{
    if (current) {
        ShapeNode* found = nullptr;
        switch (mode) {
        case kStepNext: found = NextFreeShape(object, current); break;
        case kStepLast: found = PreviousFreeShape(object, nullptr); break;
        case kStepFirst: found = NextFreeShape(object, nullptr); break;
        case kStepPrevious: found = PreviousFreeShape(object, current); break;
        default: found = NearestFreeShape(object, current); break;
        }
        // A step that finds nothing keeps the current shape. kStepNearest accepts null as well,
        // because there the current shape may itself be protected.
        if (found || mode == kStepNearest)
            current = found;
    }
    // The Visit still holds the previous shape here, so this comparison must run before the caller
    // stores the result.
    if (mode == kStepNearest || current != CurrentVisit().current) {
        // The handles of the list go: nothing may keep pointing at them.
        views::MarkClear(&EditorState().handles);
        ForgetHandles(CurrentVisit());
    }
    RedrawObjectView(object, current);
    if (dialog) {
        diag::BSetFillText(dialog, kShapeKindField, current ? model::TypeName(current->kind) : "<empty>");
        EnableShapeCommands(dialog, current);
    }
    return current;
}

void EnableShapeCommands(diag::DiagInfo* dialog, ShapeNode* current)
{
    for (int32_t command : kShapeCommands) {
        // True for the commands that need no registered operation. kCmdNextShape is enabled by a
        // current shape alone, kCmdModify also has to be registered.
        const bool operation = command != kCmdMaterial && command != kCmdCutOut && command != kCmdDeleteShape &&
                               command != kCmdChangeType && command != kCmdModify;
        if (current && (operation || RegisteredShapeCommand(command)))
            diag::BEnable(dialog, command);
        else
            diag::BDisable(dialog, command);
    }
}

int32_t SetTransformType(diag::DiagInfo* dialog, ObjectNode* object, int32_t type, int32_t newType)
{
    // Radio 723005 is Move (type 7), 723006 Scale (type 6).
    static constexpr int32_t kRadioOfType[8] = {5, 0, 1, 2, 3, 4, 6, 5};
    // A newType of 0 just shows the present type. Type 3 sets radio base + 2; 7 or a value out of
    // range falls to entry 0, offset 5, which is Move.
    if (newType == 0) {
        diag::BSetRadio(dialog, kTransformRadioBase + kRadioOfType[type >= 1 && type <= 6 ? type : 0]);
        return type;
    }
    // In direct mode the types other than Move start with the mark at the centre of the active
    // shapes.
    if (EditorState().settings.pickMode == kPickDirect && newType != kMove) {
        CentreOfActive(object, &EditorState().settings.mark);
        views::InvalidateAxisCross();
    }
    return newType;
}

void CentreOfActive(ObjectNode* object, Vec3* out)
{
    // Each wire point weighs the same, so a shape with more points pulls harder: 8 points at x = 0
    // and 2 at x = 10 give x = 2.
    double sum[3] = {0, 0, 0};
    int64_t count = 0;
    for (ShapeNode* s = First(object); s; s = Next(s)) {
        const model::Wire* w = model::GetWire(s);
        if (!w || !(w->flags & kShapeActive))
            continue;
        for (int32_t i = 0; i < w->pointCount; ++i)
            for (int k = 0; k < 3; ++k)
                sum[k] += w->points[3 * i + k];
        count += w->pointCount;
    }
    // With no active points *out keeps its value, and the division by zero is avoided.
    if (count > 0)
        *out = {static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count),
                static_cast<float>(sum[2] / count)};
}

void RubberSelect(ObjectNode* object, const int32_t a[2], const int32_t b[2], int left, int keep)
{
    // The band may be drawn in either direction, so its corners are sorted: (90,20) and (30,60)
    // give x 30..90 and y 20..60, borders included.
    const int32_t x0 = std::min(a[0], b[0]), x1 = std::max(a[0], b[0]);
    const int32_t y0 = std::min(a[1], b[1]), y1 = std::max(a[1], b[1]);
    auto within = [&](int32_t x, int32_t y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    for (ShapeNode* s = First(object); s; s = Next(s)) {
        model::Wire* w = model::GetWire(s);
        if (!w || IsProtected(s))
            continue;
        bool inside = false;
        for (int32_t i = 0; i < w->segmentCount && !inside; ++i) {
            const int16_t* seg = w->segments + 4 * i;
            // One segment end inside the band is enough. A segment that merely crosses it, with
            // both ends outside, does not count.
            inside = within(seg[0], seg[1]) || within(seg[2], seg[3]);
        }
        if (inside && left)
            w->flags |= kShapeActive;
        else if (inside || !keep)
            w->flags &= ~kShapeActive;
    }
}

} // namespace edit
