// GetGlyphOutlineA: FreeType outlines written as the native outline records
// (TTPOLYGONHEADER, TTPOLYCURVE with TT_PRIM_LINE and TT_PRIM_QSPLINE, FIXED
// 16.16 pixels, y up). A contour is closed implicitly: a final straight edge
// back to the start is not written; a final curve ends on the start point.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Fonts.h"
#include "platform/Gdi.h"
#include "platform/GdiState.h"

namespace platform {
namespace outline {

// One edge of a contour. Its start is not stored: it is the end of the segment before it, or the
// contour's start for the first one. For a line, control stays zero and is not read.
struct Segment {
    bool curve;  // quadratic: control then end; line: end only
    FT_Vector control, end;
};

struct Contour {
    FT_Vector start;
    std::vector<Segment> segments;
};

// Gathers what FreeType's decomposition reports. The callbacks receive only control and end
// points, so current keeps the pen position that CubicTo needs as the start of its piece.
struct Collector {
    std::vector<Contour> contours;
    FT_Vector current{};
};

// Opens a new contour. The other callbacks append to contours.back(), so this one has to run
// first; FreeType calls it at the start of each contour. Returning 0 lets the decomposition go on;
// another value would abort it.
int MoveTo(const FT_Vector* to, void* user)
{
    auto* c = static_cast<Collector*>(user);
    c->contours.push_back({*to, {}});
    c->current = *to;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto* c = static_cast<Collector*>(user);
    c->contours.back().segments.push_back({false, {}, *to});
    c->current = *to;
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* c = static_cast<Collector*>(user);
    c->contours.back().segments.push_back({true, *control, *to});
    c->current = *to;
    return 0;
}

// A cubic piece becomes two quadratic pieces (midpoint split, control of each
// half estimated from its end tangents).
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* c = static_cast<Collector*>(user);
    FT_Vector p0 = c->current;
    auto mid = [](FT_Vector a, FT_Vector b) { return FT_Vector{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    FT_Vector a = mid(p0, *c1), b = mid(*c1, *c2), d = mid(*c2, *to);
    FT_Vector e = mid(a, b), f = mid(b, d), m = mid(e, f);
    // The halves of the cubic are p0, a, e, m and m, f, d, to. Each control is (3 * (sum of the
    // inner points) - (sum of the ends)) / 4. With x values 0, 40, 80, 120: a = 20, e = 40, m =
    // 60, so q1.x = (180 - 60) / 4 = 30, and q2.x = 90.
    FT_Vector q1{(3 * (a.x + e.x) - (p0.x + m.x)) / 4, (3 * (a.y + e.y) - (p0.y + m.y)) / 4};
    FT_Vector q2{(3 * (f.x + d.x) - (m.x + to->x)) / 4, (3 * (f.y + d.y) - (m.y + to->y)) / 4};
    ConicTo(&q1, &m, user);
    ConicTo(&q2, to, user);
    return 0;
}

win::FIXED Fixed(FT_Pos v26_6)
{
    // The low word is the fraction and the high word the floor, also below zero: 96 (1.5 pixels)
    // gives value 1, fract 0x8000; -32 (-0.5) gives value -1, fract 0x8000.
    int32_t v = static_cast<int32_t>(v26_6 * 1024);  // 26.6 to 16.16
    return win::FIXED{static_cast<win::WORD>(v & 0xFFFF), static_cast<int16_t>(v >> 16)};
}

void Put(std::vector<uint8_t>& out, const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

void PutPoint(std::vector<uint8_t>& out, FT_Vector v)
{
    win::POINTFX p{Fixed(v.x), Fixed(v.y)};
    Put(out, &p, sizeof p);
}

bool Same(FT_Vector a, FT_Vector b) { return a.x == b.x && a.y == b.y; }

// Appends one polygon: a header, then records that each hold a run of lines or of joined curves.
// May shorten c.segments.
void WriteContour(std::vector<uint8_t>& out, Contour& c)
{
    // Only a closing line can be left out; a closing curve has to stay because its control point
    // would be lost.
    if (!c.segments.empty() && !c.segments.back().curve && Same(c.segments.back().end, c.start))
        c.segments.pop_back();
    // An offset, not a pointer, since out may reallocate while records are added. The header goes
    // in with size 0, and the real size, header included, is patched in at the end.
    size_t headerAt = out.size();
    win::TTPOLYGONHEADER header{0, win::TT_POLYGON_TYPE, {Fixed(c.start.x), Fixed(c.start.y)}};
    Put(out, &header, sizeof header);
    size_t i = 0;
    while (i < c.segments.size()) {
        bool curve = c.segments[i].curve;
        std::vector<FT_Vector> points;
        size_t j = i;
        for (; j < c.segments.size() && c.segments[j].curve == curve; ++j) {
            const Segment& s = c.segments[j];
            if (curve && j > i) {
                // Consecutive pieces share one record when the end between them
                // is the implied midpoint of their controls (FreeType rounds it).
                const Segment& prev = c.segments[j - 1];
                // The doubled comparison avoids a division and allows one unit of rounding.
                // Controls at x 10 and 21 with an end at 15 give |30 - 31| = 1 and share a record;
                // an end at 17 gives 3 and starts a new one.
                if (std::labs(2 * prev.end.x - (prev.control.x + s.control.x)) > 1 ||
                    std::labs(2 * prev.end.y - (prev.control.y + s.control.y)) > 1)
                    break;
                // The implied end is overwritten by the next control: c1, e1 becomes c1, c2, e2. A
                // reader of the record recovers e1 as the midpoint of c1 and c2.
                points.back() = s.control;
                points.push_back(s.end);
                continue;
            }
            if (curve)
                points.push_back(s.control);
            points.push_back(s.end);
        }
        win::WORD type = curve ? win::TT_PRIM_QSPLINE : win::TT_PRIM_LINE;
        win::WORD count = static_cast<win::WORD>(points.size());
        Put(out, &type, sizeof type);
        Put(out, &count, sizeof count);
        for (FT_Vector v : points)
            PutPoint(out, v);
        // The segment at i is accepted without the midpoint test, so j is past i here and the loop
        // advances.
        i = j;
    }
    win::DWORD cb = static_cast<win::DWORD>(out.size() - headerAt);
    std::memcpy(out.data() + headerAt, &cb, sizeof cb);
}

} // namespace outline
} // namespace platform

namespace win {

using namespace platform;

DWORD GetGlyphOutlineA(HDC dc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix)
{
    if (!ValidDC(dc) || !metrics || (format != GGO_NATIVE && format != GGO_METRICS))
        return GDI_ERROR;
    HFONT font = dc->font;
    // The face is looked up on first use and kept in the font object for later calls.
    if (!font->face)
        font->face = FaceFor(font->log);
    FontFace* f = font->face;
    // Only the low byte of ch is used. Embedded bitmaps are refused because only an outline can be
    // converted below.
    if (!f->face || FT_Load_Char(f->face, ch & 0xFF, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
        f->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return GDI_ERROR;
    FT_Outline& outline = f->face->glyph->outline;
    if (matrix) {
        auto fixed = [](const FIXED& v) { return static_cast<FT_Fixed>((int32_t{v.value} << 16) | v.fract); };
        // FT_Matrix lists xx, xy, yx, yy, so eM21 comes second, as the share of y in the new x. An
        // identity matrix skips the transform.
        FT_Matrix m{fixed(matrix->eM11), fixed(matrix->eM21), fixed(matrix->eM12), fixed(matrix->eM22)};
        if (m.xx != 0x10000 || m.xy != 0 || m.yx != 0 || m.yy != 0x10000)
            FT_Outline_Transform(&outline, &m);
    }
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    bool empty = outline.n_contours == 0;
    // Sizes round up to whole pixels: 130 units of 1/64 give (130 + 63) >> 6 = 3. The box is taken
    // after the transform and encloses control points too, so it can exceed the visible shape. A
    // glyph without contours reports 1 x 1.
    metrics->gmBlackBoxX = empty ? 1 : static_cast<UINT>((box.xMax - box.xMin + 63) >> 6);
    metrics->gmBlackBoxY = empty ? 1 : static_cast<UINT>((box.yMax - box.yMin + 63) >> 6);
    metrics->gmptGlyphOrigin = {static_cast<LONG>(box.xMin >> 6), static_cast<LONG>((box.yMax + 63) >> 6)};
    metrics->gmCellIncX = static_cast<int16_t>((f->face->glyph->advance.x + 32) >> 6);
    metrics->gmCellIncY = 0;
    if (format == GGO_METRICS)
        return 0;
    outline::Collector collect;
    FT_Outline_Funcs funcs{outline::MoveTo, outline::LineTo, outline::ConicTo, outline::CubicTo, 0, 0};
    if (FT_Outline_Decompose(&outline, &funcs, &collect) != 0)
        return GDI_ERROR;
    std::vector<uint8_t> out;
    for (outline::Contour& c : collect.contours)
        outline::WriteContour(out, c);
    // The size query builds the full record data first, so the size returned matches what a second
    // call with the same glyph and matrix copies. The metrics are already filled by then.
    if (!buffer || size == 0)
        return static_cast<DWORD>(out.size());
    if (size < out.size())
        return GDI_ERROR;
    std::memcpy(buffer, out.data(), out.size());
    return static_cast<DWORD>(out.size());
}

} // namespace win
