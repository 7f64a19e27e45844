/*
 * Keeps knots and control points of spline curves consistent while the dialogs change them. Both
 * insert entry points share one path: InsertNodeDiag sorts the value into before, inside or after,
 * and InsertOrExtend turns that answer into a knot insertion or an extension. Point columns are
 * described by a step and a count, so the same code serves a lone curve and either direction of a
 * net. The knot list dialog writes one knot, lets SortKnots restore the order and selects the
 * position it returns. The fit checks measure by capacity, and SurfaceNetFits allows for the row
 * spacing RelayoutNet sets.
 */
#include "ZandEdit/Knots.h"

#include <algorithm>
#include <cstdio>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/Lists.h"
#include "ZandEdit/CurvePanel.h"
#include "ZandEdit/ShapeFields.h"
#include "model/Services.h"

namespace edit {

namespace {

using model::SplineCurve;

constexpr int32_t kInsertValueField = 4500;
constexpr int32_t kInsertMultipleField = 4501;
constexpr int32_t kKnotList = 4450;
constexpr int32_t kKnotValueField = 4400;

void MarkChanged(int32_t* worldUnchanged)
{
    if (worldUnchanged)
        *worldUnchanged = 0;
}

// Which knots a curve's tools walk: n for a closed curve, all for an open one.
int32_t ListedKnots(const SplineCurve* c) { return c->closed ? c->count : c->knotCount; }

// points is how many the record can hold. The last index counts from the capacity, not from count:
// capacity 10 with stride 4 reaches index 36 and needs 37 points. The 64-bit product cannot
// overflow.
bool CurveInside(const SplineCurve& c, int64_t points, int64_t otherSpan)
{
    return c.pointCapacity >= 1 && c.count >= 0 && c.count <= c.pointCapacity && c.knotCapacity >= 0 &&
           c.knotCapacity <= model::kSplineKnotCapacity && c.knotCount >= 0 && c.knotCount <= c.knotCapacity &&
           c.stride >= 1 && int64_t{c.pointCapacity - 1} * c.stride + otherSpan < points;
}

} // namespace

// 10 spans give k = 6 and 60 steps, since 7 x 10 exceeds 64; 40 spans give 40, and 100 spans stay
// 100.
int32_t SubdivisionSteps(const SplineCurve* c)
{
    const int32_t spans = std::max(1, c->closed ? c->count : c->count - c->degree);
    for (int32_t k = 8; k > 1; --k)
        if (int64_t{spans} * k <= 64)
            return spans * k;
    return spans;
}

void ApplySubdivision(SplineCurve* c) { c->steps = SubdivisionSteps(c); }

int32_t SortKnots(SplineCurve* c, double x)
{
    float* k = c->knots;
    const int32_t count = std::clamp(c->knotCount, 0, c->knotCapacity);
    for (int32_t i = 0; i + 1 < count;) {
        if (k[i] > k[i + 1]) {
            std::swap(k[i], k[i + 1]);
            i = 0;
        } else {
            ++i;
        }
    }
    // Looked up before the shift below, while x still matches. The cast matters: a double 0.1
    // never equals the float stored for it.
    int32_t position = 0;
    for (int32_t i = 0; i < count; ++i)
        if (k[i] == static_cast<float>(x)) {
            position = i;
            break;
        }
    if (count > 0 && k[0] < 0) {
        // Kept in a local because the first pass of the loop turns k[0] into 0.
        const float first = k[0];
        for (int32_t i = 0; i < count; ++i)
            k[i] -= first;
    }
    // The tail repeats the first spacings from k[count] on: with count 4, degree 2 and knots 0 1 2
    // 3 4, entries 5 and 6 become 5 and 6. The test keeps the last index, count + degree, inside
    // the array.
    if (c->closed && int64_t{c->count} + c->degree < c->knotCapacity && c->count >= 0 && c->degree >= 0)
        for (int32_t j = 0; j <= c->degree; ++j)
            k[c->count + j] = k[c->count] + (k[j] - k[0]);
    return position;
}

int32_t BezierPatch(SplineCurve* c, int32_t step, int32_t columns, int32_t* worldUnchanged)
{
    int32_t inserted = 0;
    for (int32_t i = 0; i < ListedKnots(c);) {
        const float value = c->knots[i];
        int32_t m = 1;
        while (i + m < ListedKnots(c) && c->knots[i + m] == value)
            ++m;
        // Degree 3 and a single knot: 2 are missing, and m becomes 3 so that the next pass starts
        // at the next value. After a refusal only the run itself is skipped, so the loop still
        // advances.
        const int32_t missing = c->degree - m;
        if (missing > 0 && model::InsertKnotsU(c, value, missing, step, columns)) {
            MarkChanged(worldUnchanged);
            inserted += missing;
            m += missing;
        } else if (missing > 0) {
            model::Beep();
        }
        i += m;
    }
    return inserted;
}

bool SurfaceNetFits(const model::SplineSurfaceShape* s)
{
    const int64_t points = (int64_t{s->size} - model::kSplineSurfaceNetOffset) / 12;
    const SplineCurve &u = s->curveU, &v = s->curveV;
    if (u.stride != 1 || !CurveInside(u, points, 0) || !CurveInside(v, points, 0))
        return false;
    // After RelayoutNet rows lie u.pointCapacity apart unless the stride is larger.
    const int64_t row = std::max(v.stride, u.pointCapacity);
    // A point takes 12 bytes, three floats. With capacities 8 and 5 and rows 8 apart the net needs
    // 4 x 8 + 8 = 40 points.
    return int64_t{v.pointCapacity - 1} * row + u.pointCapacity <= points;
}

bool ProfileFits(const model::SplineRotationShape* s)
{
    const int64_t points = (int64_t{s->size} - model::kSplineRotationPointsOffset) / 12;
    return CurveInside(s->profile, points, 0);
}

int RelayoutNet(model::SplineSurfaceShape* s)
{
    SplineCurve &u = s->curveU, &v = s->curveV;
    const int32_t capacity = u.pointCapacity, stride = v.stride;
    if (stride == capacity)
        return 1;
    if (stride > capacity) {
        model::Beep();
        return 0;
    }
    // Moves in place toward higher addresses. With stride 4 and capacity 6, row 1 goes from point
    // 4 to 6 and row 2 from 8 to 12; moving row 1 first could overwrite point 8 before it was
    // read. The larger layout must fit the record.
    float* p = u.points;
    for (int32_t j = v.count - 1; j >= 0; --j)
        for (int32_t i = u.count - 1; i >= 0; --i)
            std::copy_n(p + 3 * (int64_t{j} * stride + i), 3, p + 3 * (int64_t{j} * capacity + i));
    v.stride = capacity;
    return 1;
}

int32_t InsertNodeDiag(diag::DisplayInfo* owner, int32_t* multiplicity, double* value, double low, double high,
                       int32_t degree)
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(owner, &d, 252))
        return kInsertCancelled;
    ShowNumberField(&d, kInsertValueField, *value, "% 3.2lf");
    diag::BSetRange(&d, kInsertMultipleField, 1, degree + 1, 0);
    diag::BSetPos(&d, kInsertMultipleField, *multiplicity);
    int32_t result = 0;
    while (!result) {
        const int32_t command = diag::WaitDiag(&d);
        // The non-zero test stops command 0 from matching an id of 0. value and multiplicity are
        // written on OK only.
        if (command == kDialogOk || (command && command == d.returnId)) {
            ReadPreciseField(&d, kInsertValueField, value);
            *multiplicity = diag::BGetPos(&d, kInsertMultipleField);
            result = *value < low ? kInsertBefore : *value > high ? kInsertAfter : kInsertInside;
        } else if (command == kDialogCancel || (command && (command == d.cancelId || command == d.closeId))) {
            result = kInsertCancelled;
        }
    }
    diag::CloseDiag(&d);
    return result;
}

