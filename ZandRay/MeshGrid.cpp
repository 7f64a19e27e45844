#include <cmath>

#include "ZandRay/Conditions.h"
#include "ZandRay/Hierarchy.h"

namespace ray {
namespace {

ListHead* Cells(Node* m) { return F<Ref<ListHead>>(m, mesh::kCells).get(); }

// Number of the current mesh ray (0 never names a ray: fresh marks are 0).
uint32_t rayNumber = 0;

}  // namespace

double IntersectTriangles(Node* m, ListHead* cell, const Ray& ray)
{
    const int32_t n = F<int32_t>(m, mesh::kResolution);
    char* block = reinterpret_cast<char*>(Cells(m));
    const auto* pre = reinterpret_cast<const mesh::GridTriangle*>(block + mesh::GridCellBytes(n));
    auto* marks = reinterpret_cast<uint32_t*>(
        block + mesh::GridCellBytes(n) + sizeof(mesh::GridTriangle) * uint64_t(F<int32_t>(m, mesh::kTriangles)));
    const int32_t w = F<int32_t>(m, mesh::kColumns), h = F<int32_t>(m, mesh::kRows);
    const double minimum = gRender.minimumDistance;
    const Vec3 D = ray.direction;
    double result = -1;
    for (Node* e = cell->first; e; e = e->next) {
        int32_t i = F<int32_t>(e, sizeof(Node));
        if (marks[i] == rayNumber)
            continue;  // tested in an earlier cell of this ray
        marks[i] = rayNumber;
        ++gTrace.stats.triangles;
        const mesh::GridTriangle& T = pre[i];
        float dn = Dot(T.normal, D);
        if (dn == 0)
            continue;
        double q = -1.0 / dn;
        Vec3 V = ray.origin - T.a;
        double t = Dot(T.normal, V) * q;
        if (t < minimum || t >= gTrace.nearest)
            continue;
        Vec3 W = Cross(V, D);
        const Vec3 E1 = T.e1, E2 = T.e2;
        float b1 = static_cast<float>(Dot(W, E2) * q), b2 = static_cast<float>(-Dot(W, E1) * q);
        if (b1 < 0 || b2 < 0 || b1 + b2 > 1)
            continue;
        int32_t k = (i % (2 * w)) / 2, row = i / (2 * w);
        float u, v;
        if (i % 2 == 0) {
            u = (k + b1) / w;
            v = (row + b2) / h;
        } else {
            u = (k + 1 - b1) / w;
            v = (row + 1 - b2) / h;
        }
        F<Vec3>(m, shape::kParams) = {u, v, 0};
        F<Vec3>(m, shape::kLocal) = {u, v, 0};
        if (!CheckConditions(u, v, HeadAt(m, shape::kConditions)))
            continue;
        F<float>(m, mesh::kB1) = b1;
        F<float>(m, mesh::kB2) = b2;
        F<int32_t>(m, mesh::kHitTriangle) = i;
        gTrace.nearest = t;
        result = t;
    }
    return result;
}

double IntersectMesh(Node* m, const Ray& ray)
{
    ++gTrace.stats.meshes;
    ListHead* cells = Cells(m);
    if (!cells)
        return -1;
    if (++rayNumber == 0)
        rayNumber = 1;
    const int32_t n = F<int32_t>(m, mesh::kResolution);
    if (n < 2)
        return IntersectTriangles(m, cells, ray);
    const float* go = &F<Vec3>(m, mesh::kGridOrigin).x;
    const float* cs = &F<Vec3>(m, mesh::kCellSize).x;
    const float* o = &ray.origin.x;
    const float* d = &ray.direction.x;
    double tNear = -1e308, tFar = 1e308;
    for (int a = 0; a < 3; ++a) {
        double inv = 1.0 / d[a];
        double ta = (go[a] - o[a]) * inv, tb = (go[a] + double(n) * cs[a] - o[a]) * inv;
        if (ta > tb)
            std::swap(ta, tb);
        if (ta > tNear)
            tNear = ta;
        if (tb < tFar)
            tFar = tb;
    }
    if (!(tNear <= tFar) || tFar < 0 || tNear > gTrace.nearest)
        return -1;
    if (tNear < 0)
        tNear = 0;
    double end = tFar - gRender.minimumDistance;
    if (gTrace.nearest < end)
        end = gTrace.nearest;
    int32_t idx[3], step[3];
    double delta[3], next[3];
    for (int a = 0; a < 3; ++a) {
        double g = (o[a] + tNear * d[a] - go[a]) / cs[a];
        if (!(g > -1 && g < n + 1))
            return -1;  // NaN or outside by more than rounding: no defined cell
        // The entry point lies on the grid box; rounding may put it just outside.
        g = g < 0 ? 0 : (g > n ? n : g);
        double fl = std::floor(g);
        idx[a] = static_cast<int32_t>(fl);
        double f = g - fl;
        step[a] = d[a] < 0 ? -1 : 1;
        delta[a] = std::fabs(cs[a] / d[a]);
        if (d[a] < 0) {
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
    double result = -1, travelled = tNear;
    for (;;) {
        ++gTrace.stats.grids;
        ListHead* cell = &cells[idx[0] + n * (idx[1] + n * idx[2])];
        if (cell->first) {
            double t = IntersectTriangles(m, cell, ray);
            if (t > 0) {
                result = t;
                if (gTrace.nearest < end)
                    end = gTrace.nearest;
            }
        }
        if (travelled >= end)
            return result;
        int a = (next[0] <= next[1] && next[0] <= next[2]) ? 0 : (next[1] <= next[2] ? 1 : 2);
        idx[a] += step[a];
        if (idx[a] < 0 || idx[a] >= n)
            return result;
        double s = next[a];
        travelled += s;
        for (int b = 0; b < 3; ++b)
            next[b] -= s;
        next[a] = delta[a];
    }
}

}  // namespace ray
