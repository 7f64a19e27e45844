// The object part of the VRML file: groups and anchors with their shapes
// tessellated into indexed face sets, materials, textures and text objects.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ZandRay/Materials.h"
#include "convert/Vrml.h"
#include "model/Paths.h"
#include "model/RecordOps.h"
#include "model/Services.h"

namespace convert {
namespace {

using model::ColorRecord;
using model::Node;

// One shape at a time: its tessellation and the mesh copy of a spline shape.
struct ShapeTables {
    VertexTable vertices;
    FaceList faces;
    ListHead temporary = {};
    model::Pool pool;
};

// Each call returns the same object, built on the first call. VrmlShape therefore has to leave it
// empty for the next shape.
ShapeTables& Tables()
{
    static ShapeTables tables;
    return tables;
}

// Chess texture sides are kept to this many fields.
constexpr int32_t kMaxChessFields = 256;

// Checks the stored size before the cast, so a record shorter than T gives null instead of a read
// past its end. In VrmlMaterial such a material falls back to the default colours.
template <typename T>
const T* Record(const Node* node)
{
    return node && node->size >= static_cast<int32_t>(sizeof(T)) ? static_cast<const T*>(node) : nullptr;
}

struct Rgb {
    double r, g, b;
};

Rgb Of(const ColorRecord& c) { return {c.red, c.green, c.blue}; }
Rgb Mean(const ColorRecord& a, const ColorRecord& b)
{
    return {(double{a.red} + b.red) / 2, (double{a.green} + b.green) / 2, (double{a.blue} + b.blue) / 2};
}

void PutColorLine(VrmlFile* file, const char* label, const Rgb& c)
{
    VrmlPrintf(file, "\t\t\t%s %.4g %.4g %.4g\n", label, VrmlFinite(c.r), VrmlFinite(c.g), VrmlFinite(c.b));
}

void PutMaterialForm(VrmlFile* file, const Rgb& ambient, const Rgb& diffuse, const Rgb& specular, double shininess,
                     double transparency)
{
    VrmlPuts(file, "\t\tMaterial {\n");
    PutColorLine(file, "ambientColor ", ambient);
    PutColorLine(file, "diffuseColor ", diffuse);
    PutColorLine(file, "specularColor", specular);
    VrmlPuts(file, "\t\t\temissiveColor 0 0 0\n");
    VrmlPrintf(file, "\t\t\tshininess     %.4g\n", VrmlFinite(shininess));
    VrmlPrintf(file, "\t\t\ttransparency  %.4g\n", VrmlFinite(transparency));
    VrmlPuts(file, "\t\t}\n");
}

// A texture picture by its file name, placed by start u0, v0 and extents su, sv.
void PutTextureForm(VrmlFile* file, const char* pictureName, double u0, double v0, double su, double sv)
{
    // A zero (or broken) extent would divide by zero: it counts as 1.
    if (!std::isfinite(su) || su == 0)
        su = 1;
    if (!std::isfinite(sv) || sv == 0)
        sv = 1;
    // The name field may be filled to its last byte without a terminator, so it is copied with a
    // bounded length before SplitPath reads it as a C string.
    char name[model::kPathMax];
    std::string picture(pictureName, strnlen(pictureName, model::kPictureNameSize));
    model::SplitPath(picture.c_str(), nullptr, name);
    VrmlPuts(file, "\t\tTexture2 {\n\t\t\tfilename ");
    VrmlPutString(file, name, sizeof name);
    VrmlPuts(file, "\n\t\t\twrapS REPEAT\n\t\t\twrapT REPEAT\n\t\t}\n"
                   "\t\tTexture2Transform {\n\t\t\trotation     0\n\t\t\tcenter       0 0\n");
    // Together with the scale below this maps u to (u - u0) / su and v to 1 - (v - v0) / sv. With
    // u0 = 0.25 and su = 0.5 the translation is -0.5 and the scale 2, so u = 0.25 lands on 0 and u
    // = 0.75 on 1.
    VrmlPrintf(file, "\t\t\ttranslation  %.4g %.4g\n", VrmlFinite(-u0 / su), VrmlFinite((v0 + sv) / sv));
    VrmlPrintf(file, "\t\t\tscaleFactor  %.4g %.4g\n", VrmlFinite(1 / su), VrmlFinite(-1 / sv));
    VrmlPuts(file, "\t\t}\n");
}

// 24-bit pixel of a colour: each channel x 255, truncated, kept to 0 .. 255.
long Pixel(const ColorRecord& c)
{
    // A channel of 0.5 gives 127.5 and so 127; the colour 1, 0.5, 0 becomes 0xff7f00. The clamp
    // keeps a channel from spilling into its neighbour's bits.
    auto channel = [](float v) { return static_cast<long>(std::clamp(model::FloatToInt(v * 255.0), 0, 255)); };
    return channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}

void PutChessForm(VrmlFile* file, const model::ChessMaterial* chess)
{
    // A count of zero or less becomes 1, and the upper limit bounds the picture at 256 x 256 =
    // 65536 pixels, since each one is written out as text.
    const int32_t width = std::clamp(chess->fieldsX, 1, kMaxChessFields);
    const int32_t height = std::clamp(chess->fieldsY, 1, kMaxChessFields);
    const long a = Pixel(chess->diffuseA), b = Pixel(chess->diffuseB);
    VrmlPuts(file, "\t\tTexture2 {\n");
    VrmlPrintf(file, "\t\t\timage    %ld %ld 3\n", static_cast<long>(width), static_cast<long>(height));
    for (int32_t i = 0; i < height; ++i) {
        VrmlPuts(file, "\t\t\t\t");
        // The first field of the first row has an even sum and takes diffuseB; a 2 x 2 board is
        // written as b a, then a b.
        for (int32_t j = 0; j < width; ++j)
            VrmlPrintf(file, "0x%lx ", (i + j) % 2 ? a : b);
        VrmlPuts(file, "\n");
    }
    VrmlPuts(file, "\t\t\twrapS REPEAT\n\t\t\twrapT REPEAT\n\t\t}\n"
                   "\t\tTexture2Transform {\n\t\t\trotation     0\n\t\t\tcenter       0.0 0.0\n"
                   "\t\t\tscaleFactor  1.0 1.0\n\t\t\ttranslation  0.0 0.0\n\t\t}\n");
}

std::string Text(const char* area, size_t size) { return std::string(area, strnlen(area, size)); }

// These three adapt the writers to the callback form of VertexWalk and FaceWalk, with the file
// passed through the user pointer.
void PutVertexPoint(TessVertex* v, void* file) { VrmlPutPoint(static_cast<VrmlFile*>(file), v); }
void PutVertexTexCoord(TessVertex* v, void* file) { VrmlPutTexCoord(static_cast<VrmlFile*>(file), v); }
void PutFace(TessFace* f, void* file) { VrmlPutFace(static_cast<VrmlFile*>(file), f); }

// Tessellates one shape and writes it as a Separator. The material is taken from the original
// shape, while the geometry comes from whatever PolySplineShape returned. A shape that PolyShape
// gives nothing for writes no text, but the tables are still emptied.
void VrmlShape(VrmlFile* file, ShapeNode* shape)
{
    ShapeTables& t = Tables();
    auto* tessellated = static_cast<ShapeNode*>(PolySplineShape(&t.temporary, shape, &t.pool));
    if (PolyShape(&t.vertices, &t.faces, tessellated)) {
        // Must come before the faces are written, because VrmlPutFace prints these numbers as
        // indices into the point list. Points and texture coordinates are walked in the same
        // order, so index n means entry n in both lists.
        VertexNumber(&t.vertices);
        const char* kind = model::TypeName(shape->kind);
        VrmlPrintf(file, "\n\tSeparator { # %s\n", kind ? kind : "?");
        // This also sets the mirror flags that VrmlPutTexCoord reads, so it has to precede the
        // texture coordinate walk.
        const int textured = VrmlMaterial(file, shape);
        VrmlPuts(file, "\t\tCoordinate3 {\n\t\t\tpoint [\n");
        VertexWalk(&t.vertices, PutVertexPoint, file);
        VrmlPuts(file, "\t\t\t]\n\t\t}\n");
        if (textured) {
            VrmlPuts(file, "\t\tTextureCoordinate2 {\n\t\t\tpoint [\n");
            VertexWalk(&t.vertices, PutVertexTexCoord, file);
            VrmlPuts(file, "\t\t\t]\n\t\t}\n");
        }
        VrmlPuts(file, "\t\tIndexedFaceSet {\n\t\t\tcoordIndex [\n");
        FaceWalk(&t.faces, PutFace, file);
        VrmlPuts(file, "\t\t\t]\n\t\t}\n\t}\n\n");
    }
    VertexFree(&t.vertices);
    FaceFree(&t.faces);
    model::MemFreeAll(&t.pool);
    // The nodes of this list lived in the pool just emptied, so the head is reset rather than
    // unlinked node by node.
    model::ListInit(&t.temporary);
}

// Writes one object and then its sub-objects, recursing through VrmlObjects. An object without
// shapes gets no heading or group of its own, but its children are still written.
void VrmlObject(VrmlFile* file, model::ObjectNode* object, const char* inherited)
{
    const std::string own = Text(object->htmlLink, model::kLinkSize);
    // An active link replaces the inherited one even when its text is empty, which ends the
    // inheritance for this object's shapes and for everything below it.
    const std::string link = object->objectFlags & model::kObjectLinkActive ? own : std::string(inherited);
    const bool hasShapes = object->shapes.first;
    if (hasShapes) {
        std::string name = Text(object->name, model::kObjectNameSize);
        char ident[2 * model::kObjectNameSize + 2];
        MakeIdent(ident, sizeof ident, name.c_str());
        VrmlPrintf(file, "\n\t#\n\t# %s\n", ident);
        if (!link.empty()) {
            VrmlPuts(file, "\t# ");
            VrmlPutCommentText(file, link.c_str(), link.size());
            VrmlPuts(file, "\n");
        }
        VrmlPuts(file, "\t#\n\n");
    }
    if (object->objectFlags & model::kObjectText)
        VrmlText(file, object);
    if (hasShapes) {
        // Bits 16 to 18 hold a signed three-bit number: 0 to 3 stand as they are and 4 to 7 mean
        // -4 to -1. A stored 6 becomes -2 and is written as a rotation of -0.5.
        int32_t spin = (object->objectFlags >> 16) & 7;
        if (spin >= 4)
            spin -= 8;
        if (!link.empty()) {
            VrmlPuts(file, "WWWAnchor {\n\tname ");
            VrmlPutString(file, link.c_str(), link.size());
            VrmlPuts(file, "\n");
        } else {
            VrmlPuts(file, "Group {\n");
        }
        if (spin != 0)
            VrmlPrintf(file, "\tSpinGroup {\n\t\trotation 0 1 0 %2.2g\n\n", spin * 0.25);
        for (Node* s = object->shapes.first; s; s = s->next)
            if (s->size >= static_cast<int32_t>(sizeof(ShapeNode)))
                VrmlShape(file, static_cast<ShapeNode*>(s));
        // Closes the SpinGroup, so the condition must stay the same as the one that opened it.
        if (spin != 0)
            VrmlPuts(file, "\t}\n");
        VrmlPuts(file, "\t}\n");
    }
    // The group is already closed here, so sub-objects are not nested in this object's anchor.
    // That is why the link is handed down as an argument.
    VrmlObjects(file, static_cast<model::ObjectNode*>(object->subObjects.first.get()), link.c_str());
}

}  // namespace

// Looks at the first material only. A texture or chess material writes its picture and transform
// and returns 1 without a Material node; anything else, including no material or a record that is
// too short, ends in PutMaterialForm and returns 0.
int VrmlMaterial(VrmlFile* file, ShapeNode* shape)
{
    Rgb ambient{0.25, 0.5, 0.15}, diffuse{0.5, 1, 1}, specular{0.15, 0.3, 0.1};
    double shininess = 0, transparency = 0;
    // Cleared for each shape, or the mirroring of an earlier texture would carry over to this one.
    file->mirrorU = file->mirrorV = false;
    Node* m = shape->materials.first;
    if (m) {
        shininess = ray::MaterialReflection(shape, m);
        transparency = ray::MaterialTransparency(shape, m);
    }
    const bool area = shape->kind == (model::kClassShape | model::kShapeArea);
    auto mirror = [&](int32_t flags) {
        file->mirrorU = flags & model::kMirrorXSwap;
        file->mirrorV = flags & model::kMirrorYSwap;
    };
    switch (m ? m->kind : 0) {
    case model::kKindMaterial:
        if (const auto* p = Record<model::Material>(m))
            ambient = Of(p->ambient), diffuse = Of(p->diffuse), specular = Of(p->specular);
        break;
    case model::kKindMarmor:
        if (const auto* p = Record<model::MarmorMaterial>(m))
            ambient = Of(p->ambient), diffuse = Of(p->diffuse), specular = Of(p->specular);
        break;
    case model::kKindSlide:
        // A slide runs between two colours, and the single VRML material gets the middle: 0.2 and
        // 0.6 give 0.4.
        if (const auto* p = Record<model::SlideMaterial>(m)) {
            ambient = Mean(p->startAmbient, p->endAmbient);
            diffuse = Mean(p->startDiffuse, p->endDiffuse);
            specular = Mean(p->startSpecular, p->endSpecular);
        }
        break;
    case model::kKindTexture:
        if (const auto* p = Record<model::TextureMaterial>(m)) {
            mirror(p->mirrorFlags);
            // For an area shape the arguments 0, 1, 1, -1 work out to translation 0 and scale 1,
            // so its texture coordinates pass through unchanged. Other shapes are placed by the
            // fields of the material.
            if (area)
                PutTextureForm(file, p->pictureName, 0, 1, 1, -1);
            else
                PutTextureForm(file, p->pictureName, p->xStart, p->yStart, p->xStretch, p->yStretch);
            return 1;
        }
        break;
    case model::kKindTextureWrap:
        if (const auto* p = Record<model::TextureWrapMaterial>(m)) {
            mirror(p->mirrorFlags);
            // Start and end may come in either order: 0.75 and 0.25 give a start of 0.25 and an
            // extent of 0.5. Only u is sorted; the v extent keeps its sign.
            const double u0 = std::min(p->xStart, p->xEnd), u1 = std::max(p->xStart, p->xEnd);
            if (area)
                PutTextureForm(file, p->pictureName, 0, 1, 1, -1);
            else
                PutTextureForm(file, p->pictureName, u0, p->yStart, u1 - u0, double{p->yEnd} - p->yStart);
            return 1;
        }
        break;
    case model::kKindChess:
        if (const auto* p = Record<model::ChessMaterial>(m)) {
            PutChessForm(file, p);
            return 1;
        }
        break;
    default:
        break;
    }
    PutMaterialForm(file, ambient, diffuse, specular, shininess, transparency);
    return 0;
}

// Writes the object's name field as the visible string, in a fixed material and under the object's
// matrix.
void VrmlText(VrmlFile* file, model::ObjectNode* object)
{
    if (object->objectFlags & model::kObjectLinkActive) {
        VrmlPuts(file, "WWWAnchor {\n\tname ");
        VrmlPutString(file, object->htmlLink, model::kLinkSize);
        VrmlPuts(file, "\n");
    } else {
        VrmlPuts(file, "Group {\n");
    }
    VrmlPuts(file, "\tSeparator { # text\n");
    PutMaterialForm(file, {0.4, 0.3, 0.3}, {1, 1, 1}, {0.8, 0.8, 0.8}, 0, 0);
    // The matrix in VRML axes, transposed into VRML's row-vector form.
    const float* m = model::ObjectMatrix(object)->m;
    // Each entry of order is the index of a source element and sign is its factor. Rows and
    // columns are both rearranged, since points go in and come out in VRML axes. A world
    // translation of 1, 2, 3 sits in elements 3, 7 and 11, and the last row reads them as 3, 11, 7
    // with signs 1, 1, -1, giving 1 3 -2.
    const int order[4][4] = {{0, 8, 4, 12}, {2, 10, 6, 14}, {1, 9, 5, 13}, {3, 11, 7, 15}};
    const double sign[4][4] = {{1, 1, -1, 1}, {1, 1, -1, 1}, {-1, -1, 1, -1}, {1, 1, -1, 1}};
    VrmlPuts(file, "\t\tMatrixTransform {\n");
    for (int r = 0; r < 4; ++r) {
        double v[4];
        for (int c = 0; c < 4; ++c)
            v[c] = VrmlFinite(sign[r][c] * m[order[r][c]]);
        VrmlPrintf(file, r == 0 ? "\t\t\tmatrix %1.5f %1.5f %1.5f %1.5f\n" : "\t\t\t       %1.5f %1.5f %1.5f %1.5f\n",
                   v[0], v[1], v[2], v[3]);
    }
    VrmlPuts(file, "\t\t}\n");
    const int32_t flags = object->objectFlags;
    // The text settings are packed in the object flags: size in bits 8 to 15, family in bits 4 and
    // 5, style in bits 2 and 3. Flags of 0x1814 give size 24, SANS and BOLD. A size of 0 is
    // written as 100.
    const int32_t size = (flags >> 8) & 0xff;
    VrmlPrintf(file, "\t\tFontStyle {\n\t\t\tsize   %ld\n", static_cast<long>(size ? size : 100));
    static const char* const kFamilies[4] = {"\t\t\tfamily SERIF\n", "\t\t\tfamily SANS\n",
                                             "\t\t\tfamily TYPEWRITER\n", ""};
    // Two bits of a VRML bit mask need the parentheses.
    static const char* const kStyles[4] = {"\t\t\tstyle  NONE\n", "\t\t\tstyle  BOLD\n", "\t\t\tstyle  ITALIC\n",
                                           "\t\t\tstyle  (BOLD|ITALIC)\n"};
    // The two-bit mask keeps the index within the four entries. Family 3 has an empty entry, so no
    // family line is written for it.
    VrmlPuts(file, kFamilies[(flags >> 4) & 3]);
    VrmlPuts(file, kStyles[(flags >> 2) & 3]);
    VrmlPuts(file, "\t\t}\n\t\tAsciiText {\n\t\t\tstring ");
    VrmlPutString(file, object->name, model::kObjectNameSize);
    // The three closing braces end AsciiText, the Separator and the Group or WWWAnchor opened at
    // the top.
    VrmlPuts(file, "\n\t\t\tspacing       1\n\t\t\tjustification LEFT\n\t\t\twidth         0\n\t\t}\n\t}\n}\n");
}

// Nodes of another class, or too short for an ObjectNode, are passed over and the walk goes on
// with the next one. SaveVRML uses siblings = false to save a single object without its neighbours
// in the list.
void VrmlObjects(VrmlFile* file, model::ObjectNode* first, const char* link, bool siblings)
{
    for (Node* n = first; n; n = siblings ? n->next.get() : nullptr)
        if (model::KindClass(n->kind) == model::kClassObject && n->size >= static_cast<int32_t>(sizeof(model::ObjectNode)))
            VrmlObject(file, static_cast<model::ObjectNode*>(n), link);
}

}  // namespace convert
