#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Scene.h"
#include "ZandDiag/Display.h"
#include "ZandRay/IllumCache.h"
#include "ZandRay/Materials.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/Tracer.h"
#include "model/Options.h"
#include "platform/Screen.h"
#include "platform/kernel/Kernel.h"

using namespace raytest;

namespace {

std::vector<std::string> Files(const std::string& dir)
{
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                out.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    return out;
}

std::vector<IllumRecord> Records(const std::string& path)
{
    std::vector<IllumRecord> r;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        IllumRecord rec;
        while (std::fread(&rec, sizeof rec, 1, f) == 1)
            r.push_back(rec);
        std::fclose(f);
    }
    return r;
}

struct Illum : ::testing::Test {
    void TearDown() override
    {
        model::SetDefaultOptionsFile(nullptr);
        std::filesystem::remove_all(base);
    }
    Scene scene;
    Node* root = nullptr;
    std::string base, dir;  // the options folder and the cache folder
    void SetUp() override
    {
        ResetTrace();
        // One folder a test and process: other checkouts may run the same test at once.
        base = ::testing::TempDir() + "/illum-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mkdir(base.c_str(), 0755);
        // The cache reads its options file "illum" beside the default options file.
        std::string defaults = base + "/default.opt";
        std::ofstream(defaults) << "";
        model::SetDefaultOptionsFile(defaults.c_str());
        dir = base + "/cache";
        std::ofstream(base + "/illum") << "IllumPath = " << dir << "\nIllumRPA = 2\n";
        mkdir(dir.c_str(), 0755);
        for (const std::string& f : Files(dir))
            std::remove(f.c_str());
        gIllumOptions = IllumOptions{};
        root = scene.Global(0x7ff01006);
        Node* obj = scene.Object(root, {-100, -100, -1}, {200, 200, 2});
        scene.Flat(obj, kArea, {0, 0, 0}, {100, 0, 0}, {0, 100, 0});
        Node* far = scene.Object(root, {5000, 5000, 5000}, {1, 1, 1});
        scene.Sphere(far, {5000.5f, 5000.5f, 5000.5f}, 0.5f);  // reached by no particle
    }
};

}  // namespace

TEST_F(Illum, OneSortedFilePerShape)
{
    scene.Light(root, kPointLight, {0, 0, 100}, 1000);
    PrepareScene(root, &scene.pool);  // prepares the shapes, then builds the cache
    std::vector<std::string> files = Files(dir);
    ASSERT_EQ(files.size(), 2u);
    size_t nonEmpty = 0;
    for (const std::string& f : files) {
        struct stat st;
        ASSERT_EQ(stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_size % 32, 0);
        std::vector<IllumRecord> r = Records(f);
        if (!r.empty())
            ++nonEmpty;
        for (size_t i = 1; i < r.size(); ++i) {
            const IllumRecord &a = r[i - 1], &b = r[i];
            bool ordered = a.u < b.u || (a.u == b.u && (a.v < b.v || (a.v == b.v && a.depth <= b.depth)));
            EXPECT_TRUE(ordered) << i;
        }
        for (const IllumRecord& rec : r) {
            EXPECT_GE(rec.depth, 1);
            EXPECT_TRUE(std::isfinite(rec.red));
        }
    }
    EXPECT_EQ(nonEmpty, 1u);  // the far sphere's file stays empty
    FreeRenderData(root, &scene.pool);
    EXPECT_TRUE(Files(dir).empty());  // the files go with the cache
}

