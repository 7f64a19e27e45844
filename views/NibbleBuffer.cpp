#include "views/NibbleBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/kernel/Parallel.h"

namespace views {

namespace {

constexpr int32_t kLayerMask = 0x7, kDotted = 0x2000, kXor = 0x4000;
// Dotted lines draw where bit (remaining steps mod 8) of this pattern is set.
constexpr uint32_t kDotPattern = 0xcc;

// Bit of the pixel's layer in its byte; 0 for codes outside layers 0..2.
uint8_t LayerBit(int32_t x, int32_t code)
{
    const int32_t layer = code & kLayerMask;
    if (layer > 2)
        return 0;
    return static_cast<uint8_t>((1u << layer) << ((x & 1) ? 0 : 4));
}

bool Inside(const NibbleBuffer* b, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < b->width && y < b->height;
}

void Put(NibbleBuffer* b, int32_t x, int32_t y, uint8_t bit, bool toggle)
{
    uint8_t& byte = b->rows[y][b->columns[x]];
    byte = toggle ? byte ^ bit : byte | bit;
}

} // namespace

int NibbleAlloc(NibbleBuffer* b, model::Pool* pool, int32_t width, int32_t height)
{
    *b = {};
    if (width <= 0 || width % 8 || height <= 0 || int64_t{width} * height / 2 > 0x7fffffff)
        return 0;
    const uint32_t bytes = static_cast<uint32_t>(int64_t{width} * height / 2);
    b->pixels = static_cast<uint8_t*>(model::MemAlloc(pool, bytes));
    b->rows = static_cast<uint8_t**>(model::MemAlloc(pool, static_cast<uint32_t>(height) * sizeof(uint8_t*)));
    b->columns = static_cast<int32_t*>(model::MemAlloc(pool, static_cast<uint32_t>(width) * sizeof(int32_t)));
    if (!b->pixels || !b->rows || !b->columns) {
        NibbleFree(b, pool);
        return 0;
    }
    b->width = width;
    b->height = height;
    for (int32_t y = 0; y < height; ++y)
        b->rows[y] = b->pixels + static_cast<size_t>(y) * (width / 2);
    for (int32_t x = 0; x < width; ++x)
        b->columns[x] = x >> 1;
    return 1;
}

void NibbleFree(NibbleBuffer* b, model::Pool* pool)
{
    model::MemFree(pool, b->pixels);
    model::MemFree(pool, b->rows);
    model::MemFree(pool, b->columns);
    *b = {};
}

void NibbleClear(NibbleBuffer* b, int32_t mask)
{
    const uint32_t nibble = 15u - static_cast<uint32_t>(mask & kLayerMask);
    const uint32_t keep = (nibble | nibble << 4) * 0x01010101u;
    const size_t words = static_cast<size_t>(b->width) * b->height / 8;
    auto clear = [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
            uint32_t w;
            std::memcpy(&w, b->pixels + 4 * i, 4);
            w &= keep;
            std::memcpy(b->pixels + 4 * i, &w, 4);
        }
    };
    // A view's worth (every frame clears a layer) on every core.
    constexpr size_t kPiece = 1 << 14;
    if (words < 4 * kPiece) {
        clear(0, words);
        return;
    }
    kernel::ParallelFor((words + kPiece - 1) / kPiece, 1,
                        [&](size_t k) { clear(k * kPiece, std::min(words, (k + 1) * kPiece)); });
}

void NibblePoint(NibbleBuffer* b, int32_t x, int32_t y, int32_t code)
{
    if (Inside(b, x, y))
        Put(b, x, y, LayerBit(x, code), code & kXor);
}

namespace {

// Rows of a square from its first byte: the first byte with start, inner
// whole bytes with both, then (inner >= 0) the last byte with tail.
template <bool Toggle>
void FillSquare(uint8_t* row, ptrdiff_t stride, int64_t rows, int64_t inner, uint8_t start, uint8_t both,
                uint8_t tail)
{
    auto apply = [](uint8_t& byte, uint8_t m) { byte = Toggle ? byte ^ m : byte | m; };
    for (; rows > 0; --rows, row += stride) {
        apply(row[0], start);
        for (int64_t j = 1; j <= inner; ++j)
            apply(row[j], both);
        if (inner >= 0)
            apply(row[inner + 1], tail);
    }
}

} // namespace

