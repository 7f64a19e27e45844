#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ZandRay/Prepare.h"
#include "ZandRay/Roots.h"
#include "model/Log.h"
#include "model/Services.h"

namespace ray {
namespace {

constexpr uint32_t kEntrySize = 24;
constexpr uint32_t kEntriesPerBlock = 128;

// Entry blocks come from the render pool, like the cell heads they hang on:
// a grid stays valid exactly as long as the pool its preparation was given,
// whatever later preparations and renders do with their own pools.
char* cellBlock = nullptr;
model::Pool* cellBlockPool = nullptr;
int32_t entriesLeft = 0;

ListHead* Cells(Node* m) { return F<Ref<ListHead>>(m, mesh::kCells).get(); }

void SwitchOff(Node* m, const char* why)
{
    // The edited world keeps the kind: a mesh without cells is never hit.
    if (gRender.liveWorld)
        return;
    model::PrintOut("Shape %04lx:%04lx of '%s' shut up because of %s!\n", KindHigh(m->kind), KindLow(m->kind),
                    gRender.objectName, why);
    m->kind = kSwitchedOff;
}

// Counts within the record and vertex indices within the vertex table.
bool MeshValid(Node* m)
{
    int32_t nv = F<int32_t>(m, mesh::kVertices), nt = F<int32_t>(m, mesh::kTriangles);
    if (nv < 0 || nt < 0 || m->size < 176 ||
        (uint64_t(nv) + uint64_t(nt)) * mesh::kElement > uint64_t(m->size) - mesh::kData)
        return false;
    const mesh::Triangle* t = mesh::Triangles(m);
    for (int32_t i = 0; i < nt; ++i)
        for (int32_t k : t[i].v)
            if (k < 0 || k >= nv)
                return false;
    return true;
}

int32_t CellOf(double g, int32_t n)
{
    int32_t c = model::FloatToInt(g);  // truncation toward zero
    return c < 0 ? 0 : (c >= n ? n - 1 : c);
}

// A cell with more triangles than this gets a fine grid; its side grows with
// the square root of the count (a surface crosses about side^2 of its cells).
constexpr int32_t kFineMinimum = 12;
constexpr int32_t kFineMaxSide = 16;

// The fine grid of cell c over its triangles; without memory the cell keeps
// only its list, which the walk tests as before.
void BuildFineGrid(Node* m, int32_t c, const std::vector<int32_t>& triangles)
{
    const int32_t n = F<int32_t>(m, mesh::kResolution);
    const int32_t r = std::clamp(int32_t(std::ceil(std::sqrt(triangles.size() / 3.0))), 2, kFineMaxSide);
    const int32_t cell[3] = {c % n, (c / n) % n, c / (n * n)};
    const float* go = &F<Vec3>(m, mesh::kGridOrigin).x;
    const float* cs = &F<Vec3>(m, mesh::kCellSize).x;
    mesh::FineGrid g{r, {}, {}};
    float* origin = &g.origin.x;
    float* size = &g.size.x;
    for (int k = 0; k < 3; ++k) {
        // Enlarged a little, so that rounding at the cell's faces never puts
        // a point of the cell outside its fine grid.
        const float margin = cs[k] * 0.001f;
        origin[k] = go[k] + cell[k] * cs[k] - margin;
        size[k] = (cs[k] + 2 * margin) / r;
    }
    const mesh::GridTriangle* pre = mesh::GridTriangles(m);
    std::vector<std::pair<int32_t, int32_t>> entries;  // (fine cell, triangle)
    for (int32_t t : triangles) {
        const Vec3 corner[3] = {pre[t].a, pre[t].a + pre[t].e1, pre[t].a + pre[t].e2};
        const Vec3 normal = Cross(pre[t].e1, pre[t].e2);
        int32_t lo[3], hi[3];
        bool outside = false;
        for (int k = 0; k < 3; ++k) {
            double a = ((&corner[0].x)[k] - origin[k]) / size[k], b = ((&corner[1].x)[k] - origin[k]) / size[k],
                   e = ((&corner[2].x)[k] - origin[k]) / size[k];
            double low = std::fmin(a, std::fmin(b, e)) - 0.001, high = std::fmax(a, std::fmax(b, e)) + 0.001;
            outside |= !(high >= 0 && low < r);
            lo[k] = int32_t(std::floor(std::fmax(low, 0.0)));
            hi[k] = std::min(r - 1, int32_t(std::floor(std::fmin(high, double(r)))));
        }
        if (outside)
            continue;
        // Half the cell, a little enlarged: the plane test keeps rounding on the safe side.
        const double reach = 0.505 * (std::fabs(normal.x) * size[0] + std::fabs(normal.y) * size[1] +
                                      std::fabs(normal.z) * size[2]);
        for (int32_t z = lo[2]; z <= hi[2]; ++z)
            for (int32_t y = lo[1]; y <= hi[1]; ++y)
                for (int32_t x = lo[0]; x <= hi[0]; ++x) {
                    const Vec3 centre{origin[0] + (x + 0.5f) * size[0], origin[1] + (y + 0.5f) * size[1],
                                      origin[2] + (z + 0.5f) * size[2]};
                    if (std::fabs(double(Dot(normal, centre - pre[t].a))) <= reach)
                        entries.push_back({x + r * (y + r * z), t});
                }
    }
    const uint64_t bytes = mesh::FineGridBytes(r, int64_t(entries.size()));
    auto* fine = bytes < 0x10000000u ? static_cast<mesh::FineGrid*>(model::MemAlloc(gRender.pool, uint32_t(bytes)))
                                     : nullptr;
    if (!fine)
        return;
    *fine = g;
    uint32_t* start = fine->Start();
    for (const auto& e : entries)
        ++start[e.first + 1];
    for (int32_t k = 0; k < r * r * r; ++k)
        start[k + 1] += start[k];
    std::vector<uint32_t> fill(start, start + r * r * r);
    int32_t* index = fine->Index();
    for (const auto& e : entries)
        index[fill[e.first]++] = e.second;
    mesh::FineGrids(m)[c] = fine;
}

void BuildFineGrids(Node* m)
{
    const int32_t n = F<int32_t>(m, mesh::kResolution);
    ListHead* cells = Cells(m);
    std::vector<int32_t> triangles;
    for (int32_t c = 0; c < n * n * n; ++c) {
        triangles.clear();
        for (Node* e = cells[c].first; e; e = e->next)
            triangles.push_back(F<int32_t>(e, sizeof(Node)));
        if (int32_t(triangles.size()) > kFineMinimum)
            BuildFineGrid(m, c, triangles);
    }
}

}  // namespace

Node* AllocCellEntry()
{
    if (entriesLeft == 0 || cellBlockPool != gRender.pool) {
        cellBlock = static_cast<char*>(model::MemAlloc(gRender.pool, kEntrySize * kEntriesPerBlock));
        cellBlockPool = cellBlock ? gRender.pool : nullptr;
        entriesLeft = cellBlock ? kEntriesPerBlock : 0;
        if (!cellBlock)
            return nullptr;
    }
    --entriesLeft;
    return reinterpret_cast<Node*>(cellBlock + kEntrySize * entriesLeft);
}

void ResetCellEntries()
{
    cellBlock = nullptr;
    cellBlockPool = nullptr;
    entriesLeft = 0;
}

int AddTriangleToCell(Node* m, int32_t cell, int32_t triangle)
{
    ListHead* head = &Cells(m)[cell];
    Node* first = head->first;
    if (first && F<int32_t>(first, sizeof(Node)) == triangle)
        return 1;
    Node* e = AllocCellEntry();
    if (!e)
        return 0;
    model::InitNode(e, 0x20002, kEntrySize);
    F<int32_t>(e, sizeof(Node)) = triangle;
    model::ListAddHead(head, e);
    return 1;
}

void RasterTriangle(Node* m, const double a[3], const double b[3], const double c[3], int32_t triangle)
{
    // Every cell of the triangle's bounding box: conservative, so a ray never
    // passes a triangle through a cell that lacks it.
    const int32_t n = F<int32_t>(m, mesh::kResolution);
    int32_t lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = CellOf(std::fmin(a[k], std::fmin(b[k], c[k])), n);
        hi[k] = CellOf(std::fmax(a[k], std::fmax(b[k], c[k])), n);
    }
    for (int32_t z = lo[2]; z <= hi[2]; ++z)
        for (int32_t y = lo[1]; y <= hi[1]; ++y)
            for (int32_t x = lo[0]; x <= hi[0]; ++x)
                AddTriangleToCell(m, x + n * (y + n * z), triangle);
}

