// Evaluation of one track: its path point at a time, the mark the earlier
// tracks place, the transform by kind, the Rotate frame and the exact circle.
#include <cmath>

#include "ZandEdit/Animation.h"
#include "ZandEdit/AnimationInternal.h"
#include "model/RecordOps.h"
#include "model/Spline.h"

namespace edit {

namespace {

// Half the sampling distance of a Rotate track's direction, seconds.
constexpr double kRotateSample = 0.01;
// Rotation results with a smaller determinant become the identity.
constexpr double kMinRotateDet = 0.0001;
// Below this determinant a transform would flatten its targets for good.
constexpr double kMinApplicableDet = 1e-9;

bool IsFinite(const model::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

model::Vec3 Sub(const model::Vec3& a, const model::Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The components are finished in locals before out is written, so out may be the same array as a
// or b.
void Cross(const double a[3], const double b[3], double out[3])
{
    const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}

// Scales a column to length 1; a column of length 0 stays.
void Normalise(double v[3])
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0)
        v[0] /= l, v[1] /= l, v[2] /= l;
}

void RotateMatrix(AnimationNode* animation, TrackNode* track, model::Mat4* out, double t)
{
    const double start = track->startTime, end = track->endTime;
    // Both samples stay inside the track's interval: on 0..1, t = 0.5 gives 0.49 and 0.51, and t =
    // 0 gives 0 and 0.01.
    const double a = Clamp(t - kRotateSample, start, end), b = Clamp(t + kRotateSample, start, end);
    // The samples coincide when the interval has no length or t lies well outside it, as t = 2 on
    // 0..1 gives 1 twice. No direction can be taken then, so the rest matrix stands alone.
    if (a == b) {
        *out = track->restMatrix;
        return;
    }
    // PathPoint leaves p alone when it fails. Starting at the mark makes the direction zero in
    // that case, the determinant 0 and the result the identity.
    model::Vec3 p = track->markPoint;
    anim::PathPoint(track, &p, t);
    // At the start there is no earlier sample: the later one with the third
    // axis negated gives the orientation of a moment later.
    const bool atStart = t == a;
    const double s = atStart ? b : a;
    model::Vec3 mark, q = track->markPoint;
    // The second direction is measured from where the earlier tracks have the mark at s, not from
    // markPoint, so a moving mark does not distort it.
    MarkPositionAt(animation, track, &mark, s);
    anim::PathPoint(track, &q, s);
    model::Mat4 frame;
    FrameMatrix(&frame, Sub(p, track->markPoint), Sub(q, mark), track->markPoint, atStart);
    model::MatMult(&track->restMatrix, &frame, out);
    // Parallel directions, such as (1,0,0) and (2,0,0), have a zero cross product, which leaves
    // zero columns in the frame. The identity keeps such a matrix from flattening the targets.
    if (std::fabs(model::MatDet(out)) < kMinRotateDet)
        *out = model::kIdentity;
}

} // namespace

namespace anim {

bool PathPoint(TrackNode* track, model::Vec3* out, double t)
{
    const model::SplineCurve& c = track->path;
    if (!model::SplineValid(&c))
        return false;
    const float* k = c.knots;
    // Time maps linearly onto the knots from here to k[count]. With the knots of SplineCircle,
    // k[0] = 0 and k[8] = 4, so t = 0.25 on a track of 0..1 gives u = 1.
    const double u0 = c.closed ? k[0] : k[c.degree];
    const double range = static_cast<double>(k[c.count]) - u0;
    const double length = static_cast<double>(track->endTime) - track->startTime;
    // An interval of no length is a constant track: the path's start.
    const double u = length != 0 ? (t - track->startTime) / length * range + u0 : u0;
    if (!std::isfinite(u))
        return false;
    model::SplineBasis basis;
    const int32_t span = model::BasisFuncs(&c, basis, u);
    if (span < 0)
        return false;
    // NaN makes a sum that writes nothing fail the finite check as well.
    model::Vec3 p = {NAN, NAN, NAN};
    model::SumControlPoints4(&c, &p, basis, span, 0);
    if (!IsFinite(p))
        return false;
    *out = p;
    return true;
}

// A uniform scale of 0.01 has determinant 1e-6 and passes; 0.0005 has 1.25e-10 and is refused.
bool Applicable(const model::Mat4* m)
{
    model::Mat4 inverse;
    return model::MatIsFinite(m) && std::fabs(model::MatDet(m)) >= kMinApplicableDet &&
           model::MatInvert(m, &inverse);
}

} // namespace anim

// The low bound is tested first. A NaN value fails both comparisons and comes back as high.
double Clamp(double value, double low, double high)
{
    if (low > value)
        return low;
    return value <= high ? value : high;
}

// A failed evaluation is not reported: out keeps what the caller put there, so it must be set
// beforehand.
void TrackValue(TrackNode* track, model::Vec3* out, double t) { anim::PathPoint(track, out, t); }

// Each active mark track ahead of track overwrites the result, so the nearest one with a usable
// path wins; without one the mark is the origin. Clamping s makes a finished track hold its end
// position.
void MarkPositionAt(AnimationNode* animation, TrackNode* track, model::Vec3* out, double s)
{
    *out = {0, 0, 0};
    constexpr int32_t kMarkTrack = model::kTrackActive | model::kTrackMark;
    for (TrackNode* p = FirstTrack(animation); p && p != track; p = NextTrack(p))
        if ((p->trackFlags & kMarkTrack) == kMarkTrack)
            anim::PathPoint(p, out, Clamp(s, p->startTime, p->endTime));
}

void TrackMatrix(AnimationNode* animation, TrackNode* track, model::Mat4* out, double t)
{
    switch (track->kind) {
    case model::kKindTrackMove: {
        model::Vec3 p = {0, 0, 0};
        anim::PathPoint(track, &p, t);
        model::MatTranslate(&track->restMatrix, out, p);
        return;
    }
    case model::kKindTrackScale: {
        const model::Vec3& mark = track->markPoint;
        // The path point minus the mark gives the factors: mark (5,0,0) and point (7,1,1) scale by
        // (2,1,1). The preset yields factors of 1 if the path fails.
        model::Vec3 p = {mark.x + 1, mark.y + 1, mark.z + 1};
        anim::PathPoint(track, &p, t);
        model::MatScaleAt(&track->restMatrix, out, mark, Sub(p, mark));
        return;
    }
    case model::kKindTrackRotate:
        RotateMatrix(animation, track, out, t);
        return;
    default:
        *out = track->restMatrix;
    }
}

// The columns are d, d x (d x w) and d x w, each scaled to length 1, so they are perpendicular to
// one another; origin fills the fourth column.
void FrameMatrix(model::Mat4* out, const model::Vec3& d, const model::Vec3& w, const model::Vec3& origin,
                 int negate)
{
    double c1[3] = {d.x, d.y, d.z}, dw[3] = {w.x, w.y, w.z}, c2[3], c3[3];
    Cross(c1, dw, c3);
    // This must precede the second column, which is derived from the third: both then flip
    // together and the handedness stays the same.
    if (negate)
        c3[0] = -c3[0], c3[1] = -c3[1], c3[2] = -c3[2];
    Cross(c1, c3, c2);
    Normalise(c1);
    Normalise(c2);
    Normalise(c3);
    const double* columns[3] = {c1, c2, c3};
    const double o[3] = {origin.x, origin.y, origin.z};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            out->m[4 * row + col] = static_cast<float>(columns[col][row]);
        out->m[4 * row + 3] = static_cast<float>(o[row]);
    }
    out->m[12] = out->m[13] = out->m[14] = 0;
    out->m[15] = 1;
}