void NibbleSquare(NibbleBuffer* b, int32_t x, int32_t y, int32_t radius, int32_t code)
{
    const uint8_t bit = LayerBit(1, code);
    const int64_t x0 = std::max<int64_t>(int64_t{x} - radius, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{x} + radius, b->width - 1);
    const int64_t y0 = std::max<int64_t>(int64_t{y} - radius, 0);
    const int64_t y1 = std::min<int64_t>(int64_t{y} + radius, b->height - 1);
    if (x1 < x0 || y1 < y0 || !bit)
        return;
    // Whole bytes of the columns x0..x1; the first and last may hold one pixel
    // of the square only.
    const int64_t first = x0 >> 1, last = x1 >> 1;
    const auto both = static_cast<uint8_t>(bit << 4 | bit);
    const auto head = static_cast<uint8_t>((x0 & 1) ? bit : both);
    const auto tail = static_cast<uint8_t>((x1 & 1) ? both : bit << 4);
    const auto start = static_cast<uint8_t>(first == last ? head & tail : head);
    uint8_t* const row = b->rows[y0] + first;
    const ptrdiff_t stride = b->width / 2;
    if (code & kXor)
        FillSquare<true>(row, stride, y1 - y0 + 1, last - first - 1, start, both, tail);
    else
        FillSquare<false>(row, stride, y1 - y0 + 1, last - first - 1, start, both, tail);
}

namespace {

// The pixel store as a walk sees it, loaded once per call of a caller's loop.
struct Canvas {
    uint8_t* pixels;
    ptrdiff_t stride;  // bytes per row
    uint32_t width, height;
    explicit Canvas(const NibbleBuffer* b)
        : pixels(b->pixels), stride(b->width / 2), width(static_cast<uint32_t>(b->width)),
          height(static_cast<uint32_t>(b->height))
    {
    }
};

// Bresenham steps from (x, y) along the major axis, the error starting at half
// the major difference; dotted lines draw where bit (remaining steps mod 8) of
// the dot pattern is set. bit is the layer's bit in an odd pixel's nibble.
template <bool Steep, bool Toggle, bool Dotted>
inline void Walk(const Canvas& c, int32_t x, int32_t y, int32_t major, int32_t minor, int32_t sy, uint8_t bit)
{
    const ptrdiff_t rowStep = sy * c.stride;
    uint8_t* const pixels = c.pixels;
    // The byte of (x, y) and the layer bit in its nibble: moving to the next
    // column swaps the nibble and, from an odd column, moves to the next byte.
    ptrdiff_t at = y * c.stride + (x >> 1);
    uint8_t mask = static_cast<uint8_t>(bit << (4 * (~x & 1)));
    int32_t odd = x & 1;
    int32_t error = major / 2;
    for (int32_t remaining = major; remaining >= 0; --remaining) {
        if (!Dotted || ((kDotPattern >> (remaining & 7)) & 1))
            pixels[at] = Toggle ? pixels[at] ^ mask : pixels[at] | mask;
        error -= minor;
        const bool side = error < 0;
        error += side ? major : 0;
        if (Steep ? side : true) {
            at += odd;
            odd ^= 1;
            mask = static_cast<uint8_t>(mask << 4 | mask >> 4);
        }
        if (Steep ? true : side)
            at += rowStep;
    }
}

// Draws nothing unless both ends lie inside the canvas.
template <bool Toggle, bool Dotted>
[[gnu::always_inline]] inline void Line(const Canvas& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t bit)
{
    if (static_cast<uint32_t>(x0) >= c.width || static_cast<uint32_t>(x1) >= c.width ||
        static_cast<uint32_t>(y0) >= c.height || static_cast<uint32_t>(y1) >= c.height)
        return;
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int32_t dx = x1 - x0, dy = y1 > y0 ? y1 - y0 : y0 - y1, sy = y1 > y0 ? 1 : -1;
    if (dy > dx)
        Walk<true, Toggle, Dotted>(c, x0, y0, dy, dx, sy, bit);
    else
        Walk<false, Toggle, Dotted>(c, x0, y0, dx, dy, sy, bit);
}

// Every segment is drawn, also an edge that neighbouring triangles share:
// looking repeats up costs more than drawing the short lines of a dense wire
// again.
template <bool Toggle, bool Dotted>
void Segments(const Canvas& canvas, const int16_t* segments, int32_t count, uint8_t bit)
{
    for (const int16_t* s = segments; s < segments + 4 * count; s += 4)
        Line<Toggle, Dotted>(canvas, s[0], s[1], s[2], s[3], bit);
}

// Segments first..first + count - 1 of the list.
void DrawList(const Canvas& c, const NibbleSegmentList& list, int32_t first, int32_t count)
{
    const uint8_t bit = LayerBit(1, list.code);
    if (!list.segments || count <= 0 || !bit)
        return;
    const int16_t* s = list.segments + 4 * static_cast<ptrdiff_t>(first);
    switch (list.code & (kXor | kDotted)) {
    case 0: Segments<false, false>(c, s, count, bit); break;
    case kDotted: Segments<false, true>(c, s, count, bit); break;
    case kXor: Segments<true, false>(c, s, count, bit); break;
    default: Segments<true, true>(c, s, count, bit); break;
    }
}

// The rows the segments reach (some may lie outside the buffer).
NibbleRows RowsOf(const int16_t* s, int32_t count)
{
    int32_t low = INT16_MAX, high = INT16_MIN;
    for (int32_t i = 0; i < count; ++i, s += 4) {
        low = std::min(low, std::min<int32_t>(s[1], s[3]));
        high = std::max(high, std::max<int32_t>(s[1], s[3]));
    }
    return {low, high};
}

} // namespace

