#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "Scene.h"
#include "ZandRay/Hierarchy.h"
#include "ZandRay/Lights.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/Tracer.h"
#include "model/Log.h"
#include "model/Spline.h"

using namespace raytest;

namespace {

struct Lit : ::testing::Test {
    Scene scene;
    Node* root = nullptr;
    Node* plane = nullptr;
    Node* material = nullptr;
    void SetUp() override
    {
        ResetTrace();
        model::SetLogPath(::testing::TempDir() + "/tracer-" + std::to_string(getpid()) + ".log");  // one log a test process
    }
    void Build(int32_t kind, float ambient)
    {
        root = scene.Global(kind);
        F<float>(root, global::kAmbient) = ambient;
        Node* obj = scene.Object(root, {-1000, -1000, -10}, {2000, 2000, 20});
        plane = scene.Flat(obj, kArea, {0, 0, 0}, {1000, 0, 0}, {0, 1000, 0});
        material = scene.Material(plane, Color{1, 0.5f, 0.5f, 0.5f});
        F<Color>(material, 40) = Color{1, 0.1f, 0.2f, 0.3f};  // ambient colour
    }
    Color Trace(Vec3 o, Vec3 d)
    {
        PrepareScene(root, &scene.pool);
        Ray r{o, d, Color{}};
        int hit = root->kind == 0x7ff02002 ? PTraceRay(&r, root, 0, 1, 1.0) : VTraceRay(&r, root, 0, 1, 1.0);
        result = hit;
        return r.color;
    }
    int result = 0;
};

}  // namespace

TEST(ReflectRefractTable, SnellAndTotalReflection)
{
    const float s = std::sqrt(0.5f);
    Vec3 refr, refl, n{0, 0, 1};
    // Normal incidence: the ray goes straight through.
    EXPECT_EQ(ReflectRefract({0, 0, -1}, &refr, &refl, &n, 1, 1 / 1.5), 1);
    EXPECT_NEAR(refr.z, -1, 1e-6);
    EXPECT_NEAR(refl.z, 1, 1e-6);
    // 45 degrees entering glass: sin t = sin 45 / 1.5.
    n = {0, 0, 1};
    EXPECT_EQ(ReflectRefract({s, 0, -s}, &refr, &refl, &n, 1, 1 / 1.5), 1);
    EXPECT_NEAR(refr.x, s / 1.5, 1e-6);
    EXPECT_NEAR(Length(refr), 1, 1e-6);
    EXPECT_NEAR(refl.x, s, 1e-6);
    EXPECT_NEAR(refl.z, s, 1e-6);
    // Leaving at 45 degrees with ratio 1.5: total reflection; the normal turns to face the ray.
    n = {0, 0, 1};
    EXPECT_EQ(ReflectRefract({s, 0, s}, &refr, &refl, &n, 1, 1.5), 0);
    EXPECT_FLOAT_EQ(n.z, -1);
    // Leaving at 30 degrees: sin t = 1.5 x 0.5.
    n = {0, 0, 1};
    EXPECT_EQ(ReflectRefract({0.5f, 0, std::sqrt(0.75f)}, &refr, &refl, &n, 1, 1.5), 1);
    EXPECT_NEAR(refr.x, 0.75, 1e-6);
    // Opaque: no refracted direction.
    n = {0, 0, 1};
    EXPECT_EQ(ReflectRefract({s, 0, -s}, &refr, &refl, &n, 0, 1 / 1.5), 0);
}

TEST_F(Lit, AmbientOnlyScenes)
{
    Build(0x7ff02002, 0.3f);
    Color c = Trace({0, 0, 50}, {0, 0, -1});
    EXPECT_EQ(result, 1);
    // No lights: the Phong model shows the ambient colour.
    EXPECT_FLOAT_EQ(c.r, 0.1f);
    EXPECT_FLOAT_EQ(c.b, 0.3f);
    root->kind = 0x7ff01002;
    c = Trace({0, 0, 50}, {0, 0, -1});
    EXPECT_FLOAT_EQ(c.r, 0);  // the Varnik model's ambient comes with each light
    EXPECT_EQ(Trace({0, 0, 50}, {0, 0, 1}).r, 0);
    EXPECT_EQ(result, 0);  // a miss: the caller takes the background
}

