#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ZandRay/MeshBlock.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/Roots.h"
#include "model/Log.h"
#include "model/Services.h"

namespace ray {
namespace {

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

// A cell with more triangles than this gets a fine grid, with cells about
// as wide as eight of its triangles take of the surface (about two packets).
constexpr int32_t kFineMinimum = 12;
constexpr int32_t kFineMaxSide = 16;

// The corners of a packet's lane.
struct Corners {
    Vec3 p[3];
};
Corners LaneCorners(const mesh::Packet& p, int l)
{
    const Vec3 a{p.a[0][l], p.a[1][l], p.a[2][l]};
    return {{a, a + Vec3{p.e1[0][l], p.e1[1][l], p.e1[2][l]}, a + Vec3{p.e2[0][l], p.e2[1][l], p.e2[2][l]}}};
}

// The grid under construction: packets, the packet list with the top cells'
// ranges, and the fine grids as 32-bit words (header, then the starts).
struct Builder {
    Node* m;
    int32_t n;
    const float* go;
    const float* cs;
    std::vector<mesh::Packet> packets;
    std::vector<int32_t> numbers;  // per lane: the triangle, -1 for none
    std::vector<uint32_t> list, cellStart, fineWords;
    std::vector<uint32_t> fineAt;  // per top cell: 1 + the fine grid's first word, 0 for none
    std::vector<int32_t> triangleCount;  // per top cell

    explicit Builder(Node* mesh)
        : m(mesh), n(F<int32_t>(mesh, mesh::kResolution)), go(&F<Vec3>(mesh, mesh::kGridOrigin).x),
          cs(&F<Vec3>(mesh, mesh::kCellSize).x)
    {
    }

    // The triangles four to a packet. A mesh made from a grid of points keeps
    // its order (two quads of a row to a packet); any other goes in the order
    // of its centroids along a Morton curve through the grid box, so that a
    // packet's triangles are neighbours and a cell's packets few.
    void Pack()
    {
        const int32_t nt = F<int32_t>(m, mesh::kTriangles);
        const mesh::Vertex* vx = mesh::Vertices(m);
        const mesh::Triangle* tri = mesh::Triangles(m);
        const int64_t columns = F<int32_t>(m, mesh::kColumns), rows = F<int32_t>(m, mesh::kRows);
        const bool pointGrid = columns >= 1 && rows >= 1 && 2 * columns * rows == nt;
        std::vector<std::pair<uint32_t, int32_t>> order(static_cast<size_t>(nt));
        for (int32_t i = 0; i < nt; ++i) {
            uint32_t key = 0;
            for (int k = 0; k < 3 && !pointGrid; ++k) {
                double g = 0;
                for (int32_t v : tri[i].v)
                    g += (double((&vx[v].position.x)[k]) - go[k]) / cs[k];
                const double f = g / (3.0 * n) * 1023;
                const uint32_t q = f > 0 ? (f < 1023 ? uint32_t(f) : 1023) : 0;
                for (int b = 0; b < 10; ++b)
                    key |= ((q >> b) & 1) << (3 * b + k);
            }
            order[size_t(i)] = {key, i};
        }
        std::sort(order.begin(), order.end());
        packets.assign(size_t(nt + mesh::kLanes - 1) / mesh::kLanes, mesh::Packet{});
        numbers.assign(packets.size() * mesh::kLanes, -1);
        for (int32_t s = 0; s < nt; ++s) {
            mesh::Packet& p = packets[size_t(s / mesh::kLanes)];
            const int l = s % mesh::kLanes;
            const int32_t i = order[size_t(s)].second;
            const Vec3 p0 = vx[tri[i].v[0]].position, e1 = vx[tri[i].v[1]].position - p0,
                       e2 = vx[tri[i].v[2]].position - p0, normal = mesh::FaceNormal(m, i);
            for (int k = 0; k < 3; ++k) {
                p.a[k][l] = (&p0.x)[k];
                p.e1[k][l] = (&e1.x)[k];
                p.e2[k][l] = (&e2.x)[k];
                p.normal[k][l] = (&normal.x)[k];
            }
            numbers[size_t(s)] = i;
        }
    }

    // Appends the (cell, packet) pairs as ranges of the list: starts[c] up to
    // starts[c + 1] for cells 0 to cells - 1, packets ascending in each.
    void AppendRanges(std::vector<std::pair<int32_t, uint32_t>>& pairs, int32_t cells, uint32_t* starts)
    {
        const uint32_t base = uint32_t(list.size());
        std::fill(starts, starts + cells + 1, 0u);
        for (const auto& e : pairs)
            ++starts[e.first + 1];
        for (int32_t k = 0; k < cells; ++k)
            starts[k + 1] += starts[k];
        list.resize(base + pairs.size());
        std::vector<uint32_t> fill(starts, starts + cells);
        for (const auto& e : pairs)
            list[base + fill[size_t(e.first)]++] = e.second;
        for (int32_t k = 0; k <= cells; ++k)
            starts[k] += base;
    }

