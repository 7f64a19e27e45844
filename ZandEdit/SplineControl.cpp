/*
 * Runs the dialogs that edit a spline surface and a spline rotation body. Both check the node's
 * kind, size and wire, rebase it and test that its points fit before the dialog opens. Edits then
 * go straight into the shape, without a working copy: moving a point refreshes the wire's points,
 * while a change of structure rebuilds the wire and shows the fields again. On leaving, the
 * subdivision is applied before the last rebuild.
 */
#include "ZandEdit/SplineControl.h"

#include <cmath>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/CurvePanel.h"
#include "ZandEdit/GeometryDialogs.h"
#include "ZandEdit/Knots.h"
#include "ZandEdit/ShapeFields.h"
#include "model/RecordOps.h"
#include "model/Services.h"

namespace edit {

namespace {

using model::SplineCurve;
using R = CurveCommandResult;

constexpr int32_t kBaseFields = 120;  // 120-122
constexpr int32_t kAxisFields = 136;  // 136-138
constexpr int32_t kSubdivisionField = 4423;

// Guards the downcast: class, number range and record size must all match. A negative size is
// ruled out first, since as size_t it would look huge. A null node gives false.
bool IsShapeNumber(const model::Node* n, int32_t first, int32_t last, size_t size)
{
    const int32_t number = n ? n->kind & 0xffff : 0;
    return n && model::KindClass(n->kind) == model::kClassShape && number >= first && number <= last &&
           n->size >= 0 && static_cast<size_t>(n->size) >= size && model::GetWire(const_cast<model::Node*>(n));
}

void ShowPoint3(diag::DiagInfo* d, const float* p)
{
    for (int k = 0; k < 3; ++k)
        ShowNumberField(d, kPointFields[k], p[k]);
}

// A typed coordinate of a 3-float point; true when command was one.
bool ReadPoint3(diag::DiagInfo* d, float* p, int32_t command)
{
    for (int k = 0; k < 3; ++k)
        if (command == kPointFields[k]) {
            ReadNumberField(d, command, &p[k]);
            ShowNumberField(d, command, p[k]);
            return true;
        }
    return false;
}

// The surface's point (i, j) of the indices shown.
float* SurfacePoint(diag::DiagInfo* d, model::SplineSurfaceShape* s)
{
    // The controls count from 1, the points from 0. Strides are in points of three floats: indices
    // 3 and 2 with strides 1 and 5 give 2 * 1 + 1 * 5 = 7, so float 21.
    const int64_t i = CurveIndex(d, kFirstCurveControls, &s->curveU) - 1;
    const int64_t j = CurveIndex(d, kSecondCurveControls, &s->curveV) - 1;
    return s->curveU.points.get() + 3 * (i * s->curveU.stride + j * s->curveV.stride);
}

float* ProfilePoint(diag::DiagInfo* d, model::SplineRotationShape* s)
{
    return s->profile.points.get() + 3 * int64_t{CurveIndex(d, kFirstCurveControls, &s->profile) - 1} * s->profile.stride;
}

// b is null for a rotation, which has a single curve. The wire comes last because it is sized for
// the new counts.
void LeaveShape(model::Node* shape, SplineCurve* a, SplineCurve* b)
{
    ApplySubdivision(a);
    if (b)
        ApplySubdivision(b);
    RebuildWire(shape);
}

// A typed base or axis component; a zero axis is refused.
void ReadAxisField(diag::DiagInfo* d, model::SplineRotationShape* s, int32_t command)
{
    const bool axis = command >= kAxisFields;
    // The components are indexed from x, so x, y and z must be adjacent floats.
    float* v = axis ? &s->axisDirection.x : &s->axisPoint.x;
    const int k = command - (axis ? kAxisFields : kBaseFields);
    const float old = v[k];
    ReadNumberField(d, command, &v[k]);
    // With the axis (0, 0, 1), typing 0 for z gives length 0 and z returns to 1; to turn the axis
    // to x, x must be typed first.
    if (axis && model::VecLength(s->axisDirection) < kMinVectorLength) {
        v[k] = old;
        model::Beep();
    }
    ShowNumberField(d, command, v[k]);
    RefreshWirePoints(s);
}

} // namespace

int SplineControl(diag::DisplayInfo* owner, model::Node* shape, int32_t* worldUnchanged)
{
    if (!IsShapeNumber(shape, model::kShapeSplineArea, model::kShapeSplineRing, sizeof(model::SplineSurfaceShape)))
        return 0;
    auto* s = static_cast<model::SplineSurfaceShape*>(shape);
    model::RebaseSplineSurface(s);
    if (!SurfaceNetFits(s))
        return model::Beep(), 0;
    RelayoutNet(s);
    diag::DiagInfo d{};
    if (!diag::OpenDiag(owner, &d, 251))
        return 0;
    SplineCurve* curves[2] = {&s->curveU, &s->curveV};
    const CurveControls* ids[2] = {&kFirstCurveControls, &kSecondCurveControls};
    for (int k = 0; k < 2; ++k) {
        ShowCurveFields(&d, *ids[k], curves[k]);
        // Must precede SurfacePoint, which reads both indices from the controls.
        diag::BSetPos(&d, ids[k]->index, 1);
    }
    ShowPoint3(&d, SurfacePoint(&d, s));
    while (const int32_t command = WaitSplineCommand(&d)) {
        // The point is looked up anew for each command, as the indices shown may have moved.
        if (ReadPoint3(&d, SurfacePoint(&d, s), command)) {
            RefreshWirePoints(s);
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            const SplineCurve* other = curves[1 - k];
            bool changed = false;
            // Insert and patch are handled here because they concern the whole net, not one curve:
            // a patch is also given the other curve's stride and count.
            if (command == ids[k]->insert)
                changed = InsertNodeSurface(owner, s, k, worldUnchanged);
            else if (command == ids[k]->patch)
                changed = BezierPatch(curves[k], other->stride, other->count, worldUnchanged) > 0;
            else if (const R r = CurveCommand(owner, &d, *ids[k], curves[k], command); r == R::IndexMoved)
                ShowPoint3(&d, SurfacePoint(&d, s));
            else
                changed = r == R::StructureChanged;
            // The wire takes the new counts first, then the fields and the point are shown, as the
            // index may now name another point.
            if (changed) {
                RebuildWire(s);
                ShowCurveFields(&d, *ids[k], curves[k]);
                ShowPoint3(&d, SurfacePoint(&d, s));
            }
        }
    }
    diag::CloseDiag(&d);
    LeaveShape(s, &s->curveU, &s->curveV);
    return 1;
}

// Follows the same course as SplineControl with one curve, plus the base, the axis and the segment
// count.
int EditSplineRotation(diag::DisplayInfo* owner, model::Node* shape, int32_t* worldUnchanged)
{
    if (!IsShapeNumber(shape, model::kShapeSplineRotation, model::kShapeSplineRotation,
                       sizeof(model::SplineRotationShape)))
        return 0;
    auto* s = static_cast<model::SplineRotationShape*>(shape);
    model::RebaseSplineRotation(s);
    if (!ProfileFits(s))
        return model::Beep(), 0;
    diag::DiagInfo d{};
    if (!diag::OpenDiag(owner, &d, 287))
        return 0;
    SplineCurve* c = &s->profile;
    for (int k = 0; k < 3; ++k) {
        ShowNumberField(&d, kBaseFields + k, (&s->axisPoint.x)[k]);
        ShowNumberField(&d, kAxisFields + k, (&s->axisDirection.x)[k]);
    }
    ShowCurveFields(&d, kFirstCurveControls, c);
    diag::BSetPos(&d, kFirstCurveControls.index, 1);
    diag::BSetRange(&d, kSubdivisionField, 4, 64, 0);
    diag::BSetPos(&d, kSubdivisionField, s->segmentCount);
    ShowPoint3(&d, ProfilePoint(&d, s));
    while (const int32_t command = WaitSplineCommand(&d)) {
        bool changed = false;
        if ((command >= kBaseFields && command < kBaseFields + 3) || (command >= kAxisFields && command < kAxisFields + 3)) {
            ReadAxisField(&d, s, command);
        } else if (command == kSubdivisionField) {
            // The segment count changes the wire's size, so it needs the full rebuild and not the
            // refresh that a moved point gets.
            s->segmentCount = diag::BGetPos(&d, kSubdivisionField);
            changed = true;
        } else if (ReadPoint3(&d, ProfilePoint(&d, s), command)) {
            RefreshWirePoints(s);
        } else {
            const R r = SingleCurveCommand(owner, &d, c, 0, command, worldUnchanged);
            changed = r == R::StructureChanged;
            if (r == R::IndexMoved)
                ShowPoint3(&d, ProfilePoint(&d, s));
        }
        if (changed) {
            RebuildWire(s);
            ShowCurveFields(&d, kFirstCurveControls, c);
            ShowPoint3(&d, ProfilePoint(&d, s));
        }
    }
    diag::CloseDiag(&d);
    LeaveShape(s, c, nullptr);
    return 1;
}

} // namespace edit