int SplineCircle(TrackNode* track, const model::Vec3& centre, const model::Vec3& radius)
{
    static constexpr float kCorner[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    model::RebaseTrackPath(track);
    model::SplineCurve& c = track->path;
    const model::VertexArray* array = TrackPathArray(track);
    if (!array || array->elementCount < 8 || c.pointCapacity > array->elementCount || c.stride != 1 ||
        !model::UniformKnots(&c, 2, 8, 1))
        return 0;
    const double r = model::VecLength(radius);
    float* p = c.points;
    for (int j = 0; j < 8; ++j) {
        // Coordinates are stored already multiplied by their weight. For radius 20 around the
        // origin, corner (1,1) is stored as about (14.14, 14.14, 0, 0.707). The circle lies flat
        // at the centre's z, and only the length of radius counts.
        const double w = j % 2 ? std::sqrt(0.5) : 1.0;
        p[4 * j] = static_cast<float>(w * (centre.x + r * kCorner[j][0]));
        p[4 * j + 1] = static_cast<float>(w * (centre.y + r * kCorner[j][1]));
        p[4 * j + 2] = static_cast<float>(w * centre.z);
        p[4 * j + 3] = static_cast<float>(w);
    }
    float* k = c.knots;
    // The integer division doubles the inner knots: 0, 1, 1, 2, 2, 3, 3, 4, 4. This splits the
    // curve into four quarter arcs, which these weights make exact.
    for (int32_t i = 0; i < c.knotCount; ++i)
        k[i] = static_cast<float>((i + 1) / 2);
    return 1;
}

} // namespace edit
