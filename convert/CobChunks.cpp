// The polygon and material chunks of a .cob file.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "convert/Cob.h"
#include "convert/Tessellate.h"
#include "model/Constructors.h"
#include "model/Directory.h"
#include "model/OptionTables.h"
#include "model/Paths.h"
#include "pictures/PictureCache.h"
#include "pictures/Sampling.h"

namespace convert {
namespace {

using model::Node;

// The lines of one chunk's body.
struct ChunkLines {
    const CobImport* import;
    // Both are offsets into the file data. position only moves forward, and it cannot pass end
    // because CobReadLine is given no more bytes than are left in the chunk.
    int64_t position, end;
    char line[kCobLineSize];
    int64_t length = 0;
    bool bad = false;  // a line too long for the buffer

    // The next line into line; false at the chunk's end or on a bad line.
    bool Next()
    {
        // bad stays set, so every later call fails too. A caller that loops on Next() sees the
        // same false for the chunk's end and for an overlong line and has to look at bad to tell
        // them apart.
        if (bad || position >= end)
            return false;
        const int64_t taken = CobReadLine(line, import->data + position, end - position, sizeof line, &length);
        if (taken < 0) {
            bad = true;
            return false;
        }
        position += taken;
        return true;
    }
    // ReadVertices and ReadFaces ask for this once their count line has been taken, so it measures
    // just the lines that may hold their items.
    int64_t Remaining() const { return end - position; }
};

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// A decimal integer as %ld reads it; null when there is none.
const char* ParseLong(const char* p, long* value)
{
    p = SkipBlanks(p);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return nullptr;
    long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // The test leaves room for one more digit before v is multiplied. With a 32-bit long the
        // limit is 214748363, so 2147483639 is the largest value accepted and no step overflows. A
        // refused number leaves *value unchanged.
        if (v > (LONG_MAX - 9) / 10)
            return nullptr;  // beyond any count or index a file can hold
        v = v * 10 + (*p - '0');
    }
    *value = negative ? -v : v;
    return p;
}

// count finite floats as "%f %f ..." reads them.
bool ParseFloats(const char* p, float* out, int count)
{
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        // strtof skips leading blanks and leaves end at p when it finds no number, which is how a
        // line with too few values is noticed. It also accepts "inf" and "nan", hence the test for
        // finite results.
        out[i] = std::strtof(p, &end);
        if (end == p || !std::isfinite(out[i]))
            return false;
        p = end;
    }
    return true;
}

// "<%ld,%*ld>": the vertex index of one face corner.
const char* ParseCorner(const char* p, long* vertex)
{
    long texture = 0;
    p = SkipBlanks(p);
    // Blanks are allowed around both numbers, so "< 3 , 0 >" gives vertex 3. The texture index has
    // to be there, but its value is dropped.
    if (*p != '<' || !(p = ParseLong(p + 1, vertex)))
        return nullptr;
    p = SkipBlanks(p);
    if (*p != ',' || !(p = ParseLong(p + 1, &texture)))
        return nullptr;
    p = SkipBlanks(p);
    return *p == '>' ? p + 1 : nullptr;
}

// The shortest vertex line ("0 0 0" and a line end) and face ("Face verts 3",
// a line end, three corners "<0,0>" and a line end): counts beyond what the
// chunk can hold are refused before anything is allocated.
constexpr int64_t kMinVertexBytes = 6;
constexpr int64_t kMinFaceBytes = 13 + 16;

struct PolygonData {
    model::Mat4 matrix = model::kIdentity;
    std::vector<model::Vec3> vertices;
    std::vector<int32_t> triangles;  // 3 vertex indices each
    bool haveVertices = false, haveFaces = false;
};

bool ReadVertices(ChunkLines* lines, long count, PolygonData* data)
{
    // A second vertex list in one chunk is refused. With 60 bytes left the count may be at most 60
    // / 6 = 10, so a huge count in a short chunk never reaches resize. Each line then fills one
    // Vec3, its floats written as an array from x on.
    if (data->haveVertices || count < 0 || count > lines->Remaining() / kMinVertexBytes)
        return false;
    data->haveVertices = true;
    data->vertices.resize(static_cast<size_t>(count));
    for (model::Vec3& v : data->vertices)
        if (!lines->Next() || !ParseFloats(lines->line, &v.x, 3))
            return false;
    return true;
}