void NibbleLine(NibbleBuffer* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t code)
{
    const uint8_t bit = LayerBit(1, code);
    if (!bit)
        return;
    const Canvas c(b);
    switch (code & (kXor | kDotted)) {
    case 0: Line<false, false>(c, x0, y0, x1, y1, bit); break;
    case kDotted: Line<false, true>(c, x0, y0, x1, y1, bit); break;
    case kXor: Line<true, false>(c, x0, y0, x1, y1, bit); break;
    default: Line<true, true>(c, x0, y0, x1, y1, bit); break;
    }
}

void NibbleSegments(NibbleBuffer* b, const model::Wire* wire, int32_t code)
{
    const NibbleSegmentList list = {wire->segments, wire->segmentCount, code};
    NibbleSegmentLists(b, &list, 1);
}

void NibbleSegmentLists(NibbleBuffer* b, const NibbleSegmentList* lists, size_t count)
{
    auto size = [](const NibbleSegmentList& l) { return l.segments && l.count > 0 ? l.count : 0; };
    int64_t total = 0;
    bool toggles = false;
    for (size_t i = 0; i < count; ++i) {
        total += size(lists[i]);
        toggles = toggles || (lists[i].code & kXor);
    }
    if (total < kNibbleSpreadWork || toggles) {
        const Canvas canvas(b);
        for (size_t i = 0; i < count; ++i)
            DrawList(canvas, lists[i], 0, size(lists[i]));
        return;
    }
    // Where each list starts among all segments.
    std::vector<int64_t> start(count + 1, 0);
    for (size_t i = 0; i < count; ++i)
        start[i + 1] = start[i] + size(lists[i]);
    // Piece p draws the segments from p * total / pieces on, across lists.
    const auto pieces = static_cast<int64_t>(NibbleSpreadPieces());
    NibbleSpread(b, static_cast<size_t>(pieces), [&](size_t p, NibbleBuffer* into) {
        const int64_t from = total * static_cast<int64_t>(p) / pieces;
        const int64_t to = total * static_cast<int64_t>(p + 1) / pieces;
        const Canvas canvas(into);
        NibbleRows rows = {INT16_MAX, INT16_MIN};
        for (size_t i = 0; i < count; ++i) {
            const int64_t first = std::max(from, start[i]), end = std::min(to, start[i + 1]);
            if (first >= end)
                continue;
            const auto offset = static_cast<int32_t>(first - start[i]), n = static_cast<int32_t>(end - first);
            const NibbleRows r = RowsOf(lists[i].segments + 4 * static_cast<ptrdiff_t>(offset), n);
            rows = {std::min(rows.low, r.low), std::max(rows.high, r.high)};
            DrawList(canvas, lists[i], offset, n);
        }
        return rows;
    });
}