    // Every packet into the top cells of its triangles' bounding boxes:
    // conservative, so a ray never passes a triangle through a cell that lacks it.
    void FillCells()
    {
        const int64_t cells = int64_t(n) * n * n;
        triangleCount.assign(size_t(cells), 0);
        std::vector<std::pair<int32_t, uint32_t>> pairs;
        std::vector<int32_t> mine;
        for (uint32_t pi = 0; pi < packets.size(); ++pi) {
            mine.clear();
            for (int l = 0; l < mesh::kLanes; ++l) {
                if (numbers[pi * mesh::kLanes + l] < 0)
                    continue;
                const Corners c = LaneCorners(packets[pi], l);
                int32_t lo[3], hi[3];
                for (int k = 0; k < 3; ++k) {
                    double g[3];
                    for (int v = 0; v < 3; ++v)
                        g[v] = (double((&c.p[v].x)[k]) - go[k]) / cs[k];
                    lo[k] = CellOf(std::fmin(g[0], std::fmin(g[1], g[2])), n);
                    hi[k] = CellOf(std::fmax(g[0], std::fmax(g[1], g[2])), n);
                }
                for (int32_t z = lo[2]; z <= hi[2]; ++z)
                    for (int32_t y = lo[1]; y <= hi[1]; ++y)
                        for (int32_t x = lo[0]; x <= hi[0]; ++x) {
                            const int32_t cell = x + n * (y + n * z);
                            ++triangleCount[size_t(cell)];
                            mine.push_back(cell);
                        }
            }
            std::sort(mine.begin(), mine.end());
            mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
            for (int32_t cell : mine)
                pairs.push_back({cell, pi});
        }
        cellStart.resize(size_t(cells + 1));
        AppendRanges(pairs, int32_t(cells), cellStart.data());
    }

