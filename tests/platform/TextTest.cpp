// Text: extents and drawing in the stock and LOGFONT fonts, and glyph outlines
// in the native record form checked against FreeType's reading of the face.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <set>

#include "LayerFixture.h"
#include "platform/Fonts.h"

using namespace win;
using namespace layertest;

TEST_F(LayerTest, TextExtentsAddUpAndTextStaysInItsBox)
{
    MemorySurface s(200, 40, RGB(255, 255, 255));
    SelectObject(s.dc, GetStockObject(ANSI_VAR_FONT));
    SIZE a{}, b{}, ab{}, none{};
    ASSERT_TRUE(GetTextExtentPoint32A(s.dc, "W", 1, &a));
    GetTextExtentPoint32A(s.dc, "i", 1, &b);
    GetTextExtentPoint32A(s.dc, "Wi", 2, &ab);
    GetTextExtentPoint32A(s.dc, "", 0, &none);
    // The sum holds only if no kerning is applied between the two letters.
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    EXPECT_GT(a.cx, b.cx);  // proportional
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(ab.cy, 13);  // the stock font's cell height
    TEXTMETRICA tm{};
    GetTextMetricsA(s.dc, &tm);
    EXPECT_EQ(tm.tmHeight, ab.cy);

    // Opaque mode fills the whole text cell with the background colour. Each pixel in the box must
    // therefore be blue or red, and a white one there would show a gap in the fill.
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, RGB(0, 0, 255));
    SetTextColor(s.dc, RGB(255, 0, 0));
    TextOutA(s.dc, 10, 5, "Wi", 2);
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            COLORREF c = s.at(x, y);
            bool inside = x >= 10 && x < 10 + ab.cx && y >= 5 && y < 5 + ab.cy;
            if (!inside) {
                EXPECT_EQ(c, RGB(255, 255, 255)) << x << "," << y;
            } else {
                EXPECT_TRUE(c == RGB(0, 0, 255) || c == RGB(255, 0, 0));  // monochrome glyphs, no blending
            }
            ink += c == RGB(255, 0, 0);
        }
    EXPECT_GT(ink, 10);

    LOGFONTA big{};
    // A negative height asks for the character height, not the cell height.
    big.lfHeight = -40;
    std::strcpy(big.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&big);
    HGDIOBJ old = SelectObject(s.dc, font);
    SIZE bigW{};
    GetTextExtentPoint32A(s.dc, "W", 1, &bigW);
    EXPECT_GT(bigW.cx, 2 * a.cx);
    // The font has to leave the device context before it is deleted.
    SelectObject(s.dc, old);
    DeleteObject(font);
}

namespace {

// What WalkOutline found. When sane is false the walk stopped early, and the other fields cover
// only the part before the bad record.
struct Walk {
    int contours = 0;
    std::vector<POINTFX> ends;  // last point of each record
    bool sane = true;
};

// FIXED is 16.16 with a signed whole part and an unsigned fraction, so value -1 with fract 32768
// is -0.5.
double Value(FIXED f) { return f.value + f.fract / 65536.0; }

// Steps through the contours of a GGO_NATIVE buffer. Each contour is a header whose cb counts the
// header and its curve records, and each record is a type, a count and that many points. The start
// point in the header is not added to ends.
Walk WalkOutline(const std::vector<uint8_t>& buf)
{
    Walk w;
    size_t at = 0;
    while (at < buf.size()) {
        TTPOLYGONHEADER h;
        if (buf.size() - at < sizeof h) {
            w.sane = false;
            break;
        }
        std::memcpy(&h, buf.data() + at, sizeof h);
        // A cb of zero would leave the position where it is and loop forever, and one larger than
        // the rest would lead the reads out of the buffer.
        if (h.dwType != TT_POLYGON_TYPE || h.cb < sizeof h || h.cb > buf.size() - at) {
            w.sane = false;
            break;
        }
        ++w.contours;
        size_t p = at + sizeof h;
        while (p < at + h.cb) {
            WORD type, count;
            std::memcpy(&type, buf.data() + p, 2);
            std::memcpy(&count, buf.data() + p + 2, 2);
            // A count of zero would make the index of the last point negative. A spline needs at
            // least a control point and an end point. With 8-byte points, a count of 3 makes a
            // record of 4 + 24 = 28 bytes.
            if ((type != TT_PRIM_LINE && type != TT_PRIM_QSPLINE) || count == 0 ||
                (type == TT_PRIM_QSPLINE && count < 2) || p + 4 + count * sizeof(POINTFX) > at + h.cb) {
                w.sane = false;
                return w;
            }
            POINTFX last;
            std::memcpy(&last, buf.data() + p + 4 + (count - 1) * sizeof(POINTFX), sizeof last);
            w.ends.push_back(last);
            p += 4 + count * sizeof(POINTFX);
        }
        at += h.cb;
    }
    return w;
}

} // namespace