TEST_F(Illum, GatherSumsTheRecordsWithinTheRadius)
{
    scene.Light(root, kPointLight, {0, 0, 100}, 1000);
    PrepareScene(root, &scene.pool);
    Node* plane = HeadAt(HeadAt(root, global::kObjects)->first, object::kShapes)->first;
    char name[32];
    std::snprintf(name, sizeof name, "/%08lx.ipl", static_cast<unsigned long>(kernel::ArenaOffset(plane)));
    const std::vector<IllumRecord> records = Records(dir + name);
    ASSERT_GT(records.size(), 50u);
    const double a = double(gIllumOptions.limit) * gIllumOptions.unit;
    // No cut-outs: all 36 stencil points pass, m = 37, and the scale is 1 / IllumRPA.
    std::vector<std::pair<float, float>> points;
    for (size_t i = 0; i < records.size(); i += records.size() / 7)
        points.push_back({records[i].u, records[i].v});
    points.push_back({records.front().u - float(a) / 2, records.front().v});
    points.push_back({5, 5});  // outside every record
    int nonEmpty = 0;
    for (auto [u, v] : points) {
        double sum[3] = {0, 0, 0};
        int32_t n = 0;
        for (const IllumRecord& r : records) {
            const double du = r.u - u, dv = r.v - v;
            if (du * du + dv * dv < a * a) {
                sum[0] += r.red, sum[1] += r.green, sum[2] += r.blue;
                ++n;
            }
        }
        Color c{0, 1, 1, 1};
        EXPECT_EQ(GatherIllum(plane, u, v, &c), n) << u << " " << v;
        EXPECT_NEAR(c.r, sum[0] / 2, 1e-4 * (1 + sum[0]));
        EXPECT_NEAR(c.g, sum[1] / 2, 1e-4 * (1 + sum[1]));
        EXPECT_NEAR(c.b, sum[2] / 2, 1e-4 * (1 + sum[2]));
        nonEmpty += n > 0;
    }
    EXPECT_GE(nonEmpty, 7);
    // The far sphere has no records; a shape outside the cache has no entry.
    Node* sphere = HeadAt(HeadAt(root, global::kObjects)->first->next, object::kShapes)->first;
    Color c{0, 1, 1, 1};
    EXPECT_EQ(GatherIllum(sphere, 0, 0, &c), 0);
    EXPECT_EQ(c.r + c.g + c.b, 0);
    Node* other = scene.Sphere(nullptr, {0, 0, 0}, 1);
    EXPECT_EQ(GatherIllum(other, records[0].u, records[0].v, &c), 0);
    // A ray traced with the cached light: the gathered light times the diffuse
    // colour, halved as the Varnik model halves its lights.
    int lit = 0;
    for (Vec3 target : {Vec3{10, 10, 0}, Vec3{-40, 25, 0}, Vec3{70, -5, 0}}) {
        Ray r{{0, 0, 50}, target - Vec3{0, 0, 50}, Color{}};
        ASSERT_EQ(TraceIllumRay(&r, root, 0, 1, 1.0), 1);
        const Vec3 uv = HitOf(plane).params;
        Color light, diffuse;
        const int32_t n = GatherIllum(plane, uv.x, uv.y, &light);
        MaterialColor(plane, &diffuse);
        EXPECT_FLOAT_EQ(r.color.r, 0.5f * light.r * diffuse.r);
        EXPECT_FLOAT_EQ(r.color.g, 0.5f * light.g * diffuse.g);
        EXPECT_FLOAT_EQ(r.color.b, 0.5f * light.b * diffuse.b);
        lit += n > 0 && r.color.r > 0;
    }
    EXPECT_GE(lit, 2);
    Ray away{{0, 0, 50}, {0, 0, 1}, Color{}};
    EXPECT_EQ(TraceIllumRay(&away, root, 0, 1, 1.0), 0);  // nothing hit, no fog
    FreeRenderData(root, &scene.pool);
    EXPECT_EQ(GatherIllum(plane, records[0].u, records[0].v, &c), 0);  // the cache is gone
}

TEST_F(Illum, OtherRootsAndSwitchedOffLightsWriteNothing)
{
    Node* light = scene.Light(root, kPointLight, {0, 0, 100}, 1000);
    root->kind = 0x7ff01002;
    PrepareScene(root, &scene.pool);
    EXPECT_TRUE(Files(dir).empty());
    FreeRenderData(root, &scene.pool);
    root->kind = 0x7ff01006;
    F<int32_t>(light, light::kFlags) = 1;
    ASSERT_EQ(BuildIllumCache(root), 1);
    for (const std::string& f : Files(dir))
        EXPECT_TRUE(Records(f).empty());
    FreeIllumCache();
}

TEST_F(Illum, BrightCloseLightAndUnusableFolder)
{
    // Intensity 50,000 near the box: the per-ray divisor would be 0.
    scene.Light(root, kPointLight, {0, 0, 50}, 50000);
    PrepareScene(root, &scene.pool);
    for (const std::string& f : Files(dir))
        for (const IllumRecord& rec : Records(f))
            ASSERT_TRUE(std::isfinite(rec.red) && std::isfinite(rec.blue));
    FreeIllumCache();
    // The default folder "DH2:tmp" cannot be used: no files, one beep for the build.
    std::ofstream(base + "/illum") << "IllumPath = DH2:tmp\nIllumRPA = 2\n";
    int beeps = kernel::BeepCount();
    ASSERT_EQ(BuildIllumCache(root), 1);
    EXPECT_LE(kernel::BeepCount() - beeps, 1);
    FreeIllumCache();
}

