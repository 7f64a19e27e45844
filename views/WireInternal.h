// Shared pieces of the wire generators: angular samples, bounded point and
// edge writers, the shared edge tables, and the per-family generators.
#pragma once

#include <cstdint>
#include <cstring>

#include "views/Wires.h"

namespace views {

// One sample of a parameter range: value in turns (or grid units), k the
// table index of a grid sample, -1 for an exact end sample.
struct Sample {
    double value;
    int32_t k;
};
// Samples of a range inside [0, 1] at resolution n never exceed n + 1.
inline constexpr int32_t kMaxSamples = kMaxWireResolution + 3;

// Samples k / n for ceil(n lo) <= k <= floor(n hi), plus lo and hi themselves
// when they lie more than 0.001 grid units off the grid.
int32_t GridSamples(double lo, double hi, Sample* out);
// cos and sin of 2 pi value, from the tables for grid samples.
void SampleAngle(const Sample& s, double* c, double* sn);

bool ExtentEmpty(const Wire* wire);

struct D3 {
    double x, y, z;
};
inline D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline D3 operator*(double s, D3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline D3 ToD3(const model::Vec3& v) { return {v.x, v.y, v.z}; }

// Writes points into the wire's point array, never past its capacity.
class PointSink {
public:
    explicit PointSink(Wire* wire) : wire_(wire) {}
    void Add(D3 p)
    {
        if (count_ >= wire_->pointCapacity || !wire_->points)
            return;
        float* q = wire_->points + 3 * count_++;
        q[0] = static_cast<float>(p.x), q[1] = static_cast<float>(p.y), q[2] = static_cast<float>(p.z);
    }
    void AddFloats(const float* p) { Add({p[0], p[1], p[2]}); }
    // The positions of n mesh vertices as they are, as many as fit.
    void AddPositions(const model::MeshVertex* v, int32_t n)
    {
        const int32_t room = wire_->points ? wire_->pointCapacity - count_ : 0;
        float* q = wire_->points + 3 * count_;
        for (int32_t i = 0; i < n && i < room; ++i, q += 3)
            std::memcpy(q, &v[i].position, sizeof v[i].position);
        count_ += n < room ? n : room;
    }
    int32_t Count() const { return count_; }
    // Sets the wire's point count, grid shape and the points-built flag.
    void Finish(int32_t columns, int32_t rows);

private:
    Wire* wire_;
    int32_t count_ = 0;
};

// Collects edges in two passes: counting (no array), then writing into an
// array of exactly that many. Indices beyond the wire's capacity are refused.
class EdgeSink {
public:
    EdgeSink(uint16_t* out, int32_t capacity, int32_t pointLimit)
        : out_(out), capacity_(capacity), pointLimit_(pointLimit)
    {
    }
    // Inline: meshes add three edges per triangle, twice.
    void Add(int32_t a, int32_t b)
    {
        if (a < 0 || b < 0 || a >= pointLimit_ || b >= pointLimit_)
            return;
        if (out_) {
            if (count_ >= capacity_)
                return;
            out_[2 * count_] = static_cast<uint16_t>(a);
            out_[2 * count_ + 1] = static_cast<uint16_t>(b);
        }
        ++count_;
    }
    // The edges (a, b), (b, c), (c, a) of a triangle whose corners all lie
    // below PointLimit(), as three Add calls would add them.
    void AddTriangle(uint16_t a, uint16_t b, uint16_t c)
    {
        if (out_) {
            if (count_ + 3 > capacity_) {
                Add(a, b), Add(b, c), Add(c, a);
                return;
            }
            uint16_t* e = out_ + 2 * count_;
            e[0] = a, e[1] = b, e[2] = b, e[3] = c, e[4] = c, e[5] = a;
        }
        count_ += 3;
    }
    int32_t Count() const { return count_; }
    int32_t PointLimit() const { return pointLimit_; }

private:
    uint16_t* out_;
    int32_t capacity_;
    int32_t pointLimit_;
    int32_t count_ = 0;
};

using EdgeBuilder = void (*)(ShapeNode* shape, EdgeSink* sink);

// Gives the wire an edge array of its own, filled by builder: one run into an
// array of bound edges when the caller knows that no more can come, else a
// counting run first and one into an array of exactly that many.
inline constexpr int64_t kMaxOwnedEdges = INT32_MAX / 8;  // the segment array's bytes fit 32 bits
void BuildOwnedEdges(ShapeNode* shape, EdgeBuilder builder, int64_t bound = -1);
// Points the wire at count edges of a shared table.
void UseSharedEdges(Wire* wire, uint16_t* table, int32_t count);
// Edges of a polyline of steps + 1 points starting at base; a closed one
// ends with the segment back to its first point.
void PolylineEdges(EdgeSink* sink, int32_t base, int32_t steps, bool closed);

uint16_t* QuadTable();
uint16_t* BoxTable();
uint16_t* LadderTable();
uint16_t* FanTable();

// Analytic kinds (shape number 1..7, 10).
void AnalyticEdges(ShapeNode* shape, int32_t number);
void AnalyticPoints(ShapeNode* shape, int32_t number);
// Meshes and spline kinds (shape number 8, 11..15).
int32_t NetPointCount(ShapeNode* shape, int32_t number);
void NetEdges(ShapeNode* shape, int32_t number);
void NetPoints(ShapeNode* shape, int32_t number);

} // namespace views
