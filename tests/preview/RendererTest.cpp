// The renderer core: binding, the camera's projection, per-vertex lighting,
// the facing rule and the guards for degenerate input.
#include <chrono>
#include <cmath>

#include "PreviewFixture.h"
#include "preview/Rasterise.h"
#include "preview/RenderMath.h"
#include "preview/Renderer.h"

using namespace preview;

namespace {

class Renderer : public previewtest::PreviewTest {
protected:
    // A 101 x 101 display looking along +y from (0, -100, 0): world x and z
    // from -50 to 50 at y = 0 span the display.
    diag::DisplayInfo* Scene(int32_t w = 101, int32_t h = 101)
    {
        diag::DisplayInfo* d = Bind(w, h);
        const float eye[3] = {0, -100, 0}, view[3] = {0, 0, 0}, right[3] = {50, 0, 0}, up[3] = {0, 0, 50};
        RndCamera(d, eye, view, right, up);
        return d;
    }
    // The square x, z in -20..20 at the given y as two triangles whose normals
    // point away from the eye, so both are drawn.
    void Square(float y)
    {
        const float corners[4][3] = {{-20, y, -20}, {-20, y, 20}, {20, y, -20}, {20, y, 20}};
        for (int i = 0; i < 4; ++i) {
            vertices[i] = RenderVertex{};
            vertices[i].x = corners[i][0], vertices[i].y = corners[i][1], vertices[i].z = corners[i][2];
        }
        triangles[0] = RenderTriangle{{0, 1, 2}, 0};
        triangles[1] = RenderTriangle{{2, 1, 3}, 0};
    }
    void Draw(diag::DisplayInfo* d) { RndMesh(d, vertices, triangles, 4, 2); }

    RenderVertex vertices[4];
    RenderTriangle triangles[2];
};

const ColorRecord kBlack{1, 0, 0, 0};

} // namespace