    // The fine grid of top cell c over the packets of its range.
    void FineGridOf(int32_t c)
    {
        const int32_t cell[3] = {c % n, (c / n) % n, c / (n * n)};
        // The box of the cell's triangles within the cell, enlarged a little
        // so that rounding never puts a point of them outside.
        float lo[3], hi[3], margin[3];
        Vec3 normals{};  // the sum of the triangles' normals, twice their areas
        for (int k = 0; k < 3; ++k) {
            margin[k] = cs[k] * 0.001f;
            lo[k] = go[k] + cell[k] * cs[k] + cs[k] + margin[k];
            hi[k] = go[k] + cell[k] * cs[k] - margin[k];
        }
        float cellLo[3], cellHi[3];
        for (int k = 0; k < 3; ++k) {
            cellLo[k] = go[k] + cell[k] * cs[k] - margin[k];
            cellHi[k] = go[k] + (cell[k] + 1) * cs[k] + margin[k];
        }
        for (uint32_t e = cellStart[size_t(c)]; e < cellStart[size_t(c) + 1]; ++e)
            for (int l = 0; l < mesh::kLanes; ++l) {
                if (numbers[list[e] * mesh::kLanes + l] < 0)
                    continue;
                const Corners t = LaneCorners(packets[list[e]], l);
                float tLo[3], tHi[3];
                bool apart = false;
                for (int k = 0; k < 3; ++k) {
                    const float a = (&t.p[0].x)[k], b = (&t.p[1].x)[k], d = (&t.p[2].x)[k];
                    tLo[k] = std::fmin(a, std::fmin(b, d)) - margin[k];
                    tHi[k] = std::fmax(a, std::fmax(b, d)) + margin[k];
                    apart |= tLo[k] > cellHi[k] || tHi[k] < cellLo[k];
                }
                for (int k = 0; k < 3 && !apart; ++k) {
                    lo[k] = std::fmin(lo[k], tLo[k]);
                    hi[k] = std::fmax(hi[k], tHi[k]);
                }
                if (!apart) {
                    // One orientation for the sum: a normal against the first turned.
                    const Vec3 normal = Cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
                    normals = Dot(normal, normals) < 0 ? normals - normal : normals + normal;
                }
            }
        double extent[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::fmax(lo[k], cellLo[k]);
            hi[k] = std::fmin(hi[k], cellHi[k]);
            if (!(lo[k] < hi[k])) {  // no triangle reaches into the cell's box (or NaN corners)
                lo[k] = cellLo[k];
                hi[k] = cellHi[k];
            }
            extent[k] = double(hi[k]) - lo[k];
        }
        // The surface in the box taken as the two largest extents' rectangle.
        const double area = std::fmax(extent[0] * extent[1], std::fmax(extent[1] * extent[2], extent[0] * extent[2]));
        const double side = std::sqrt(area / (triangleCount[size_t(c)] / 8.0));
        mesh::FineGrid g{};
        for (int k = 0; k < 3; ++k) {
            const double cells = extent[k] / side;  // NaN for a surface of no area
            g.r[k] = cells >= kFineMaxSide ? kFineMaxSide : (cells > 1 ? int32_t(std::ceil(cells)) : 1);
            (&g.origin.x)[k] = lo[k];
            (&g.size.x)[k] = float(extent[k] / g.r[k]);
            (&g.inverse.x)[k] = 1 / (&g.size.x)[k];
        }
        const double length = Length(normals);
        if (length > 0)
            g.axis = normals * float(1 / length);
        double low = 1e308, high = -1e308;
        std::vector<std::pair<int32_t, uint32_t>> pairs;
        std::vector<int32_t> mine;
        for (uint32_t e = cellStart[size_t(c)]; e < cellStart[size_t(c) + 1]; ++e) {
            const uint32_t pi = list[e];
            mine.clear();
            for (int l = 0; l < mesh::kLanes; ++l) {
                if (numbers[pi * mesh::kLanes + l] < 0)
                    continue;
                const Corners t = LaneCorners(packets[pi], l);
                const size_t had = mine.size();
                FineCellsOf(t, g, &mine);
                if (mine.size() == had)
                    continue;
                for (const Vec3& p : t.p) {
                    const double d = double(g.axis.x) * p.x + double(g.axis.y) * p.y + double(g.axis.z) * p.z;
                    low = std::fmin(low, d);
                    high = std::fmax(high, d);
                }
            }
            std::sort(mine.begin(), mine.end());
            mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
            for (int32_t k : mine)
                pairs.push_back({k, pi});
        }
        // Enlarged by far more than the rounding of the ray's stretch and of
        // storing in floats.
        const double slack = std::fmax(cs[0], std::fmax(cs[1], cs[2])) * 0.001 +
                             std::fmax(std::fabs(low), std::fabs(high)) * 0x1p-18;
        g.low = pairs.empty() ? 0 : float(low - slack);
        g.high = pairs.empty() ? 0 : float(high + slack);
        const int32_t cells = g.r[0] * g.r[1] * g.r[2];
        const size_t at = fineWords.size(), words = sizeof(mesh::FineGrid) / 4;
        fineWords.resize(at + words + size_t(cells) + 1);
        std::memcpy(&fineWords[at], &g, sizeof g);
        AppendRanges(pairs, cells, &fineWords[at + words]);
        fineAt[size_t(c)] = uint32_t(at + 1);
    }

    // The fine cells a triangle may touch: those of its bounding box whose
    // centre lies within half a cell (a little enlarged) of its plane.
    static void FineCellsOf(const Corners& c, const mesh::FineGrid& g, std::vector<int32_t>* out)
    {
        const float* origin = &g.origin.x;
        const float* size = &g.size.x;
        const int32_t* r = g.r;
        const Vec3 normal = Cross(c.p[1] - c.p[0], c.p[2] - c.p[0]);
        int32_t lo[3], hi[3];
        bool outside = false;
        for (int k = 0; k < 3; ++k) {
            double v[3];
            for (int j = 0; j < 3; ++j)
                v[j] = ((&c.p[j].x)[k] - origin[k]) / size[k];
            double low = std::fmin(v[0], std::fmin(v[1], v[2])) - 0.001, high = std::fmax(v[0], std::fmax(v[1], v[2])) + 0.001;
            outside |= !(high >= 0 && low < r[k]);
            lo[k] = int32_t(std::floor(std::fmax(low, 0.0)));
            hi[k] = std::min(r[k] - 1, int32_t(std::floor(std::fmin(high, double(r[k])))));
        }
        if (outside)
            return;
        // The plane test keeps rounding on the safe side.
        const double reach = 0.505 * (std::fabs(normal.x) * size[0] + std::fabs(normal.y) * size[1] +
                                      std::fabs(normal.z) * size[2]);
        for (int32_t z = lo[2]; z <= hi[2]; ++z)
            for (int32_t y = lo[1]; y <= hi[1]; ++y)
                for (int32_t x = lo[0]; x <= hi[0]; ++x) {
                    const Vec3 centre{origin[0] + (x + 0.5f) * size[0], origin[1] + (y + 0.5f) * size[1],
                                      origin[2] + (z + 0.5f) * size[2]};
                    if (std::fabs(double(Dot(normal, centre - c.p[0]))) <= reach)
                        out->push_back(x + r[0] * (y + r[1] * z));
                }
    }

