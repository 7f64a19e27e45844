// NURBS-Control: the rational path of a track, its points shown in Cartesian
// form with their weights.
#include <cmath>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/CurvePanel.h"
#include "ZandEdit/Knots.h"
#include "ZandEdit/ShapeFields.h"
#include "ZandEdit/SplineControl.h"
#include "model/Services.h"

namespace edit {

namespace {

using model::SplineCurve;
using R = CurveCommandResult;

float* PathPoint(diag::DiagInfo* d, SplineCurve* c)
{
    return c->points.get() + 4 * int64_t{CurveIndex(d, kFirstCurveControls, c) - 1} * c->stride;
}

void ShowWeighted(diag::DiagInfo* d, const float* p)
{
    for (int k = 0; k < 3; ++k)
        ShowNumberField(d, kPointFields[k], p[3] != 0 ? p[k] / p[3] : p[k]);
    ShowNumberField(d, kPointFields[3], p[3]);
}

// x, y, z multiplied by factor and w set, unless a result would not be finite.
bool Reweight(float* p, double factor, float w)
{
    float q[3];
    for (int k = 0; k < 3; ++k) {
        q[k] = static_cast<float>(p[k] * factor);
        if (!std::isfinite(q[k]))
            return false;
    }
    p[0] = q[0], p[1] = q[1], p[2] = q[2], p[3] = w;
    return true;
}

// A typed coordinate or weight, or the circle weight sqrt(0.5); the point
// keeps its Cartesian place when its weight changes. A typed weight of 0 is
// refused, and so are coordinates for a point whose weight is 0 (a damaged
// point, which takes a new weight as it stands). True when command was one.
bool PointCommand(diag::DiagInfo* d, float* p, int32_t command)
{
    const float w = p[3];
    if (command == kPointFields[3] || command == kSqrtHalfCommand) {
        float v = command == kSqrtHalfCommand ? static_cast<float>(std::sqrt(0.5)) : w;
        if (command == kPointFields[3])
            ReadNumberField(d, command, &v);
        if (v == 0)
            model::Beep();
        else if (w == 0)
            p[3] = v;  // a damaged point: its stored coordinates stay
        else if (v != w && !Reweight(p, v / double{w}, v))
            model::Beep();
    } else {
        int k = 0;
        while (k < 3 && command != kPointFields[k])
            ++k;
        if (k == 3)
            return false;
        float v;
        if (ReadNumberField(d, command, &v)) {
            if (w != 0 && std::isfinite(v * w))
                p[k] = v * w;
            else
                model::Beep();
        }
    }
    ShowWeighted(d, p);
    return true;
}

} // namespace

int NurbsControl(diag::DisplayInfo* owner, SplineCurve* c, int32_t* worldUnchanged)
{
    if (!c || !c->points || !c->knots || c->count < 1 || c->count > c->pointCapacity || c->stride < 1 ||
        c->knotCapacity > model::kSplineKnotCapacity)
        return 0;
    diag::DiagInfo d{};
    if (!diag::OpenDiag(owner, &d, 253))
        return 0;
    ShowCurveFields(&d, kFirstCurveControls, c);
    diag::BSetPos(&d, kFirstCurveControls.index, 1);
    ShowWeighted(&d, PathPoint(&d, c));
    while (const int32_t command = WaitSplineCommand(&d)) {
        if (PointCommand(&d, PathPoint(&d, c), command))
            continue;
        const R r = SingleCurveCommand(owner, &d, c, 1, command, worldUnchanged);
        if (r == R::IndexMoved || r == R::StructureChanged)
            ShowWeighted(&d, PathPoint(&d, c));
    }
    diag::CloseDiag(&d);
    ApplySubdivision(c);
    if (worldUnchanged)
        *worldUnchanged = 0;
    return 1;
}

} // namespace edit
