// Rendering on several threads: the same picture from any thread count, rows
// handed on strictly in order, statistics summed over the threads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Scene.h"
#include "ZandDiag/Display.h"
#include "ZandRay/IllumCache.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/Render.h"
#include "model/Options.h"
#include "model/Services.h"
#include "platform/Screen.h"
#include "platform/Window.h"

using namespace raytest;

namespace {

// Holds what one render handed to the sink, plus the counters copied from gTrace afterwards.
// Equality leaves stats out, so a test that cares about counters must compare them itself.
struct Rendered {
    int32_t width = 0;
    std::vector<int32_t> rows;  // the row numbers in the order the sink saw them
    std::vector<uint32_t> pixels;
    TraceStats stats{};
    bool operator==(const Rendered& o) const { return width == o.width && rows == o.rows && pixels == o.pixels; }
};

// Appends each row in the order of arrival, not at the place y names. Rows handed on out of order
// therefore spoil both rows and pixels. A full picture here ends with 36 row numbers and 48 * 36 =
// 1728 pixels.
void Record(const uint32_t* row, int32_t width, int32_t y, void* user)
{
    auto* r = static_cast<Rendered*>(user);
    r->width = width;
    r->rows.push_back(y);
    // The pixels are copied, so the row buffer need not outlive this call.
    r->pixels.insert(r->pixels.end(), row, row + width);
}

// Each test gets its own scene and a private directory holding the options, the cache files and
// the texture. The trace settings are global, so SetUp resets them before a test builds anything.
struct RenderThreads : ::testing::Test {
    Scene scene;
    std::string base, texture;
    void SetUp() override
    {
        ResetTrace();
        gRenderOptions = RenderOptions{};
        gIllumOptions = IllumOptions{};
        // Process id and test name together keep tests apart that run at the same time, so none
        // sees another's cache files.
        base = ::testing::TempDir() + "/threads-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(base + "/cache");
        std::ofstream(base + "/default.opt") << "";
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a render reads it.
        std::ofstream(base + "/illum") << "IllumPath = " << base << "/cache\nIllumRPA = 1\n";
        model::SetDefaultOptionsFile((base + "/default.opt").c_str());
        // A 2 x 2 texture: white, black / red, blue.
        texture = base + "/tex.ppm";
        std::ofstream f(texture, std::ios::binary);
        f << "P6\n2 2\n255\n";
        const unsigned char px[12] = {255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255};
        f.write(reinterpret_cast<const char*>(px), sizeof px);
    }
    void TearDown() override
    {
        SetRenderThreads(0);
        // The default options path is dropped before the directory goes, so no later test is left
        // pointing at a deleted file.
        model::SetDefaultOptionsFile(nullptr);
        std::filesystem::remove_all(base);
    }

    Node* Boxed(Node* root, Vec3 origin, Vec3 size, bool csg = false) { return scene.Object(root, origin, size, csg); }

    // A latitude-longitude sphere of triangles with vertex normals.
    void SphereMesh(Node* object, Vec3 c, float r)
    {
        // Gives 7 * 10 = 70 vertices and 2 * 6 * 10 = 120 triangles. Each pole is a whole row of
        // ten coinciding vertices, so one triangle of every pair in the first and last ring has
        // practically no area.
        const int32_t rings = 6, segments = 10, nv = (rings + 1) * segments, nt = 2 * rings * segments;
        Node* m = scene.Mesh(object, nv, nt);
        F<int32_t>(m, mesh::kFlags) = 1;
        mesh::Vertex* v = mesh::Vertices(m);
        for (int32_t i = 0; i <= rings; ++i)
            for (int32_t s = 0; s < segments; ++s) {
                const double th = M_PI * i / rings, ph = 2 * M_PI * s / segments;
                v[i * segments + s].position = c + Vec3{float(r * std::sin(th) * std::cos(ph)),
                                                        float(r * std::sin(th) * std::sin(ph)), float(r * std::cos(th))};
            }
        mesh::Triangle* t = mesh::Triangles(m);
        for (int32_t i = 0, n = 0; i < rings; ++i)
            for (int32_t s = 0; s < segments; ++s) {
                // The last segment joins back to the first: s = 9 gives s1 = 0, so no vertices are
                // doubled along the seam.
                const int32_t s1 = (s + 1) % segments;
                // Both triangles share the diagonal from (i + 1, s) to (i, s1) and run through it
                // in opposite directions, so the winding is the same over the whole mesh,
                // counter-clockwise seen from outside. Here n ends at exactly nt.
                t[n++] = mesh::Triangle{{i * segments + s, (i + 1) * segments + s, i * segments + s1}, {}};
                t[n++] = mesh::Triangle{{(i + 1) * segments + s1, i * segments + s1, (i + 1) * segments + s}, {}};
            }
        scene.Material(m, Color{0, 0.8f, 0.8f, 0.3f}, 0, 0, 1, 20);
    }

