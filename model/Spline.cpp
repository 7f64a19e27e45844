/*
 * Evaluates and edits B-spline curves and surfaces held as a strided array of control points plus
 * one knot vector. Evaluation finds the knot span of a parameter, builds degree + 1 basis values
 * and sums the matching points; in four-float points the last float is a weight that the sum is
 * divided by. Insertion and extension rework the points of all columns before touching the knots
 * and counts those columns share. Closed curves wrap point indices and rely on their tail knots
 * repeating the first ones a period later. Edits work in place within the curve's capacities and
 * return 0 when refused.
 */
#include "model/Spline.h"

#include <cmath>

namespace model {
namespace {

int PointSize(int four) { return four ? 4 : 3; }

float* PointAt(const SplineCurve* c, int32_t i, int32_t column, int size)
{
    // With stride 5 and size 3, point 2 of column 1 starts at float (2 * 5 + 1) * 3 = 33. The
    // index is widened to 64 bits before the multiplication so that it cannot overflow in 32.
    return c->points.get() + (static_cast<int64_t>(i) * c->stride + column) * size;
}

// Fields that every operation relies on, whatever the knot count says.
bool HeaderUsable(const SplineCurve* c)
{
    // The knot count is left out on purpose of this test: ClampKnots and SetSplineDegree use it
    // and write a fresh count themselves. Degree below count also means at least two points.
    return c && c->points && c->knots && c->degree >= 1 && c->degree <= kMaxSplineDegree &&
           c->degree < c->count && c->count <= c->pointCapacity && c->stride >= 1 &&
           static_cast<int64_t>(c->count) + c->degree + 1 <= c->knotCapacity;
}

// Index of a control point of a closed curve, wrapped into 0 .. n-1.
int32_t Wrap(int32_t i, int32_t n) { return i < 0 ? i + n : (i >= n ? i - n : i); }

// A closed curve's parameter taken into [K[0], K[n]].
double WrapParameter(const SplineCurve* c, double u)
{
    const float* k = c->knots;
    double lo = k[0], period = static_cast<double>(k[c->count]) - k[0];
    // Both ends of the range stay as they are, so K[n] is not folded back to K[0]. An empty period
    // or a non-finite u is returned unchanged.
    if (!(period > 0) || !std::isfinite(u) || (u >= lo && u <= lo + period))
        return u;
    double w = std::fmod(u - lo, period);
    // fmod keeps the sign of its first argument, so a negative remainder is lifted by one period:
    // in the range 0 to 4, u = -1 becomes 3 and u = 9 becomes 1.
    return lo + (w < 0 ? w + period : w);
}

int32_t OpenSpan(const SplineCurve* c, double u)
{
    int32_t s = FindKnotSpan(c->knots, u, c->knotCount, 0);
    // The clamp to degree .. count - 1 keeps span - degree from going below point 0 and the span
    // from passing the last point. With knots 0,0,0,1,1,1, degree 2 and u = 1 the search gives 3,
    // which becomes 2.
    if (s < c->degree)
        s = c->degree;
    if (s > c->count - 1)
        s = c->count - 1;
    return s;
}

int32_t ClosedSpan(const SplineCurve* c, double u)
{
    // Only the first count knots are searched; a u in the last span, from K[n-1] to K[n], matches
    // no pair and gets count - 1 as the fallback.
    int32_t s = FindKnotSpan(c->knots, u, c->count, 1);
    return s >= c->count ? s - c->count : s;
}

// Cox-de Boor in place. For a closed curve a knot index below 0 stands for the
// knot n places higher, one period earlier (the local parameter grows by it).
int32_t Basis(const SplineCurve* c, double* n, double u, bool closed)
{
    // On return n[p] belongs to the span's own point and n[0] to the point p places before it; Sum
    // depends on this order. The result is the span, or -1 for an unusable curve.
    if (!SplineValid(c))
        return -1;
    const float* k = c->knots;
    const int32_t p = c->degree, count = c->count;
    if (closed)
        u = WrapParameter(c, u);
    const double period = static_cast<double>(k[count]) - k[0];
    const int32_t s = closed ? ClosedSpan(c, u) : OpenSpan(c, u);
    n[0] = 1;
    for (int32_t j = 1; j <= p; ++j) {
        n[j] = 0;
        int32_t i = s;
        double v = u;
        // Running m downwards lets n[m - 1] be read before it is scaled, so one array is enough.
        // For knots 0,1,2,..., degree 2 and u = 2.5 the pass for j = 1 gives 0.5, 0.5 and the pass
        // for j = 2 gives 0.125, 0.75, 0.125.
        for (int32_t m = j; m >= 1; --m) {
            double d = static_cast<double>(k[i + j]) - k[i];
            // Repeated knots make the interval empty; alpha 0 avoids a division by zero and leaves
            // the whole share with n[m - 1].
            double alpha = d == 0 ? 0 : (v - k[i]) / d;
            n[m] += alpha * n[m - 1];
            n[m - 1] *= 1 - alpha;
            // Since the degree is below count, this wrap happens at most once in a pass, and
            // adding one period to v is enough.
            if (--i < 0) {
                i += count;
                v += period;
            }
        }
    }
    return s;
}

// Sum over the span's degree + 1 points of size floats each, into sum; false
// (sum untouched) for an unusable header or a span outside the points.
bool Sum(const SplineCurve* c, double* sum, const double* basis, int32_t span, int32_t column, int size)
{
    if (!SplineValid(c) || span < 0 || span >= c->count)
        return false;
    for (int e = 0; e < size; ++e)
        sum[e] = 0;
    for (int32_t m = 0; m <= c->degree; ++m) {
        // Points are taken backwards from the span. In a closed curve span - m may be negative and
        // wraps to the end of the array; an open span is at least degree when it comes from
        // OpenSpan.
        const float* p = PointAt(c, Wrap(span - m, c->count), column, size);
        for (int e = 0; e < size; ++e)
            sum[e] += basis[c->degree - m] * p[e];
    }
    return true;
}

int32_t Evaluate(const SplineCurve* c, Vec3* out, int32_t column, double u, bool closed, int four)
{
    SplineBasis basis;
    int32_t s = Basis(c, basis, u, closed);
    // On -1 nothing has been written to out.
    if (s < 0)
        return -1;
    if (four)
        SumControlPoints4(c, out, basis, s, column);
    else
        SumControlPoints(c, out, basis, s, column);
    return s;
}

// One Boehm insertion step; closed curves wrap control and knot indices.
int32_t InsertStep(const SplineCurve* c, SplineWork* work, int32_t column, double u, int four, bool closed)
{
    // Computes the degree new points into work and leaves the curve unchanged, so ApplyStep can
    // store them afterwards. Each is a blend of points i and i - 1. For knots 0,1,2,..., degree 2
    // and u = 2.5 the span is 2, and the new points are 0.25 P0 + 0.75 P1 and 0.75 P1 + 0.25 P2.
    if (!SplineValid(c))
        return -1;
    const float* k = c->knots;
    const int32_t p = c->degree, n = c->count, size = PointSize(four);
    if (closed)
        u = WrapParameter(c, u);
    const double period = static_cast<double>(k[n]) - k[0];
    const int32_t s = closed ? ClosedSpan(c, u) : OpenSpan(c, u);
    // In a closed curve this may be negative; it stays unwrapped so that i - first runs from 0 to
    // degree - 1.
    work->first = s - p + 1;
    for (int32_t m = 0; m < p; ++m) {
        int32_t i = s - m;
        int32_t ki = i;
        double v = u;
        if (ki < 0) {
            ki += n;
            v += period;
        }
        double d = static_cast<double>(k[ki + p]) - k[ki];
        double alpha = d == 0 ? 0 : (v - k[ki]) / d;
        const float* a = PointAt(c, Wrap(i, n), column, size);
        const float* b = PointAt(c, Wrap(i - 1, n), column, size);
        float* q = work->p[i - work->first];
        for (int e = 0; e < 4; ++e) {
            // Three-float points get 1 as their fourth value, which the blend keeps at 1.
            double pa = e < size ? a[e] : 1.0;
            double pb = e < size ? b[e] : 1.0;
            q[e] = static_cast<float>(alpha * pa + (1 - alpha) * pb);
        }
    }
    return s;
}

// Makes room for the new point after span s and writes the step's points.
void ApplyStep(SplineCurve* c, const SplineWork* work, int32_t s, int32_t column, int four)
{
    const int32_t n = c->count, size = PointSize(four);
    // Works from the top down so that no point is overwritten before it is moved. The old point s
    // survives at s + 1, while slot s is refilled below.
    for (int32_t i = n - 1; i >= s; --i) {
        float* from = PointAt(c, i, column, size);
        float* to = PointAt(c, i + 1, column, size);
        for (int e = 0; e < size; ++e)
            to[e] = from[e];
    }
    for (int32_t m = 0; m < c->degree; ++m) {
        int32_t i = work->first + m;
        // Indices wrap over n + 1 because the array has already grown, although count has not.
        // With n = 5, degree 3 and span 1, first is -1 and that point goes to slot 5, where old
        // point 4 was just moved.
        float* to = PointAt(c, c->closed ? Wrap(i, n + 1) : i, column, size);
        for (int e = 0; e < size; ++e)
            to[e] = work->p[m][e];
    }
}

// Inserts knot u after K[s] and counts the new control point. A closed curve
// has its tail knots rewritten one period after its first ones.
void AddKnot(SplineCurve* c, int32_t s, double u)
{
    float* k = c->knots;
    // Both are read before the shift, since their difference is the period the tail is rebuilt
    // with.
    const double first = k[0], last = k[c->count];
    for (int32_t i = c->knotCount - 1; i > s; --i)
        k[i + 1] = k[i];
    k[s + 1] = static_cast<float>(u);
    ++c->knotCount;
    ++c->count;
    // The tail must follow the first knots again, because an insertion near the start changes
    // them. The raised count is the new tail's start.
    if (c->closed)
        for (int32_t i = 0; i <= c->degree; ++i)
            k[c->count + i] = static_cast<float>(k[i] - first + last);
}

int InsertColumns(SplineCurve* c, double u, int32_t count, int32_t column0, int32_t step, int32_t columns,
                  int four)
{
    // Room for all count insertions is checked before the first one, so the loops cannot stop
    // halfway for lack of space.
    if (!SplineValid(c) || count < 1 || columns < 1 || step < 0 ||
        static_cast<int64_t>(c->count) + count > c->pointCapacity ||
        static_cast<int64_t>(c->knotCount) + count > c->knotCapacity)
        return 0;
    const float* k = c->knots;
    // The negated test also refuses a NaN u for an open curve.
    if (c->closed)
        u = WrapParameter(c, u);
    else if (!(u >= k[c->degree] && u <= k[c->count]))
        return 0;  // outside the curve's range the knot vector would lose its order
    const bool closed = c->closed != 0;
    for (int32_t r = 0; r < count; ++r) {
        int32_t s = 0;
        for (int32_t j = 0; j < columns; ++j) {
            SplineWork work;
            int32_t column = column0 + j * step;
            // All columns see the same knots and count, so each gets the same span s. AddKnot must
            // wait until the last column is done; an earlier call would make the next column work
            // with the wrong span and count.
            s = InsertStep(c, &work, column, u, four, closed);
            ApplyStep(c, &work, s, column, four);
        }
        AddKnot(c, s, u);
    }
    return 1;
}

int ExtendColumns(SplineCurve* c, int atEnd, double u, int32_t count, int32_t column0, int32_t step,
                  int32_t columns, int four)
{
    if (!SplineValid(c) || c->closed || count <= 0 || columns < 1 || step < 0)
        return 0;
    // More than degree + 1 equal knots are not added: a larger request is cut down, not refused.
    if (count > c->degree + 1)
        count = c->degree + 1;
    if (static_cast<int64_t>(c->count) + count > c->pointCapacity ||
        static_cast<int64_t>(c->knotCount) + count > c->knotCapacity)
        return 0;
    float* k = c->knots;
    // The new knots must lie strictly beyond the existing ones, which keeps the vector in order;
    // NaN fails as well.
    if (atEnd ? !(u > k[c->knotCount - 1]) : !(u < k[0]))
        return 0;
    const int32_t n = c->count, size = PointSize(four);
    for (int32_t j = 0; j < columns; ++j) {
        int32_t column = column0 + j * step;
        // The two end points are copied because a start extension moves the points they are read
        // from.
        double end[4], before[4];
        const float* pe = PointAt(c, atEnd ? n - 1 : 0, column, size);
        const float* pb = PointAt(c, atEnd ? n - 2 : 1, column, size);
        for (int e = 0; e < size; ++e) {
            end[e] = pe[e];
            before[e] = pb[e];
        }
        if (!atEnd)
            for (int32_t i = n - 1; i >= 0; --i) {
                const float* from = PointAt(c, i, column, size);
                float* to = PointAt(c, i + count, column, size);
                for (int e = 0; e < size; ++e)
                    to[e] = from[e];
            }
        // New points continue the line through the last two: ends 8 and 10 give 12, then 14. At
        // the start j2 = 1 lands right next to the old first point, and larger values move out
        // towards slot 0.
        for (int32_t j2 = 1; j2 <= count; ++j2) {
            float* to = PointAt(c, atEnd ? n - 1 + j2 : count - j2, column, size);
            for (int e = 0; e < size; ++e)
                to[e] = static_cast<float>(end[e] + (end[e] - before[e]) * j2);
        }
    }
    // Knots change only after all columns, and the counts last, because the loops above index with
    // the old values. At the start the old knots move up from the top down so that none is lost.
    if (atEnd) {
        for (int32_t i = 0; i < count; ++i)
            k[c->knotCount + i] = static_cast<float>(u);
    } else {
        for (int32_t i = c->knotCount - 1; i >= 0; --i)
            k[i + count] = k[i];
        for (int32_t i = 0; i < count; ++i)
            k[i] = static_cast<float>(u);
    }
    c->knotCount += count;
    c->count += count;
    return 1;
}

int32_t Tessellate(const SplineCurve* c, Vec3* out, int32_t column, int32_t capacity, int four)
{
    // Writes steps + 1 points, so capacity must be greater than steps; otherwise nothing is
    // written and 0 is returned.
    if (!SplineValid(c) || c->steps < 0 || c->steps >= capacity)
        return 0;
    const float* k = c->knots;
    const bool closed = c->closed != 0;
    double u = closed ? k[0] : k[c->degree];
    // The end is drawn in by 0.0001 to keep the last sample inside the final half-open span. From
    // 0 to 4 in 4 steps, du is 0.999975 and the last u about 3.9999. With steps 0 only the start
    // point is produced.
    double du = c->steps > 0 ? (static_cast<double>(k[c->count]) - u - 0.0001) / c->steps : 0;
    for (int32_t t = 0; t <= c->steps; ++t) {
        Evaluate(c, &out[t], column, u, closed, four);
        u += du;
    }
    return c->steps + 1;
}

} // namespace

bool SplineValid(const SplineCurve* c)
{
    // More knots than count + degree + 1 are accepted, fewer are not, since evaluation reads up to
    // that many.
    return HeaderUsable(c) && static_cast<int64_t>(c->count) + c->degree + 1 <= c->knotCount &&
           c->knotCount <= c->knotCapacity;
}

// Spans are half-open, so an empty one between equal knots is never chosen.
int32_t FindKnotSpan(const float* k, double u, int32_t c, int closed)
{
    for (int32_t i = 0; i + 1 < c; ++i)
        if (k[i] <= u && u < k[i + 1])
            return i;
    int32_t last = c <= 1 ? 0 : c - 1;
    if (closed)
        return last;
    // With no match, an open search steps back to the first of the equal knots at the end:
    // 0,0,0,1,1,1 and u = 1 give 3.
    int32_t i = last > 0 ? last - 1 : 0;
    while (i > 0 && k[i - 1] == k[i])
        --i;
    return i;
}

int32_t BasisFuncs(const SplineCurve* c, double* basis, double u)
{
    // The null test is needed here because closed is read before Basis checks the curve.
    return Basis(c, basis, u, c && c->closed);
}

void SumControlPoints(const SplineCurve* c, Vec3* out, const double* basis, int32_t span, int32_t column)
{
    double s[3];
    if (Sum(c, s, basis, span, column, 3))
        *out = {static_cast<float>(s[0]), static_cast<float>(s[1]), static_cast<float>(s[2])};
}

void SumControlPoints4(const SplineCurve* c, Vec3* out, const double* basis, int32_t span, int32_t column)
{
    double s[4];
    // The coordinates are summed as stored, so they must already be multiplied by their weights. A
    // sum of 4, 2, 6 with weight 2 gives 2, 1, 3; a weight sum of 0 leaves out unchanged.
    if (!Sum(c, s, basis, span, column, 4) || s[3] == 0)
        return;
    double r = 1 / s[3];
    *out = {static_cast<float>(s[0] * r), static_cast<float>(s[1] * r), static_cast<float>(s[2] * r)};
}

int32_t CurvePoint(const SplineCurve* c, Vec3* out, int32_t column, double u)
{
    // The open rule applies whatever the curve's closed field says; CurvePointClosed likewise
    // forces wrapping.
    return Evaluate(c, out, column, u, false, 0);
}

int32_t CurvePointClosed(const SplineCurve* c, Vec3* out, int32_t column, double u)
{
    return Evaluate(c, out, column, u, true, 0);
}

int32_t InsertKnotStep(const SplineCurve* c, SplineWork* work, int32_t column, double u, int four)
{
    // Only fills work and returns the span, or -1; the curve keeps its points and knots.
    return InsertStep(c, work, column, u, four, false);
}

int32_t InsertKnotStepClosed(const SplineCurve* c, SplineWork* work, int32_t column, double u, int four)
{
    return InsertStep(c, work, column, u, four, true);
}

int UniformKnots(SplineCurve* c, int32_t degree, int32_t n, int closed)
{
    if (!c || !c->knots || degree < 1 || degree > kMaxSplineDegree || degree >= n || n > c->pointCapacity ||
        static_cast<int64_t>(n) + degree + 1 > c->knotCapacity)
        return 0;
    c->degree = degree;
    c->count = n;
    c->knotCount = n + degree + 1;
    c->closed = closed;
    float* k = c->knots;
    // Fills the whole capacity, past knotCount. A closed curve's tail fits by itself, as K[n + i]
    // = K[i] + n.
    for (int32_t i = 0; i < c->knotCapacity; ++i)
        k[i] = static_cast<float>(i);
    return 1;
}

int ClampKnots(SplineCurve* c)
{
    if (!HeaderUsable(c) || c->closed)
        return 0;
    float* k = c->knots;
    const int32_t p = c->degree, n = c->count;
    const float a = k[p], b = k[n];
    // Repeating K[p] and K[n] keeps the parameter range and makes an open curve start and end at
    // its outer points. Degree 2 with 4 points turns 0,1,2,3,4,5,6 into 2,2,2,3,4,4,4.
    for (int32_t i = 0; i < p; ++i)
        k[i] = a;
    for (int32_t i = n + 1; i <= n + p; ++i)
        k[i] = b;
    c->knotCount = n + p + 1;
    return 1;
}

int BezierKnots(SplineCurve* c)
{
    // The point count must be set beforehand, as the degree is derived from it: 4 points give
    // degree 3 and knots 0,0,0,0,1,1,1,1.
    if (!c || !c->knots || c->closed || c->count < 2 || c->count - 1 > kMaxSplineDegree ||
        c->count > c->pointCapacity || 2 * static_cast<int64_t>(c->count) > c->knotCapacity)
        return 0;
    const int32_t n = c->count;
    float* k = c->knots;
    for (int32_t i = 0; i < n; ++i) {
        k[i] = 0;
        k[n + i] = 1;
    }
    c->knotCount = 2 * n;
    c->degree = n - 1;
    return 1;
}

int SetSplineDegree(SplineCurve* c, int32_t degree)
{
    if (!HeaderUsable(c))
        return 0;
    const int32_t d = c->degree, n = c->count;
    if (degree == d)
        return 1;
    if (degree < 1 || degree > kMaxSplineDegree || degree >= n ||
        static_cast<int64_t>(n) + degree + 1 > c->knotCapacity)
        return 0;
    float* k = c->knots;
    if (degree < d) {
        const float end = k[n];
        for (int32_t i = 0; i < d - degree; ++i)
            k[n + i] = end + static_cast<float>(i);
        for (int32_t i = 0; i <= n; ++i)
            k[degree + i] = k[d + i];
    } else {
        // Source and target overlap, so raising the degree copies from the top down, while
        // lowering it copies upwards.
        for (int32_t i = n; i >= 0; --i)
            k[degree + i] = k[d + i];
    }
    if (c->closed) {
        // Rebuilds the leading knots from the tail, one period earlier, then shifts everything so
        // that K[0] is 0. Going from degree 3 to 2 with 5 points and knots 0 to 8, the period is 8
        // - 3 = 5, the first two knots become 1 and 2, and the shift yields 0 to 7.
        for (int32_t i = 0; i < degree; ++i)
            k[i] = k[n + i] - k[n + degree] + k[degree];
        const float first = k[0];
        for (int32_t i = 0; i <= n + degree; ++i)
            k[i] -= first;
    }
    c->knotCount = n + degree + 1;
    c->degree = degree;
    return 1;
}

int InsertCurveKnots(SplineCurve* c, double u, int32_t count, int32_t column, int four)
{
    // A single curve is one column, so the step of 0 is never applied.
    return InsertColumns(c, u, count, column, 0, 1, four);
}

int InsertKnots(SplineCurve* c, double u, int32_t count, int32_t column)
{
    return InsertCurveKnots(c, u, count, column, 0);
}

int InsertKnots4(SplineCurve* c, double u, int32_t count, int32_t column)
{
    return InsertCurveKnots(c, u, count, column, 1);
}

int InsertSurfaceKnots(SplineCurve* c, double u, int32_t count, int32_t step, int32_t columns, int four)
{
    // Unlike the curve version, this cuts count to degree + 1. A null curve passes through to be
    // refused by InsertColumns.
    if (c && count > c->degree + 1)
        count = c->degree + 1;
    return InsertColumns(c, u, count, 0, step, columns, four);
}

int InsertKnotsU(SplineCurve* c, double u, int32_t count, int32_t step, int32_t columns)
{
    return InsertSurfaceKnots(c, u, count, step, columns, 0);
}

int InsertKnotsU4(SplineCurve* c, double u, int32_t count, int32_t step, int32_t columns)
{
    return InsertSurfaceKnots(c, u, count, step, columns, 1);
}

int ExtendCurvePoints(SplineCurve* c, int atEnd, double u, int32_t count, int32_t column, int four)
{
    return ExtendColumns(c, atEnd, u, count, column, 0, 1, four);
}

int ExtendCurve(SplineCurve* c, int atEnd, double u, int32_t count, int32_t column)
{
    return ExtendCurvePoints(c, atEnd, u, count, column, 0);
}

int ExtendCurve4(SplineCurve* c, int atEnd, double u, int32_t count, int32_t column)
{
    return ExtendCurvePoints(c, atEnd, u, count, column, 1);
}

int ExtendSurfacePoints(SplineCurve* c, int atEnd, double u, int32_t count, int32_t step, int32_t columns,
                        int four)
{
    // Handles columns 0, step, 2 * step and so on in one call, because they share a knot vector
    // that may grow only once.
    return ExtendColumns(c, atEnd, u, count, 0, step, columns, four);
}

int ExtendSurface(SplineCurve* c, int atEnd, double u, int32_t count, int32_t step, int32_t columns)
{
    return ExtendSurfacePoints(c, atEnd, u, count, step, columns, 0);
}

int ExtendSurface4(SplineCurve* c, int atEnd, double u, int32_t count, int32_t step, int32_t columns)
{
    return ExtendSurfacePoints(c, atEnd, u, count, step, columns, 1);
}

int32_t TessellateCurve(const SplineCurve* c, Vec3* out, int32_t column, int32_t capacity)
{
    return Tessellate(c, out, column, capacity, 0);
}

int32_t TessellateCurve4(const SplineCurve* c, Vec3* out, int32_t column, int32_t capacity)
{
    return Tessellate(c, out, column, capacity, 1);
}

int32_t CurveKnotPoints(const SplineCurve* c, Vec3* out, int32_t column, int32_t capacity)
{
    if (!SplineValid(c))
        return 0;
    const bool closed = c->closed != 0;
    const int32_t first = closed ? 0 : c->degree;
    // An open curve has a point for each knot from K[p] to K[n], so 7 points of degree 3 give 5. A
    // closed one stops at K[n-1], and the joint is not repeated.
    const int32_t points = closed ? c->count : c->count - c->degree + 1;
    if (points > capacity)
        return 0;
    for (int32_t t = 0; t < points; ++t)
        Evaluate(c, &out[t], column, c->knots[first + t], closed, 0);
    return points;
}

int32_t TessellateSurface(const SplineCurve* a, const SplineCurve* b, Vec3* out, int32_t capacity)
{
    if (!SplineValid(a) || !SplineValid(b))
        return 0;
    const bool closed = b->closed != 0;
    const int32_t first = closed ? 0 : b->degree;
    const int32_t m = closed ? b->count : b->count - b->degree + 1;
    // All a->count rows of m points must fit, or nothing is written.
    if (static_cast<int64_t>(a->count) * m > capacity)
        return 0;
    for (int32_t t = 0; t < m; ++t) {
        SplineBasis basis;
        // The basis depends only on b's knots, so one set serves all rows at this knot.
        int32_t s = Basis(b, basis, b->knots[first + t], closed);
        for (int32_t j = 0; j < a->count; ++j)
            SumControlPoints(b, &out[j * m + t], basis, s, j * a->stride);
    }
    // Returns the points per row, not the total, so a caller can step from row to row.
    return m;
}

} // namespace model