void FillMeshGrid(Node* m)
{
    const int32_t n = F<int32_t>(m, mesh::kResolution);
    ListHead* cells = Cells(m);
    for (int32_t i = 0; i < n * n * n; ++i)
        cells[i].listClass = 0x20000;
    const float* go = &F<Vec3>(m, mesh::kGridOrigin).x;
    const float* cs = &F<Vec3>(m, mesh::kCellSize).x;
    const mesh::Vertex* vx = mesh::Vertices(m);
    const mesh::Triangle* tri = mesh::Triangles(m);
    const int32_t nt = F<int32_t>(m, mesh::kTriangles);
    for (int32_t t = 0; t < nt; ++t) {
        double g[3][3];
        for (int v = 0; v < 3; ++v) {
            const float* pos = &vx[tri[t].v[v]].position.x;
            for (int k = 0; k < 3; ++k)
                g[v][k] = (double(pos[k]) - go[k]) / cs[k];
        }
        RasterTriangle(m, g[0], g[1], g[2], t);
    }
    BuildFineGrids(m);
}

namespace {

// The triangles' corners, edges and face normals and the vertex normals, into
// the render block: the record's own normals are read, never rewritten.
void PrepareNormals(Node* m)
{
    const int32_t flags = F<int32_t>(m, mesh::kFlags);
    const int32_t nv = F<int32_t>(m, mesh::kVertices), nt = F<int32_t>(m, mesh::kTriangles);
    const mesh::Vertex* vx = mesh::Vertices(m);
    const mesh::Triangle* tri = mesh::Triangles(m);
    mesh::GridTriangle* pre = mesh::GridTriangles(m);
    Vec3* normals = mesh::GridNormals(m);
    for (int32_t i = 0; i < nv; ++i)
        normals[i] = vx[i].normal;
    for (int32_t i = 0; i < nt; ++i) {
        const mesh::Triangle& t = tri[i];
        const Vec3 p0 = vx[t.v[0]].position, e1 = vx[t.v[1]].position - p0, e2 = vx[t.v[2]].position - p0;
        const Vec3 normal = flags & 4 ? t.normal : Cross(e1, e2);
        pre[i] = mesh::GridTriangle{p0, e1, e2, normal};
        if (!(flags & 2))
            for (int32_t k : t.v)
                normals[k] = normals[k] + normal;
    }
    if (!(flags & 2))
        for (int32_t i = 0; i < nv; ++i) {
            float len = Length(normals[i]);
            if (len > 0)
                normals[i] = normals[i] * (1 / len);
        }
}

}  // namespace