    // Every primitive, a constructive group, a texture, an area light (soft
    // shadows) and a point light.
    Node* World(int32_t kind, bool soft = true)
    {
        // The kind goes straight into the root record, so the same scene serves both renderers.
        // Each call builds a new tree in the scene's pool, and trees from earlier calls stay valid
        // until the fixture is destroyed.
        Node* root = scene.Global(kind);
        F<Vec3>(root, global::kEye) = {0, -400, 150};
        F<Vec3>(root, global::kView) = {0, 0, 0};
        F<Vec3>(root, global::kRight) = {100, 0, 0};
        F<Vec3>(root, global::kUp) = {0, 28, 72};
        // The tests repeat this size as literals (36 rows, 48 * 36 pixels, 2 * 36 random draws),
        // so a change here must be carried into them.
        F<int32_t>(root, global::kWidth) = 48;
        F<int32_t>(root, global::kHeight) = 36;
        F<float>(root, global::kAmbient) = 0.2f;
        F<int32_t>(root, global::kTraceDepth) = 4;
        F<Color>(root, global::kUpperBg) = {1, 0.2f, 0.3f, 0.8f};
        F<Color>(root, global::kLowerBg) = {1, 0, 0, 0.2f};

        Node* floor = scene.Flat(Boxed(root, {-210, -210, -51}, {420, 420, 2}), kArea, {0, 0, -50}, {200, 0, 0},
                                 {0, 200, 0});
        Node* tex = scene.Record(kTexture, 168, 72);
        F<float>(tex, 40) = -1;  // x start
        F<float>(tex, 44) = -1;  // y start
        F<float>(tex, 48) = 0.25f;
        F<float>(tex, 52) = 0.25f;
        F<int32_t>(tex, 56) = 8;
        F<int32_t>(tex, 60) = 8;
        std::strcpy(model::At<char>(tex, 72), texture.c_str());
        model::ListAddTail(HeadAt(floor, shape::kMaterials), tex);

        // The bounding boxes are written by hand and not worked out from the shapes, so a shape
        // that moves needs its box moved too. This sphere spans x from -95 to -45 and its box -96
        // to -44, one unit to spare on each side.
        scene.Material(scene.Sphere(Boxed(root, {-96, -26, -26}, {52, 52, 52}), {-70, 0, 0}, 25),
                       Color{0, 0.9f, 0.2f, 0.2f}, 0.3f, 0, 1, 30);
        scene.Material(scene.Solid(Boxed(root, {44, -21, -31}, {52, 42, 62}), kEllipsoid, {70, 0, 0}, {25, 0, 0},
                                   {0, 20, 0}, {0, 0, 30}),
                       Color{0, 0.3f, 0.9f, 0.4f}, 0, 0.4f, 1.3f, 50);
        scene.Material(scene.Solid(Boxed(root, {-86, 44, -51}, {32, 32, 62}), kCylinder, {-70, 60, -50},
                                   {15, 0, 0}, {0, 15, 0}, {0, 0, 60}),
                       Color{0, 0.7f, 0.7f, 0.1f});
        scene.Material(scene.Solid(Boxed(root, {-21, 39, -51}, {42, 42, 72}), kCone, {0, 60, -50}, {20, 0, 0},
                                   {0, 20, 0}, {0, 0, 70}),
                       Color{0, 0.5f, 0.2f, 0.8f});
        // The base of a box is a corner, not the middle as for the ellipsoid: x runs from 40 to
        // 80, hence bounds from 39 to 81.
        scene.Material(scene.Solid(Boxed(root, {39, 59, -51}, {42, 32, 42}), kBox, {40, 60, -50}, {40, 0, 0},
                                   {0, 30, 0}, {0, 0, 40}),
                       Color{0, 0.2f, 0.8f, 0.9f}, 0.2f);
        // The torus reaches ring + tube = 26 from its centre in x and y but only the tube's 6 in
        // z, which gives the flat bounding box.
        scene.Material(scene.Torus(Boxed(root, {-47, -87, -27}, {54, 54, 14}), {-20, -60, -20}, 20, 6),
                       Color{0, 1, 1, 0.3f});
        scene.Material(scene.Flat(Boxed(root, {29, -61, -1}, {42, 2, 42}), kDisk, {50, -60, 20}, {20, 0, 0},
                                  {0, 0, 20}),
                       Color{0, 0.9f, 0.5f, 0.1f});
        SphereMesh(Boxed(root, {-21, -51, 19}, {42, 42, 42}), {0, -30, 40}, 20);

        // A sphere with a box cut out of it.
        Node* group = Boxed(root, {-66, -6, 34}, {52, 52, 52}, true);
        Node* ball = scene.Sphere(group, {-40, 20, 60}, 25, kCSGSphere);
        F<int32_t>(ball, shape::kSphereMode) = 0;  // or
        scene.Material(ball, Color{0, 0.6f, 0.9f, 0.6f});
        // The group's bounding box is fitted to the ball. The cut runs on to z = 95, past the top
        // at 86, but it only takes material away.
        Node* cut = scene.Solid(group, kCSGBox, {-45, -10, 55}, {30, 0, 0}, {0, 30, 0}, {0, 0, 40});
        F<int32_t>(cut, shape::kQuadricMode) = 0x8000;  // and not
        scene.Material(cut, Color{0, 0.9f, 0.9f, 0.9f});

        Node* area = scene.Light(root, kAreaLight, {100, -200, 300}, 400);
        if (soft) {
            // These three fields are all that differs between the soft and the hard version, so
            // any difference between the two pictures comes from them.
            F<int32_t>(area, light::kFlags) = 2;
            F<float>(area, light::kSpacing) = 0.1f;
            F<int32_t>(area, light::kSamples) = 4;
        }
        scene.Light(root, kPointLight, {-300, -100, 200}, 150);
        return root;
    }

