/*
 * Turns positions on surfaces and on the screen into colours or bump values taken from pictures.
 * The lookups get their picture through RecordPicture, map the coordinates to a cell and read it
 * with FetchByKind, which picks the fetch for the pixel layout. Positions outside a texture give
 * kNoTexel, or 0 from BumpLookup, so that the caller can tell them from black. Backgrounds can
 * also come from a gradient or a sky function, both kept as state of this file and set through the
 * two functions at its end.
 */
#include "pictures/Sampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/Services.h"
#include "pictures/PictureCache.h"

namespace pictures {

namespace {

constexpr int32_t kMirrorX = 0x4, kMirrorY = 0x8;

BackgroundGradient gradient{};
SkyFunction skyFunction = nullptr;

// An index past the palette's end, or a missing palette, gives black. Readers may store fewer
// entries than the pixels can index, so the test is needed.
uint32_t PaletteAt(const Picture* picture, uint32_t index)
{
    return picture->palette && index < uint32_t(picture->paletteCount) ? picture->palette[index] & 0xffffff : 0;
}

// Moves each four-bit component to the high half of its byte: 0xabc becomes 0xa0b0c0, and full
// white 0xfff becomes 0xf0f0f0.
uint32_t Expand12(uint32_t v) { return (v >> 8 & 0xf) << 20 | (v >> 4 & 0xf) << 12 | (v & 0xf) << 4; }

// Value of a bit-plane pixel: palette entry, or the value itself with planes
// 0-7 as red (lowest and third byte exchanged). The pixel fetch exchanges
// only from depth 24 on; the row fetch always does.
uint32_t PlanesValue(const Picture* picture, int32_t column, int32_t row, bool exchangeAlways)
{
    size_t rowBytes = size_t(PlaneRowBytes(picture->width));
    int32_t planes = std::min(picture->depth, kMaxPlanes);
    // The planes of one row lie one after another, rowBytes apart, before the next row starts.
    // Column 10 is in byte 1 of each plane under mask 0x20, and the loop steps p from plane to
    // plane, plane 0 giving the lowest bit.
    const uint8_t* p = picture->pixels.get() + size_t(row) * planes * rowBytes + size_t(column >> 3);
    uint8_t mask = uint8_t(0x80 >> (column & 7));
    uint32_t v = 0;
    for (int32_t i = 0; i < planes; ++i, p += rowBytes)
        if (*p & mask)
            v |= uint32_t(1) << i;
    if (picture->palette)
        return PaletteAt(picture, v);
    if (picture->depth < 24 && !exchangeAlways)
        return v & 0xffffff;
    return (v & 0xff) << 16 | (v & 0xff00) | (v >> 16 & 0xff);
}

// Does not check column and row; callers must have brought them inside the picture and made sure
// that it has pixels.
uint32_t FetchByKind(Picture* picture, int32_t column, int32_t row)
{
    switch (picture->pixelKind) {
    case kPixelsRGB32: return FetchRGB32(picture, column, row);
    case kPixelsRGB12: return FetchRGB12(picture, column, row);
    case kPixelsPlanes: return FetchPlanes(picture, column, row);
    case kPixelsIndexed: return FetchIndexed(picture, column, row);
    default: return kNoTexel;
    }
}

// The picture of a record: the cached one, or looked up by name and cached.
// A picture whose pixels were evicted is loaded again; one that failed is
// not tried again for every sample.
Picture* RecordPicture(Ref<Picture>* slot, const char (&recordName)[model::kPictureNameSize])
{
    Picture* picture = slot->get();
    if (!picture) {
        // The record's name may fill its array with no end mark, so it is copied to a buffer one
        // byte longer and closed there.
        char name[model::kPictureNameSize + 1];
        std::memcpy(name, recordName, sizeof recordName);
        name[sizeof recordName] = 0;
        picture = GetPicture(name);
        *slot = picture;
        if (!picture)
            return nullptr;
    }
    // A status from kFormatPCX1 up means the picture was read before, so missing pixels were
    // evicted. The test below decides whether the reload brought them back.
    if (!picture->pixels && picture->status >= kFormatPCX1)
        GetPicture(picture->name.get());
    return picture->pixels && picture->pixelKind != kPixelsNone ? picture : nullptr;
}

// Maps a fraction from 0 to 1 to a cell: for size 100, 0.5 gives 50, and 1.0 gives 100, clamped to
// 99. Size must be at least 1.
int32_t Cell(int32_t size, double fraction) { return std::clamp(int32_t(size * fraction), 0, size - 1); }

} // namespace

uint32_t FetchRGB32(Picture* picture, int32_t column, int32_t row)
{
    StampUse(picture);
    // The top byte is masked off because a reader may have left alpha there, as LoadTGA does for
    // 32-bit files.
    return reinterpret_cast<const uint32_t*>(picture->pixels.get())[size_t(row) * picture->width + column] & 0xffffff;
}

uint32_t FetchRGB12(Picture* picture, int32_t column, int32_t row)
{
    StampUse(picture);
    return Expand12(reinterpret_cast<const uint16_t*>(picture->pixels.get())[size_t(row) * picture->width + column]);
}

uint32_t FetchPlanes(Picture* picture, int32_t column, int32_t row)
{
    StampUse(picture);
    return PlanesValue(picture, column, row, false);
}

uint32_t FetchIndexed(Picture* picture, int32_t column, int32_t row)
{
    StampUse(picture);
    return PaletteAt(picture, picture->pixels.get()[size_t(row) * picture->width + column]);
}

// The checked way to read one pixel: a position outside the picture, missing pixels or an unknown
// pixel kind all give 0.
uint32_t GetPicturePixel(Picture* picture, int32_t column, int32_t row)
{
    if (!picture->pixels || column < 0 || row < 0 || column >= picture->width || row >= picture->height)
        return 0;
    uint32_t v = FetchByKind(picture, column, row);
    return v == kNoTexel ? 0 : v;
}

// Out needs room for width values. It is left untouched when the row is outside the picture, when
// there are no pixels, or when the pixel kind is unknown.
void GetPictureRow(const Picture* picture, uint32_t* out, int32_t row)
{
    if (!picture->pixels || row < 0 || row >= picture->height)
        return;
    size_t w = size_t(picture->width), start = size_t(row) * w;
    const uint8_t* pixels = picture->pixels.get();
    switch (picture->pixelKind) {
    case kPixelsRGB32:
        for (size_t x = 0; x < w; ++x)
            out[x] = reinterpret_cast<const uint32_t*>(pixels)[start + x] & 0xffffff;
        break;
    case kPixelsRGB12:
        for (size_t x = 0; x < w; ++x)
            out[x] = Expand12(reinterpret_cast<const uint16_t*>(pixels)[start + x]);
        break;
    case kPixelsPlanes:
        for (size_t x = 0; x < w; ++x)
            out[x] = PlanesValue(picture, int32_t(x), row, true);
        break;
    case kPixelsIndexed:
        for (size_t x = 0; x < w; ++x)
            out[x] = PaletteAt(picture, pixels[start + x]);
        break;
    default: break;
    }
}

uint32_t TextureLookup(const float uv[2], model::TextureMaterial* node)
{
    Picture* picture = RecordPicture(&node->picture, node->pictureName);
    if (!picture)
        return kNoTexel;
    int32_t flags = node->mirrorFlags;
    // After this, one unit is one repeat of the picture. With start 0 and stretch 0.25, u = 0.625
    // gives 2.5: the third field, half way across.
    float x = (uv[0] - node->xStart) / node->xStretch;
    float y = (uv[1] - node->yStart) / node->yStretch;
    if (flags & kMirrorX)
        x = 1 - x;
    if (flags & kMirrorY)
        y = 1 - y;
    // Written so that NaN fails too.
    if (!(x >= 0 && x < float(node->fieldsX) && y >= 0 && y < float(node->fieldsY)))
        return kNoTexel;
    // The whole part only tells which repeat was hit; the fraction picks the column and row.
    return FetchByKind(picture, Cell(picture->width, x - std::trunc(x)), Cell(picture->height, y - std::trunc(y)));
}

uint32_t WrapTextureLookup(const float uv[2], model::TextureWrapMaterial* node)
{
    Picture* picture = RecordPicture(&node->picture, node->pictureName);
    if (!picture)
        return kNoTexel;
    int32_t flags = node->mirrorFlags;
    float u = uv[0], v = uv[1];
    float xs = node->xStart, xe = node->xEnd, ys = node->yStart, ye = node->yEnd;
    if (!(v >= ys && v <= ye))
        return kNoTexel;
    // If ys equals ye this is 0 / 0, a NaN, which the negated test below turns away.
    float t = (v - ys) / (ye - ys);
    if (flags & kMirrorY)
        t = 1 - t;
    if (!(t >= 0 && t <= 1))
        return kNoTexel;
    float s;
    // Both ends are excluded, so when xs equals xe no u passes and the division by zero is not
    // reached.
    if (xs <= xe) {
        if (!(u > xs && u < xe))
            return kNoTexel;
        s = (u - xs) / (xe - xs);
    } else {
        // The range wraps through u = 0: [xs, 1) and [0, xe].
        if ((u > xe && u < xs) || u < 0)
            return kNoTexel;
        // Moves the part beyond u = 0 up by one turn so the range is continuous. With xs = 0.75
        // and xe = 0.25, u = 0.125 becomes 1.125 and s = 0.375 / 0.5 = 0.75.
        if (u < xs)
            u += 1;
        s = (u - xs) / (1 + xe - xs);
    }
    if (flags & kMirrorX)
        s = 1 - s;
    // s = 1 and t = 1 take the last column and row; beyond is outside.
    if (!(s >= 0 && s <= 1))
        return kNoTexel;
    return FetchByKind(picture, Cell(picture->width, s), Cell(picture->height, t));
}

// Treats blue as a height. Returns 1 with the slopes and the height in out, or 0 with out
// untouched when the point is outside the fields or there is no picture.
int BumpLookup(double u, double v, model::BumpMapping* node, float out[3])
{
    double x = (u - node->xStart) / node->xStretch;
    double y = (v - node->yStart) / node->yStretch;
    if (!(y >= 0 && y < node->fieldsY && x >= 0 && x < node->fieldsX))
        return 0;
    Picture* picture = RecordPicture(&node->picture, node->pictureName);
    if (!picture)
        return 0;
    int32_t w = picture->width, h = picture->height;
    int32_t c = Cell(w, x - std::trunc(x)), r = Cell(h, y - std::trunc(y));
    auto blue = [&](int32_t col, int32_t row) { return int32_t(FetchByKind(picture, col, row) & 0xff); };
    // The neighbours to the right and in the next row wrap round at the picture's edge, so the
    // slopes stay continuous where repeats meet.
    int32_t b0 = blue(c, r), b1 = blue((c + 1) % w, r), b2 = blue(c, (r + 1) % h);
    // The factor is close to 1/255: heights 100 and 151 give a slope of about 0.2.
    out[0] = float((b1 - b0) * 0.003921);
    out[1] = float((b2 - b0) * 0.003921);
    out[2] = float(b0 * 0.003921);
    return 1;
}

// The kind in the root node chooses the source. Result keeps its earlier colour for any other
// kind, for a picture that cannot be had and for a sky function that is not set.
void BackgroundAtPixel(double x, double y, const float direction[3], model::GlobalNode* root,
                       model::ColorRecord* result)
{
    switch (root->backgroundKind) {
    // RecordPicture reads and writes this word as a picture reference, so it must hold nothing
    // else while the kind is 1.
    case 1: {
        // The render word holds the cached background picture.
        auto* slot = reinterpret_cast<Ref<Picture>*>(&root->renderWord);
        Picture* picture = RecordPicture(slot, root->backgroundPicture);
        if (!picture)
            return;
        int32_t w = picture->width, h = picture->height;
        // Rays off the screen's square (secondary rays) take the nearest edge.
        int32_t column = std::clamp(model::FloatToInt((x + 1) * (w - 1) * 0.5), 0, w - 1);
        int32_t row = std::clamp(model::FloatToInt((1 - y) * (h - 1) * 0.5), 0, h - 1);
        uint32_t pixel = FetchByKind(picture, column, row);
        if (pixel == kNoTexel)
            pixel = 0;
        result->red = float((pixel >> 16 & 0xff) * 0.00392157);
        result->green = float((pixel >> 8 & 0xff) * 0.00392157);
        result->blue = float((pixel & 0xff) * 0.00392157);
        return;
    }
    case 2:
        // Linear in y: the offset is the colour at y = 0, and the slope is added at y = 1 and
        // taken away at y = -1. The sum is not clamped here.
        result->red = float(y * gradient.slope[0] + gradient.offset[0]);
        result->green = float(y * gradient.slope[1] + gradient.offset[1]);
        result->blue = float(y * gradient.slope[2] + gradient.offset[2]);
        return;
    case 3:
        if (skyFunction) {
            // The sky function starts from the colour already in result, so a component it leaves
            // alone keeps its value.
            float rgb[3] = {result->red, result->green, result->blue};
            skyFunction(direction, rgb);
            result->red = rgb[0], result->green = rgb[1], result->blue = rgb[2];
        }
        return;
    default: return;
    }
}

// Takes its own copy, so later changes to the caller's gradient have no effect until it is set
// again.
void SetBackgroundGradient(const BackgroundGradient& g) { gradient = g; }
// Passing null turns the sky off, and kind 3 then leaves the result as it is.
void SetSkyFunction(SkyFunction sky) { skyFunction = sky; }

} // namespace pictures