int PrepareMesh(Node* m)
{
    // The cells word of a loaded or copied record is never trusted.
    F<uint32_t>(m, mesh::kCells) = 0;
    if (!MeshValid(m)) {
        SwitchOff(m, "damaged triangle data");
        return 0;
    }
    int32_t& columns = F<int32_t>(m, mesh::kColumns);
    int32_t& rows = F<int32_t>(m, mesh::kRows);
    if (columns < 1 || rows < 1) {
        // The edited world keeps its values: its ray test takes a missing
        // point grid as one of 1 x 1 without cut-outs.
        if (!gRender.liveWorld) {
            if (columns < 1)
                columns = 1;
            if (rows < 1)
                rows = 1;
            ListHead* conditions = HeadAt(m, shape::kConditions);
            conditions->first = nullptr;
            conditions->last = nullptr;
        }
        model::PrintOut("Shape %04lx:%04lx of '%s': Impossible to use Conditions!\n", KindHigh(m->kind),
                        KindLow(m->kind), gRender.objectName);
    }
    const int32_t nv = F<int32_t>(m, mesh::kVertices), nt = F<int32_t>(m, mesh::kTriangles);
    const mesh::Vertex* vx = mesh::Vertices(m);
    float lo[3] = {1e38f, 1e38f, 1e38f}, hi[3] = {-1e38f, -1e38f, -1e38f};
    for (int32_t i = 0; i < nv; ++i) {
        const float* p = &vx[i].position.x;
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::fmin(lo[k], p[k]);
            hi[k] = std::fmax(hi[k], p[k]);
        }
    }
    int32_t n = model::FloatToInt(CubeRoot(nt * 0.125));
    if (n < 1)
        n = 1;
    for (int k = 0; k < 3; ++k)
        if (!(hi[k] - lo[k] >= 0.1f))
            n = 1;
    F<int32_t>(m, mesh::kResolution) = n;
    float* go = &F<Vec3>(m, mesh::kGridOrigin).x;
    float* cs = &F<Vec3>(m, mesh::kCellSize).x;
    for (int k = 0; k < 3; ++k) {
        go[k] = lo[k] - 0.1f;
        cs[k] = (hi[k] + 0.1f - go[k]) / n;
        if (!(cs[k] >= gRender.minimumDistance))
            cs[k] = gRender.minimumDistance;
    }
    const uint64_t bytes = mesh::GridBlockBytes(n, nt, nv);
    auto* cells = bytes < 0xffff0000u ? static_cast<ListHead*>(model::MemAlloc(gRender.pool, uint32_t(bytes))) : nullptr;
    F<Ref<ListHead>>(m, mesh::kCells) = cells;
    if (!cells) {
        SwitchOff(m, "insufficient memory");
        return 0;
    }
    PrepareNormals(m);
    FillMeshGrid(m);
    return 1;
}