TEST_F(Renderer, BindsOnlyColourDisplays)
{
    diag::DisplayInfo* plain = diag::NDisplay(10, 10, "plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(RndInit(plain), 0);
    EXPECT_EQ(Rnd().display, nullptr);
    diag::CloseNDisplay(plain);
    diag::DisplayInfo* d = Open(6, 4);
    ASSERT_EQ(RndInit(d), 1);
    EXPECT_EQ(Rnd().width, 6);
    EXPECT_EQ(Rnd().height, 4);
    EXPECT_EQ(Rnd().zBuffer[23], kFarDepth);
    EXPECT_EQ(Rnd().rows[3], Rnd().zBuffer + 18);
    EXPECT_EQ(RndBuffers(d), 0);  // already bound: the buffers stay
    EXPECT_EQ(RndInit(nullptr), 1);
    EXPECT_EQ(Rnd().display, nullptr);
    EXPECT_EQ(Rnd().zBuffer, nullptr);
    EXPECT_EQ(Rnd().width, 0);
}

TEST_F(Renderer, ASecondInitKeepsAWorkingBinding)
{
    diag::DisplayInfo* d = Scene();
    Square(0);
    RndClear(d);
    Draw(d);
    const size_t drawn = WithColour(d, At(d, 50, 50)).size();
    ASSERT_GT(drawn, 1000u);
    // The same display again without freeing: still bound with its size, and
    // the next frame is drawn whole (a fresh z-buffer, not the last frame's).
    EXPECT_EQ(RndInit(d), 1);
    EXPECT_EQ(Rnd().display, d);
    EXPECT_EQ(Rnd().width, 101);
    RndClear(d);
    ASSERT_EQ(Lit(d).size(), 101u * 101u);  // the background
    const uint32_t background = At(d, 0, 0);
    Draw(d);
    EXPECT_EQ(101u * 101u - WithColour(d, background).size(), drawn);
    // Another display takes the binding, with buffers of its own size.
    diag::DisplayInfo* other = Open(31, 21);
    EXPECT_EQ(RndInit(other), 1);
    EXPECT_EQ(Rnd().display, other);
    EXPECT_EQ(Rnd().width, 31);
    EXPECT_EQ(Rnd().height, 21);
    RndClear(other);
    EXPECT_EQ(WithColour(other, 0x4c00cc).size(), 31u * 21u);  // the default background (0.3, 0, 0.8)
}

TEST_F(Renderer, TheRightVectorSpansTheDisplay)
{
    Scene();
    const float left[3] = {-50, 0, 0}, centre[3] = {0, 0, 0}, rightEnd[3] = {50, 0, 50};
    const float* points[3] = {left, centre, rightEnd};
    float p[3][2], depth[3];
    ASSERT_EQ(RndProject3(points, p, depth), 1);
    EXPECT_NEAR(p[0][0], 0, 1e-4);
    EXPECT_NEAR(p[1][0], 50, 1e-4);
    EXPECT_NEAR(p[1][1], 50, 1e-4);
    EXPECT_NEAR(p[2][0], 100, 1e-4);
    EXPECT_NEAR(p[2][1], 100, 1e-4);  // y grows upwards, same scale (aspect 1)
    EXPECT_NEAR(depth[1], 1, 1e-6);   // the view point's distance is the unit
    const float behind[3] = {0, -150, 0};
    const float* withBehind[3] = {left, behind, centre};
    EXPECT_EQ(RndProject3(withBehind, p, depth), 0);
}

TEST_F(Renderer, LightingOfTheVertices)
{
    diag::DisplayInfo* d = Scene();
    Square(0);
    // Facing away from the light: ambient 0.2 times the light's 0.5.
    RndClear(d);
    const float behindSquare[3] = {0, 1000, 0};
    const ColorRecord white{1, 1, 1, 1};
    RndLight(d, behindSquare, &white);
    Draw(d);
    EXPECT_EQ(At(d, 50, 50), 0x191919u);
    // Light on the viewer's side, head on: diffuse 1.3 is drawn as 1.0.
    ResetRenderer();
    d = Scene();
    RndClear(d);
    const float front[3] = {0, -1000, 0};
    RndLight(d, front, &white);
    const ColorRecord diffuse{1, 1.3f, 0.5f, 0};
    RndMaterial(d, &kBlack, &diffuse, &kBlack, nullptr, 10);
    Draw(d);
    EXPECT_EQ(At(d, 50, 50) >> 16, 0xffu);
    EXPECT_NEAR(double((At(d, 50, 50) >> 8) & 0xff), 127, 1);
    // RndShade: the same rule for one point, specular |k|^power.
    const ColorRecord specular{1, 0, 0, 0.5f};
    RndMaterial(d, &kBlack, &kBlack, &specular, nullptr, 2);
    const float point[3] = {0, 0, 0}, normal[3] = {0, 1, 0};
    float colour[3];
    RndShade(point, normal, colour);
    EXPECT_NEAR(colour[2], 0.5, 1e-6);
    const float away[3] = {0, -1, 0};
    RndShade(point, away, colour);
    EXPECT_EQ(colour[2], 0.0f);
}

TEST_F(Renderer, SkipsVerticesBehindTheEyeAndAtTheLight)
{
    diag::DisplayInfo* d = Scene();
    RndClear(d);
    const uint32_t background = At(d, 0, 0);
    Square(-150);  // behind the eye
    Draw(d);
    EXPECT_EQ(WithColour(d, background).size(), 101u * 101u);
    EXPECT_EQ(vertices[0].useCount, -1);
    // The light exactly on corner 0: triangle 0 is skipped, triangle 1 drawn.
    Square(0);
    const float atCorner[3] = {-20, 0, -20};
    const ColorRecord white{1, 1, 1, 1};
    RndLight(d, atCorner, &white);
    Draw(d);
    EXPECT_EQ(vertices[0].useCount, -1);
    EXPECT_EQ(At(d, 35, 35), background);  // inside triangle 0 only
    EXPECT_NE(At(d, 65, 65), background);  // inside triangle 1 only
}

TEST_F(Renderer, DrawsOnlyTheSideFacingAwayFromItsNormal)
{
    diag::DisplayInfo* d = Scene();
    RndClear(d);
    const uint32_t background = At(d, 0, 0);
    Square(0);
    std::swap(triangles[0].index[1], triangles[0].index[2]);
    std::swap(triangles[1].index[1], triangles[1].index[2]);
    Draw(d);
    EXPECT_EQ(triangles[0].facing, 0);
    EXPECT_EQ(WithColour(d, background).size(), 101u * 101u);
}

TEST_F(Renderer, ModesDrawLinesFlatAndSmooth)
{
    diag::DisplayInfo* d = Scene();
    Square(0);
    RndClear(d);
    EXPECT_EQ(RndSetMode(d, kModeWire), kModeSmooth);
    Draw(d);
    const size_t wire = 101u * 101u - WithColour(d, At(d, 0, 0)).size();
    EXPECT_GT(wire, 100u);
    EXPECT_LT(wire, 300u);
    EXPECT_EQ(At(d, 35, 35), At(d, 0, 0));  // the inside stays empty
    EXPECT_EQ(RndSetMode(d, kModeFlat), kModeWire);
    Draw(d);
    EXPECT_NE(At(d, 35, 35), At(d, 0, 0));
}

TEST_F(Renderer, FlatTriangleFacesTheOtherWay)
{
    diag::DisplayInfo* d = Scene();
    RndClear(d);
    const uint32_t background = At(d, 0, 0);
    const float a[3] = {-20, 0, -20}, b[3] = {-20, 0, 20}, c[3] = {20, 0, -20};
    RndFlatTriangle(d, a, b, c);  // normal away from the eye: not drawn here
    EXPECT_EQ(At(d, 35, 35), background);
    RndFlatTriangle(d, a, c, b);
    EXPECT_NE(At(d, 35, 35), background);
}

TEST_F(Renderer, MatrixHelpers)
{
    const float m[16] = {2, 0, 0, 1, 0, 4, 0, 2, 0, 0, 8, 3, 0, 0, 0, 1};
    float inv[16], product[16];
    ASSERT_EQ(rmath::RndMatInvert(m, inv), 1);
    rmath::MatMul(m, inv, product);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], i % 5 == 0 ? 1 : 0, 1e-6) << i;
    const float singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    float untouched[16] = {7};
    EXPECT_EQ(rmath::RndMatInvert(singular, untouched), 0);
    EXPECT_EQ(untouched[0], 7);
    // MatMul is the plain product: a translation after a scale.
    const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    const float move[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    rmath::MatMul(move, scale, product);
    const float p[4] = {1, 0, 0, 1};
    float q[4];
    rmath::RndMatApply(product, p, q);
    EXPECT_EQ(q[0], 7);
    float v[3] = {0, 0, 0};
    EXPECT_EQ(rmath::VecNorm(v), 0);
}

