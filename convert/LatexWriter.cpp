/*
 * Writes the clipped segments of wires as LaTeX picture commands, with all text going through Put
 * to one stream. LatexOpen settles the picture size, opens the file and writes the header;
 * LatexObjects then walks an object tree and hands its wires to LatexShape; LatexClose ends the
 * picture and frees the record. The viewport set on opening serves for clipping, and the height
 * turns view rows into upward picture coordinates. The output must not be used after LatexClose.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convert/Latex.h"
#include "model/Pool.h"
#include "model/RecordOps.h"

namespace convert {
namespace {

model::Pool& LatexPool()
{
    static model::Pool pool;
    return pool;
}

void Put(LatexOutput* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Put(LatexOutput* out, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n <= 0)
        return;
    // vsnprintf returns the length without the zero byte, so 511 characters still fit the buffer
    // and 512 do not.
    if (n < static_cast<int>(sizeof text)) {
        model::FileWrite(out->stream, text, n);
        return;
    }
    // A long path: cut short, its comment line would lose its end and swallow
    // the line after it.
    std::string longer(static_cast<size_t>(n) + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started again for the second
    // pass.
    va_start(args, format);
    std::vsnprintf(longer.data(), longer.size(), format, args);
    va_end(args);
    model::FileWrite(out->stream, longer.data(), n);
}

// A name for a comment line: no control character (a line break would end
// the comment and start live TeX), at most size bytes.
std::string CommentText(const char* text, size_t size)
{
    // Bytes are compared as unsigned below, so that those from 0x80 up, as in UTF-8 names, are
    // kept where char is signed.
    std::string s;
    for (size_t i = 0; i < size && text[i]; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x20 || text[i] == '\t')
            s += text[i];
    return s;
}

// The clamp works on 64 bits, so a large value is cut before it is narrowed.
int32_t Bounded(int64_t v) { return static_cast<int32_t>(v < 1 ? 1 : v > kLatexMaxSize ? kLatexMaxSize : v); }

}  // namespace

LatexOutput* LatexOpen(const char* path, const views::ViewInfo* view, int32_t resolution, double unitLength)
{
    const int32_t viewWidth = view ? view->viewport.width : 0, viewHeight = view ? view->viewport.height : 0;
    int64_t width = resolution > 0 ? resolution : view ? viewWidth : 1000;
    if (width <= 0)
        width = 1000;
    // A view of 800 by 600 gives 0.75, so a resolution of 400 makes a picture of 400 by 300. Each
    // side is bounded on its own, so an extreme aspect is not kept: ratio 100 at width 1000 ends
    // at height 32766.
    const double ratio = viewWidth > 0 && viewHeight > 0 ? static_cast<double>(viewHeight) / viewWidth : 0.75;
    width = Bounded(width);
    const int32_t height = Bounded(static_cast<int64_t>(static_cast<double>(width) * ratio));
    auto* out = static_cast<LatexOutput*>(model::MemAlloc(&LatexPool(), sizeof(LatexOutput)));
    if (!out)
        return nullptr;
    out->stream = model::FileOpen(path, model::kModeWriteText);
    if (!out->stream) {
        model::MemFree(&LatexPool(), out);
        return nullptr;
    }
    views::SetViewport(&out->viewport, static_cast<int32_t>(width), height);
    out->height = height;
    Put(out, "%% %s output (needs \\usepackage{pict2e}, and epic for \\dashline)\n\n",
        CommentText(path, std::strlen(path)).c_str());
    if (unitLength > 0 && unitLength < 1e6)
        Put(out, "\\unitlength%.5lfmm\n", unitLength);
    Put(out, "\\begin{picture}(%ld,%ld)\n", static_cast<long>(width + 1), static_cast<long>(height + 1));
    model::FileFlush(out->stream);
    return out;
}

void LatexShape(LatexOutput* out, model::Wire* wire, int32_t style)
{
    if (!wire || wire->edgeCount <= 0)
        return;
    Put(out, "\n");
    // Only the low bits choose the thickness. Values above 2 write no command, so the thickness
    // set last stays in force.
    switch (style & 7) {
    case 0:
    case 1: Put(out, "\\thinlines\n"); break;
    case 2: Put(out, "\\thicklines\n"); break;
    default: break;
    }
    // Clipped for the picture; the editor views clip again for themselves.
    wire->flags &= ~model::kWireClipped;
    views::ClipWireSegments(wire, &out->viewport);
    wire->flags &= ~model::kWireClipped;
    for (int32_t i = 0; i < wire->segmentCount; ++i) {
        const int16_t* s = wire->segments + 4 * i;
        // \line takes a slope and a horizontal extent, or the vertical extent when the line is
        // upright. With height 300, a segment from (10,20) to (40,60) starts at (10,280) with
        // slope (30,-40) and length 30, and so ends at (40,240).
        const long x = s[0], y = out->height - s[1], dx = s[2] - s[0], dy = s[1] - s[3];
        // A segment of no length has no slope: LaTeX refuses it.
        if (dx == 0 && dy == 0)
            continue;
        if (style & kLatexDashed)
            Put(out, "%c\\put(%4ld,%4ld){\\dashline{4}(0,0)(%5ld,%5ld)}\n", '\t', x, y, dx, dy);
        else
            Put(out, "%c\\put(%4ld,%4ld){%s(%5ld,%5ld){%4ld.0}}\n", '\t', x, y, "\\line    ", dx, dy,
                dx != 0 ? std::labs(dx) : std::labs(dy));
    }
}

void LatexObjects(LatexOutput* out, model::ObjectNode* first, int32_t style)
{
    // Siblings are taken by the loop and children by recursion, so the stack grows with the
    // nesting depth only. An object without shapes gets no heading, but its children are still
    // visited.
    for (model::Node* n = first; n; n = n->next) {
        auto* object = static_cast<model::ObjectNode*>(n);
        if (object->shapes.first) {
            Put(out, "\n\n%% =====================================\n");
            Put(out, "%% %s (BBox)\n", CommentText(object->name, model::kObjectNameSize).c_str());
            Put(out, "%% =====================================\n");
        }
        for (model::Node* s = object->shapes.first; s; s = s->next) {
            model::Wire* wire = model::GetWire(s);
            if (!wire)
                continue;
            const int32_t shapeStyle = (style & 7) < 2 ? (wire->flags & model::kWireMarked ? 0 : 1) : style;
            LatexShape(out, wire, shapeStyle);
        }
        LatexObjects(out, static_cast<model::ObjectNode*>(object->subObjects.first.get()), style);
    }
}

int LatexClose(LatexOutput* out)
{
    if (!out)
        return 1;
    Put(out, "\n\\end{picture}\n\\endinput\n");
    const int written = model::FileClose(out->stream);
    // The record is freed whatever FileClose reports, so a failed close cannot be tried again with
    // it.
    model::MemFree(&LatexPool(), out);
    return written;
}

} // namespace convert