namespace {

// Insert node on one header: the dialog, then the insertion or extension by
// the answer (inserted on every column of the direction).
int InsertOrExtend(diag::DisplayInfo* owner, SplineCurve* c, int four, int32_t step, int32_t columns,
                   int32_t* worldUnchanged)
{
    if (!model::SplineValid(c))
        return model::Beep(), 0;
    // An open curve starts at its knot number degree: degree 3, count 5 and knots 0 0 0 0 1 2 2 2
    // 2 run from 0 to 2, so 1 is proposed.
    const double low = c->closed ? c->knots[0] : c->knots[c->degree];
    const double high = c->knots[c->count];
    double value = (low + high) / 2;
    int32_t multiplicity = 1;
    const int32_t answer = InsertNodeDiag(owner, &multiplicity, &value, low, high, c->degree);
    if (answer == kInsertCancelled)
        return 0;
    int ok;
    if (answer == kInsertInside)
        ok = model::InsertSurfaceKnots(c, value, multiplicity, step, columns, four);
    else
        ok = model::ExtendSurfacePoints(c, answer == kInsertAfter, value, multiplicity, step, columns, four);
    if (!ok)
        return model::Beep(), 0;
    MarkChanged(worldUnchanged);
    return 1;
}

} // namespace

int InsertCurveNode(diag::DisplayInfo* owner, SplineCurve* c, int four, int32_t* worldUnchanged)
{
    return InsertOrExtend(owner, c, four, 0, 1, worldUnchanged);
}