    Rendered Render(Node* world, int32_t threads, diag::DisplayInfo* display = nullptr)
    {
        SetRenderThreads(threads);
        // Every render starts from the same seed, so runs with different thread counts can be
        // compared, and a test can tell from the next number how far the generator moved.
        model::SetRandomSeed(1);
        Rendered r;
        // A copy is rendered, which lets a test pass the same world in again for the next thread
        // count.
        Node* copy = CopyWorldTree(world, &RenderPool());
        EXPECT_NE(copy, nullptr);
        diag::DisplayInfo bare{};
        bare.kind = diag::kDisplayColor;
        RowSink sink{Record, &r};
        RenderPicture(copy, "threads", display ? display : &bare, nullptr, &sink);
        // The counters live in a global shared by all renders, so they are taken out before
        // another one starts.
        r.stats = gTrace.stats;
        return r;
    }
};

}  // namespace

TEST_F(RenderThreads, SamePictureFromAnyNumberOfThreads)
{
    for (int32_t kind : {0x7ff02002, 0x7ff01006}) {  // Phong; Varnik with the illumination cache
        SCOPED_TRACE(kind);
        Node* world = World(kind);
        const Rendered one = Render(world, 1);
        ASSERT_EQ(one.width, 48);
        // Comparing with the full list 0 to 35 catches a missing or repeated row as well as a
        // swapped one.
        std::vector<int32_t> inOrder(36);
        for (int32_t j = 0; j < 36; ++j)
            inOrder[size_t(j)] = j;
        EXPECT_EQ(one.rows, inOrder);
        EXPECT_EQ(one.stats.pixels, 48u * 36u);
        // Neither 7 nor 15 divides the 36 rows, so an even split among the threads is impossible
        // in those runs.
        for (int32_t threads : {2, 7, 15}) {
            const Rendered many = Render(world, threads);
            EXPECT_TRUE(many == one) << threads << " threads";
            // Every ray counted once, whichever thread traced it.
            EXPECT_EQ(many.stats.pixels, one.stats.pixels) << threads;
            EXPECT_EQ(many.stats.traced, one.stats.traced) << threads;
            // Only whether triangles were counted at all is compared, not how many.
            EXPECT_EQ(many.stats.triangles > 0, one.stats.triangles > 0) << threads;
        }
        // The soft shadows show: the same world with a point-like area light differs.
        EXPECT_FALSE(Render(World(kind, false), 7) == one);
    }
}

