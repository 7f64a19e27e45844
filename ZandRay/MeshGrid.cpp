#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ZandRay/Conditions.h"
#include "ZandRay/Hierarchy.h"
#include "ZandRay/MeshBlock.h"

namespace ray {
namespace {

// Four lanes of floats or of 32-bit masks (-1 where a comparison holds); the
// compiler maps them onto SSE registers on x86-64 and onto plain code elsewhere.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

inline F4 Load(const float* p)
{
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline F4 Splat(float x) { return F4{x, x, x, x}; }

// The lanes whose mask is set, one bit each.
inline int Bits(I4 mask)
{
#if defined(__SSE2__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(mask));
#else
    return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
}

// The ray test of a prepared mesh's packets. A packet's four triangles are
// first screened together in floats with margins that never drop a hit the
// exact test would accept (nor a NaN); the lanes that remain get the exact
// test in the arithmetic of the single-triangle test, so the hits, their
// distances and barycentrics are those of testing every triangle alone.
struct MeshTest {
    Node* m;
    const mesh::Packet* packets;
    const int32_t* numbers;
    const uint32_t* list;
    int64_t w, h;  // grid columns and rows (loaded: any size up to 2^31 - 1)
    ListHead* conditions;
    const Ray& ray;
    F4 o[3], d[3];
    F4 low;  // the minimum distance, lowered by the margin
    // The packets this ray tested last: one that lies in several cells is
    // tested once while it stays among them (a repeated test finds nothing new).
    mutable I4 recent[2] = {I4{} - 1, I4{} - 1};
    mutable uint32_t slot = 0;

    // A mesh without a point grid (columns or rows below 1, as the edited
    // world may hold) is one of 1 x 1 without cut-outs, as a render copy has it.
    MeshTest(Node* mesh, const mesh::Block* b, const Ray& r)
        : m(mesh), packets(b->Packets()), numbers(b->Numbers()), list(b->List()), w(F<int32_t>(mesh, mesh::kColumns)),
          h(F<int32_t>(mesh, mesh::kRows)),
          conditions(w >= 1 && h >= 1 ? HeadAt(mesh, shape::kConditions) : nullptr), ray(r),
          o{Splat(r.origin.x), Splat(r.origin.y), Splat(r.origin.z)},
          d{Splat(r.direction.x), Splat(r.direction.y), Splat(r.direction.z)},
          low(Splat(gRender.minimumDistance * (1 - 0x1p-16f)))
    {
        if (w < 1)
            w = 1;
        if (h < 1)
            h = 1;
    }

    // The lanes that may give an accepted hit closer than the nearest one.
    // With s = -sign(dn) the exact test divides s * (N.V), s * (W.E2) and
    // -s * (W.E1) by |dn|: their signs and sizes against |dn| decide.
    int Candidates(const mesh::Packet& p) const
    {
        const I4 signBit = I4{} + INT32_MIN;
        const F4 nx = Load(p.normal[0]), ny = Load(p.normal[1]), nz = Load(p.normal[2]);
        const F4 dn = nx * d[0] + ny * d[1] + nz * d[2];
        const F4 vx = o[0] - Load(p.a[0]), vy = o[1] - Load(p.a[1]), vz = o[2] - Load(p.a[2]);
        const F4 nv = nx * vx + ny * vy + nz * vz;
        const F4 wx = vy * d[2] - vz * d[1], wy = vz * d[0] - vx * d[2], wz = vx * d[1] - vy * d[0];
        const F4 we1 = wx * Load(p.e1[0]) + wy * Load(p.e1[1]) + wz * Load(p.e1[2]);
        const F4 we2 = wx * Load(p.e2[0]) + wy * Load(p.e2[1]) + wz * Load(p.e2[2]);
        const I4 sign = reinterpret_cast<I4>(dn) & signBit, flip = sign ^ signBit;
        const F4 adn = reinterpret_cast<F4>(reinterpret_cast<I4>(dn) ^ sign);
        const F4 tn = reinterpret_cast<F4>(reinterpret_cast<I4>(nv) ^ flip);
        const F4 b1n = reinterpret_cast<F4>(reinterpret_cast<I4>(we2) ^ flip);
        const F4 b2n = reinterpret_cast<F4>(reinterpret_cast<I4>(we1) ^ sign);
        const double nearest = gTrace.nearest;
        const F4 high = Splat(nearest < 3e38 ? float(nearest) * (1 + 0x1p-16f) : 3.4e38f);
        // Absolute slack for products that fall below the normal floats.
        const F4 tiny = adn * 0x1p-100f, slack = Splat(0x1p-120f);
        const I4 reject = (dn == 0) | (b1n < -tiny) | (b2n < -tiny) | (b1n + b2n > adn * (1 + 0x1p-16f)) |
                          (tn < adn * low - slack) | (tn > adn * high + slack);
        return Bits(~reject);
    }

    // The test of lane l alone: t when the triangle gives a new nearest
    // accepted hit (stored in the mesh), else -1.
    double Exact(const mesh::Packet& p, int l, int32_t i) const
    {
        const Vec3 a{p.a[0][l], p.a[1][l], p.a[2][l]}, e1{p.e1[0][l], p.e1[1][l], p.e1[2][l]},
            e2{p.e2[0][l], p.e2[1][l], p.e2[2][l]}, normal{p.normal[0][l], p.normal[1][l], p.normal[2][l]};
        const Vec3 D = ray.direction;
        float dn = Dot(normal, D);
        if (dn == 0)
            return -1;
        double q = -1.0 / dn;
        Vec3 V = ray.origin - a;
        double t = Dot(normal, V) * q;
        if (t < gRender.minimumDistance || t >= gTrace.nearest)
            return -1;
        Vec3 W = Cross(V, D);
        float b1 = static_cast<float>(Dot(W, e2) * q), b2 = static_cast<float>(-Dot(W, e1) * q);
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
        // A cut-out triangle leaves the parameters of the hit found so far.
        if (conditions && !CheckConditions(u, v, conditions))
            return -1;
        ShapeHit& hit = HitOf(m);
        hit.params = {u, v, 0};
        hit.local = {u, v, 0};
        hit.b1 = b1;
        hit.b2 = b2;
        hit.triangle = i;
        gTrace.nearest = t;
        return t;
    }

    // The packets of list entries begin up to end: the last accepted hit or
    // -1; with any set, the first.
    template <bool any>
    double Range(uint32_t begin, uint32_t end) const
    {
        double result = -1;
        for (uint32_t e = begin; e < end; ++e) {
            const int32_t number = int32_t(list[e]);
            if (Bits((recent[0] == number) | (recent[1] == number)))
                continue;
            recent[slot >> 2][slot & 3] = number;
            slot = (slot + 1) & 7;
            const mesh::Packet& p = packets[number];
            gTrace.stats.triangles += mesh::kLanes;
            for (int lanes = Candidates(p); lanes; lanes &= lanes - 1) {
                const int l = __builtin_ctz(unsigned(lanes));
                const double t = Exact(p, l, numbers[number * mesh::kLanes + l]);
                if (t > 0) {
                    if (any)
                        return t;
                    result = t;
                }
            }
        }
        return result;
    }
};

// A ray's origin, direction and inverse direction per axis, in doubles.
struct RayAxes {
    double o[3], d[3], inv[3];
    bool negative[3];  // the sign bit of the direction (-0 included)
    explicit RayAxes(const Ray& r)
    {
        for (int a = 0; a < 3; ++a) {
            o[a] = (&r.origin.x)[a];
            d[a] = (&r.direction.x)[a];
            inv[a] = 1.0 / d[a];
            negative[a] = std::signbit(d[a]);
        }
    }
};

// A grid's frame: origin, cell size and cells per axis; the inverse cell
// size where the entry cell may be found by multiplying (fine grids), null
// where it is found by dividing (the mesh grid).
struct Frame {
    const float* origin;
    const float* size;
    const float* inverse;
    int32_t n[3];
};

// The slab test of a ray against the box of a grid: false when the ray misses
// it, leaves it behind or reaches it only beyond the nearest hit.
bool GridSpan(const Frame& f, const RayAxes& r, double* tNear, double* tFar)
{
    double lo = -1e308, hi = 1e308;
    for (int a = 0; a < 3; ++a) {
        double ta = (f.origin[a] - r.o[a]) * r.inv[a], tb = (f.origin[a] + double(f.n[a]) * f.size[a] - r.o[a]) * r.inv[a];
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

// The 3D-DDA walk of a ray through a grid from distance tNear (a point on or
// in the grid) to end: visit(cell index, distance at entry, distance at exit)
// returns the cell's nearest new hit or -1; the walk ends when the ray leaves
// the grid or has passed the nearest hit. Returns the last accepted hit or -1;
// with any set, the first.
template <bool any, typename Visit>
double WalkGrid(const Frame& f, const RayAxes& r, double tNear, double end, Visit&& visit)
{
    if (gTrace.nearest < end)
        end = gTrace.nearest;
    int32_t idx[3], step[3];
    double delta[3], next[3];
    for (int a = 0; a < 3; ++a) {
        const int32_t n = f.n[a];
        const double p = r.o[a] + tNear * r.d[a] - f.origin[a];
        double g = f.inverse ? p * f.inverse[a] : p / f.size[a];
        if (!(g > -1 && g < n + 1))
            return -1;  // NaN or outside by more than rounding: no defined cell
        // The entry point lies on the grid box; rounding may put it just outside.
        // Not negative, so truncating is flooring.
        g = g < 0 ? 0 : (g > n ? n : g);
        idx[a] = static_cast<int32_t>(g);
        double fr = g - idx[a];
        step[a] = r.d[a] < 0 ? -1 : 1;
        delta[a] = std::fabs(f.size[a] * r.inv[a]);
        if (r.d[a] < 0) {
            // On a boundary (within 0.0001 of a cell) and moving down, the ray
            // is already in the cell below: walking the cell above would lag
            // one cell behind the ray on this axis.
            if (fr <= 0.0001 && idx[a] > 0) {
                --idx[a];
                next[a] = delta[a] * (1 + fr);
            } else {
                next[a] = delta[a] * fr;
            }
        } else {
            next[a] = fr <= 0.0001 ? delta[a] : delta[a] * (1 - fr);
        }
        if (idx[a] >= n)
            idx[a] = n - 1;
    }
    // From here on the next boundaries are distances from the ray origin.
    // Per axis: the cells left before the ray leaves the grid, the move of
    // the cell index, and the boundary distance; the step choice is a select.
    const int32_t stride[3] = {1, f.n[0], f.n[0] * f.n[1]};
    int32_t left[3], move[3];
    for (int a = 0; a < 3; ++a) {
        left[a] = step[a] > 0 ? f.n[a] - 1 - idx[a] : idx[a];
        move[a] = step[a] * stride[a];
    }
    int32_t lx = left[0], ly = left[1], lz = left[2];
    double nx = next[0] + tNear, ny = next[1] + tNear, nz = next[2] + tNear;
    int32_t cell = idx[0] + f.n[0] * (idx[1] + f.n[1] * idx[2]);
    double result = -1, travelled = tNear;
    uint32_t visited = 0;
    for (;;) {
        ++visited;
        // Ties to x, then y.
        const bool sx = !(ny < nx) && !(nz < nx), sy = !sx && !(nz < ny), sz = !sx && !sy;
        const double exit = sx ? nx : (sy ? ny : nz);
        double t = visit(cell, travelled, exit);
        if (t > 0) {
            if (any) {
                gTrace.stats.grids += visited;
                return t;
            }
            result = t;
            if (gTrace.nearest < end)
                end = gTrace.nearest;
        }
        // The stretch still to look at ends in this cell: no later cell holds
        // a nearer hit. The margin covers the rounding of hit distances.
        if (travelled >= end || exit > end * (1 + 0x1p-13))
            break;
        lx -= sx;
        ly -= sy;
        lz -= sz;
        if ((lx | ly | lz) < 0)
            break;
        cell += sx ? move[0] : (sy ? move[1] : move[2]);
        travelled = exit;
        nx += sx ? delta[0] : 0;
        ny += sy ? delta[1] : 0;
        nz += sz ? delta[2] : 0;
    }
    gTrace.stats.grids += visited;
    return result;
}

// The fine grid of a cell over the ray's stretch through the cell and the
// fine grid's box.
template <bool any>
double WalkFineGrid(const MeshTest& test, const mesh::FineGrid* g, const RayAxes& r, double tEnter, double tExit)
{
    const Frame f{&g->origin.x, &g->size.x, &g->inverse.x, {g->r[0], g->r[1], g->r[2]}};
    // The slabs without branches: per axis the nearer face by the sign of
    // the direction; a NaN (the origin on a face) narrows nothing.
    double lo = tEnter, hi = tExit;
    for (int a = 0; a < 3; ++a) {
        const double t0 = (f.origin[a] - r.o[a]) * r.inv[a];
        const double t1 = (f.origin[a] + double(f.n[a]) * f.size[a] - r.o[a]) * r.inv[a];
        const double near = r.negative[a] ? t1 : t0, far = r.negative[a] ? t0 : t1;
        lo = near > lo ? near : lo;
        hi = far < hi ? far : hi;
    }
    // The same for the slab of the triangles' planes, the nearer side by
    // the sign of the inverse (-0 included).
    const double dn = double(g->axis.x) * r.d[0] + double(g->axis.y) * r.d[1] + double(g->axis.z) * r.d[2];
    const double on = double(g->axis.x) * r.o[0] + double(g->axis.y) * r.o[1] + double(g->axis.z) * r.o[2];
    const double inv = 1 / dn, t0 = (g->low - on) * inv, t1 = (g->high - on) * inv;
    const double near = inv < 0 ? t1 : t0, far = inv < 0 ? t0 : t1;
    lo = near > lo ? near : lo;
    hi = far < hi ? far : hi;
    if (!(lo <= hi))
        return -1;
    const uint32_t* start = g->Start();
    return WalkGrid<any>(f, r, lo, hi, [&](int32_t c, double, double) {
                             return start[c] == start[c + 1] ? -1.0 : test.Range<any>(start[c], start[c + 1]);
                         });
}

template <bool any>
double TraceMesh(Node* m, const Ray& ray)
{
    ++gTrace.stats.meshes;
    const mesh::Block* b = mesh::GetBlock(m);
    if (!b)
        return -1;
    const MeshTest test(m, b, ray);
    const int32_t n = F<int32_t>(m, mesh::kResolution);
    const uint32_t* start = b->CellStart();
    const RayAxes r(ray);
    if (n < 2) {  // one cell: tested directly, or through its fine grid
        const mesh::FineGrid* fine = b->Fine(0);
        return fine ? WalkFineGrid<any>(test, fine, r, 0, gTrace.nearest) : test.Range<any>(start[0], start[1]);
    }
    const Frame f{&F<Vec3>(m, mesh::kGridOrigin).x, &F<Vec3>(m, mesh::kCellSize).x, nullptr, {n, n, n}};
    double tNear, tFar;
    if (!GridSpan(f, r, &tNear, &tFar))
        return -1;
    return WalkGrid<any>(f, r, tNear, tFar - gRender.minimumDistance, [&](int32_t c, double enter, double exit) {
        if (start[c] == start[c + 1])
            return -1.0;
        const mesh::FineGrid* fine = b->Fine(c);
        return fine ? WalkFineGrid<any>(test, fine, r, enter, exit) : test.Range<any>(start[c], start[c + 1]);
    });
}

}  // namespace

double IntersectTriangles(Node* m, int32_t cell, const Ray& ray)
{
    const mesh::Block* b = mesh::GetBlock(m);
    const int32_t n = F<int32_t>(m, mesh::kResolution);
    if (!b || cell < 0 || cell >= n * n * n)
        return -1;
    return MeshTest(m, b, ray).Range<false>(b->CellStart()[cell], b->CellStart()[cell + 1]);
}

double IntersectMesh(Node* m, const Ray& ray) { return TraceMesh<false>(m, ray); }

double OccludeMesh(Node* m, const Ray& ray) { return TraceMesh<true>(m, ray); }

}  // namespace ray