int InsertNodeSurface(diag::DisplayInfo* owner, model::SplineSurfaceShape* s, int direction, int32_t* worldUnchanged)
{
    // The curves of one direction lie the other direction's stride apart, and there are as many as
    // its count.
    SplineCurve* c = direction ? &s->curveV : &s->curveU;
    const SplineCurve* other = direction ? &s->curveU : &s->curveV;
    return InsertOrExtend(owner, c, 0, other->stride, other->count, worldUnchanged);
}

namespace {

// The pool owns the list entries; info.value is the zero-based knot index, while the text shows it
// from 1.
struct KnotList {
    model::Pool pool;
    model::ListHead head{};
    diag::ListInfo info{};
};

void ShowKnots(diag::DiagInfo* d, KnotList* list, const SplineCurve* c, uintptr_t selected)
{
    // Frees all entries of the former list, so NodeVectorChange fetches the first entry again on
    // every turn.
    model::MemFreeAll(&list->pool);
    list->head = model::ListHead{};
    diag::NameEntry* first = nullptr;
    for (int32_t i = 0; i < ListedKnots(c); ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%2ld % 3.5f", static_cast<long>(i + 1), c->knots[i]);
        first = diag::ListAddName(&list->head, &list->pool, static_cast<uintptr_t>(i), text);
    }
    diag::BSetList(&list->info, first, selected);
    if (list->info.value != diag::kEmptyListValue)
        ShowNumberField(d, kKnotValueField, c->knots[list->info.value]);
}

} // namespace

int NodeVectorChange(diag::DisplayInfo* owner, SplineCurve* c)
{
    KnotList list;
    diag::ListInfo* lists[] = {&list.info};
    diag::DiagInfo d{};
    if (ListedKnots(c) > c->knotCapacity || !diag::OpenDiag(owner, &d, 285, lists, 1))
        return 0;
    ShowKnots(&d, &list, c, 0);
    while (const int32_t command = WaitSplineCommand(&d)) {
        auto* first = reinterpret_cast<diag::NameEntry*>(list.head.first.get());
        if (command == kKnotList) {
            diag::BGetList(&list.info, first, command);
            if (list.info.value != diag::kEmptyListValue)
                ShowNumberField(&d, kKnotValueField, c->knots[list.info.value]);
        } else if (command == kKnotValueField && list.info.value != diag::kEmptyListValue) {
            float value = c->knots[list.info.value];
            ReadNumberField(&d, kKnotValueField, &value);
            c->knots[list.info.value] = value;
            ShowKnots(&d, &list, c, static_cast<uintptr_t>(SortKnots(c, value)));
        }
    }
    diag::CloseDiag(&d);
    model::MemFreeAll(&list.pool);
    return 1;
}

} // namespace edit
