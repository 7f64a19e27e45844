// The camera frame of a camera-position track: its roll about the view line,
// and the frame built again around a new view line.
#include <cmath>

#include "ZandEdit/Animation.h"

namespace edit {

namespace {

double Dot(const model::Vec3& a, const model::Vec3& b)
{
    // Each product is formed in double, which avoids float overflow and rounding.
    return double{a.x} * b.x + double{a.y} * b.y + double{a.z} * b.z;
}

void Scale(double v[3], double length)
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector has no direction and stays zero instead of being divided by 0.
    if (l > 0)
        v[0] *= length / l, v[1] *= length / l, v[2] *= length / l;
}

model::Vec3 ToVec(const double v[3])
{
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

bool IsFinite(const model::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

double CameraRoll(const model::Vec3& eye, const model::Vec3& viewPoint, const model::Vec3& side)
{
    const double dx = double{viewPoint.x} - eye.x, dy = double{viewPoint.y} - eye.y,
                 dz = double{viewPoint.z} - eye.z;
    // A vertical view line gives no level direction to measure from, so its roll counts as 0.
    if (dx == 0 && dy == 0)
        return 0;
    // The horizontal side of an unrolled camera is perpendicular to h.
    const model::Vec3 h = {static_cast<float>(-dx * dz), static_cast<float>(-dy * dz),
                           static_cast<float>(dx * dx + dy * dy)};
    const double lengths = std::sqrt(Dot(side, side) * Dot(h, h));
    // Written as a negated comparison so that NaN is caught along with 0.
    if (!(lengths > 0) || !std::isfinite(lengths))
        return 0;
    // Rounding can push the quotient just past 1, where asin would give NaN. The result lies
    // within a quarter turn either way, so a larger roll folds back into that range.
    return std::asin(std::fmax(-1.0, std::fmin(1.0, Dot(side, h) / lengths)));
}

int CameraRebuild(model::CameraPosition* camera, double distance, double sideLength, double upLength, double roll)
{
    const model::Vec3& eye = camera->eye;
    const double d[3] = {double{camera->viewPoint.x} - eye.x, double{camera->viewPoint.y} - eye.y,
                         double{camera->viewPoint.z} - eye.z};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Covers an eye on the view point and NaN coordinates before anything is divided by length.
    if (!(length > 0) || !std::isfinite(length))
        return 0;
    const model::Vec3 view = {static_cast<float>(eye.x + d[0] * distance / length),
                              static_cast<float>(eye.y + d[1] * distance / length),
                              static_cast<float>(eye.z + d[2] * distance / length)};
    // A level vector perpendicular to d, and up is side x d: for d = (0, 1, 0) side is (1, 0, 0)
    // and up is (0, 0, 1).
    double side[3] = {d[1], -d[0], 0};
    // For a vertical view line the formula above gives a zero vector, so the x axis stands in.
    if (d[0] == 0 && d[1] == 0)
        side[0] = 1, side[1] = 0;
    double up[3] = {side[1] * d[2] - side[2] * d[1], side[2] * d[0] - side[0] * d[2],
                    side[0] * d[1] - side[1] * d[0]};
    // The cross products have lengths that depend on d, so the requested ones are set here, before
    // the turn.
    Scale(side, sideLength);
    Scale(up, upLength);
    model::Vec3 s = ToVec(side), u = ToVec(up);
    if (roll != 0) {
        model::Mat4 turn;
        const model::Axis axis = {eye, ToVec(d)};
        // If no turn matrix can be made, the level frame is still stored.
        if (model::MatRotateAxis(nullptr, &turn, axis, -roll)) {
            model::MatApply(&turn, &s, &s, 0);
            model::MatApply(&turn, &u, &u, 0);
        }
    }
    // Narrowing to float can overflow, so all three vectors are checked before the first store;
    // the camera changes completely or not at all.
    if (!IsFinite(view) || !IsFinite(s) || !IsFinite(u))
        return 0;
    camera->viewPoint = view;
    camera->right = s;
    camera->up = u;
    return 1;
}

} // namespace edit