bool ReadFaces(ChunkLines* lines, long count, PolygonData* data)
{
    if (data->haveFaces || count < 0 || count > lines->Remaining() / kMinFaceBytes)
        return false;
    data->haveFaces = true;
    data->triangles.reserve(static_cast<size_t>(count) * 3);
    // Each face takes exactly two lines: the corner count, then all corners on a single line. Text
    // after the count is ignored, and any other line where a face is due refuses the chunk.
    for (long f = 0; f < count; ++f) {
        long corners = 0;
        if (!lines->Next() || std::strncmp(lines->line, "Face verts", 10) != 0 ||
            !ParseLong(lines->line + 10, &corners) || corners < 3 || !lines->Next())
            return false;
        // A fan around the first corner.
        long first = 0, previous = 0, v = 0;
        const char* p = lines->line;
        // A face of n corners gives n - 2 triangles. Corners 4, 5, 6, 7 give (4, 5, 6) at i = 2
        // and (4, 6, 7) at i = 3, because previous trails v by one corner.
        for (long i = 0; i < corners; ++i) {
            // The corner count is not limited beforehand. When it exceeds what the line holds,
            // ParseCorner meets the terminating NUL instead of '<' and ends the loop. The bounds
            // on v keep the casts to int32_t exact; whether the vertex exists is tested in
            // CobReadPolH.
            if (!(p = ParseCorner(p, &v)) || v < 0 || v > INT32_MAX)
                return false;
            if (i == 0)
                first = v;
            else if (i >= 2)
                data->triangles.insert(data->triangles.end(), {static_cast<int32_t>(first),
                                                               static_cast<int32_t>(previous),
                                                               static_cast<int32_t>(v)});
            previous = v;
        }
    }
    return true;
}

bool ReadMatrix(ChunkLines* lines, model::Mat4* m)
{
    for (int row = 0; row < 4; ++row)
        if (!lines->Next() || !ParseFloats(lines->line, m->m + 4 * row, 4))
            return false;
    return true;
}

bool ReadPolygonData(ChunkLines* lines, PolygonData* data)
{
    // The section readers draw from the same ChunkLines, so each one consumes its own lines and
    // this loop resumes behind them. Sections may come in any order, and lines that match none are
    // skipped. A repeated Transform replaces the earlier matrix.
    while (lines->Next()) {
        const char* l = lines->line;
        long count = 0;
        if (std::strcmp(l, "Transform") == 0) {
            if (!ReadMatrix(lines, &data->matrix))
                return false;
        } else if (l[0] == 'W' && std::sscanf(l, "World Vertices %ld", &count) == 1) {
            if (!ReadVertices(lines, count, data))
                return false;
        } else if (l[0] == 'F' && std::sscanf(l, "Faces %ld", &count) == 1) {
            if (!ReadFaces(lines, count, data))
                return false;
        }
    }
    return !lines->bad;
}

// The texture's file: relative names only, below the .cob file's folder, the
// Textures or the Pictures folder (the exact name first, then regardless of case).
bool FindTexture(const CobImport* import, const char* name, char* path)
{
    char native[model::kPathMax];
    if (!model::NativePath(native, name) || native[0] == '/' || native[0] == 0)
        return false;
    // Only a path component of exactly two dots is refused: "a/../b" fails at n = 2, while "a/..b"
    // has n = 3 and passes.
    for (const char* p = native; *p;) {
        const char* slash = std::strchr(p, '/');
        const size_t n = slash ? static_cast<size_t>(slash - p) : std::strlen(p);
        if (n == 2 && p[0] == '.' && p[1] == '.')
            return false;
        p += n + (slash ? 1 : 0);
    }
    const char* folders[3] = {import->folder, model::programOptions.textures, model::programOptions.pictures};
    // All folders are tried with the exact name before any is searched without case, so an exact
    // match in the last folder wins over a differently written one in the first.
    for (int pass = 0; pass < 2; ++pass)
        for (const char* folder : folders) {
            if (!*folder)
                continue;
            if (pass == 0 ? model::JoinPath(path, folder, native) && model::IsFile(path)
                          : model::FindPathNoCase(folder, native, path) && model::IsFile(path))
                return true;
        }
    return false;
}

