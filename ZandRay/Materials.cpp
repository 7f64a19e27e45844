/*
 * Finds the colours and optical coefficients of a hit from the shape's material list. Walk asks
 * the records in list order until one yields and returns it; the coefficient functions then read
 * their values from that record, or give fallbacks for null. Most colour functions read the hit
 * stored in the shape, so it must be set before the walk and stay unchanged until the coefficients
 * are read.
 */
#include "ZandRay/Materials.h"

#include <initializer_list>

#include "ZandRay/Noise.h"
#include "ZandRay/PictureBinding.h"
#include "model/Services.h"

namespace ray {
namespace {

constexpr Color kDefault{0, 0.25f, 0.47f, 0.47f};

Vec3 Params(Node* shape) { return HitOf(shape).params; }

// Leaves the colour's remaining member as it was, where Scaled sets it to 0.
void SetRGB(Color* c, float r, float g, float b)
{
    c->r = r;
    c->g = g;
    c->b = b;
}

// Copies a set of three colours at offset off (diffuse, ambient, specular).
void CopySet(Node* m, uint32_t off, Color* first, Color* second, Color* third)
{
    *first = F<Color>(m, off);
    // The third pointer stands for both: second must be valid whenever third is.
    if (third) {
        *second = F<Color>(m, off + 16);
        *third = F<Color>(m, off + 32);
    }
}

void Scaled(const Color& c, float f, Color* out)
{
    *out = Color{0, c.r * f, c.g * f, c.b * f};
}

int Procedural(Node* m, Node* shape, Color* first, Color* second, Color* third, bool wood)
{
    Vec3 p = HitOf(shape).solid;
    const float* sc = model::At<float>(m, 72);
    float off = wood ? 0.5f : 0;
    const float pi = 3.14159265358979f;
    // A wood coordinate of 0.75 with scale 2 becomes 0.25 x 2 x pi, about 1.57.
    Vec3 q{(p.x - off) * sc[0] * pi, (p.y - off) * sc[1] * pi, (p.z - off) * sc[2] * pi};
    Color g;
    if (wood)
        WoodColor(q, &g);
    else
        MarmorColor(q, &g);
    Scaled(F<Color>(m, 24), g.r, first);
    if (third) {
        Scaled(F<Color>(m, 40), g.r, second);
        Scaled(F<Color>(m, 56), g.r, third);
    }
    return 1;
}

bool Texel(Node* m, Node* shape, Color* first, Color* second, Color* third)
{
    Vec3 uv = Params(shape);
    uint32_t t = m->kind == kTexture ? TextureTexel(m, uv.x, uv.y) : WrapTextureTexel(m, uv.x, uv.y);
    // Without a texel the walk goes on, so the next material shows through here.
    if (t == kNoTexel)
        return false;
    const float k = 0.003921569f;
    float r = ((t >> 16) & 0xff) * k, g = ((t >> 8) & 0xff) * k, b = (t & 0xff) * k;
    SetRGB(first, r, g, b);
    if (third) {
        SetRGB(second, r * 0.3f, g * 0.3f, b * 0.3f);
        SetRGB(third, 0.7f, 0.7f, 0.7f);
    }
    return true;
}

Node* Walk(Node* shape, Color* first, Color* second, Color* third)
{
    for (Node* m = HeadAt(shape, shape::kMaterials)->first; m; m = m->next) {
        bool yields;
        switch (m->kind) {
        case kMaterial: yields = PlainMaterial(m, shape, first, second, third); break;
        case kTexture:
        case kTextureWrap: yields = Texel(m, shape, first, second, third); break;
        case kChess: yields = ChessMaterial(m, shape, first, second, third); break;
        case kMarmor: yields = MarmorMaterial(m, shape, first, second, third); break;
        case kWood: yields = WoodMaterial(m, shape, first, second, third); break;
        case kSlide: yields = SlideMaterial(m, shape, first, second, third); break;
        default: yields = false; break;
        }
        if (yields)
            return m;
    }
    for (Color* c : {first, second, third})
        if (c)
            SetRGB(c, kDefault.r, kDefault.g, kDefault.b);
    return nullptr;
}

// Offset of a coefficient (0 reflection .. 3 exponent) in a material record,
// or 0 for kinds without coefficients.
uint32_t CoefficientOffset(Node* shape, Node* m, int which)
{
    switch (m->kind) {
    case kMaterial: return 72 + 4 * which;
    case kTexture:
    case kTextureWrap: return 24 + 4 * which;
    // Chess interleaves the coefficients of its two sets: the exponent of the even set is at 120 +
    // 24 + 4 = 148.
    case kChess: return 120 + 8 * which + (ChessSetA(m, shape) ? 0 : 4);
    case kMarmor:
    case kWood: return 84 + 4 * which;
    case kSlide: return 128 + 4 * which;
    default: return 0;
    }
}

double Coefficient(Node* shape, Node* m, int which, double fallback)
{
    if (!m)
        return fallback;
    uint32_t off = CoefficientOffset(shape, m, which);
    return off ? F<float>(m, off) : fallback;
}

}  // namespace

bool ChessSetA(Node* m, Node* shape)
{
    Vec3 uv = Params(shape);
    // Adding 1 moves parameters from -1..1 to 0..2. With both counts 4, (0.25, -0.5) gives 5 + 2 =
    // 7, odd, so set A. The sum is 64 bits wide so that it cannot overflow, and comparing with 0
    // also catches a negative odd sum, whose remainder is -1.
    int64_t p = int64_t{model::FloatToInt(F<int32_t>(m, 156) * (double(uv.x) + 1))} +
                model::FloatToInt(F<int32_t>(m, 160) * (double(uv.y) + 1));
    return p % 2 != 0;
}

int PlainMaterial(Node* m, Node*, Color* first, Color* second, Color* third)
{
    CopySet(m, 24, first, second, third);
    return 1;
}

int ChessMaterial(Node* m, Node* shape, Color* first, Color* second, Color* third)
{
    CopySet(m, ChessSetA(m, shape) ? 24 : 72, first, second, third);
    return 1;
}

int MarmorMaterial(Node* m, Node* shape, Color* first, Color* second, Color* third)
{
    return Procedural(m, shape, first, second, third, false);
}

int WoodMaterial(Node* m, Node* shape, Color* first, Color* second, Color* third)
{
    return Procedural(m, shape, first, second, third, true);
}

int SlideMaterial(Node* m, Node* shape, Color* first, Color* second, Color* third)
{
    int32_t mode = F<int32_t>(m, 144);
    Vec3 uv = Params(shape);
    double value = (mode == 1 || mode == 3) ? uv.y : uv.x;
    double start = F<float>(m, 120), end = F<float>(m, 124);
    // From 0.2 to 0.6, a value of 0.3 gives t = 0.25; a start above the end runs the blend
    // backwards.
    double t = (value - start) / (end - start);
    if (mode == 2 || mode == 3) {
        // Outside the range these modes leave the hit to the next material; the negated test turns
        // NaN away too.
        if (!(t >= 0 && t <= 1))
            return 0;
    } else {
        // A range of zero width gives NaN: taken as the start.
        t = t > 1 ? 1 : (t >= 0 ? t : 0);
    }
    auto mix = [&](uint32_t startOff, Color* out) {
        const Color& a = F<Color>(m, startOff);
        // The end colours follow the three start colours, 48 bytes on.
        const Color& b = F<Color>(m, startOff + 48);
        SetRGB(out, float(a.r + (b.r - a.r) * t), float(a.g + (b.g - a.g) * t), float(a.b + (b.b - a.b) * t));
    };
    mix(24, first);
    if (third) {
        mix(40, second);
        mix(56, third);
    }
    return 1;
}

// Takes the second colour before the first, unlike Walk and the per-kind functions; mixing them up
// still compiles.
Node* MaterialColors(Node* shape, Color* second, Color* first, Color* third)
{
    return Walk(shape, first, second, third);
}

Node* MaterialColor(Node* shape, Color* first) { return Walk(shape, first, nullptr, nullptr); }

double MaterialReflection(Node* shape, Node* m) { return Coefficient(shape, m, 0, 0); }
double MaterialTransparency(Node* shape, Node* m) { return Coefficient(shape, m, 1, 0); }
double MaterialRefraction(Node* shape, Node* m) { return Coefficient(shape, m, 2, 1.0); }
// From an exponent of 100000 on, VShade adds no highlight.
double MaterialExponent(Node* shape, Node* m) { return Coefficient(shape, m, 3, 100000); }

}  // namespace ray
