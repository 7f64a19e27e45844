#include <cmath>

#include "ZandRay/Conditions.h"
#include "ZandRay/Hierarchy.h"

namespace ray {
namespace {

ListHead* Cells(Node* m) { return F<Ref<ListHead>>(m, mesh::kCells).get(); }

// A new ray: no triangle counts as tested by it yet (the thread's mesh ray
// number; 0 never names a ray: fresh marks are 0).
void NextRay()
{
    if (++gTrace.meshRay == 0)
        gTrace.meshRay = 1;
}

// The ray test of one triangle of a prepared mesh, once per ray; t when the
// triangle gives a new nearest accepted hit (stored in the mesh), else -1.
struct TriangleTest {
    Node* m;
    const mesh::GridTriangle* pre;
    uint32_t* marks;  // the thread's marks of the mesh
    uint32_t rayNumber;
    int64_t w, h;  // grid columns and rows (loaded: any size up to 2^31 - 1)
    ListHead* conditions;
    const Ray& ray;

    // A mesh without a point grid (columns or rows below 1, as the edited
    // world may hold) is one of 1 x 1 without cut-outs, as a render copy has it.
    TriangleTest(Node* mesh, const Ray& r)
        : m(mesh), pre(mesh::GridTriangles(mesh)),
          marks(HitOf(mesh).marks ? HitOf(mesh).marks : mesh::GridMarks(mesh)), rayNumber(gTrace.meshRay),
          w(F<int32_t>(mesh, mesh::kColumns)), h(F<int32_t>(mesh, mesh::kRows)),
          conditions(w >= 1 && h >= 1 ? HeadAt(mesh, shape::kConditions) : nullptr), ray(r)
    {
        if (w < 1)
            w = 1;
        if (h < 1)
            h = 1;
    }

