/*
 * Turns the native outline records that GDI returns for a glyph into flat lists of points, with
 * curves replaced by short straight pieces. The walk hands each point to a sink that stores or
 * merely counts it and closes each contour when the next one starts or the walk ends. Reading a
 * font runs the walk twice per glyph, first to learn the size of the array and then to fill it
 * from the pool. Both passes must see the same bytes, since the first count sets the capacity of
 * the second.
 */
#include "ZandDiag/FontOutline.h"

#include <cstring>
#include <vector>

#include "platform/Gdi.h"

namespace diag {

namespace {

struct Point {
    float x, y;
};

// Stores the walk's points (or only counts them) and closes contours.
struct OutlineSink {
    // Null for a counting pass.
    float* points;
    int32_t capacity;
    int32_t count = 0;
    int32_t contours = 0;
    Point first{}, last{};

    // Counts on beyond capacity, so the total is the number of points the glyph needs, not the
    // number stored.
    void Add(Point p)
    {
        if (points && count < capacity) {
            points[2 * count] = p.x;
            points[2 * count + 1] = p.y;
        }
        ++count;
        last = p;
    }
    // The first point is repeated only when the contour does not already end on it. Before the
    // first contour there is nothing to close.
    void Close()
    {
        if (contours > 0 && (last.x != first.x || last.y != first.y))
            Add(first);
    }
    void Start(Point p)
    {
        Close();
        ++contours;
        first = p;
        Add(p);
    }
};

// The fraction is an unsigned 16-bit part added to value, so its top bit means one half or more:
// 3.5 gives 4, and -2.5, held as -3 plus 0.5, gives -2.
float Rounded(win::FIXED f) { return static_cast<float>(f.value + ((f.fract & 0x8000) ? 1 : 0)); }
// Drops the fraction, which rounds down for negative numbers as well: -2.25 is held as -3 plus
// 0.75 and gives -3.
float Truncated(win::FIXED f) { return static_cast<float>(f.value); }

// Copies the bytes because a record need not be aligned for a direct read.
win::POINTFX ReadPoint(const uint8_t* p)
{
    win::POINTFX q;
    std::memcpy(&q, p, sizeof q);
    return q;
}

void QuadraticRecord(OutlineSink& sink, const uint8_t* data, uint16_t count)
{
    auto control = [&](int i) {
        win::POINTFX q = ReadPoint(data + i * sizeof(win::POINTFX));
        return Point{Truncated(q.x), Truncated(q.y)};
    };
    // A lone point has no control before it, so it is joined by a straight line.
    if (count == 1) {
        sink.Add(control(0));
        return;
    }
    // The curve starts where the previous record, or the contour's start, left off.
    Point p0 = sink.last;
    for (int j = 0; j + 1 < count; ++j) {
        const Point c = control(j);
        const Point next = control(j + 1);
        // From (0,0), the record (0,8), (8,8), (8,0) first ends a piece at the midpoint (4,8) and
        // adds (1,6) and (4,8); the second piece adds (7,6) and (8,0).
        const Point p2 = j + 2 < count ? Point{(c.x + next.x) / 2, (c.y + next.y) / 2} : next;
        sink.Add({(p0.x + 2 * c.x + p2.x) / 4, (p0.y + 2 * c.y + p2.y) / 4});
        sink.Add(p2);
        p0 = p2;
    }
}

} // namespace

int32_t WalkGlyphOutline(const void* buffer, uint32_t size, float* points, int32_t capacity, int32_t* contours)
{
    OutlineSink sink{points, capacity};
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint32_t at = 0;
    while (bytes && size - at >= sizeof(win::TTPOLYGONHEADER)) {
        win::TTPOLYGONHEADER header;
        std::memcpy(&header, bytes + at, sizeof header);
        // A length below the header size would make the unsigned end - curve wrap, and one above
        // the rest would leave the buffer. The walk stops there and keeps the contours read so
        // far.
        if (header.dwType != win::TT_POLYGON_TYPE || header.cb < sizeof header || header.cb > size - at)
            break;
        sink.Start({Rounded(header.pfxStart.x), Rounded(header.pfxStart.y)});
        const uint32_t end = at + header.cb;
        uint32_t curve = at + sizeof header;
        while (end - curve >= 2 * sizeof(uint16_t)) {
            uint16_t type, count;
            std::memcpy(&type, bytes + curve, sizeof type);
            std::memcpy(&count, bytes + curve + sizeof type, sizeof count);
            const uint8_t* data = bytes + curve + 2 * sizeof(uint16_t);
            const uint32_t length = 2 * sizeof(uint16_t) + uint32_t{count} * sizeof(win::POINTFX);
            // A record that overruns its contour ends that contour only; the walk goes on at the
            // next header.
            if (length > end - curve)
                break;
            if (type == win::TT_PRIM_LINE) {
                for (int i = 0; i < count; ++i) {
                    win::POINTFX q = ReadPoint(data + i * sizeof(win::POINTFX));
                    sink.Add({Rounded(q.x), Rounded(q.y)});
                }
            } else if (type == win::TT_PRIM_QSPLINE && count > 0) {
                QuadraticRecord(sink, data, count);
            }
            // Records of other types are skipped by their length. Even an empty one advances four
            // bytes, so the loop ends.
            curve += length;
        }
        at = end;
    }
    sink.Close();
    if (contours)
        *contours = sink.contours;
    return sink.count;
}

FontOutlineSet* ReadFontOutlines(win::HDC dc, win::HFONT font, int32_t fontHeight, model::Pool* pool)
{
    auto* set = static_cast<FontOutlineSet*>(model::MemAlloc(pool, sizeof(FontOutlineSet)));
    if (!set)
        return nullptr;
    set->fontHeight = fontHeight;
    win::HGDIOBJ previous = win::SelectObject(dc, font);
    const win::MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    std::vector<uint8_t> buffer;
    for (int i = 0; i < kOutlineChars; ++i) {
        win::GLYPHMETRICS metrics;
        const win::UINT ch = static_cast<win::UINT>(kFirstOutlineChar + i);
        // With no buffer, GDI returns the size needed; a glyph without contours, such as the
        // space, gives 0.
        const win::DWORD size = win::GetGlyphOutlineA(dc, ch, win::GGO_NATIVE, &metrics, 0, nullptr, &identity);
        if (size == 0 || size == win::GDI_ERROR)
            continue;
        buffer.assign(size, 0);
        if (win::GetGlyphOutlineA(dc, ch, win::GGO_NATIVE, &metrics, size, buffer.data(), &identity) == win::GDI_ERROR)
            continue;
        int32_t contours = 0;
        const int32_t count = WalkGlyphOutline(buffer.data(), size, nullptr, 0, &contours);
        if (count <= 0)
            continue;
        auto* points = static_cast<float*>(model::MemAlloc(pool, static_cast<uint32_t>(count) * 2 * sizeof(float)));
        if (!points)
            continue;
        WalkGlyphOutline(buffer.data(), size, points, count, &contours);
        set->glyphs[i] = {points, count, contours};
    }
    // The caller's context gets its own font back.
    win::SelectObject(dc, previous);
    return set;
}

} // namespace diag