TEST_F(Lit, OnePointLightOnAPlaneInBothModels)
{
    Build(0x7ff02002, 0.2f);
    scene.Light(root, kPointLight, {0, 0, 100}, 50);
    for (float x : {0.0f, 30.0f, 100.0f}) {
        const double D = std::sqrt(x * x + 100.0 * 100.0), d = 100 / D;
        // Phong: ambient colour + diffuse x (N.L) x light colour, unscaled by intensity.
        Color p = Trace({x, 0, 50}, {0, 0, -1});
        EXPECT_NEAR(p.r, 0.1 + 0.5 * d, 1e-5) << x;
        root->kind = 0x7ff01001;
        // Varnik: 0.5 (diffuse x ambient + diffuse x (I d - ambient)) with I = 50 / D.
        Color v = Trace({x, 0, 50}, {0, 0, -1});
        double a = 50 / D * d - 0.2;
        EXPECT_NEAR(v.r, 0.5 * (0.5 * 0.2 + (a > 0 ? 0.5 * a : 0)), 1e-5) << x;
        root->kind = 0x7ff02002;
    }
    // 0x7ff02001 is traced with the Varnik model.
    root->kind = 0x7ff02001;
    F<float>(root, global::kHAngle) = 0.5f;
    F<float>(root, global::kVAngle) = 0.5f;
    EXPECT_NEAR(Trace({0, 0, 50}, {0, 0, -1}).r, 0.5 * (0.1 + 0.5 * 0.3), 1e-5);
}

TEST_F(Lit, FogAtItsDistanceWeighsOneHalf)
{
    Build(0x7ff02002, 0.3f);
    Node* fog = scene.Record(kNebular, 44);
    F<Color>(fog, 24) = Color{0, 1, 1, 1};
    F<float>(fog, 40) = 50;
    model::ListAddTail(HeadAt(root, global::kSpecials), fog);
    Node* second = scene.Record(kNebular, 44);
    F<Color>(second, 24) = Color{0, 0, 0, 1};
    F<float>(second, 40) = 5;
    model::ListAddTail(HeadAt(root, global::kSpecials), second);
    Color c = Trace({0, 0, 50}, {0, 0, -1});
    EXPECT_EQ(gRender.fogNode, fog);  // the first Nebular wins
    EXPECT_NEAR(c.r, 0.1 * 0.5 + 0.5, 1e-5);
    EXPECT_NEAR(c.b, 0.3 * 0.5 + 0.5, 1e-5);
    Ray miss{{0, 0, 50}, {0, 0, 1}, {}};
    EXPECT_EQ(PTraceRay(&miss, root, 0, 1, 1.0), 1);
    EXPECT_FLOAT_EQ(miss.color.r, 1);
    EXPECT_EQ(VTraceRay(&miss, root, 0, 1, 1.0), 1);
    EXPECT_FLOAT_EQ(miss.color.g, 1);
}

TEST_F(Lit, FogDistanceZeroCoversHitsAndMisses)
{
    for (int32_t kind : {0x7ff02002, 0x7ff01002}) {
        Build(kind, 0.3f);
        scene.Light(root, kPointLight, {0, 0, 100}, 50);
        Node* fog = scene.Record(kNebular, 44);
        F<Color>(fog, 24) = Color{0, 0.25f, 0.5f, 0.75f};
        model::ListAddTail(HeadAt(root, global::kSpecials), fog);  // fog distance 0
        for (Vec3 d : {Vec3{0, 0, -1}, Vec3{0.3f, 0.2f, -1}, Vec3{0, 0, 1}}) {
            F<float>(fog, 40) = 0;  // the preparation replaced it by the density
            Color c = Trace({0, 0, 50}, d);
            EXPECT_EQ(result, 1);
            EXPECT_FLOAT_EQ(c.r, 0.25f) << std::hex << kind << " " << d.x;
            EXPECT_FLOAT_EQ(c.g, 0.5f);
            EXPECT_FLOAT_EQ(c.b, 0.75f);
        }
        EXPECT_TRUE(std::isfinite(F<float>(fog, 40)));
    }
}