TEST_F(LayerTest, GlyphOutlinesMatchFreeTypeContoursAndEndOnCurvePoints)
{
    MemorySurface s(4, 4, 0);
    LOGFONTA lf{};
    lf.lfHeight = 100;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    SelectObject(s.dc, font);
    // In FIXED the fraction comes before the whole part, so {0, 1} is 1.0.
    MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    std::string file = platform::FontFileFor("Arial", false, false);
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0);
    // The positive lfHeight of 100 is a cell height, so FreeType gets the pixel size the layer
    // derived from it. A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, platform::FaceFor(lf)->pixelSize);

    for (char ch : std::string("OB8aix&")) {
        SCOPED_TRACE(ch);
        GLYPHMETRICS gm{};
        // With no buffer the call returns the size needed. The next call must fill exactly that
        // many bytes, and one byte less must be refused.
        DWORD size = GetGlyphOutlineA(s.dc, static_cast<unsigned char>(ch), GGO_NATIVE, &gm, 0, nullptr, &identity);
        ASSERT_NE(size, GDI_ERROR);
        ASSERT_GT(size, 0u);
        std::vector<uint8_t> buf(size);
        ASSERT_EQ(GetGlyphOutlineA(s.dc, static_cast<unsigned char>(ch), GGO_NATIVE, &gm, size, buf.data(), &identity), size);
        EXPECT_EQ(GetGlyphOutlineA(s.dc, static_cast<unsigned char>(ch), GGO_NATIVE, &gm, size - 1, buf.data(), &identity), GDI_ERROR);
        Walk w = WalkOutline(buf);
        ASSERT_TRUE(w.sane);
        // Hinting would shift the points, so the unhinted outline is loaded for comparison.
        ASSERT_EQ(FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING), 0);
        const FT_Outline& o = face->glyph->outline;
        EXPECT_EQ(w.contours, o.n_contours);
        // Every record ends on a point FreeType marks as on the curve.
        std::set<std::pair<long, long>> onCurve;
        for (int i = 0; i < o.n_points; ++i)
            if (FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON)
                onCurve.insert({o.points[i].x, o.points[i].y});
        for (const POINTFX& p : w.ends) {
            // FreeType keeps coordinates in 1/64 pixel, so 12.5 becomes 800. Rounding gives whole
            // numbers that can be looked up in the set.
            long x = std::lround(Value(p.x) * 64), y = std::lround(Value(p.y) * 64);
            EXPECT_TRUE(onCurve.count({x, y})) << x << "," << y;
        }
        EXPECT_GT(gm.gmBlackBoxY, 30u);
    }
    GLYPHMETRICS gm{};
    // A space has no contours, so a size of 0 is success here and distinct from GDI_ERROR, and the
    // character still advances.
    EXPECT_EQ(GetGlyphOutlineA(s.dc, ' ', GGO_NATIVE, &gm, 0, nullptr, &identity), 0u);
    EXPECT_GT(gm.gmCellIncX, 0);
    // The face belongs to the library and is released before it.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}