TEST_F(Renderer, DegenerateCamerasKeepTheViewMatrix)
{
    Scene();
    float before[16];
    std::copy(Rnd().view, Rnd().view + 16, before);
    const float eye[3] = {1, 2, 3}, zero[3] = {0, 0, 0}, right[3] = {1, 0, 0};
    RndCamera(Rnd().display, eye, eye, right, zero);  // eye on the view point
    EXPECT_TRUE(std::equal(before, before + 16, Rnd().view));
    RndCamera(Rnd().display, eye, zero, zero, zero);  // no right vector
    EXPECT_TRUE(std::equal(before, before + 16, Rnd().view));
}

TEST_F(Renderer, OnePixelHighOrWideDisplays)
{
    // The only row (column) has no distance to the centre: every point
    // projects onto it, so triangles are flat there and draw nothing, but
    // nothing divides by zero and the other axis keeps its scale.
    for (auto [w, h] : {std::pair{9, 1}, std::pair{1, 9}}) {
        ResetRenderer();
        diag::DisplayInfo* d = Scene(w, h);
        for (float e : Rnd().view)
            EXPECT_TRUE(std::isfinite(e));
        const float a[3] = {-50, 0, -50}, b[3] = {0, 0, 0}, c[3] = {50, 0, 50};
        const float* points[3] = {a, b, c};
        float p[3][2], depth[3];
        ASSERT_EQ(RndProject3(points, p, depth), 1);
        EXPECT_NEAR(p[2][0], w - 1, 1e-4);  // 0 on the one column
        EXPECT_TRUE(std::isfinite(p[2][1]));
        if (h == 1) {
            EXPECT_EQ(p[2][1], 0);
        }
        Square(0);
        RndClear(d);
        Draw(d);
        EXPECT_EQ(WithColour(d, 0x4c00cc).size(), size_t(w * h));
    }
}

TEST_F(Renderer, VertexJustInFrontOfTheEye)
{
    diag::DisplayInfo* d = Scene(64, 48);
    RndClear(d);
    Square(0);
    vertices[0].y = -99.99999f;  // w just above 0: the projection leaves the int range
    vertices[0].x = 1e5f;
    const auto start = std::chrono::steady_clock::now();
    Draw(d);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
    EXPECT_GT(vertices[0].useCount, 0);
    EXPECT_GT(vertices[0].depth, 0);
    EXPECT_EQ(vertices[0].screenX, INT32_MAX);
}

TEST_F(Renderer, TextureScalesAndPicturesStayFinite)
{
    diag::DisplayInfo* d = Scene(16, 16);
    RndTexTransform(d, 0.5, std::nan(""), 0, std::nan(""));
    EXPECT_EQ(Rnd().offsetU, 0.5);
    EXPECT_EQ(Rnd().offsetV, 0);
    EXPECT_EQ(Rnd().scaleU, 0);  // a zero extent maps the axis onto one texel
    EXPECT_EQ(Rnd().scaleV, 0);
    RndTexTransform(d, 0, 0, 4, -0.5);
    EXPECT_EQ(Rnd().scaleU, 0.25);
    EXPECT_EQ(Rnd().scaleV, -2);
    // A picture that did not load (0 x 0): sampled as 1 x 1, its record unchanged.
    model::Picture* failed = MakePicture(1, 1, [](int32_t, int32_t) { return 0u; });
    failed->width = failed->height = 0;
    failed->pixels = nullptr;
    failed->status = pictures::kStatusNotFound;
    RndMaterial(d, &kBlack, &kBlack, &kBlack, failed, 1);
    EXPECT_EQ(Rnd().textureWidth, 1);
    EXPECT_EQ(failed->width, 0);
    EXPECT_EQ(failed->height, 0);
    RndClear(d);
    Square(0);
    Draw(d);  // draws black texels, without dividing by the zero size
    EXPECT_EQ(At(d, 8, 8), 0u);
}