    double operator()(int32_t i) const
    {
        if (marks[i] == rayNumber)
            return -1;  // tested in an earlier cell of this ray
        marks[i] = rayNumber;
        ++gTrace.stats.triangles;
        const mesh::GridTriangle& T = pre[i];
        const Vec3 D = ray.direction;
        float dn = Dot(T.normal, D);
        if (dn == 0)
            return -1;
        double q = -1.0 / dn;
        Vec3 V = ray.origin - T.a;
        double t = Dot(T.normal, V) * q;
        if (t < gRender.minimumDistance || t >= gTrace.nearest)
            return -1;
        Vec3 W = Cross(V, D);
        float b1 = static_cast<float>(Dot(W, T.e2) * q), b2 = static_cast<float>(-Dot(W, T.e1) * q);
        if (b1 < 0 || b2 < 0 || b1 + b2 > 1)
            return -1;
        const int64_t k = (i % (2 * w)) / 2, row = i / (2 * w);
        float u, v;
        if (i % 2 == 0) {
            u = (k + b1) / w;
            v = (row + b2) / h;
        } else {
            u = (k + 1 - b1) / w;
            v = (row + 1 - b2) / h;
        }
        ShapeHit& hit = HitOf(m);
        hit.params = {u, v, 0};
        hit.local = {u, v, 0};
        if (conditions && !CheckConditions(u, v, conditions))
            return -1;
        hit.b1 = b1;
        hit.b2 = b2;
        hit.triangle = i;
        gTrace.nearest = t;
        return t;
    }
};

// A ray's origin, direction and inverse direction per axis, in doubles.
struct RayAxes {
    double o[3], d[3], inv[3];
    explicit RayAxes(const Ray& r)
    {
        for (int a = 0; a < 3; ++a) {
            o[a] = (&r.origin.x)[a];
            d[a] = (&r.direction.x)[a];
            inv[a] = 1.0 / d[a];
        }
    }
};

// The slab test of a ray against the box of a grid: false when the ray misses
// it, leaves it behind or reaches it only beyond the nearest hit.
bool GridSpan(const float* go, const float* cs, int32_t n, const RayAxes& r, double* tNear, double* tFar)
{
    double lo = -1e308, hi = 1e308;
    for (int a = 0; a < 3; ++a) {
        double ta = (go[a] - r.o[a]) * r.inv[a], tb = (go[a] + double(n) * cs[a] - r.o[a]) * r.inv[a];
        if (ta > tb)
            std::swap(ta, tb);
        if (ta > lo)
            lo = ta;
        if (tb < hi)
            hi = tb;
    }
    if (!(lo <= hi) || hi < 0 || lo > gTrace.nearest)
        return false;
    *tNear = lo < 0 ? 0 : lo;
    *tFar = hi;
    return true;
}

// The axis with the nearest boundary, ties to x, then y; without branches,
// since neighbouring rays step in different orders.
inline int NearestAxis(const double next[3])
{
    // Index: y strictly nearer than x, z strictly nearer than x, z strictly nearer than y.
    static constexpr int8_t axis[8] = {0, 1, 1, 1, 0, 2, 2, 2};
    return axis[int(next[1] < next[0]) | int(next[2] < next[0]) << 1 | int(next[2] < next[1]) << 2];
}

// The 3D-DDA walk of a ray through a grid of n^3 cells from distance tNear
// (a point on or in the grid) to end: visit(cell index, distance at entry,
// distance at exit) returns the cell's nearest new hit or -1; the walk ends
// when the ray leaves the grid or has passed the nearest hit. Returns the last
// accepted hit or -1.
template <typename Visit>
double WalkGrid(const float* go, const float* cs, int32_t n, const RayAxes& r, double tNear, double end, Visit&& visit)
{
    if (gTrace.nearest < end)
        end = gTrace.nearest;
    int32_t idx[3], step[3];
    double delta[3], next[3];
    for (int a = 0; a < 3; ++a) {
        double g = (r.o[a] + tNear * r.d[a] - go[a]) / cs[a];
        if (!(g > -1 && g < n + 1))
            return -1;  // NaN or outside by more than rounding: no defined cell
        // The entry point lies on the grid box; rounding may put it just outside.
        g = g < 0 ? 0 : (g > n ? n : g);
        double fl = std::floor(g);
        idx[a] = static_cast<int32_t>(fl);
        double f = g - fl;
        step[a] = r.d[a] < 0 ? -1 : 1;
        delta[a] = std::fabs(cs[a] * r.inv[a]);
        if (r.d[a] < 0) {
            // On a boundary (within 0.0001 of a cell) and moving down, the ray
            // is already in the cell below: walking the cell above would lag
            // one cell behind the ray on this axis.
            if (f <= 0.0001 && idx[a] > 0) {
                --idx[a];
                next[a] = delta[a] * (1 + f);
            } else {
                next[a] = delta[a] * f;
            }
        } else {
            next[a] = f <= 0.0001 ? delta[a] : delta[a] * (1 - f);
        }
        if (idx[a] >= n)
            idx[a] = n - 1;
    }
    // From here on next[] holds the distance of each axis's next boundary
    // from the ray origin.
    for (int a = 0; a < 3; ++a)
        next[a] += tNear;
    const int32_t stride[3] = {1, n, n * n};
    int32_t cell = idx[0] + n * (idx[1] + n * idx[2]);
    double result = -1, travelled = tNear;
    for (;;) {
        ++gTrace.stats.grids;
        const int a = NearestAxis(next);
        double t = visit(cell, travelled, next[a]);
        if (t > 0) {
            result = t;
            if (gTrace.nearest < end)
                end = gTrace.nearest;
        }
        if (travelled >= end)
            return result;
        idx[a] += step[a];
        if (uint32_t(idx[a]) >= uint32_t(n))
            return result;
        cell += step[a] * stride[a];
        travelled = next[a];
        next[a] += delta[a];
    }
}

double TestList(const TriangleTest& test, ListHead* cell)
{
    double result = -1;
    for (Node* e = cell->first; e; e = e->next) {
        double t = test(F<int32_t>(e, sizeof(Node)));
        if (t > 0)
            result = t;
    }
    return result;
}

// The fine grid of a cell over the ray's stretch through the cell.
double WalkFineGrid(const TriangleTest& test, mesh::FineGrid* g, const RayAxes& r, double tEnter, double tExit)
{
    const uint32_t* start = g->Start();
    const int32_t* index = g->Index();
    return WalkGrid(&g->origin.x, &g->size.x, g->n, r, tEnter, tExit, [&](int32_t c, double, double) {
        double result = -1;
        for (uint32_t k = start[c]; k < start[c + 1]; ++k) {
            double t = test(index[k]);
            if (t > 0)
                result = t;
        }
        return result;
    });
}

}  // namespace

double IntersectTriangles(Node* m, ListHead* cell, const Ray& ray)
{
    if (!Cells(m))
        return -1;
    NextRay();
    return TestList(TriangleTest(m, ray), cell);
}

double IntersectMesh(Node* m, const Ray& ray)
{
    ++gTrace.stats.meshes;
    ListHead* cells = Cells(m);
    if (!cells)
        return -1;
    NextRay();
    const TriangleTest test(m, ray);
    const int32_t n = F<int32_t>(m, mesh::kResolution);
    const Ref<mesh::FineGrid>* fine = mesh::FineGrids(m);
    const float* go = &F<Vec3>(m, mesh::kGridOrigin).x;
    const float* cs = &F<Vec3>(m, mesh::kCellSize).x;
    const RayAxes r(ray);
    if (n < 2 && !fine[0])  // one cell without a fine grid: tested directly
        return TestList(test, cells);
    double tNear, tFar;
    if (!GridSpan(go, cs, n, r, &tNear, &tFar))
        return -1;
    return WalkGrid(go, cs, n, r, tNear, tFar - gRender.minimumDistance, [&](int32_t c, double enter, double exit) {
        if (!cells[c].first)
            return -1.0;
        return fine[c] ? WalkFineGrid(test, fine[c], r, enter, exit) : TestList(test, &cells[c]);
    });
}

}  // namespace ray
