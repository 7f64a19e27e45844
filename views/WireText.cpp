// Wires of text objects: the object's name in the built-in outline font,
// fixed pitch, scaled by the font size and placed by the object matrix.
#include <cstring>

#include "model/RecordOps.h"
#include "views/OutlineFont.h"
#include "views/WireInternal.h"

namespace views {

namespace {

bool IsText(const ObjectNode* object)
{
    return object && object->wire && (object->objectFlags & model::kObjectText);
}

// The length stops at kObjectNameSize, so a name that fills its whole field needs no terminator.
size_t NameLength(const ObjectNode* object) { return strnlen(object->name, model::kObjectNameSize); }

// Calls f with the character's position and its glyph. The cast keeps bytes above 127 from
// becoming negative glyph codes.
template <typename F>
void ForEachGlyph(const ObjectNode* object, F&& f)
{
    const size_t length = NameLength(object);
    for (size_t k = 0; k < length; ++k)
        f(k, FontGlyph(static_cast<unsigned char>(object->name[k])));
}

} // namespace

// SizeWires sizes the point arrays from this, so it has to count the same glyphs that
// MakeTextPoints writes.
int32_t TextPointCount(const ObjectNode* object)
{
    int32_t count = 0;
    if (IsText(object))
        ForEachGlyph(object, [&](size_t, const Glyph& g) { count += g.pointCount; });
    return count;
}

void MakeTextPoints(ObjectNode* object)
{
    Wire* wire = object->wire;
    if (!wire || (wire->flags & model::kWirePoints))
        return;
    PointSink out(wire);
    if (IsText(object)) {
        // The font size is bits 8 to 15 of the flags, 0 to 255.
        const double s = (object->objectFlags >> 8) & 0xff;
        const model::Mat4* m = model::ObjectMatrix(object);
        ForEachGlyph(object, [&](size_t k, const Glyph& g) {
            for (int32_t i = 0; i < g.pointCount; ++i) {
                const float* p = g.points + 3 * i;
                // Glyph units are hundredths of the font size, and each character advances by one
                // full size: with s = 20, x = 50 in the third glyph (k = 2) gives 10 + 40 = 50.
                model::Vec3 v = {static_cast<float>(p[0] * s * 0.01 + static_cast<double>(k) * s),
                                 static_cast<float>(p[1] * s * 0.01), static_cast<float>(p[2] * s * 0.01)};
                model::MatApply(m, &v, &v, 1);
                out.Add(ToD3(v));
            }
        });
    }
    // Objects without text finish too, with no points; the flag set here makes later calls return
    // early.
    out.Finish(0, 0);
}

void MakeTextEdges(ObjectNode* object)
{
    Wire* wire = object->wire;
    if (!wire || (wire->flags & model::kWireEdges))
        return;
    int32_t count = 0;
    if (IsText(object))
        ForEachGlyph(object, [&](size_t, const Glyph& g) { count += g.edgeCount; });
    // An equal count keeps the block, and only its indices are rewritten below.
    if (count != wire->edgeCount || !wire->edges) {
        // One block: the edges, then the segment array.
        model::MemFree(&wire->pool, wire->edges);
        wire->edges = nullptr;
        wire->segments = nullptr;
        wire->edgeCount = wire->segmentCount = 0;
        if (count > 0) {
            // Each edge takes 4 bytes of indices and 8 of segment: 10 edges need 120 bytes, with
            // segments from byte 40.
            auto* block = static_cast<uint16_t*>(model::MemAlloc(&wire->pool, static_cast<uint32_t>(count) * 12u));
            if (!block) {
                // With the edges flag cleared, a later call tries again.
                wire->flags &= model::kWireMarked;
                return;
            }
            wire->edges = block;
            wire->segments = reinterpret_cast<int16_t*>(block + 2 * count);
            wire->edgeCount = count;
        }
    }
    wire->sharedEdges = 0;
    int32_t base = 0, e = 0;
    if (count > 0)
        ForEachGlyph(object, [&](size_t, const Glyph& g) {
            // Glyph indices start at 0, so base shifts them past the points of earlier glyphs:
            // after a 5-point glyph, index 2 becomes 7.
            for (int32_t i = 0; i < 2 * g.edgeCount; ++i)
                wire->edges[e++] = static_cast<uint16_t>(base + g.edges[i]);
            base += g.pointCount;
        });
    wire->flags |= model::kWireEdges;
}

} // namespace views
