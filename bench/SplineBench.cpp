// Cost of the general spline evaluation (span search, Cox-de Boor, sum) against
// a closed-form uniform cubic B-spline evaluated side by side on the same curve.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/Pool.h"
#include "model/Spline.h"

using namespace model;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Uniform cubic segment i at local t (points i .. i + 3).
Vec3 UniformCubic(const Vec3* p, int i, double t)
{
    // The four weights add up to 1 for every t. At t = 0 they are 1/6, 4/6, 1/6 and 0, so the
    // fourth point only gains influence inside the segment.
    double t2 = t * t, t3 = t2 * t;
    double b0 = (1 - 3 * t + 3 * t2 - t3) / 6, b1 = (4 - 6 * t2 + 3 * t3) / 6;
    double b2 = (1 + 3 * t + 3 * t2 - 3 * t3) / 6, b3 = t3 / 6;
    const Vec3 &a = p[i], &b = p[i + 1], &c = p[i + 2], &d = p[i + 3];
    return {static_cast<float>(b0 * a.x + b1 * b.x + b2 * c.x + b3 * d.x),
            static_cast<float>(b0 * a.y + b1 * b.y + b2 * c.y + b3 * d.y),
            static_cast<float>(b0 * a.z + b1 * b.z + b2 * c.z + b3 * d.z)};
}

} // namespace

int main()
{
    const int n = 40, steps = 2000, rounds = 400;
    Pool pool;
    // The curve, knots and points all come from the pool and are released together by MemFreeAll
    // at the end.
    auto* curve = static_cast<SplineCurve*>(MemAlloc(&pool, sizeof(SplineCurve)));
    auto* knots = static_cast<float*>(MemAlloc(&pool, 65 * sizeof(float)));
    auto* points = static_cast<Vec3*>(MemAlloc(&pool, n * sizeof(Vec3)));
    for (int i = 0; i < n; ++i)
        points[i] = {static_cast<float>(i), static_cast<float>(std::sin(i)), static_cast<float>(i % 3)};
    *curve = SplineCurve{0, 0, 0, steps, n, 65, 1, 0, reinterpret_cast<float*>(points), knots};
    if (!UniformKnots(curve, 3, n, 0))
        return 1;

    std::vector<Vec3> out(steps + 1), ref(steps + 1);
    double checksum = 0;
    auto t0 = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        TessellateCurve(curve, out.data(), 0, steps + 1);
        // Reading a result keeps the work from being optimised away. The second loop subtracts the
        // same elements, so the checksum ends near zero when both evaluations agree.
        checksum += out[r % steps].x;
    }
    double general = Seconds(t0);

    // A cubic needs four points, so the range starts at u = 3 and has n - 3 = 37 segments. The
    // 0.0001 keeps the last u at 39.9999, which gives segment 36 and points 36 to 39. At u = 40
    // the segment would be 37 and point 40 would be read, past the end.
    const double lo = 3, du = (n - 3 - 0.0001) / steps;
    t0 = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        double u = lo;
        for (int s = 0; s <= steps; ++s, u += du) {
            // The whole part of u selects the segment and the fraction is the local t: u = 5.25
            // gives segment 2 at t = 0.25.
            int i = static_cast<int>(u) - 3;
            ref[s] = UniformCubic(points, i, u - std::floor(u));
        }
        checksum -= ref[r % steps].x;
    }
    double closedForm = Seconds(t0);

    double worst = 0;
    for (int s = 0; s <= steps; ++s)
        worst = std::fmax(worst, std::fabs(out[s].x - ref[s].x) + std::fabs(out[s].y - ref[s].y));
    std::printf("spline tessellation, %d points of a cubic over %d control points, %d rounds\n", steps + 1, n,
                rounds);
    std::printf("  general evaluation / closed-form uniform cubic: %.2f (%.1f ns a point)\n", general / closedForm,
                1e9 * general / (static_cast<double>(rounds) * (steps + 1)));
    std::printf("  largest difference between the two: %.2g (checksum %.3g)\n", worst, checksum);
    MemFreeAll(&pool);
    // The exit code depends on the agreement of the two curves, not on the speed.
    return worst < 1e-3 ? 0 : 1;
}
