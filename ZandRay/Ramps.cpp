/*
 * Turns a point in space into a marble or wood colour. InitRamps builds two spline curves from the
 * control table and has to succeed before the ramps carry any colour. MarmorColor and WoodColor
 * reduce the point to a position s in [0, 1], let RampPoint evaluate the curve there and use the y
 * of the result as a grey level; MarmorColor4 picks one of four given colours instead.
 */
#include <cmath>

#include "ZandRay/Noise.h"
#include "model/Spline.h"

namespace ray {
namespace {

constexpr int32_t kRampPoints = 8;
constexpr int32_t kRampKnots = 16;

struct RampCurve {
    model::SplineCurve curve;
    bool ready;
};

// Curves over module memory: the arena references of a SplineCurve need arena
// storage, so the ramp points and knots live in one arena block.
struct RampData {
    model::Vec3 points[2][kRampPoints];
    float knots[2][kRampKnots];
};
RampCurve ramps[2];
RampData* data = nullptr;

const float kControl[2][kRampPoints][2] = {
    {{0, 0.5f}, {1, 0.7f}, {4.7f, 0.9f}, {4.9f, 0}, {5.1f, 0}, {5.3f, 0.8f}, {9, 0.7f}, {10, 0.5f}},
    {{0, 0.4f}, {2, 0.9f}, {4, 0.9f}, {6, 0.7f}, {7, 0.6f}, {8, 0.5f}, {9, 0.4f}, {10, 0.4f}},
};

}  // namespace

int InitRamps()
{
    // A repeated call reuses the block and only refills it.
    if (!data)
        data = static_cast<RampData*>(kernel::ArenaAlloc(sizeof(RampData)));
    if (!data)
        return 0;
    int ok = 1;
    for (int r = 0; r < 2; ++r) {
        model::SplineCurve& c = ramps[r].curve;
        c = model::SplineCurve{};
        c.count = kRampPoints;
        c.pointCapacity = kRampPoints;
        c.knotCapacity = kRampKnots;
        c.stride = 1;
        for (int i = 0; i < kRampPoints; ++i)
            data->points[r][i] = model::Vec3{kControl[r][i][0], kControl[r][i][1], 0};
        c.points = &data->points[r][0].x;
        c.knots = data->knots[r];
        ramps[r].ready = model::UniformKnots(&c, 3, kRampPoints, 0) && model::ClampKnots(&c);
        ok &= ramps[r].ready;
    }
    return ok;
}

void RampPoint(Ramp ramp, Vec3* out, double s)
{
    RampCurve& r = ramps[ramp == Ramp::Marmor ? 0 : 1];
    *out = Vec3{0, 0, 0};
    // A curve that is not ready yields zero, which makes marble black but wood white, because wood
    // inverts y.
    if (!r.ready)
        return;
    const float* k = r.curve.knots;
    // Runs backwards: s = 0 lands on the upper end of the knot range, s = 1 on the lower.
    double u = (1 - s) * k[r.curve.count] + s * k[r.curve.degree];
    model::Vec3 p{0, 0, 0};
    model::CurvePoint(&r.curve, &p, 0, u);
    *out = Vec3{p.x, p.y, p.z};
}

namespace {

// The marble's vein position in [0, 1]: a turbulent sine across the point.
double MarmorVein(Vec3 p)
{
    double t = Turbulence(p);
    return (std::sin(p.x + 0.5 * p.y + 0.3 * p.z + t) + 1) * 0.5;
}

}  // namespace

void MarmorColor(Vec3 p, Color* colour)
{
    double s = MarmorVein(p);
    Vec3 q;
    RampPoint(Ramp::Marmor, &q, s);
    *colour = Color{0, q.y, q.y, q.y};
}

void MarmorColor4(Vec3 p, const Color colours[4], Color* colour)
{
    double s = MarmorVein(p);
    int band = s >= 0 ? static_cast<int>(s * 4) : 0;  // NaN and a negative vein take the first
    *colour = colours[band > 3 ? 3 : band];
}

void WoodColor(Vec3 p, Color* colour)
{
    // Rings around the y axis, shifted with height. Without turbulence, (5, 0, 0) gives r = 10, a
    // = 1.59 and s = 0.59, and the pattern repeats every pi units outwards.
    double r = 2 * std::sqrt(double(p.x) * p.x + double(p.z) * p.z) - 0.15 * p.y;
    double a = std::fabs(Turbulence(p) + r) * 0.15915494309189535;
    double s = a - std::floor(a);
    Vec3 q;
    RampPoint(Ramp::Wood, &q, s);
    float g = 1 - q.y;
    *colour = Color{0, g, g, g};
}

}  // namespace ray