// The picture of an entry already in the cache with pixels is shared with
// the world and stays; one loaded just for this gives its pixels back.
bool CachedWithPixels(const char* path)
{
    for (Node* n = pictures::Cache().pictures.first; n; n = n->next) {
        auto* p = reinterpret_cast<model::Picture*>(n);
        if (std::strcmp(p->name.get(), path) == 0)
            return pictures::PictureHasPixels(p);
    }
    return false;
}

// Each early return leaves colour as it was, so a material whose texture is missing or cannot be
// loaded keeps its own rgb values and the import goes on.
void TextureColour(const CobImport* import, const char* name, model::ColorRecord* colour)
{
    char path[model::kPathMax];
    if (!FindTexture(import, name, path)) {
        ConvMessage(" WARNING: texture of COB material not found!\n");
        return;
    }
    // This has to be asked before GetPicture. Afterwards a picture loaded here could not be told
    // from one that already had pixels, and FreePicture would be called on the wrong ones or on
    // none.
    const bool shared = CachedWithPixels(path);
    model::Picture* picture = pictures::GetPicture(path);
    if (!picture)
        return;
    CobTextureColour(picture, colour);
    if (!shared)
        pictures::FreePicture(picture);
}

}  // namespace

int CobTextureColour(model::Picture* picture, model::ColorRecord* colour)
{
    if (!pictures::PictureHasPixels(picture) || picture->width <= 0 || picture->height <= 0)
        return 0;
    std::vector<uint32_t> row(static_cast<size_t>(picture->width));
    double sum[3] = {0, 0, 0};
    for (int32_t y = 0; y < picture->height; ++y) {
        pictures::GetPictureRow(picture, row.data(), y);
        for (uint32_t p : row) {
            sum[0] += (p >> 16) & 0xff;
            sum[1] += (p >> 8) & 0xff;
            sum[2] += p & 0xff;
        }
    }
    // The product is formed in double, so large pictures cannot overflow an int. For a 2 x 1
    // picture with red values 255 and 0 the sum is 255, the scale 1/510 and the mean 0.5.
    const double scale = 1.0 / (255.0 * picture->width * picture->height);
    colour->red = static_cast<float>(sum[0] * scale);
    colour->green = static_cast<float>(sum[1] * scale);
    colour->blue = static_cast<float>(sum[2] * scale);
    return 1;
}

// Parses the whole body into a PolygonData first and allocates records only once counts and
// indices have been checked, so most refusals have nothing to undo. Linking to the parent is left
// to CobLinkTree.
int64_t CobReadPolH(CobImport* import, int64_t position)
{
    CobChunkHeader h;
    if (!CobReadHeader(import, position, "PolH", &h))
        return -1;
    ChunkLines lines{import, h.body, h.end, {}};
    PolygonData data;
    if (!ReadPolygonData(&lines, &data))
        return -1;
    const int64_t vertexCount = static_cast<int64_t>(data.vertices.size());
    const int64_t triangleCount = static_cast<int64_t>(data.triangles.size() / 3);
    // Faces may stand before the vertices in the chunk, so indices can only be checked when both
    // are read. Negative ones were already refused in ReadFaces.
    for (int32_t c : data.triangles)
        if (c >= vertexCount)
            return -1;
    // The record's size is a 32-bit field.
    if (model::kMeshVerticesOffset + 24 * (vertexCount + triangleCount) > INT32_MAX)
        return -1;
    int64_t parent = h.parent;
    if (parent == 0) {
        // A polygon object without parent gets a group of its own.
        model::ObjectNode* group = model::AllocObject(import->pool, 1, import->defaultName);
        // Running out of memory is not treated as damage: the chunk is passed over by returning
        // its full extent. A material that names the lost mesh as its parent will then make
        // CobLinkTree fail.
        if (!group)
            return h.end - position;
        // The group is queued with parent 0 and thus becomes a candidate for the root. A file with
        // two such polygon objects ends up with two roots, which CobLinkTree refuses.
        parent = import->nextSyntheticId++;
        CobAddPending(&import->pending, group, parent, 0, kCobGroup);
    }
    model::TriangleMesh* mesh = model::AllocTriangleMesh(import->pool, static_cast<int32_t>(vertexCount),
                                                         static_cast<int32_t>(triangleCount));
    if (!mesh)
        return h.end - position;
    auto* vertices = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
    for (int64_t i = 0; i < vertexCount; ++i) {
        model::MatApply(&data.matrix, &data.vertices[static_cast<size_t>(i)], &vertices[i].position, 1);
        const model::Vec3& p = vertices[i].position;
        // Finite input can still overflow in the transform, for example 1e30 times 1e30 in float.
        // The mesh is not in the pending list yet, so CobDiscard would not find it and it must be
        // freed here.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            model::MemFree(import->pool, mesh);
            return -1;
        }
    }
    // The triangles lie directly behind the last vertex in the same record, so this address
    // depends on the vertex count that was given to AllocTriangleMesh.
    auto* triangles = reinterpret_cast<model::MeshTriangle*>(vertices + vertexCount);
    for (int64_t t = 0; t < triangleCount; ++t)
        std::memcpy(triangles[t].vertex, &data.triangles[static_cast<size_t>(3 * t)], sizeof triangles[t].vertex);
    mesh->vertexCount = static_cast<int32_t>(vertexCount);
    mesh->triangleCount = static_cast<int32_t>(triangleCount);
    mesh->gridColumns = mesh->gridRows = 0;
    mesh->meshFlags |= model::kMeshInterpolateNormals;
    CobAddPending(&import->pending, mesh, h.id, parent, kCobPolygons);
    return h.end - position;
}