TEST_F(RenderThreads, WithoutSoftShadowsTheProgramsGeneratorIsLeftAlone)
{
    Node* world = World(0x7ff02002, false);
    const Rendered one = Render(world, 1);
    // Render seeds with 1 before it starts, so this number shows where the one-thread render left
    // the generator.
    const int next = model::Rand15();
    const Rendered many = Render(world, 15);
    EXPECT_TRUE(many == one);
    EXPECT_EQ(model::Rand15(), next);  // seed 1 again, and no draw by the render
    // With soft shadows the render draws one seed a row from it (two numbers).
    model::SetRandomSeed(1);
    // Skips the 72 numbers that 36 rows use up, so the one kept below is the 73rd after the seed.
    // A render drawing more or fewer would leave the generator elsewhere.
    for (int32_t j = 0; j < 2 * 36; ++j)
        model::Rand15();
    const int after = model::Rand15();
    Render(World(0x7ff02002, true), 3);
    EXPECT_EQ(model::Rand15(), after);
}

TEST_F(RenderThreads, TheDisplayShowsTheRowsAsTracedTopToBottom)
{
    // Window system and display modes are global state, so they are reset on both sides of the
    // test.
    platform::ResetWindowSystem();
    diag::ResetDisplayModes();
    ASSERT_NE(diag::RegisterDisplayClass(nullptr), 0);
    Node* world = World(0x7ff02002);
    diag::DisplayInfo* d = diag::ColorDisplay(48, 36, "rows");
    ASSERT_NE(d, nullptr);
    const Rendered r = Render(world, 7, d);
    EXPECT_EQ(d->outputRow, 36);
    // Vector equality includes the length, so the sink must have received exactly 1728 pixels. The
    // display's buffer has to be read before it is closed below.
    EXPECT_EQ(std::vector<uint32_t>(d->pixels, d->pixels + 48 * 36), r.pixels);
    EXPECT_EQ(r.rows.front(), 0);
    EXPECT_TRUE(std::is_sorted(r.rows.begin(), r.rows.end()));
    diag::CloseColorDisplay(d);
    diag::ResetDisplayModes();
    platform::ResetWindowSystem();
}

TEST_F(RenderThreads, TheIlluminationCacheIsTheSameFromAnyNumberOfThreads)
{
    // Opening the stream truncates the file from SetUp, so IllumRPA is now 20 instead of 1. This
    // has to happen before PrepareScene runs.
    std::ofstream(base + "/illum") << "IllumPath = " << base << "/cache\nIllumRPA = 20\n";
    Node* world = World(0x7ff01006);
    // The records of every cache file, in the order of the files' shapes
    // (their names follow the shapes' places in the copy), without the shape.
    auto cache = [&](int32_t threads) {
        gRender.threads = threads;
        model::SetRandomSeed(1);
        // A pool of its own for each run lets the copy and everything prepared for it be released
        // before the next thread count is tried.
        model::Pool pool;
        Node* copy = CopyWorldTree(world, &pool);
        PrepareScene(copy, &pool);
        std::vector<std::filesystem::path> files;
        for (const auto& f : std::filesystem::directory_iterator(base + "/cache"))
            files.push_back(f.path());
        // Directory iteration has no defined order, so without sorting the records of two runs
        // could not be compared one to one.
        std::sort(files.begin(), files.end());
        std::vector<IllumRecord> records;
        for (const auto& path : files) {
            std::ifstream f(path, std::ios::binary);
            IllumRecord r;
            while (f.read(reinterpret_cast<char*>(&r), sizeof r)) {
                // Cleared because the whole record is compared byte by byte further down.
                r.shape = 0;
                records.push_back(r);
            }
        }
        // The render data is released through the copy, which lies in the pool, so this must come
        // before the pool is emptied.
        FreeRenderData(copy, &pool);
        model::MemFreeAll(&pool);
        gRender.threads = 1;
        return records;
    };
    const std::vector<IllumRecord> one = cache(1);
    ASSERT_GT(one.size(), 2000u);  // many batches of particles for the threads
    for (int32_t threads : {2, 7}) {
        const std::vector<IllumRecord> many = cache(threads);
        ASSERT_EQ(many.size(), one.size()) << threads;
        // The comparison has no tolerance: floating point values must agree to the last bit. The
        // size check above keeps memcmp within both arrays.
        EXPECT_EQ(std::memcmp(many.data(), one.data(), one.size() * sizeof(IllumRecord)), 0) << threads;
    }
}