    void FineGrids()
    {
        const int32_t cells = n * n * n;
        fineAt.assign(size_t(cells), 0);
        for (int32_t c = 0; c < cells; ++c)
            if (triangleCount[size_t(c)] > kFineMinimum && cellStart[size_t(c) + 1] - cellStart[size_t(c)] > 1)
                FineGridOf(c);
    }

    // The prepared vertex normals: the given ones (flags bit 1) or the
    // normalised sums of the face normals around each vertex.
    void VertexNormals(Vec3* normals) const
    {
        const int32_t flags = F<int32_t>(m, mesh::kFlags);
        const int32_t nv = F<int32_t>(m, mesh::kVertices), nt = F<int32_t>(m, mesh::kTriangles);
        const mesh::Vertex* vx = mesh::Vertices(m);
        for (int32_t i = 0; i < nv; ++i)
            normals[i] = vx[i].normal;
        if (flags & 2)
            return;
        const mesh::Triangle* tri = mesh::Triangles(m);
        for (int32_t i = 0; i < nt; ++i) {
            const Vec3 normal = mesh::FaceNormal(m, i);
            for (int32_t k : tri[i].v)
                normals[k] = normals[k] + normal;
        }
        for (int32_t i = 0; i < nv; ++i) {
            float len = Length(normals[i]);
            if (len > 0)
                normals[i] = normals[i] * (1 / len);
        }
    }

    // The block in one piece from the render pool; null without memory.
    mesh::Block* Write() const
    {
        const bool interpolated = F<int32_t>(m, mesh::kFlags) & 1;
        const uint64_t nv = uint64_t(F<int32_t>(m, mesh::kVertices));
        // The pool's blocks start on 16 bytes: the packets on the next cache line.
        const uint64_t packetsAt = 64, numbersAt = packetsAt + packets.size() * sizeof(mesh::Packet);
        const uint64_t listAt = numbersAt + numbers.size() * 4;
        const uint64_t cellsAt = listAt + list.size() * 4, fineAt0 = cellsAt + cellStart.size() * 4;
        const uint64_t wordsAt = fineAt0 + fineAt.size() * 4, normalsAt = wordsAt + fineWords.size() * 4;
        const uint64_t bytes = normalsAt + (interpolated ? nv * sizeof(Vec3) : 0) + 48;  // 48: room to align
        char* block = bytes < 0xffff0000u ? static_cast<char*>(model::MemAlloc(gRender.pool, uint32_t(bytes))) : nullptr;
        if (!block)
            return nullptr;
        char* base = block + (-reinterpret_cast<uintptr_t>(block) & 63);  // the header on a cache line
        auto* b = reinterpret_cast<mesh::Block*>(base);
        *b = mesh::Block{uint32_t(bytes), uint32_t(packets.size()), uint32_t(packetsAt), uint32_t(numbersAt),
                         uint32_t(listAt), uint32_t(cellsAt), uint32_t(fineAt0), interpolated ? uint32_t(normalsAt) : 0u};
        auto copy = [base](uint64_t at, const auto& v) {
            if (!v.empty())  // an empty vector's data may be null
                std::memcpy(base + at, v.data(), v.size() * sizeof v[0]);
        };
        copy(packetsAt, packets);
        copy(numbersAt, numbers);
        copy(listAt, list);
        copy(cellsAt, cellStart);
        copy(wordsAt, fineWords);
        auto* fine = reinterpret_cast<uint32_t*>(base + fineAt0);
        for (size_t c = 0; c < fineAt.size(); ++c)
            fine[c] = fineAt[c] ? uint32_t(wordsAt + (fineAt[c] - 1) * 4) : 0;
        if (interpolated)
            VertexNormals(reinterpret_cast<Vec3*>(base + normalsAt));
        return b;
    }
};

}  // namespace

int FillMeshGrid(Node* m)
{
    Builder b(m);
    b.Pack();
    b.FillCells();
    b.FineGrids();
    mesh::Block* block = b.Write();
    F<Ref<mesh::Block>>(m, mesh::kCells) = block;
    return block != nullptr;
}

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
    if (!FillMeshGrid(m)) {
        SwitchOff(m, "insufficient memory");
        return 0;
    }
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
