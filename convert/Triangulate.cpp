// Sweep triangulation: the points sorted by x are added one by one to the
// convex hull of those before, each fanning new triangles over the hull edges
// it sees; every new triangle is then made locally Delaunay by edge flips.
//
// Orientation(a, b, c) is negative for a counter-clockwise turn. Triangles are
// kept counter-clockwise and the hull runs counter-clockwise; a hull edge's
// triangle lies on its left.
#include "convert/Triangulate.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace convert {
namespace {

double Orientation(const TriPoint& a, const TriPoint& b, const TriPoint& c)
{
    return (double{c.x} - b.x) * (double{b.y} - a.y) - (double{c.y} - b.y) * (double{b.x} - a.x);
}

// Equal points keep their input order, so the first occurrence survives.
bool Before(const TriPoint& a, const TriPoint& b)
{
    return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.index < b.index)));
}

void SiftDown(TriPoint* points, int32_t root, int32_t n)
{
    const TriPoint moving = points[root];
    for (int32_t child; (child = 2 * root + 1) < n; root = child) {
        if (child + 1 < n && Before(points[child], points[child + 1]))
            ++child;
        if (!Before(moving, points[child]))
            break;
        points[root] = points[child];
    }
    points[root] = moving;
}

struct Sweep {
    TriPoint* points;
    TriCell* cells;
    int32_t cellCount = 0;
    std::vector<int32_t> pending;  // triangles whose outer edge (opposite vertex 0) is to be checked

    // The entry of cell t pointing at from now points at to.
    void Relink(int32_t t, int32_t from, int32_t to)
    {
        if (t < 0)
            return;
        int32_t* n = cells[t].neighbours;
        n[n[0] == from ? 0 : n[1] == from ? 1 : 2] = to;
    }

    // Cell t's neighbour across the edge u-v becomes to (the back-reference of a new cell).
    void LinkNeighbours(int32_t t, int32_t u, int32_t v, int32_t to)
    {
        if (t < 0)
            return;
        const int32_t* q = cells[t].points;
        cells[t].neighbours[q[0] != u && q[0] != v ? 0 : q[1] != u && q[1] != v ? 1 : 2] = to;
    }

    int32_t NewCell(int32_t a, int32_t b, int32_t c, int32_t n0, int32_t n1, int32_t n2)
    {
        TriCell& cell = cells[cellCount];
        cell.points[0] = a, cell.points[1] = b, cell.points[2] = c;
        cell.neighbours[0] = n0, cell.neighbours[1] = n1, cell.neighbours[2] = n2;
        return cellCount++;
    }

    int32_t StartTriangulation(int32_t n);
    void SweepPoints(int32_t from, int32_t n);
    void Add(int32_t j);
    void LegaliseEdge(int32_t a);
    void Flip(int32_t a, int32_t b);
};

// The first triangles: the leading points 0 .. i-1 on one line (two at least)
// fanned to point i, the first point off that line. Points stay in sorted
// order, so every later point lies beyond the hull seen from its predecessor.
// Returns i + 1, the next point to add, or 0 when all points lie on one line.
int32_t Sweep::StartTriangulation(int32_t n)
{
    TriPoint* p = points;
    int32_t i = 2;
    while (i < n && Orientation(p[0], p[1], p[i]) == 0)
        ++i;
    if (i == n)
        return 0;
    // Cells (a, b, i) for each pair of neighbours on the line, counter-clockwise.
    const bool forward = Orientation(p[0], p[1], p[i]) < 0;
    const int32_t fans = i - 1;
    for (int32_t k = 0; k < fans; ++k) {
        const int32_t a = forward ? k : k + 1, b = forward ? k + 1 : k;
        const int32_t next = k + 1 < fans ? k + 1 : -1, previous = k - 1;
        NewCell(a, b, i, forward ? next : previous, forward ? previous : next, -1);
        CircumCircle(&cells[k], points);
        // The line's edge a -> b runs along the hull.
        p[a].hullNext = b, p[b].hullPrevious = a;
        p[a].triangles[0] = p[b].triangles[1] = k;
    }
    // The hull closes through point i: from the line's last point to i and on
    // to its first.
    const int32_t last = forward ? i - 1 : 0, first = forward ? 0 : i - 1;
    const int32_t lastCell = forward ? fans - 1 : 0, firstCell = forward ? 0 : fans - 1;
    p[last].hullNext = i, p[i].hullPrevious = last;
    p[last].triangles[0] = p[i].triangles[1] = lastCell;
    p[i].hullNext = first, p[first].hullPrevious = i;
    p[i].triangles[0] = p[first].triangles[1] = firstCell;
    return i + 1;
}

