/*
 * Connects the tracer's nodes and vectors to the picture library, which does the loading and
 * sampling. Samplers mostly repack arguments and forward them, while FetchMask looks up a mask's
 * picture itself and keeps the reference in the node. SettlePictures walks the prepared tree ahead
 * of tracing to fill such references, so it has to run after the preparation and before render
 * threads start.
 */
#include "ZandRay/PictureBinding.h"


#include <cstring>

#include "ZandRay/Noise.h"
#include "pictures/PictureCache.h"
#include "pictures/Sampling.h"

namespace ray {
namespace {

// The picture a sampler looks up by the record's name (cached in slot), as
// the first sample would; true when no later sample loads it again: it has
// its pixels, or it failed so that nobody tries again.
bool SettleRecordPicture(Ref<model::Picture>* slot, const char (&name)[model::kPictureNameSize])
{
    if (!*slot) {
        // A name may fill its whole field without a terminator, hence the copy with one more byte.
        char text[model::kPictureNameSize + 1];
        std::memcpy(text, name, sizeof name);
        text[sizeof name] = 0;
        *slot = pictures::GetPicture(text);
    }
    const model::Picture* p = slot->get();
    return p && (p->pixels || p->status < pictures::kFormatPCX1);
}

bool SettleTree(Node* n)
{
    bool settled = true;
    switch (n->kind) {
    case kTexture: {
        auto* m = static_cast<model::TextureMaterial*>(n);
        settled = SettleRecordPicture(&m->picture, m->pictureName);
        break;
    }
    case kTextureWrap: {
        auto* m = static_cast<model::TextureWrapMaterial*>(n);
        settled = SettleRecordPicture(&m->picture, m->pictureName);
        break;
    }
    case kBumpMapping: {
        auto* b = static_cast<model::BumpMapping*>(n);
        settled = SettleRecordPicture(&b->picture, b->pictureName);
        break;
    }
    default:
        // Of the condition nodes only these two low kinds are looked up as masks.
        if (model::KindClass(n->kind) == 0x30000000 && ((n->kind & 0x3fff) == 7 || (n->kind & 0x3fff) == 8)) {
            MaskPicture mask;
            FetchMask(n, &mask);
            // FetchMask's own result is not used: a mask counts as settled once its reference is
            // set, even if the picture has no pixels, because later calls then skip the lookup.
            settled = F<Ref<model::Picture>>(n, 24).get() != nullptr;
        }
        break;
    }
    // The &= does not short-circuit, so the walk goes on after a failure and the remaining
    // pictures are still looked up.
    model::ForEachChildHead(n, [&](ListHead* h) {
        for (Node* c = h->first; c; c = c->next)
            settled &= SettleTree(c);
    });
    return settled;
}

// Adapts CloudSky to the plain float arrays of the library's sky callback; the colour's remaining
// field is dropped.
void Sky(const float direction[3], float rgb[3])
{
    Color c;
    CloudSky(Vec3{direction[0], direction[1], direction[2]}, &c);
    rgb[0] = c.r;
    rgb[1] = c.g;
    rgb[2] = c.b;
}

}  // namespace

// The cast is unchecked: the caller must have tested that the node is of the Texture kind.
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
    // The library takes the direction as a float pointer and the colour as its own record, so the
    // vector's components must stay adjacent and both colour types must keep the same layout.
    pictures::BackgroundAtPixel(x, y, &ray->direction.x, static_cast<model::GlobalNode*>(root),
                                reinterpret_cast<model::ColorRecord*>(colour));
}

void SetBackgroundSettings(const float slopes[3], const float offsets[3])
{
    pictures::BackgroundGradient g;
    // PrepareGlobal derives these per channel from the upper and lower colours: 0.8 and 0.2 give
    // offset 0.5 and slope 0.3.
    for (int i = 0; i < 3; ++i) {
        g.slope[i] = slopes[i];
        g.offset[i] = offsets[i];
    }
    pictures::SetBackgroundGradient(g);
    pictures::SetSkyFunction(Sky);
}

void ReleasePictures() { pictures::FreePictures(); }

bool SettlePictures(Node* root)
{
    bool settled = SettleTree(root);
    auto* world = static_cast<model::GlobalNode*>(root);
    // Only a picture background uses renderWord as its reference. PrepareGlobal zeroes that word,
    // so settling before it would be undone.
    if (world->backgroundKind == 1)
        settled &= SettleRecordPicture(reinterpret_cast<Ref<model::Picture>*>(&world->renderWord),
                                       world->backgroundPicture);
    return settled;
}

bool FetchMask(Node* c, MaskPicture* out)
{
    // The cached reference at 24; the name follows the mask's fields.
    Ref<model::Picture>& cached = F<Ref<model::Picture>>(c, 24);
    if (!cached) {
        // The two mask kinds have fields of different length before the name.
        uint32_t nameOffset = (c->kind & 0x3fff) == 7 ? 56 : 48;
        cached = pictures::GetPicture(model::At<char>(c, nameOffset));
    }
    model::Picture* p = cached.get();
    // *out stays untouched on failure, so callers must check the result first.
    if (!p || !pictures::PictureHasPixels(p))
        return false;
    // On success *out borrows the pixels through a raw pointer; it must not be used after the
    // picture gives them up.
    pictures::StampUse(p);
    *out = MaskPicture{p->pixelKind, p->width, p->height, p->depth, p->pixels.get()};
    return true;
}

}  // namespace ray