TEST(IllumWindow, AngularWindowsOfTheBoxSeenFromTheLight)
{
    double w[4], d;
    // Above the box's centre: the whole azimuth, elevation from -90 degrees up to the corners.
    LightWindow({-1, -1, 0}, {1, 1, 1}, {0, 0, 10}, w, &d);
    EXPECT_DOUBLE_EQ(w[0], 0);
    EXPECT_NEAR(w[1], 2 * M_PI, 1e-12);
    EXPECT_NEAR(w[2], -M_PI / 2, 1e-12);
    EXPECT_NEAR(w[3], std::atan(-9 / std::sqrt(2.0)), 1e-6);
    EXPECT_NEAR(d, std::sqrt(2.0 + 100), 1e-6);
    // Inside the box: the whole sphere.
    LightWindow({-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, w, &d);
    EXPECT_NEAR(w[2], -M_PI / 2, 1e-12);
    EXPECT_NEAR(w[3], M_PI / 2, 1e-12);
    // Beside the box within its height: both ranges from the corners.
    LightWindow({-1, -1, -1}, {1, 1, 1}, {10, 0, 0}, w, &d);
    EXPECT_NEAR(w[0], M_PI - std::atan(1 / 9.0), 1e-6);
    EXPECT_NEAR(w[1], M_PI + std::atan(1 / 9.0), 1e-6);
    EXPECT_LT(w[2], 0);
    EXPECT_GT(w[3], 0);
}

TEST_F(Illum, DisplayPlotsTheRecordsAndFillsTheGatheredLight)
{
    platform::ResetWindowSystem();
    diag::ResetDisplayModes();
    ASSERT_NE(diag::RegisterDisplayClass(nullptr), 0);
    scene.Light(root, kPointLight, {0, 0, 100}, 1000);
    Node* plane = HeadAt(HeadAt(root, global::kObjects)->first, object::kShapes)->first;
    scene.Condition(plane, 0x30000002 | 0x4000, {0, 0, 0.5f});  // only the disc u^2 + v^2 < 0.25 is there
    std::ofstream(base + "/illum") << "IllumPath = " << dir << "\nIllumRPA = 2\nIllumFlags = 1\n";
    PrepareScene(root, &scene.pool);
    char name[32];
    std::snprintf(name, sizeof name, "/%08lx.ipl", static_cast<unsigned long>(kernel::ArenaOffset(plane)));
    const std::vector<IllumRecord> records = Records(dir + name);
    ASSERT_GT(records.size(), 20u);
    diag::DisplayInfo* d = diag::ColorDisplay(64, 48, "cache");
    ASSERT_NE(d, nullptr);
    // Bit 0: each record at ((u + 1) w / 2, (1 - v) h / 2); of records on one
    // pixel the last one shows.
    std::map<std::pair<int, int>, uint32_t> want;
    int32_t inside = 0;
    for (const IllumRecord& r : records) {
        EXPECT_LT(r.u * r.u + r.v * r.v, 0.25f);
        const int x = int((r.u + 1) * 32), y = int((1 - r.v) * 24);
        want[{x, y}] = GammaColor(Color{0, r.red, r.green, r.blue}, gRender.gamma);
        ++inside;
    }
    EXPECT_EQ(DisplayIllumCache(plane, d), inside);
    for (const auto& [xy, colour] : want)
        EXPECT_EQ(diag::GetDisplayPixel(d, xy.first, xy.second), colour) << xy.first << " " << xy.second;
    EXPECT_EQ(diag::GetDisplayPixel(d, 0, 0), 0u);  // (-1, 1) has no record
    // Bit 1: the gathered light where the cut-outs pass; the rest is left as it was.
    std::ofstream(base + "/illum") << "IllumPath = " << dir << "\nIllumRPA = 2\nIllumFlags = 2\n";
    ASSERT_EQ(BuildIllumCache(root), 1);
    std::fill(d->pixels, d->pixels + 64 * 48, 0x123456u);
    int32_t disc = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const float u = float(x / 32.0 - 1), v = float(1 - y / 24.0);
            disc += u * u + v * v < 0.25f;
        }
    EXPECT_EQ(DisplayIllumCache(plane, d), disc);
    Color centre;
    ASSERT_GT(GatherIllum(plane, 0, 0, &centre), 0);
    EXPECT_EQ(diag::GetDisplayPixel(d, 32, 24), GammaColor(centre, gRender.gamma));
    EXPECT_NE(diag::GetDisplayPixel(d, 32, 24), 0u);
    EXPECT_EQ(diag::GetDisplayPixel(d, 0, 0), 0x123456u);
    EXPECT_EQ(diag::GetDisplayPixel(d, 63, 47), 0x123456u);
    // A shape outside the cache draws nothing.
    EXPECT_EQ(DisplayIllumCache(scene.Sphere(nullptr, {0, 0, 0}, 1), d), 0);
    diag::CloseColorDisplay(d);
    FreeRenderData(root, &scene.pool);
    platform::ResetWindowSystem();
}