TEST_F(Lit, MirrorMissesShowTheBackgroundAtHalfWeightInPhong)
{
    Build(0x7ff02002, 0);
    F<float>(material, 72) = 0.5f;  // reflection
    F<Color>(material, 40) = Color{0, 0, 0, 0};
    F<Color>(root, global::kUpperBg) = Color{0, 1, 1, 1};
    F<Color>(root, global::kLowerBg) = Color{0, 1, 1, 1};
    F<Vec3>(root, global::kUp) = {0, 0, 1};  // the mirrored ray looks straight up: y = 1
    F<Vec3>(root, global::kRight) = {1, 0, 0};
    Color p = Trace({0, 0, 50}, {0, 0, -1});
    // colour x (1 - r') + background x r', with r' = 0.5 / 2 after the miss.
    EXPECT_NEAR(p.r, 0.25, 1e-5);
    root->kind = 0x7ff01002;
    Color v = Trace({0, 0, 50}, {0, 0, -1});
    EXPECT_NEAR(v.r, 0.5, 1e-5);  // Varnik: the background at full reflection weight
}

TEST_F(Lit, DepthLimitAndMinimumWeight)
{
    Build(0x7ff02002, 0);
    Node* obj = HeadAt(root, global::kObjects)->first;
    Node* top = scene.Flat(obj, kArea, {0, 0, 8}, {0, 1000, 0}, {1000, 0, 0});  // facing down
    scene.Material(top, Color{0, 0, 0, 0}, 1.0f);
    F<float>(material, 72) = 1.0f;
    F<int32_t>(root, global::kTraceDepth) = 4;
    // Two mirrors facing each other: Phong traces depths 1 .. 4 and gives the
    // refused depth-5 ray the background; Varnik spawns nothing from depth 4.
    F<Color>(root, global::kUpperBg) = Color{0, 1, 1, 1};
    F<Color>(root, global::kLowerBg) = Color{0, 1, 1, 1};
    F<Vec3>(root, global::kUp) = {0, 0, 1};
    Color p = Trace({0, 0, 4}, {0.01f, 0, -1});
    EXPECT_EQ(gTrace.stats.traced, 4u);
    EXPECT_GT(p.r, 0.1f);  // the background seen at the end of the chain
    ResetStatistics();
    root->kind = 0x7ff01002;
    Color v = Trace({0, 0, 4}, {0.01f, 0, -1});
    EXPECT_EQ(gTrace.stats.traced, 4u);
    EXPECT_FLOAT_EQ(v.r, 0);  // no lights and nothing beyond depth 4
    // Weights below 1 / Influence end the ray.
    Ray weak{{0, 0, 4}, {0, 0, -1}, {}};
    EXPECT_EQ(PTraceRay(&weak, root, 0, 1, 1.0 / 512), 0);
}

TEST_F(Lit, ShadowCacheTriesTheLastOccluderFirst)
{
    Build(0x7ff02002, 0);
    Node* obj = HeadAt(root, global::kObjects)->first;
    Node* ball = scene.Sphere(obj, {0, 0, 50}, 5);
    PrepareScene(root, &scene.pool);
    SetTraceDepth(1);
    Ray up = MakeRay({0, 0, 1}, {0, 0, 1});
    gTrace.nearest = 99;
    EXPECT_EQ(ShadowTest(HeadAt(root, global::kObjects)->first, up), ball);
    EXPECT_EQ(gTrace.shadowCache[0], ball);
    uint32_t searched = gTrace.stats.boundingsTested;
    gTrace.nearest = 99;
    EXPECT_EQ(ShadowTest(HeadAt(root, global::kObjects)->first, MakeRay({1, 1, 1}, {0, 0, 1})), ball);
    EXPECT_EQ(gTrace.stats.boundingsTested, searched);  // no hierarchy search
    gTrace.nearest = 99;
    EXPECT_EQ(ShadowTest(HeadAt(root, global::kObjects)->first, MakeRay({20, 0, 1}, {0, 0, 1})), nullptr);
    EXPECT_GT(gTrace.stats.boundingsTested, searched);  // the full search ran
    EXPECT_EQ(gTrace.shadowCache[0], nullptr);
    SetTraceDepth(12);
    EXPECT_EQ(gTrace.slot, 9);  // depth 10 and deeper share the last slot
}

