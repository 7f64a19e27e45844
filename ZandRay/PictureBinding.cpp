#include "ZandRay/PictureBinding.h"

#include "ZandRay/Noise.h"
#include "pictures/PictureCache.h"
#include "pictures/Sampling.h"

namespace ray {
namespace {

void Sky(const float direction[3], float rgb[3])
{
    Color c;
    CloudSky(Vec3{direction[0], direction[1], direction[2]}, &c);
    rgb[0] = c.r;
    rgb[1] = c.g;
    rgb[2] = c.b;
}

}  // namespace

uint32_t TextureTexel(Node* material, float u, float v)
{
    const float uv[2] = {u, v};
    return pictures::TextureLookup(uv, static_cast<model::TextureMaterial*>(material));
}

uint32_t WrapTextureTexel(Node* material, float u, float v)
{
    const float uv[2] = {u, v};
    return pictures::WrapTextureLookup(uv, static_cast<model::TextureWrapMaterial*>(material));
}

int BumpTexel(float u, float v, Node* bump, float b[3])
{
    return pictures::BumpLookup(u, v, static_cast<model::BumpMapping*>(bump), b);
}

void BackgroundColor(double x, double y, Ray* ray, Node* root, Color* colour)
{
    pictures::BackgroundAtPixel(x, y, &ray->direction.x, static_cast<model::GlobalNode*>(root),
                                reinterpret_cast<model::ColorRecord*>(colour));
}

void SetBackgroundSettings(const float slopes[3], const float offsets[3])
{
    pictures::BackgroundGradient g;
    for (int i = 0; i < 3; ++i) {
        g.slope[i] = slopes[i];
        g.offset[i] = offsets[i];
    }
    pictures::SetBackgroundGradient(g);
    pictures::SetSkyFunction(Sky);
}

void ReleasePictures() { pictures::FreePictures(); }

bool FetchMask(Node* c, MaskPicture* out)
{
    // The cached reference at 24; the name follows the mask's fields.
    Ref<model::Picture>& cached = F<Ref<model::Picture>>(c, 24);
    if (!cached) {
        uint32_t nameOffset = (c->kind & 0x3fff) == 7 ? 56 : 48;
        cached = pictures::GetPicture(model::At<char>(c, nameOffset));
    }
    model::Picture* p = cached.get();
    if (!p || !pictures::PictureHasPixels(p))
        return false;
    p->lastUse = static_cast<int32_t>(pictures::Cache().useCounter++);
    *out = MaskPicture{p->pixelKind, p->width, p->height, p->depth, p->pixels.get()};
    return true;
}

}  // namespace ray