namespace {

// The pieces' buffers, kept between drawings and cleared after each (only
// the rows a piece drew in need clearing).
struct SpreadBuffers {
    std::mutex busy;
    model::Pool pool;
    std::vector<NibbleBuffer> buffers;
    std::vector<NibbleRows> rows;

    bool Fit(size_t count, int32_t width, int32_t height)
    {
        if (!buffers.empty() && (buffers[0].width != width || buffers[0].height != height)) {
            for (NibbleBuffer& b : buffers)
                NibbleFree(&b, &pool);
            buffers.clear();
        }
        while (buffers.size() < count) {
            NibbleBuffer b;
            if (!NibbleAlloc(&b, &pool, width, height))
                return false;
            buffers.push_back(b);
        }
        rows.resize(buffers.size());
        return true;
    }
};

SpreadBuffers& Spread()
{
    static SpreadBuffers spread;
    return spread;
}

// Sets into's bits of rows top..bottom in b and clears them in into.
void MergeRows(NibbleBuffer* b, NibbleBuffer* into, int32_t top, int32_t bottom)
{
    const size_t bytes = static_cast<size_t>(b->width) / 2;
    for (int32_t y = top; y <= bottom; ++y) {
        uint8_t* const to = b->rows[y];
        uint8_t* const from = into->rows[y];
        for (size_t i = 0; i < bytes; i += 4) {
            uint32_t a, c;
            std::memcpy(&a, to + i, 4);
            std::memcpy(&c, from + i, 4);
            a |= c;
            std::memcpy(to + i, &a, 4);
        }
        std::memset(from, 0, bytes);
    }
}

} // namespace

size_t NibbleSpreadPieces() { return std::max(1u, std::thread::hardware_concurrency()); }

void NibbleSpread(NibbleBuffer* b, size_t count, const std::function<NibbleRows(size_t, NibbleBuffer*)>& draw)
{
    SpreadBuffers& spread = Spread();
    std::unique_lock<std::mutex> hold(spread.busy, std::try_to_lock);
    // Another spread drawing runs, or no memory for the pieces: drawn straight
    // into b, piece by piece.
    if (!hold.owns_lock() || !spread.Fit(count, b->width, b->height)) {
        for (size_t p = 0; p < count; ++p)
            draw(p, b);
        return;
    }
    kernel::ParallelFor(count, 1, [&](size_t p) {
        NibbleRows& r = spread.rows[p];
        r = draw(p, &spread.buffers[p]);
        r = {std::max(r.low, 0), std::min(r.high, b->height - 1)};
    });
    int32_t low = b->height, high = -1;
    for (size_t p = 0; p < count; ++p)
        if (spread.rows[p].low <= spread.rows[p].high) {
            low = std::min(low, spread.rows[p].low);
            high = std::max(high, spread.rows[p].high);
        }
    // Bands of rows to merge, a few for each core.
    constexpr int32_t kBandRows = 8;
    const int32_t bands = high >= low ? (high - low) / kBandRows + 1 : 0;
    kernel::ParallelFor(static_cast<size_t>(bands), 1, [&](size_t k) {
        const int32_t top = low + static_cast<int32_t>(k) * kBandRows;
        const int32_t bottom = std::min(high, top + kBandRows - 1);
        for (size_t p = 0; p < count; ++p) {
            const NibbleRows& r = spread.rows[p];
            if (r.low <= bottom && r.high >= top)
                MergeRows(b, &spread.buffers[p], std::max(top, r.low), std::min(bottom, r.high));
        }
    });
}

int32_t NibbleAt(const NibbleBuffer* b, int32_t x, int32_t y)
{
    if (!Inside(b, x, y))
        return 0;
    const uint8_t byte = b->rows[y][b->columns[x]];
    return (x & 1) ? byte & 15 : byte >> 4;
}

} // namespace views