// Every point after the first triangles, in sorted order.
void Sweep::SweepPoints(int32_t from, int32_t n)
{
    for (int32_t j = from; j < n; ++j)
        Add(j);
}

void Sweep::Add(int32_t j)
{
    TriPoint* p = points;
    int32_t k = j - 1;
    while (Orientation(p[j], p[k], p[p[k].hullNext]) > 0)
        k = p[k].hullNext;
    // Fan over the visible hull edges m -> k', walking backwards from k.
    const int32_t first = cellCount;
    int32_t before = -1, kk = k, m;
    for (;;) {
        m = p[kk].hullPrevious;
        const int32_t outer = p[m].triangles[0];
        const int32_t t = NewCell(j, kk, m, outer, -1, before);
        LinkNeighbours(outer, kk, m, t);
        if (before >= 0)
            cells[before].neighbours[1] = t;
        before = t;
        if (Orientation(p[j], p[m], p[p[m].hullPrevious]) >= 0)
            break;
        kk = m;
    }
    p[m].hullNext = j, p[j].hullPrevious = m;
    p[j].hullNext = k, p[k].hullPrevious = j;
    p[j].triangles[0] = p[k].triangles[1] = first;
    p[m].triangles[0] = p[j].triangles[1] = before;
    for (int32_t t = first; t < cellCount; ++t) {
        CircumCircle(&cells[t], points);
        LegaliseEdge(t);
    }
}

void Sweep::LegaliseEdge(int32_t start)
{
    pending.push_back(start);
    while (!pending.empty()) {
        const int32_t a = pending.back();
        pending.pop_back();
        const int32_t b = cells[a].neighbours[0];
        if (b < 0)
            continue;
        const TriPoint& v = points[cells[a].points[0]];
        const TriCell& outer = cells[b];
        const double dx = v.x - outer.centreX, dy = v.y - outer.centreY;
        if (!(dx * dx + dy * dy < outer.radiusSquared))
            continue;
        // Only a flip that gives two proper counter-clockwise triangles: a
        // collinear cell (infinite radius) next to another one would
        // otherwise be flipped back and forth for ever.
        const int32_t a1 = cells[a].points[1], a2 = cells[a].points[2];
        const int32_t* bq = outer.points;
        const int32_t q = bq[0] != a1 && bq[0] != a2 ? bq[0] : bq[1] != a1 && bq[1] != a2 ? bq[1] : bq[2];
        if (!(Orientation(v, points[a1], points[q]) < 0 && Orientation(v, points[q], points[a2]) < 0))
            continue;
        Flip(a, b);
        // a first, then b, each against its new outer neighbour.
        pending.push_back(b);
        pending.push_back(a);
    }
}