namespace {

int shadowCalls = 0;
Node* occluderEvery = nullptr;
Node* CountingShadow(Node*, const Ray&)
{
    ++shadowCalls;
    return occluderEvery && shadowCalls % 2 == 0 ? occluderEvery : nullptr;
}
void NoShade(const LightRay& r, Node*, Node*, const HitInfo&, Color* c)
{
    EXPECT_TRUE(std::isfinite(r.direction.x) && std::isfinite(r.direction.y) && std::isfinite(r.direction.z));
    c->r += 1;
}

}  // namespace

TEST_F(Lit, AreaLightBorderPassAndFullPass)
{
    Build(0x7ff02002, 0);
    Node* light = scene.Light(root, kAreaLight, {0, 0, 100}, 50);  // straight above the hit
    F<int32_t>(light, light::kFlags) = 2;
    F<float>(light, light::kSpacing) = 0.1f;
    HitInfo hit{};
    hit.point = {0, 0, 0};
    for (int32_t n : {2, 4, 5}) {
        F<int32_t>(light, light::kSamples) = n;
        shadowCalls = 0;
        occluderEvery = nullptr;
        Color c{};
        EXPECT_EQ(SampleLight(NoShade, CountingShadow, root, light, hit, &c), 1);
        EXPECT_EQ(shadowCalls, 2 * (n - 1)) << n;
        EXPECT_NEAR(c.r, 2 * (n - 1) * 0.5 / (n - 1), 1e-5);  // the border sum halved over n - 1
        shadowCalls = 0;
        occluderEvery = plane;
        c = Color{};
        SampleLight(NoShade, CountingShadow, root, light, hit, &c);
        EXPECT_EQ(shadowCalls, n * n) << n;
        EXPECT_NEAR(c.r, 1, 1e-5);  // n^2 samples over n^2
    }
    // A loaded count of a billion per side costs a hit at most 64^2 shadow
    // rays; the record keeps its count.
    F<int32_t>(light, light::kSamples) = 1000000000;
    PrepareLight(light, 0);
    EXPECT_EQ(F<int32_t>(light, light::kSamples), 1000000000);
    EXPECT_EQ(F<int32_t>(light, light::kFlags), 2);
    shadowCalls = 0;
    Color c{};
    SampleLight(NoShade, CountingShadow, root, light, hit, &c);
    EXPECT_EQ(shadowCalls, kMaxLightSamples * kMaxLightSamples);
}

TEST_F(Lit, APointLightHasNoSamples)
{
    // Flag bit 1 on a point light: bytes 64 to 67 are part of its name.
    Build(0x7ff02002, 0);
    const char name[] = "Lamp over the table";
    for (int32_t flags : {2, 3}) {
        Node* lamp = scene.Light(root, kPointLight, {0, 0, 100}, 50);
        F<int32_t>(lamp, light::kFlags) = flags;
        std::strcpy(model::At<char>(lamp, 60), name);
        const std::vector<char> before(model::At<char>(lamp, 0), model::At<char>(lamp, 188));
        model::ResetLog();
        std::remove(model::LogPath().c_str());
        gRender.lightCount = 0;
        PrepareLight(lamp, 1);
        EXPECT_EQ(std::vector<char>(model::At<char>(lamp, 0), model::At<char>(lamp, 188)), before) << flags;
        EXPECT_STREQ(model::At<char>(lamp, 60), name);
        EXPECT_EQ(gRender.lightCount, flags == 2 ? 1 : 0);
        std::ifstream log(model::LogPath());
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("samples"), std::string::npos) << text;
        EXPECT_EQ(text.find("switched to point light"), std::string::npos) << text;
    }
}