int64_t CobReadMat1(CobImport* import, int64_t position)
{
    CobChunkHeader h;
    if (!CobReadHeader(import, position, "Mat1", &h))
        return -1;
    float rgb[3] = {0, 0, 0}, alpha = 1, ka = 0, ks = 0, exponent = 0, ior = 0;
    char texture[kCobLineSize] = "";
    ChunkLines lines{import, h.body, h.end, {}};
    while (lines.Next()) {
        const char* l = lines.line;
        float v[5];
        // A line counts only when all fields of a pattern are read; other lines are ignored.
        // Values go through v so that a partial match cannot disturb the results, and when a line
        // kind repeats the last one holds.
        if (std::sscanf(l, "rgb %f , %f , %f", &v[0], &v[1], &v[2]) == 3) {
            if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]))
                return -1;
            std::copy(v, v + 3, rgb);
        } else if (std::sscanf(l, "alpha %f ka %f ks %f exp %f ior %f", &v[0], &v[1], &v[2], &v[3], &v[4]) == 5) {
            if (!std::all_of(v, v + 5, [](float x) { return std::isfinite(x); }))
                return -1;
            alpha = v[0], ka = v[1], ks = v[2], exponent = v[3], ior = v[4];
        } else if (std::sscanf(l, "texture: %1023s", texture) == 1) {
            // Picture names of records hold at most 95 characters.
            if (std::strlen(texture) >= static_cast<size_t>(model::kPictureNameSize))
                return -1;
        }
    }
    if (lines.bad)
        return -1;
    model::Material* m = model::AllocMaterial(import->pool);
    if (!m)
        return h.end - position;
    // The colour-model words say RGB; alpha has no place in the record.
    (void)alpha;
    m->diffuse = {1, rgb[0], rgb[1], rgb[2]};
    // An index of 0 or 1 means no bending of light and gives an opaque material; any other value
    // makes it half transparent.
    m->transparency = ior == 0 || ior == 1.0f ? 0.0f : 0.5f;
    m->refraction = ior;
    // The file's value is scaled and then limited: 0.5 becomes 50000, 0.0001 would be 10 and is
    // raised to 20, and anything above 1 ends at 100000.
    m->exponent = static_cast<float>(std::clamp(double{exponent} * 100000.0, 20.0, 100000.0));
    // The texture's mean colour replaces diffuse before ambient and specular are derived, so both
    // follow it. With a mean red of 0.8 and ka 0.25 the ambient red is 0.2.
    if (texture[0])
        TextureColour(import, texture, &m->diffuse);
    const model::ColorRecord& d = m->diffuse;
    m->ambient = {1, d.red * ka, d.green * ka, d.blue * ka};
    m->specular = {1, d.red * ks, d.green * ks, d.blue * ks};
    CobAddPending(&import->pending, m, h.id, h.parent, kCobMaterial);
    return h.end - position;
}

} // namespace convert