// a = (p, a1, a2) with b across a1-a2 = (q, a2, a1): the diagonal becomes p-q,
// a = (p, a1, q) and b = (p, q, a2), each with its outer edge opposite p.
void Sweep::Flip(int32_t a, int32_t b)
{
    TriCell& A = cells[a];
    TriCell& B = cells[b];
    const int32_t p = A.points[0], a1 = A.points[1], a2 = A.points[2];
    const int32_t nA1 = A.neighbours[1], nA2 = A.neighbours[2];
    const int32_t iq = B.points[0] != a1 && B.points[0] != a2 ? 0 : B.points[1] != a1 && B.points[1] != a2 ? 1 : 2;
    const int32_t q = B.points[iq];
    const int32_t nB2 = B.neighbours[(iq + 1) % 3];  // across a1-q
    const int32_t nB1 = B.neighbours[(iq + 2) % 3];  // across q-a2
    A.points[0] = p, A.points[1] = a1, A.points[2] = q;
    A.neighbours[0] = nB2, A.neighbours[1] = b, A.neighbours[2] = nA2;
    B.points[0] = p, B.points[1] = q, B.points[2] = a2;
    B.neighbours[0] = nB1, B.neighbours[1] = nA1, B.neighbours[2] = a;
    Relink(nB2, b, a);
    Relink(nA1, a, b);
    if (nB2 < 0)
        points[a1].triangles[0] = points[q].triangles[1] = a;
    if (nA1 < 0)
        points[a2].triangles[0] = points[p].triangles[1] = b;
    CircumCircle(&A, points);
    CircumCircle(&B, points);
}

}  // namespace

void HeapSortPoints(TriPoint* points, int32_t n)
{
    for (int32_t i = n / 2 - 1; i >= 0; --i)
        SiftDown(points, i, n);
    for (int32_t end = n - 1; end > 0; --end) {
        std::swap(points[0], points[end]);
        SiftDown(points, 0, end);
    }
}

int32_t RemoveDuplicatePoints(TriPoint* points, int32_t n)
{
    if (n == 0)
        return 0;
    int32_t kept = 1;
    for (int32_t i = 1; i < n; ++i)
        if (points[i].x != points[kept - 1].x || points[i].y != points[kept - 1].y)
            points[kept++] = points[i];
    return kept;
}

void CircumCircle(TriCell* cell, const TriPoint* points)
{
    const TriPoint& a = points[cell->points[0]];
    const TriPoint& b = points[cell->points[1]];
    const TriPoint& c = points[cell->points[2]];
    const double bx = double{b.x} - a.x, by = double{b.y} - a.y;
    const double cx = double{c.x} - a.x, cy = double{c.y} - a.y;
    const double d = cy * bx - cx * by;
    if (d == 0) {
        // Collinear: no circle. Every point counts as inside, so the first
        // check flips the triangle away.
        cell->centreX = a.x, cell->centreY = a.y;
        cell->radiusSquared = std::numeric_limits<double>::infinity();
        return;
    }
    const double b2 = (bx * bx + by * by) / 2, c2 = (cx * cx + cy * cy) / 2;
    const double ux = (b2 * cy - c2 * by) / d, uy = (bx * c2 - b2 * cx) / d;
    cell->centreX = a.x + ux;
    cell->centreY = a.y + uy;
    cell->radiusSquared = ux * ux + uy * uy;
}

int32_t* TriangulatePoints(int32_t n, const float* xs, const float* ys)
{
    if (n <= 2) {
        errno = EINVAL;
        return nullptr;
    }
    auto* points = static_cast<TriPoint*>(std::malloc(sizeof(TriPoint) * static_cast<size_t>(n)));
    auto* cells = static_cast<TriCell*>(std::malloc(sizeof(TriCell) * 2 * static_cast<size_t>(n)));
    int32_t* result = nullptr;
    if (points && cells) {
        for (int32_t i = 0; i < n; ++i)
            points[i] = TriPoint{xs[i], ys[i], -1, -1, {-1, -1}, i};
        HeapSortPoints(points, n);
        const int32_t m = RemoveDuplicatePoints(points, n);
        Sweep sweep{points, cells, 0, {}};
        if (m < 3) {
            errno = EINVAL;
        } else if (const int32_t from = sweep.StartTriangulation(m); from == 0) {
            errno = ERANGE;
        } else {
            sweep.SweepPoints(from, m);
            result = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (3 * static_cast<size_t>(sweep.cellCount) + 1)));
            if (result) {
                int32_t* out = result;
                for (int32_t t = 0; t < sweep.cellCount; ++t)
                    for (int32_t v : cells[t].points)
                        *out++ = points[v].index;
                *out = -1;
            }
        }
    }
    std::free(points);
    std::free(cells);
    return result;
}

}  // namespace convert
