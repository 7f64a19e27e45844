/*
 * Supports the converters with a shared scratch pool, the conversion of spline shapes to meshes,
 * name clean-up and text output. PolySplineShape builds its result in a list supplied by the
 * caller and falls back to the shape it was given. The name routines work in the caller's buffer
 * and return it. ConvMessage reaches only a sink installed earlier, while ConvPrintf writes to
 * standard output.
 */
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ZandRay/Prepare.h"
#include "convert/Tessellate.h"

namespace convert {

model::Pool* TessScratchPool()
{
    static model::Pool pool;
    return &pool;
}

Node* PolySplineShape(ListHead* temporary, Node* shape, model::Pool* pool)
{
    model::ListInit(temporary);
    temporary->listClass = model::KindClass(shape->kind);
    // The surface test is a range check, so it depends on the spline kinds from Area to Ring being
    // numbered consecutively.
    const bool rotation = shape->kind == (model::kClassShape | model::kShapeSplineRotation);
    const bool surface = shape->kind >= (model::kClassShape | model::kShapeSplineArea) &&
                         shape->kind <= (model::kClassShape | model::kShapeSplineRing);
    // Records too small for their kind's fields are left to PolyShape, which
    // checks them against their size.
    const int32_t minimum = rotation ? static_cast<int32_t>(sizeof(model::SplineRotationShape))
                                     : static_cast<int32_t>(sizeof(model::SplineSurfaceShape));
    if ((!rotation && !surface) || shape->size < minimum)
        return shape;
    auto* copy = static_cast<Node*>(model::MemAlloc(pool, static_cast<uint32_t>(shape->size)));
    if (!copy)
        return shape;
    std::memcpy(copy, shape, static_cast<size_t>(shape->size));
    // The copied bytes include the links of the list that holds the original, so they are cleared
    // before the copy enters temporary.
    copy->next = nullptr;
    copy->previous = nullptr;
    model::ListAddHead(temporary, copy);
    if (rotation)
        ray::SplineRotationToMesh(temporary, copy, pool);
    else
        ray::SplineShapeToMesh(temporary, copy, pool);
    return temporary->first;
}

namespace {

// Blanks and separators become '_', umlauts and sharp s (cp1252) two letters.
const char* Replacement(unsigned char c)
{
    static const struct {
        unsigned char c;
        const char* text;
    } kTable[] = {{' ', "_"},   {'-', "_"},   {'/', "_"},   {0xC4, "Ae"}, {0xD6, "Oe"},
                  {0xDC, "Ue"}, {0xE4, "ae"}, {0xF6, "oe"}, {0xFC, "ue"}, {0xDF, "ss"}};
    for (const auto& r : kTable)
        if (r.c == c)
            return r.text;
    return nullptr;
}

}  // namespace

char* MakeIdent(char* destination, size_t size, const char* name)
{
    if (size == 0)
        return destination;
    size_t n = 0;
    bool full = false;
    // A replacement that does not fit whole ends the identifier.
    auto put = [&](const char* text) {
        const size_t len = std::strlen(text);
        // The strict comparison keeps one byte for the NUL. With size 4, "ae" fits after one
        // character (1 + 2 < 4), but no further letter does.
        if (n + len < size) {
            std::memcpy(destination + n, text, len);
            n += len;
        } else {
            full = true;
        }
    };
    // "3D-Box 2" becomes "_3D_Box_2". Characters that are neither in the table nor ASCII letters
    // or digits are dropped, so the result can be empty.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p && !full; ++p) {
        const unsigned char c = *p;
        char one[2] = {static_cast<char>(c), 0};
        const char* replacement = Replacement(c);
        if (replacement)
            put(replacement);
        else if (c < 0x80 && std::isalnum(c)) {
            if (n == 0 && std::isdigit(c))
                put("_");
            put(one);
        }
    }
    destination[n] = 0;
    return destination;
}

char* CutSuffix(char* name, const char* suffix)
{
    const size_t n = std::strlen(name), s = std::strlen(suffix);
    // A name that consists of nothing but the suffix is kept, so cutting never yields an empty
    // name.
    if (n <= s)
        return name;
    for (size_t i = 0; i < s; ++i)
        if (std::tolower(static_cast<unsigned char>(name[n - s + i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
            return name;
    name[n - s] = 0;
    return name;
}

namespace {
void (*gMessageSink)(const char*) = nullptr;
}  // namespace

void SetConvMessageSink(void (*sink)(const char* text)) { gMessageSink = sink; }

void ConvMessage(const char* text)
{
    // Without a sink the text is dropped.
    if (gMessageSink)
        gMessageSink(text);
}

int ConvPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vprintf(format, args);
    va_end(args);
    // Flushed at once so that progress text shows even when the output is buffered.
    std::fflush(stdout);
    return n;
}

}  // namespace convert
