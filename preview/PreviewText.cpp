// Text objects in the preview: the 3-D font made from the outline font's
// letters (walls along the contours and two triangulated caps), one cell of
// the object's size per character.
#include <cstring>

#include "convert/TextObject.h"
#include "model/Pool.h"
#include "model/Records.h"
#include "model/VecMath.h"
#include "preview/Preview.h"
#include "preview/PreviewState.h"
#include "preview/Renderer.h"

namespace preview {

namespace {

// Covers character codes 32 to 127; a glyph's slot is its code minus 32, so 'A' (65) sits in slot
// 33.
constexpr int32_t kFirstChar = 32, kChars = 96;

struct Font {
    TextGlyph glyphs[kChars] = {};
    model::Pool pool;
    bool built = false;
};

// Shared by all text objects. The glyph data lives in the font's own pool, so freeing the mesh
// arrays does not touch it.
Font font;

// The meshes of one letter object merged into one glyph from the font pool.
void TakeLetter(model::ObjectNode* letter, TextGlyph* glyph)
{
    int64_t vertices = 0, triangles = 0;
    for (Node* n = letter->shapes.first; n; n = n->next) {
        const auto* mesh = static_cast<model::TriangleMesh*>(n);
        vertices += mesh->vertexCount;
        triangles += mesh->triangleCount;
    }
    // A letter without triangles leaves its glyph zeroed, which RenderText draws as an empty cell.
    if (vertices <= 0 || triangles <= 0 || vertices > INT32_MAX / 3 || triangles > INT32_MAX / 3)
        return;
    auto* v = static_cast<float*>(model::MemAlloc(&font.pool, uint32_t(vertices * 3 * sizeof(float))));
    auto* idx = static_cast<int32_t*>(model::MemAlloc(&font.pool, uint32_t(triangles * 3 * sizeof(int32_t))));
    // If either block is missing, both are given back, so a glyph never has vertices without
    // indices.
    if (!v || !idx) {
        model::MemFree(&font.pool, v);
        model::MemFree(&font.pool, idx);
        return;
    }
    // base counts the vertices of the meshes already merged. Each mesh numbers its own from 0, so
    // after a mesh of 10 vertices, index 2 of the next one becomes 12.
    int32_t base = 0, k = 0;
    for (Node* n = letter->shapes.first; n; n = n->next) {
        auto* mesh = static_cast<model::TriangleMesh*>(n);
        const auto* mv = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
        // The triangle records follow directly after the mesh's last vertex.
        const auto* mt = reinterpret_cast<const model::MeshTriangle*>(mv + mesh->vertexCount);
        for (int32_t i = 0; i < mesh->vertexCount; ++i)
            std::memcpy(v + 3 * (base + i), &mv[i].position, 3 * sizeof(float));
        for (int32_t t = 0; t < mesh->triangleCount; ++t)
            for (int c = 0; c < 3; ++c)
                idx[k++] = base + mt[t].vertex[c];
        base += mesh->vertexCount;
    }
    *glyph = TextGlyph{v, idx, base, k};
}

void BuildFont()
{
    // Set before the work starts, so a failed build is not repeated for every character; the
    // glyphs then stay empty.
    font.built = true;
    model::Pool scratch;
    const diag::FontOutlineSet* outlines = convert::OutlineFontSet(&scratch);
    if (!outlines)
        return;
    // The space is skipped and keeps its zeroed glyph, yet still takes up a cell in RenderText.
    for (int32_t c = kFirstChar + 1; c < kFirstChar + kChars; ++c)
        if (model::ObjectNode* letter = convert::BuildLetter(outlines, &scratch, 0, 1, c))
            TakeLetter(letter, &font.glyphs[c - kFirstChar]);
    // The letters can go now, because TakeLetter has copied their positions and indices into the
    // font pool.
    model::MemFreeAll(&scratch);
}

} // namespace

// Builds the font on the first call. Codes outside 32 to 127 yield an empty glyph, so callers need
// no range check.
const TextGlyph& Glyph3D(unsigned char c)
{
    if (!font.built)
        BuildFont();
    static const TextGlyph empty{};
    return c >= kFirstChar && c < kFirstChar + kChars ? font.glyphs[c - kFirstChar] : empty;
}

// Works in two passes: the first totals vertices and triangles so the arrays can be sized once,
// the second fills them. The text must be terminated.
void RenderText(DisplayInfo* display, const model::Mat4* matrix, const char* text, int32_t size)
{
    const auto* chars = reinterpret_cast<const unsigned char*>(text);
    int32_t vertices = 0, triangles = 0;
    for (const unsigned char* c = chars; *c; ++c) {
        const TextGlyph& g = Glyph3D(*c);
        vertices += g.vertexCount;
        triangles += g.indexCount / 3;
    }
    // Text with nothing to draw, such as only spaces, leaves before the material is set. Twice the
    // triangles are reserved, for both windings.
    if (triangles == 0 || !GrowArrays(vertices, 2 * triangles))
        return;
    PreviewState& s = Preview();
    int32_t base = 0, made = 0;
    const double cell = size;
    for (int32_t i = 0; chars[i]; ++i) {
        const TextGlyph& g = Glyph3D(chars[i]);
        for (int32_t k = 0; k < g.vertexCount; ++k) {
            const float* p = g.vertices + 3 * k;
            // Glyph coordinates are hundredths of a cell, and character i starts i cells along x.
            // With size 50, i 2 and p[0] 40, x is 50 * 2.4 = 120.
            const model::Vec3 local{float(cell * (i + 0.01 * p[0])), float(cell * 0.01 * p[1]),
                                    float(cell * 0.01 * p[2])};
            model::Vec3 world;
            model::MatApply(matrix, &local, &world, 1);
            RenderVertex& v = s.vertexArray[base + k];
            v = RenderVertex{};
            v.x = world.x, v.y = world.y, v.z = world.z;
        }
        // Each triple in both windings: (c, b, a) in the first half, (a, b, c) in the second.
        for (int32_t t = 0; t + 2 < g.indexCount; t += 3, ++made) {
            // Glyph indices start at 0 for each character, so they are shifted past the vertices
            // of the characters before it.
            const int32_t a = base + g.indices[t], b = base + g.indices[t + 1], c = base + g.indices[t + 2];
            // With 10 triangles, one winding fills slots 0 to 9 and the other 10 to 19.
            s.indexArray[triangles + made] = RenderTriangle{{a, b, c}, 0};
            s.indexArray[made] = RenderTriangle{{c, b, a}, 0};
        }
        base += g.vertexCount;
    }
    const ColorRecord ambient{1, 0.4f, 0.3f, 0.3f}, diffuse{1, 1, 1, 1}, specular{1, 0.8f, 0.8f, 0.8f};
    RndMaterial(display, &ambient, &diffuse, &specular, nullptr, 200);
    RndMesh(display, s.vertexArray, s.indexArray, vertices, triangles);
    // The second mesh uses the same vertices and starts at the second half of the index array.
    RndMesh(display, s.vertexArray, s.indexArray + triangles, vertices, triangles);
}

} // namespace preview
