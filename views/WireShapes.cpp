// Points and edges of the analytic shape kinds. u runs over one turn [0, 1]
// and v over the kind's own range; both come from the wire's cut-out extent,
// limited by RingSteps in the edge pass and read again by the point pass.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "views/WireInternal.h"

namespace views {

namespace {

struct Frame {
    D3 base, d1, d2, d3;
    double ringRadius = 1, tubeRadius = 0;
};

Frame FrameOf(ShapeNode* shape, int32_t number)
{
    Frame f{};
    switch (number) {
    case model::kShapeArea:
    case model::kShapeDisk: {
        auto* s = static_cast<model::FlatShape*>(shape);
        f.base = ToD3(s->base), f.d1 = ToD3(s->direction1), f.d2 = ToD3(s->direction2);
        break;
    }
    case model::kShapeSphere: {
        // An ellipsoid with the radius along each axis.
        auto* s = static_cast<model::SphereShape*>(shape);
        const double r = model::VecLength(s->radius);
        f.base = ToD3(s->centre), f.d1 = {r, 0, 0}, f.d2 = {0, r, 0}, f.d3 = {0, 0, r};
        break;
    }
    default: {
        auto* s = static_cast<model::SolidShape*>(shape);
        f.base = ToD3(s->base), f.d1 = ToD3(s->direction1), f.d2 = ToD3(s->direction2);
        f.d3 = ToD3(s->direction3);
        if (number == model::kShapeTorus) {
            auto* t = static_cast<model::TorusShape*>(shape);
            f.ringRadius = t->ringRadius, f.tubeRadius = t->tubeRadius;
        }
        break;
    }
    }
    return f;
}

struct Grid {
    Sample u[kMaxSamples];
    Sample v[kMaxSamples];
    int32_t columns = 0, rows = 0;
    bool open = false;
};

// Column samples of the limited u extent and, per kind, the row samples.
Grid SampleGrid(Wire* wire, int32_t number)
{
    Grid g;
    const double lowV = (number == model::kShapeEllipsoid || number == model::kShapeSphere) ? -1 : 0;
    const int32_t steps = RingSteps(wire, 0, lowV);
    if (ExtentEmpty(wire))
        return g;
    const float* x = wire->cutoutExtent;
    g.open = steps < 0;
    g.columns = GridSamples(x[0], x[2], g.u);
    if (lowV < 0)
        g.rows = GridSamples((x[1] + 1.0) / 4, (x[3] + 1.0) / 4, g.v);
    else if (number == model::kShapeTorus)
        g.rows = GridSamples(x[1], x[3], g.v);
    return g;
}

D3 Ring(const Frame& f, const Sample& s)
{
    double c, sn;
    SampleAngle(s, &c, &sn);
    return c * f.d1 + sn * f.d2;
}

// Latitude samples carry (v + 1) / 4 turns: sin and cos of the latitude.
void Latitude(const Sample& s, double* sinLat, double* cosLat)
{
    double c, sn;
    SampleAngle(s, &c, &sn);
    *sinLat = -c;
    *cosLat = sn;
}

// A latitude sample of (v + 1) / 4 turns lies on a pole at v = -1 or 1.
bool IsPole(const Sample& s) { return std::fabs(4.0 * s.value - 1) >= 1; }

// Meridians (or tube circles) of every column, the last only for an open
// arc, and one segment per row between neighbouring columns.
void GridEdges(EdgeSink* sink, const Grid& g, const bool* skipRow)
{
    const int32_t r = g.rows;
    // A local sink keeps its counters in registers (the edge stores might alias them).
    EdgeSink local = *sink;
    for (int32_t col = 0; col < g.columns; ++col) {
        if (col < g.columns - 1 || g.open)
            for (int32_t k = 0; k + 1 < r; ++k)
                local.Add(col * r + k, col * r + k + 1);
        if (col < g.columns - 1)
            for (int32_t k = 0; k < r; ++k)
                if (!skipRow[k])
                    local.Add(col * r + k, (col + 1) * r + k);
    }
    *sink = local;
}

// Everything GridEdges reads: wires with equal keys get equal edges.
struct GridKey {
    int32_t columns = -1, rows = 0, limit = 0;
    bool open = false;
    uint64_t skip = 0;  // bit k: row k skipped
    auto operator<=>(const GridKey&) const = default;
};
static_assert(kMaxSamples <= 64, "a skip bit a row");

// The edges of each grid met so far, kept for the program's life and shared
// by the wires of that grid (a world of many like spheres holds one table,
// not one array a sphere). Bounded: past kMaxGridTables grids, wires own
// their edges again.
constexpr size_t kMaxGridTables = 512;
std::mutex gGridLock;
// Never destroyed: wires may still point at the tables while statics go.
auto& gGridTables = *new std::map<GridKey, std::vector<uint16_t>>;

std::vector<uint16_t>* GridTable(const Grid& g, const bool* skip, int32_t limit)
{
    GridKey key{g.columns, g.rows, limit, g.open, 0};
    for (int32_t k = std::min(g.rows, kMaxSamples) - 1; k >= 0; --k)
        key.skip = key.skip << 1 | uint64_t{skip[k]};
    // Wires are built on several threads at once: each remembers its last grid.
    thread_local GridKey lastKey;
    thread_local std::vector<uint16_t>* lastTable = nullptr;
    if (lastTable && key == lastKey)
        return lastTable;
    std::lock_guard<std::mutex> hold(gGridLock);
    auto it = gGridTables.find(key);
    if (it == gGridTables.end()) {
        if (gGridTables.size() >= kMaxGridTables)
            return nullptr;
        EdgeSink counter(nullptr, 0, limit);
        GridEdges(&counter, g, skip);
        std::vector<uint16_t> edges(2 * static_cast<size_t>(counter.Count()));
        EdgeSink writer(edges.data(), counter.Count(), limit);
        GridEdges(&writer, g, skip);
        it = gGridTables.emplace(key, std::move(edges)).first;
    }
    lastKey = key;
    lastTable = &it->second;
    return lastTable;
}

void EllipsoidEdges(ShapeNode* shape, EdgeSink* sink)
{
    const Grid g = SampleGrid(shape->wire, model::kShapeEllipsoid);
    bool skip[kMaxSamples];
    for (int32_t k = 0; k < g.rows; ++k)
        skip[k] = IsPole(g.v[k]);
    GridEdges(sink, g, skip);
}

void TorusSkip(const Wire* wire, const Grid& g, bool* skip)
{
    const float* x = wire->cutoutExtent;
    const bool fullTube = x[1] <= 0 && x[3] >= 1;
    std::fill(skip, skip + kMaxSamples, false);
    if (fullTube && g.rows > 0)
        skip[g.rows - 1] = true;  // repeats the first row
}

void TorusEdges(ShapeNode* shape, EdgeSink* sink)
{
    const Grid g = SampleGrid(shape->wire, model::kShapeTorus);
    bool skip[kMaxSamples];
    TorusSkip(shape->wire, g, skip);
    GridEdges(sink, g, skip);
}

// Edges of an ellipsoid, sphere or torus from the table of its grid, or of
// its own when no table can be kept.
void SharedGridEdges(ShapeNode* shape, int32_t number)
{
    Wire* wire = shape->wire;
    const Grid g = SampleGrid(wire, number);
    bool skip[kMaxSamples];
    if (number == model::kShapeTorus)
        TorusSkip(wire, g, skip);
    else
        for (int32_t k = 0; k < g.rows; ++k)
            skip[k] = IsPole(g.v[k]);
    if (std::vector<uint16_t>* table = GridTable(g, skip, wire->pointCapacity))
        UseSharedEdges(wire, table->data(), static_cast<int32_t>(table->size() / 2));
    else
        BuildOwnedEdges(shape, number == model::kShapeTorus ? TorusEdges : EllipsoidEdges);
}

void DiskEdges(ShapeNode* shape, EdgeSink* sink)
{
    Wire* wire = shape->wire;
    const int32_t steps = RingSteps(wire, 0, 0);
    if (ExtentEmpty(wire))
        return;
    const int32_t c = steps < 0 ? -steps : steps;
    if (wire->cutoutExtent[1] <= 0) {
        for (int32_t i = 1; i <= c; ++i)
            sink->Add(i, i + 1);
        if (steps < 0)
            sink->Add(0, 1), sink->Add(0, c + 1);
    } else {
        for (int32_t i = 0; i < c; ++i)
            sink->Add(2 * i, 2 * i + 2), sink->Add(2 * i + 1, 2 * i + 3);
        if (steps < 0)
            sink->Add(0, 1), sink->Add(2 * c, 2 * c + 1);
    }
}

// Ladder (two rings) or fan (apex and one ring) over |steps| steps.
void RingTableEdges(Wire* wire, bool fan)
{
    const int32_t steps = RingSteps(wire, 0, 0);
    const int32_t c = steps < 0 ? -steps : steps;
    if (ExtentEmpty(wire))
        UseSharedEdges(wire, nullptr, 0);
    else if (fan)
        UseSharedEdges(wire, FanTable(), 2 * c + (steps < 0 ? 1 : 0));
    else
        UseSharedEdges(wire, LadderTable(), 3 * c + (steps < 0 ? 1 : 0));
}

void RoundPoints(ShapeNode* shape, int32_t number)
{
    Wire* wire = shape->wire;
    const Frame f = FrameOf(shape, number);
    const Grid g = SampleGrid(wire, number);
    const double v0 = wire->cutoutExtent[1], v1 = wire->cutoutExtent[3];
    PointSink out(wire);
    int32_t rows = 2;
    if (g.columns == 0) {
        out.Finish(0, 0);
        return;
    }
    switch (number) {
    case model::kShapeDisk:
        if (v0 <= 0) {
            rows = 1;
            out.Add(f.base);
            for (int32_t i = 0; i < g.columns; ++i)
                out.Add(f.base + v1 * Ring(f, g.u[i]));
        } else {
            for (int32_t i = 0; i < g.columns; ++i) {
                const D3 ring = Ring(f, g.u[i]);
                out.Add(f.base + v1 * ring);
                out.Add(f.base + v0 * ring);
            }
        }
        break;
    case model::kShapeCylinder:
        for (int32_t i = 0; i < g.columns; ++i) {
            const D3 bottom = f.base + v0 * f.d3 + Ring(f, g.u[i]);
            out.Add(bottom);
            out.Add(bottom + (v1 - v0) * f.d3);
        }
        break;
    case model::kShapeCone:
        if (v1 >= 1) {
            rows = 1;
            out.Add(f.base + f.d3);
            for (int32_t i = 0; i < g.columns; ++i)
                out.Add(f.base + v0 * f.d3 + (1 - v0) * Ring(f, g.u[i]));
        } else {
            for (int32_t i = 0; i < g.columns; ++i) {
                const D3 ring = Ring(f, g.u[i]);
                out.Add(f.base + v0 * f.d3 + (1 - v0) * ring);
                out.Add(f.base + v1 * f.d3 + (1 - v1) * ring);
            }
        }
        break;
    case model::kShapeTorus:
        rows = g.rows;
        for (int32_t i = 0; i < g.columns; ++i) {
            const D3 ring = Ring(f, g.u[i]);
            for (int32_t k = 0; k < g.rows; ++k) {
                double c, sn;
                SampleAngle(g.v[k], &c, &sn);
                out.Add(f.base + (f.ringRadius + f.tubeRadius * c) * ring + (f.tubeRadius * sn) * f.d3);
            }
        }
        break;
    default:  // Ellipsoid and Sphere
        rows = g.rows;
        for (int32_t i = 0; i < g.columns; ++i) {
            const D3 ring = Ring(f, g.u[i]);
            for (int32_t k = 0; k < g.rows; ++k) {
                double sinLat, cosLat;
                Latitude(g.v[k], &sinLat, &cosLat);
                out.Add(f.base + sinLat * f.d3 + cosLat * ring);
            }
        }
        break;
    }
    out.Finish(g.columns, rows);
}

} // namespace

void AnalyticEdges(ShapeNode* shape, int32_t number)
{
    Wire* wire = shape->wire;
    switch (number) {
    case model::kShapeArea: UseSharedEdges(wire, QuadTable(), ExtentEmpty(wire) ? 0 : 4); break;
    case model::kShapeBox: UseSharedEdges(wire, BoxTable(), 12); break;
    case model::kShapeCylinder: RingTableEdges(wire, false); break;
    case model::kShapeCone:
        // The apex fan needs the limited extent, so limit it first.
        RingSteps(wire, 0, 0);
        RingTableEdges(wire, wire->cutoutExtent[3] >= 1);
        break;
    case model::kShapeDisk: BuildOwnedEdges(shape, DiskEdges); break;
    default: SharedGridEdges(shape, number); break;  // torus, ellipsoid, sphere
    }
}

void AnalyticPoints(ShapeNode* shape, int32_t number)
{
    Wire* wire = shape->wire;
    const Frame f = FrameOf(shape, number);
    if (number == model::kShapeArea) {
        PointSink out(wire);
        const float* x = wire->cutoutExtent;
        if (!ExtentEmpty(wire)) {
            const double corners[4][2] = {{x[0], x[1]}, {x[0], x[3]}, {x[2], x[3]}, {x[2], x[1]}};
            for (const auto& c : corners)
                out.Add(f.base + c[0] * f.d1 + c[1] * f.d2);
        }
        out.Finish(1, 1);
    } else if (number == model::kShapeBox) {
        PointSink out(wire);
        const D3 b = f.base;
        const D3 corners[8] = {b,
                               b + f.d1,
                               b + f.d1 + f.d2,
                               b + f.d2,
                               b + f.d2 + f.d3,
                               b + f.d1 + f.d2 + f.d3,
                               b + f.d1 + f.d3,
                               b + f.d3};
        for (const D3& c : corners)
            out.Add(c);
        out.Finish(1, 1);
    } else {
        RoundPoints(shape, number);
    }
}

} // namespace views
