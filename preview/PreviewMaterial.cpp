// The material mapping of the preview: each material kind as renderer colours,
// a texture and its transform; the chess texture.
#include <cmath>
#include <cstring>

#include "pictures/PictureCache.h"
#include "preview/Preview.h"
#include "preview/PreviewState.h"
#include "preview/Renderer.h"

namespace preview {

namespace {

// Must stay a multiple of 8, because a row is stored as kChessSide / 8 whole bytes.
constexpr int32_t kChessSide = 32;

// The record when it is of the kind and holds the kind's whole layout.
template <typename T>
T* Record(Node* node)
{
    // Only the size is tested here; the kind is settled by the switch in RenderMaterial. A record
    // that is too short gives null, and the shape ends up with the default material.
    return node->size >= int32_t(sizeof(T)) ? static_cast<T*>(node) : nullptr;
}

// Clamps each channel and truncates to 0 .. 255, giving red in the highest of the three bytes: (1,
// 0.5, 0) becomes 0xff7f00. Negative and NaN channels fail the first comparison and become 0.
uint32_t Packed(const ColorRecord& c)
{
    auto channel = [](float v) { return v > 0 ? (v < 1 ? uint32_t(v * 255.0f) : 255u) : 0u; };
    return channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}

// The colour model is taken from a alone; channels of 0.2 and 0.6 give 0.4.
ColorRecord Mean(const ColorRecord& a, const ColorRecord& b)
{
    return ColorRecord{a.colorModel, (a.red + b.red) / 2, (a.green + b.green) / 2, (a.blue + b.blue) / 2};
}

// A texture of the cache by the record's name, noted when it did not load.
model::Picture* Texture(const char (&field)[model::kPictureNameSize])
{
    char name[model::kPictureNameSize + 1];
    PictureName(field, name);
    model::Picture* picture = pictures::GetPicture(name);
    RenderTexName(picture, name);
    return picture;
}

const ColorRecord kNone{};

} // namespace

// Built on first use and then shared by all chess materials. The static pointer is set only when
// the picture is complete, so a failed allocation is tried again on the next call.
model::Picture* ChessPicture()
{
    static model::Picture* chess = nullptr;
    if (chess)
        return chess;
    constexpr uint32_t rowBytes = kChessSide / 8;
    constexpr char kName[] = "chess";
    // One block holds the record, two palette entries, 32 rows of 4 bytes and the name with its
    // terminator, in that order. The palette stands before the pixel bytes, which need no
    // alignment.
    auto* block = static_cast<char*>(model::MemAlloc(
        &Preview().pool, sizeof(model::Picture) + 2 * sizeof(uint32_t) + kChessSide * rowBytes + sizeof kName));
    if (!block)
        return nullptr;
    auto* picture = reinterpret_cast<model::Picture*>(block);
    auto* palette = reinterpret_cast<uint32_t*>(block + sizeof(model::Picture));
    auto* pixels = reinterpret_cast<uint8_t*>(palette + 2);
    char* name = reinterpret_cast<char*>(pixels + kChessSide * rowBytes);
    std::memcpy(name, kName, sizeof kName);
    // One bit plane, most significant bit first: 0xAA bytes in even rows,
    // 0x55 in odd ones.
    for (int32_t row = 0; row < kChessSide; ++row)
        std::memset(pixels + row * rowBytes, row % 2 ? 0x55 : 0xaa, rowBytes);
    model::InitNode(&picture->node, pictures::kPictureKind, sizeof(model::Picture));
    picture->name = name;
    picture->pixels = pixels;
    picture->palette = palette;
    picture->paletteCount = 2;
    picture->depth = 1;
    picture->pixelKind = pictures::kPixelsPlanes;
    picture->status = pictures::kFormatPBM;  // built in, never read from a file
    picture->width = picture->height = kChessSide;
    chess = picture;
    return chess;
}

void DefaultMaterial(DisplayInfo* display)
{
    const ColorRecord grey{1, 0.2f, 0.2f, 0.2f};
    // Clears flags that an earlier textured shape may have left, since RenderPutVertex applies
    // them to whatever shape comes next.
    Preview().mirrorU = Preview().mirrorV = 0;
    RndMaterial(display, &grey, &grey, &kNone, nullptr, 1);
}

// Translates the first material in the shape's list; further ones are not looked at. Returns 1
// when the renderer has received a material and 0 when the caller must use DefaultMaterial. The
// mirror flags it leaves in the state take effect only in the vertex walk that follows.
int RenderMaterial(DisplayInfo* display, model::ShapeNode* shape)
{
    PreviewState& s = Preview();
    Node* m = shape->materials.first;
    if (!m)
        return 0;
    // Materials without a texture keep this identity transform.
    double offsetU = 0, offsetV = 0, scaleU = 1, scaleV = 1;
    s.mirrorU = s.mirrorV = 0;
    switch (m->kind) {
    case model::kKindMaterial:
        if (auto* r = Record<model::Material>(m)) {
            RndMaterial(display, &r->ambient, &r->diffuse, &r->specular, nullptr, r->exponent);
            break;
        }
        return 0;
    case model::kKindMarmor:
        if (auto* r = Record<model::MarmorMaterial>(m)) {
            RndMaterial(display, &r->ambient, &r->diffuse, &r->specular, nullptr, r->exponent);
            break;
        }
        return 0;
    case model::kKindSlide:
        if (auto* r = Record<model::SlideMaterial>(m)) {
            // The renderer takes one colour per term, so a slide is shown as the average of its
            // start and end colours.
            const ColorRecord ambient = Mean(r->startAmbient, r->endAmbient);
            const ColorRecord diffuse = Mean(r->startDiffuse, r->endDiffuse);
            const ColorRecord specular = Mean(r->startSpecular, r->endSpecular);
            RndMaterial(display, &ambient, &diffuse, &specular, nullptr, r->exponent);
            break;
        }
        return 0;
    case model::kKindTexture:
        if (auto* r = Record<model::TextureMaterial>(m)) {
            s.mirrorU = (r->mirrorFlags & model::kMirrorXSwap) != 0;
            s.mirrorV = (r->mirrorFlags & model::kMirrorYSwap) != 0;
            // The colours are zero because textured spans write the texel unlit. Mirroring is not
            // part of the transform below; it is applied to the vertices.
            RndMaterial(display, &kNone, &kNone, &kNone, Texture(r->pictureName), r->exponent);
            offsetU = r->xStart, offsetV = r->yStart, scaleU = r->xStretch, scaleV = r->yStretch;
            break;
        }
        return 0;
    case model::kKindTextureWrap:
        if (auto* r = Record<model::TextureWrapMaterial>(m)) {
            s.mirrorU = (r->mirrorFlags & model::kMirrorXSwap) != 0;
            s.mirrorV = (r->mirrorFlags & model::kMirrorYSwap) != 0;
            RndMaterial(display, &kNone, &kNone, &kNone, Texture(r->pictureName), r->exponent);
            // The U ends may come in either order: xStart 0.75 and xEnd 0.25 give offset 0.25 and
            // scale 0.5.
            offsetU = std::fmin(r->xStart, r->xEnd);
            scaleU = std::fmax(r->xStart, r->xEnd) - offsetU;
            // V keeps its direction, unlike U: yStart 1 and yEnd 0 give offset 1 and scale -1.
            offsetV = r->yStart, scaleV = double(r->yEnd) - r->yStart;
            break;
        }
        return 0;
    case model::kKindChess:
        if (auto* r = Record<model::ChessMaterial>(m)) {
            model::Picture* chess = ChessPicture();
            if (chess) {
                // The shared picture takes on the colours of the current material, overwriting
                // those of the previous chess shape.
                chess->palette[0] = Packed(r->diffuseA);
                chess->palette[1] = Packed(r->diffuseB);
            }
            // Lighting terms come from the A squares only. Without a picture the shape is still
            // drawn, plain in the A colours.
            RndMaterial(display, &r->ambientA, &r->diffuseA, &r->specularA, chess, r->exponent[0]);
            // 32 / fields in double: fields that do not divide 32 still give
            // that many squares; 0 fields map onto one square (scale 0).
            scaleU = r->fieldsX ? 32.0 / r->fieldsX : 0;
            // For example, 4 fields give scale 8 and 5 fields give 6.4.
            scaleV = r->fieldsY ? 32.0 / r->fieldsY : 0;
            break;
        }
        return 0;
    default:  // Wood and any other kind
        return 0;
    }
    // Area shapes replace whatever transform the material chose: the full U range, and V running
    // from 1 down to 0.
    if (shape->kind == (model::kClassShape | model::kShapeArea))
        offsetU = 0, offsetV = 1, scaleU = 1, scaleV = -1;
    // Sent for untextured materials too, so no transform of an earlier shape remains in force.
    RndTexTransform(display, offsetU, offsetV, scaleU, scaleV);
    return 1;
}

} // namespace preview
