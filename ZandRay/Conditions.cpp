/*
 * Decides whether a surface point (u, v) counts, by combining a list of conditions into one yes or
 * no. CheckConditions runs the test for each node's kind and joins the results from left to right
 * by the operation in the kind's top two bits. The tests read their nodes by byte offset, and the
 * mask tests look up a pixel in a picture. PrepareConditionNode must have run first, as triangles
 * and parallelograms divide by the determinant it stores.
 */
#include "ZandRay/Conditions.h"

#include <cmath>

#include "model/Services.h"

namespace ray {
namespace {

constexpr double kDegrees = 57.29577951308232;

float Fl(Node* c, uint32_t off) { return F<float>(c, off); }

// Angle of d in degrees in [0, 360).
double AngleDegrees(double dx, double dy)
{
    // A vertical direction would divide by zero. Elsewhere atan covers only the right half:
    // (-1,-1) gives 45 and becomes 225, (1,-1) gives -45 and becomes 315.
    if (dx == 0)
        return dy >= 0 ? 90 : 270;
    double a = std::atan(dy / dx) * kDegrees;
    if (dx < 0)
        a += 180;
    if (a < 0)
        a += 360;
    return a;
}

// A start above the end means the range runs through 0: from 350 to 10, both 355 and 5 are inside.
// The bounds count only in that case.
int InAngle(double a, double start, double end)
{
    if (start <= end)
        return start < a && a < end;
    return a >= start || a <= end;
}

// Reads four floats from radii on: inner and outer radius, start and end angle. The negated test
// also rejects a NaN distance.
int RingSector(double dx, double dy, Node* c, uint32_t radii)
{
    double r = std::sqrt(dx * dx + dy * dy);
    if (!(r >= Fl(c, radii) && r <= Fl(c, radii + 4)))
        return 0;
    return InAngle(AngleDegrees(dx, dy), Fl(c, radii + 8), Fl(c, radii + 12));
}

// s and t of p = s d1 + t d2 for Triangle and Parallelogram; false when degenerate.
bool PolygonCoords(float u, float v, Node* c, double* s, double* t)
{
    // Cramer's rule with the stored determinant. For d1 = (2,0) and d2 = (0,4) it is 8, and an
    // offset of (1,1) gives s = 0.5, t = 0.25.
    double det = Fl(c, 48);
    if (det == 0)
        return false;
    double px = u - Fl(c, 24), py = v - Fl(c, 28);
    double x1 = Fl(c, 32), y1 = Fl(c, 36), x2 = Fl(c, 40), y2 = Fl(c, 44);
    *s = (y2 * px - x2 * py) / det;
    *t = (x1 * py - y1 * px) / det;
    return true;
}

int32_t Cell(double fraction, int32_t size)
{
    // A fraction of 1 with size 64 gives 64 and is clamped to 63.
    int32_t i = model::FloatToInt(fraction * size);
    return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

}  // namespace

int TestRectangle(float u, float v, Node* c)
{
    // The flag word exists only in nodes of at least 44 bytes; there a clear lowest bit makes the
    // whole surface pass.
    if (c->size >= 44 && !(F<int32_t>(c, 40) & 1))
        return 1;
    float x0 = Fl(c, 24), y0 = Fl(c, 28), x1 = Fl(c, 32), y1 = Fl(c, 36);
    if (!(v >= y0 && v <= y1))
        return 0;
    if (x0 <= x1)
        return x0 < u && u < x1;
    // With x0 above x1 the rectangle spans the seam in u, so 0.9 to 0.1 takes both ends.
    return u >= x0 || u <= x1;
}

int TestCircle(float u, float v, Node* c)
{
    double dx = u - Fl(c, 24), dy = v - Fl(c, 28), r = Fl(c, 32);
    return dx * dx + dy * dy < r * r;
}

int TestSegment(float u, float v, Node* c) { return RingSector(u - Fl(c, 24), v - Fl(c, 28), c, 32); }

int TestEllipse(float u, float v, Node* c)
{
    // Scaling by the half axes turns the ellipse into a circle; radii and angles therefore apply
    // to the scaled space.
    return RingSector((u - Fl(c, 24)) / Fl(c, 32), (v - Fl(c, 28)) / Fl(c, 36), c, 40);
}

int TestTriangle(float u, float v, Node* c)
{
    double s, t;
    return PolygonCoords(u, v, c, &s, &t) && s >= 0 && t >= 0 && s + t <= 1;
}

int TestParallelogram(float u, float v, Node* c)
{
    double s, t;
    return PolygonCoords(u, v, c, &s, &t) && s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

int PlanePixelSet(const MaskPicture& p, int32_t column, int32_t row)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(p.pixels);
    // Plane rows are padded to 16 bits, so a width of 20 takes 4 bytes. The planes of one row
    // follow each other, and the leftmost pixel is the highest bit.
    uint32_t rowBytes = ((static_cast<uint32_t>(p.width) + 15) & ~15u) / 8;
    const uint8_t* line = bytes + static_cast<size_t>(row) * p.depth * rowBytes;
    uint32_t index = 0;
    for (int32_t plane = 0; plane < p.depth; ++plane)
        if (line[plane * rowBytes + column / 8] & (0x80 >> (column % 8)))
            index |= 1u << plane;
    return index != 0;
}

int MaskPixelSet(const MaskPicture& p, int32_t column, int32_t row)
{
    size_t i = static_cast<size_t>(row) * p.width + column;
    switch (p.kind) {
    // Only the low 24 bits count, so a pixel with nothing but its top byte set is empty.
    case 1: return (static_cast<const uint32_t*>(p.pixels)[i] & 0xffffff) != 0;
    case 2: return (static_cast<const uint16_t*>(p.pixels)[i] & 0xfff) != 0;
    case 3: return PlanePixelSet(p, column, row);
    case 4: return static_cast<const uint8_t*>(p.pixels)[i] != 0;
    default: return 0;
    }
}

int TestTexture(float u, float v, Node* c)
{
    MaskPicture p;
    if (!FetchMask(c, &p))
        return 0;
    double s = (u - Fl(c, 32)) / Fl(c, 40), t = (v - Fl(c, 36)) / Fl(c, 44);
    // Written so that NaN (a stretching of 0) falls outside.
    if (!(s >= 0 && s < F<int32_t>(c, 48) && t >= 0 && t < F<int32_t>(c, 52)))
        return 0;
    // The whole part numbers the repeat, the rest is the place in the picture: s = 2.25 lies a
    // quarter into the third copy.
    return MaskPixelSet(p, Cell(s - std::floor(s), p.width), Cell(t - std::floor(t), p.height));
}

int TestTextureWrap(float u, float v, Node* c)
{
    MaskPicture p;
    if (!FetchMask(c, &p))
        return 0;
    float x0 = Fl(c, 32), y0 = Fl(c, 36), x1 = Fl(c, 40), y1 = Fl(c, 44);
    if (!(v >= y0 && v <= y1))
        return 0;
    double t = (v - y0) / (y1 - y0);
    // Equal y0 and y1 give 0/0, and the NaN is rejected here.
    if (!(t >= 0 && t <= 1))
        return 0;
    double s;
    if (x0 <= x1) {
        if (!(x0 < u && u < x1))
            return 0;
        s = (u - x0) / (x1 - x0);
    } else {
        if (!(u >= 0 && (u >= x0 || u <= x1)))
            return 0;
        // Past the seam u moves up one turn: from 0.75 to 0.25, u = 0.125 becomes 1.125 and s =
        // 0.75.
        double uu = u < x0 ? u + 1.0 : u;
        s = (uu - x0) / (x1 + 1.0 - x0);
    }
    // t = 1 and s = 1 would name the row or column past the picture: Cell clamps.
    return MaskPixelSet(p, Cell(s, p.width), Cell(t, p.height));
}

int CheckConditions(float u, float v, ListHead* conditions)
{
    Node* c = conditions->first;
    if (!c)
        return 1;
    if (std::fabs(u) > 1 || std::fabs(v) > 1)
        return 0;
    // Starts as passed, so a first node joined by or cannot narrow anything. Kinds 0x4002 then
    // 0xc001 mean inside the circle and not in the rectangle.
    int r = 1;
    for (; c; c = c->next) {
        int m;
        switch (c->kind & 0x3fff) {
        case 1: m = TestRectangle(u, v, c); break;
        case 2: m = TestCircle(u, v, c); break;
        case 4: m = TestSegment(u, v, c); break;
        case 5: m = TestTriangle(u, v, c); break;
        case 6: m = TestParallelogram(u, v, c); break;
        case 7: m = TestTexture(u, v, c); break;
        case 8: m = TestTextureWrap(u, v, c); break;
        case 9: m = TestEllipse(u, v, c); break;
        // An unlisted kind discards the result so far and starts again from passed.
        default: r = 1; continue;
        }
        switch (c->kind & 0xc000) {
        case 0x0000: r = r || m; break;
        case 0x4000: r = r && m; break;
        case 0x8000: r = r || !m; break;
        default: r = r && !m; break;
        }
    }
    return r;
}

void PrepareConditionNode(Node* c)
{
    switch (c->kind & 0x3fff) {
    case 5:
    // Determinant of the two edge vectors, computed once here instead of for each point; 0 marks a
    // degenerate shape that PolygonCoords refuses.
    case 6: F<float>(c, 48) = Fl(c, 32) * Fl(c, 44) - Fl(c, 36) * Fl(c, 40); break;
    case 7:
    case 8: F<uint32_t>(c, 24) = 0; break;
    default: break;
    }
}

}  // namespace ray