int UnifyTriangles(Node* m)
{
    if (!MeshValid(m))
        return 0;
    const int32_t nt = F<int32_t>(m, mesh::kTriangles);
    mesh::Triangle* t = mesh::Triangles(m);
    // Undirected edge -> (triangle, +1 when stored from the lower index up).
    std::unordered_map<uint64_t, std::vector<std::pair<int32_t, int32_t>>> edges;
    auto edgeKey = [](int32_t a, int32_t b) {
        return uint64_t(uint32_t(std::min(a, b))) << 32 | uint32_t(std::max(a, b));
    };
    for (int32_t i = 0; i < nt; ++i)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[i].v[k], b = t[i].v[(k + 1) % 3];
            edges[edgeKey(a, b)].push_back({i, a < b ? 1 : -1});
        }
    std::vector<int32_t> mark(size_t(nt), 0);  // +1 kept, -1 to be turned
    std::vector<int32_t> queue;
    for (int32_t seed = 0; seed < nt; ++seed) {
        if (mark[seed])
            continue;
        mark[seed] = 1;
        queue.assign(1, seed);
        while (!queue.empty()) {
            const int32_t i = queue.back();
            queue.pop_back();
            for (int k = 0; k < 3; ++k) {
                const int32_t a = t[i].v[k], b = t[i].v[(k + 1) % 3];
                const int32_t way = (a < b ? 1 : -1) * mark[i];  // direction after turning
                for (auto [j, stored] : edges[edgeKey(a, b)])
                    if (!mark[j]) {
                        mark[j] = -way * stored;  // the neighbour runs the edge the other way
                        queue.push_back(j);
                    }
            }
        }
    }
    for (int32_t i = 0; i < nt; ++i)
        if (mark[i] < 0)
            std::swap(t[i].v[1], t[i].v[2]);
    return 1;
}

}  // namespace ray