namespace {

// The grid cells of an area light's shadow rays, recovered from their
// directions: the light at (100, 0, 0) seen from the origin has its grid
// axes along y and z.
struct CellRecorder {
    static inline std::vector<std::pair<int, int>> cells;
    static inline bool blockFirst = false;
    static inline float cellSize = 0;
    static inline int32_t n = 0;
    static Node* Shadow(Node*, const Ray& ray)
    {
        const double u = 100 * ray.direction.y / ray.direction.x, v = 100 * ray.direction.z / ray.direction.x;
        cells.emplace_back(int(std::floor(u / cellSize + n / 2.0)), int(std::floor(v / cellSize + n / 2.0)));
        static Node blocker;
        return blockFirst && cells.size() == 1 ? &blocker : nullptr;
    }
};

}  // namespace

TEST_F(Lit, AreaLightSamplesEveryCellOnce)
{
    Build(0x7ff02002, 0);
    Node* light = scene.Light(root, kAreaLight, {100, 0, 0}, 50);
    F<int32_t>(light, light::kFlags) = 2;
    F<float>(light, light::kSpacing) = 0.4f;  // cells of 20 / n
    HitInfo hit{};
    for (int32_t n = 1; n <= 8; ++n) {
        F<int32_t>(light, light::kSamples) = n;
        CellRecorder::n = n;
        CellRecorder::cellSize = 20.0f / n;
        for (bool full : {false, true}) {
            std::set<int> parities;
            for (int round = 0; round < 8; ++round) {  // both border parities come up
                CellRecorder::cells.clear();
                CellRecorder::blockFirst = full;
                Color c{};
                ASSERT_EQ(SampleLight(NoShade, CellRecorder::Shadow, root, light, hit, &c), 1);
                const auto& cells = CellRecorder::cells;
                std::set<std::pair<int, int>> distinct(cells.begin(), cells.end());
                EXPECT_EQ(distinct.size(), cells.size()) << "a cell sampled twice, n = " << n << ", full " << full;
                for (auto [i, j] : cells)
                    ASSERT_TRUE(i >= 0 && i < n && j >= 0 && j < n) << n << ": " << i << " " << j;
                if (n == 1 || full) {
                    EXPECT_EQ(cells.size(), size_t(n * n)) << n;  // every cell
                    continue;
                }
                // The border pass: every other border cell, all of one parity.
                EXPECT_EQ(cells.size(), size_t(2 * (n - 1))) << n;
                std::set<int> parity;
                for (auto [i, j] : cells) {
                    EXPECT_TRUE(i == 0 || j == 0 || i == n - 1 || j == n - 1) << n << ": " << i << " " << j;
                    parity.insert((i + j) % 2);
                }
                EXPECT_EQ(parity.size(), 1u) << n;
                parities.insert(*parity.begin());
            }
            if (n > 1 && !full) {
                EXPECT_EQ(parities.size(), 2u) << n;
            }
        }
    }
}

TEST_F(Lit, SpotProfileBehindTheLight)
{
    Build(0x7ff02002, 0);
    Node* spot = scene.Light(root, kSpotLight, {0, 0, 100}, 100);
    F<Vec3>(spot, light::kSpotDir) = {0, 0, 2};  // pointing away from the plane
    auto* curve = model::At<model::SplineCurve>(spot, light::kProfile);
    curve->count = 2;
    curve->pointCapacity = 32;
    curve->knotCapacity = 65;
    curve->stride = 1;
    float* pts = model::At<float>(spot, light::kProfilePoints);
    const float values[6] = {0, 1, 0, 1, 0.25f, 0};
    for (int i = 0; i < 6; ++i)
        pts[i] = values[i];
    float* knots = model::At<float>(spot, light::kProfileKnots);
    const float k[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        knots[i] = k[i];
    curve->degree = 1;
    curve->knotCount = 4;
    PrepareLight(spot, 0);  // re-points the curve; the direction is normalised as it is used
    EXPECT_FLOAT_EQ(F<Vec3>(spot, light::kSpotDir).z, 2);
    // Behind its direction the profile is read at 1 - minimum distance: 0.25 + a little.
    float I = LightIntensity(spot, Vec3{0, 0, 1}, 10);
    EXPECT_NEAR(I, 100 * 0.25 / 10, 0.01);
    // Straight ahead (c = -1): acos(1) = 0, raised to the minimum distance: value 1.
    EXPECT_NEAR(LightIntensity(spot, Vec3{0, 0, -1}, 10), 10, 0.01);
}
