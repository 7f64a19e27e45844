// Spline records for the spline dialog tests.
#pragma once

#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "model/Spline.h"

namespace edittest {

// A Spline-Area with a capacity x capacity net, clamped knots of the degree
// in both directions, point (i, j) = (i, j, i * j).
inline model::SplineSurfaceShape* MakeSurface(model::Pool* pool, int32_t capacity, int32_t countU, int32_t countV,
                                              int32_t degree)
{
    auto* s = model::AllocSplineSurface(pool, capacity, model::kClassShape | model::kShapeSplineArea);
    if (!s)
        return nullptr;
    model::RebaseSplineSurface(s);
    model::UniformKnots(&s->curveU, degree, countU, 0);
    model::ClampKnots(&s->curveU);
    model::UniformKnots(&s->curveV, degree, countV, 0);
    model::ClampKnots(&s->curveV);
    for (int32_t j = 0; j < countV; ++j)
        for (int32_t i = 0; i < countU; ++i) {
            float* p = s->curveU.points.get() + 3 * (j * s->curveV.stride + i);
            p[0] = static_cast<float>(i), p[1] = static_cast<float>(j), p[2] = static_cast<float>(i * j);
        }
    return s;
}

// A Spline-Rotation shape of count points on a profile of the degree.
inline model::SplineRotationShape* MakeRotation(model::Pool* pool, int32_t capacity, int32_t count, int32_t degree)
{
    auto* s = model::AllocSplineRotation(pool, capacity, model::kClassShape | model::kShapeSplineRotation);
    model::UniformKnots(&s->profile, degree, count, 0);
    model::ClampKnots(&s->profile);
    for (int32_t i = 0; i < count; ++i) {
        float* p = s->profile.points.get() + 3 * i;
        p[0] = 1.0f + i, p[1] = 0, p[2] = 0.5f * i;
    }
    s->segmentCount = 16;
    s->axisDirection = {0, 0, 1};
    return s;
}

} // namespace edittest
