// Text output of the VRML writer: the buffer in front of the stream, strings,
// identifiers, points, texture coordinates and faces.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "convert/Vrml.h"

namespace convert {
namespace {

constexpr size_t kRoom = 256;  // a formatted line of numbers always fits

// Room for at least n more bytes in the buffer.
char* Reserve(VrmlFile* file, size_t n)
{
    if (sizeof file->buffer - file->fill < n)
        VrmlFlush(file);
    return file->buffer + file->fill;
}

// Decimal digits of v at out; returns the end.
char* PutLong(char* out, long v)
{
    char digits[24];
    int n = 0;
    // Negating in unsigned arithmetic also works for the smallest long, whose positive value does
    // not fit a long. The digits come out lowest first and are reversed below; the loop runs at
    // least once so that 0 prints as "0".
    unsigned long u = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    do
        digits[n++] = static_cast<char>('0' + u % 10);
    while (u /= 10);
    if (v < 0)
        *out++ = '-';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

bool Control(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

// The buffer is emptied even after a short write, so later output can go on. The failed flag is
// never cleared here, and SaveVRML checks it once at the end.
void VrmlFlush(VrmlFile* file)
{
    if (file->fill > 0 && model::FileWrite(file->stream, file->buffer, static_cast<int64_t>(file->fill)) !=
                              static_cast<int64_t>(file->fill))
        file->failed = true;
    file->fill = 0;
}

double VrmlFinite(double value) { return std::isfinite(value) ? value : 0.0; }

void VrmlWrite(VrmlFile* file, const char* text, size_t length)
{
    // Text that would fill the whole buffer goes straight to the stream. The buffer is flushed
    // first to keep the output in order.
    if (length >= sizeof file->buffer) {
        VrmlFlush(file);
        if (model::FileWrite(file->stream, text, static_cast<int64_t>(length)) != static_cast<int64_t>(length))
            file->failed = true;
        return;
    }
    std::memcpy(Reserve(file, length), text, length);
    file->fill += length;
}

void VrmlPuts(VrmlFile* file, const char* text) { VrmlWrite(file, text, std::strlen(text)); }

void VrmlPrintf(VrmlFile* file, const char* format, ...)
{
    char* out = Reserve(file, kRoom);
    const size_t room = sizeof file->buffer - file->fill;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out, room, format, args);
    va_end(args);
    if (n < 0)
        return;
    // n leaves out the terminator, so n equal to room already means the text was cut. In that case
    // fill has not moved, and the text is formatted again into a vector of the exact size.
    if (static_cast<size_t>(n) < room) {
        file->fill += static_cast<size_t>(n);
        return;
    }
    std::vector<char> text(static_cast<size_t>(n) + 1);
    // The first vsnprintf used up the argument list, so it has to be started again.
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    VrmlWrite(file, text.data(), static_cast<size_t>(n));
}

// Reads at most size bytes, so a fixed field without a terminator is allowed. The text a"b comes
// out as "a\"b", quotes included.
void VrmlPutString(VrmlFile* file, const char* text, size_t size)
{
    const size_t length = strnlen(text, size);
    std::string s = "\"";
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (Control(c))
            continue;
        if (c == '"' || c == '\\')
            s += '\\';
        s += static_cast<char>(c);
    }
    s += '"';
    VrmlWrite(file, s.data(), s.size());
}

void VrmlPutCommentText(VrmlFile* file, const char* text, size_t size)
{
    const size_t length = strnlen(text, size);
    for (size_t i = 0; i < length; ++i)
        if (!Control(static_cast<unsigned char>(text[i])))
            VrmlWrite(file, text + i, 1);
}

std::string VrmlDefName(VrmlFile* file, const char* name, size_t size)
{
    std::string bounded(name, strnlen(name, size));
    std::vector<char> ident(2 * bounded.size() + 2);
    MakeIdent(ident.data(), ident.size(), bounded.c_str());
    std::string def = ident.data();
    if (def.empty())
        return def;
    std::string unique = def;
    // Tries names until one is new: a third "Cam" becomes "Cam_3", and a suffix already taken by a
    // real name is passed over.
    for (int n = 2; !file->defNames.insert(unique).second; ++n)
        unique = def + "_" + std::to_string(n);
    return unique;
}

// World point 1, 2, 3 is written as 1 3 -2.
void VrmlPutVec(VrmlFile* file, const model::Vec3& p)
{
    VrmlPrintf(file, "%.4g %.4g %.4g", VrmlFinite(p.x), VrmlFinite(p.z), VrmlFinite(-p.y));
}

void VrmlPutPoint(VrmlFile* file, const TessVertex* v)
{
    VrmlPrintf(file, "\t\t\t\t%.4g %.4g %.4g,\n", VrmlFinite(v->x), VrmlFinite(v->z), VrmlFinite(-v->y));
}

// With mirroring on, 0.2 becomes 0.8. Both flags come from the last VrmlMaterial call.
void VrmlPutTexCoord(VrmlFile* file, const TessVertex* v)
{
    const double u = file->mirrorU ? 1.0 - v->u : v->u, w = file->mirrorV ? 1.0 - v->v : v->v;
    VrmlPrintf(file, "\t\t\t\t%.4g %.4g,\n", VrmlFinite(u), VrmlFinite(w));
}

// "\t\t\t\t%ld, %ld, %ld" and ", %ld, -1,\n" (quad) or ", -1,\n" (triangle).
// A grid face has no corners and writes nothing.
void VrmlPutFace(VrmlFile* file, const TessFace* face)
{
    if (face->kind == kFaceGrid)
        return;
    // The longest line is 4 tabs, four numbers of up to 20 characters, three separators and the
    // 6-byte ending, 96 bytes in all, so the room reserved here is enough without further checks.
    char* out = Reserve(file, kRoom);
    char* p = out;
    *p++ = '\t', *p++ = '\t', *p++ = '\t', *p++ = '\t';
    const int corners = face->kind == kFaceQuad ? 4 : 3;
    for (int c = 0; c < corners; ++c) {
        if (c > 0)
            *p++ = ',', *p++ = ' ';
        // Valid only after VertexNumber has run on the table that holds these corners.
        p = PutLong(p, face->corners[c]->number);
    }
    std::memcpy(p, ", -1,\n", 6);
    file->fill += static_cast<size_t>(p + 6 - out);
}

}  // namespace convert
