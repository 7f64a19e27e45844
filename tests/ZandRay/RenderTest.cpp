#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Scene.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/Render.h"
#include "model/Constructors.h"
#include "model/OptionTables.h"
#include "model/Options.h"
#include "model/Log.h"
#include "ZandDiag/Display.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/kernel/Kernel.h"

using namespace raytest;

namespace {

struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

void Collect(const uint32_t* row, int32_t width, int32_t y, void* user)
{
    auto* p = static_cast<Picture*>(user);
    p->width = width;
    p->height = y + 1;
    p->pixels.insert(p->pixels.end(), row, row + width);
}

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, f))
            out += buf;
        pclose(f);
    }
    return out;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct Render : ::testing::Test {
    std::string dir;
    void SetUp() override
    {
        ResetTrace();
        gRenderOptions = RenderOptions{};
        dir = ::testing::TempDir() + "/render-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mkdir(dir.c_str(), 0755);
        model::SetDefaultOptionsFile(nullptr);
        platform::ResetWindowSystem();
        diag::ResetDisplayModes();
        ASSERT_NE(diag::RegisterDisplayClass(nullptr), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(diag::OpenDisplayCount(), 0);  // every command closes what it opened
        diag::ResetDisplayModes();
        platform::ResetWindowSystem();
    }
    // The static test scene seen from the front, as the material preview shows it.
    model::GlobalNode* TestScene()
    {
        model::GlobalNode* root = TestRoot();
        model::ListInit(&root->objects);
        model::ListInit(&root->lights);
        InitTestObjects();
        InitTestLight(nullptr, 0);
        InitTestShapes();
        InitTestFloorMaterial();
        root->kind = 0x7ff02002;
        root->eye = {0, -400, 150};
        root->viewPoint = {0, 0, 0};
        root->cameraRight = {100, 0, 0};
        root->cameraUp = {0, 28, 72};
        root->pictureWidth = 160;
        root->pictureHeight = 120;
        root->ambient = 0.3f;
        root->traceDepth = 4;
        root->minimumLength = 0.01f;
        root->backgroundKind = 2;
        root->upperBackground = {1, 0.2f, 0.3f, 0.8f};
        root->lowerBackground = {1, 0, 0, 0.2f};
        return root;
    }
    // One sphere and no light: Preview Save lights it from the eye.
    model::GlobalNode* BallWorld(model::Pool* pool)
    {
        model::GlobalNode* world = model::AllocGlobal(pool);
        std::memcpy(static_cast<void*>(world), TestScene(), 280);
        world->next = world->previous = nullptr;
        model::ListInit(&world->objects);
        model::ListInit(&world->lights);
        model::ObjectNode* obj = model::AllocObject(pool, 1, "ball");
        obj->boxOrigin = {-60, -60, -60};
        obj->boxSize = {120, 120, 120};
        model::ListAddTail(&world->objects, obj);
        model::SphereShape* s = model::AllocSphere(pool, 0x50000002);
        s->radius = {50, 0, 0};
        model::ListAddTail(&obj->shapes, s);
        world->kind = 0x7ff01002;
        return world;
    }
    // Renders a copy of world into a colour display of its picture size (a
    // bare record when no window holds that size); the rows as the sink saw
    // them, and in shown the picture the display holds afterwards.
    Picture Trace(Node* world, std::vector<uint32_t>* shown = nullptr)
    {
        Picture p;
        Node* copy = CopyWorldTree(world, &RenderPool());
        EXPECT_NE(copy, nullptr);
        const int32_t w = F<int32_t>(world, global::kWidth), h = F<int32_t>(world, global::kHeight);
        diag::DisplayInfo bare{};
        bare.kind = diag::kDisplayColor;
        diag::DisplayInfo* window = w > 0 && h > 0 && int64_t{w} * h <= 1 << 20 ? diag::ColorDisplay(w, h, "t") : nullptr;
        RowSink sink{Collect, &p};
        RenderPicture(copy, "test", window ? window : &bare, nullptr, &sink);
        if (window) {
            EXPECT_EQ(window->outputRow, h);
            if (shown)
                shown->assign(window->pixels, window->pixels + size_t(w) * h);
            diag::CloseColorDisplay(window);
        }
        return p;
    }
};

}  // namespace

TEST_F(Render, GoldenTestSceneWithinTolerance)
{
    std::vector<uint32_t> shown;
    Picture p = Trace(TestScene(), &shown);
    ASSERT_EQ(p.width, 160);
    ASSERT_EQ(p.height, 120);
    EXPECT_EQ(shown, p.pixels);  // the display shows every row as traced (32-bit screen: no dither)
    const std::string golden = std::string(OMBRIX_TEST_DATA) + "/ray/test-scene-160x120.ppm";
    if (std::getenv("RAY_WRITE_GOLDEN")) {
        std::ofstream f(golden, std::ios::binary);
        f << "P6\n160 120\n255\n";
        for (uint32_t px : p.pixels)
            f.put(char(px >> 16)).put(char(px >> 8)).put(char(px));
    }
    std::ifstream f(golden, std::ios::binary);
    ASSERT_TRUE(f) << golden;
    std::string magic;
    int w, h, max;
    f >> magic >> w >> h >> max;
    f.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 120);
    double sum = 0;
    int worst = 0;
    for (uint32_t px : p.pixels)
        for (int shift : {16, 8, 0}) {
            int want = static_cast<unsigned char>(f.get());
            int d = std::abs(int((px >> shift) & 0xff) - want);
            sum += d;
            worst = std::max(worst, d);
        }
    EXPECT_LT(sum / (160.0 * 120 * 3), 1.0);
    EXPECT_LE(worst, 48);
}

TEST_F(Render, TestSceneRecords)
{
    model::GlobalNode* root = TestScene();
    const Node* floor = root->objects.first;
    ASSERT_NE(floor, nullptr);
    const Node* sphere = floor->next;
    ASSERT_NE(sphere, nullptr);
    for (const Node* o : {floor, sphere}) {
        EXPECT_EQ(o->kind, 0x60000000) << static_cast<const model::ObjectNode*>(o)->name;
        EXPECT_EQ(o->size, 400);
    }
    EXPECT_STREQ(static_cast<const model::ObjectNode*>(sphere)->name, "sphere");
    EXPECT_EQ(sphere->next.get(), nullptr);
}

TEST_F(Render, FirstPixelLooksAlongDMinusRightPlusUp)
{
    model::GlobalNode* root = TestScene();
    model::ListInit(&root->objects);  // nothing to hit: the background shows the ray's y
    Picture p = Trace(root);
    ASSERT_EQ(p.pixels.size(), 160u * 120u);
    // BackgroundAtPixel gets (x, y) = (-1, 1) for the first pixel: the upper colour.
    EXPECT_EQ(p.pixels[0], (uint32_t(0.2f * 255) << 16) | (uint32_t(0.3f * 255) << 8) | uint32_t(0.8f * 255));
}

TEST_F(Render, StatisticsOfAPicture)
{
    Picture p = Trace(TestScene());
    ASSERT_EQ(p.pixels.size(), 160u * 120u);
    EXPECT_EQ(gTrace.stats.pixels, 19200u);
    EXPECT_EQ(gTrace.stats.rays, 19200u);
    EXPECT_GE(gTrace.stats.traced, 19200u);
    EXPECT_GT(gTrace.stats.ellipsoids, 0u);
    model::ResetLog();
    PrintStatistics();
    std::ifstream log(model::LogPath());
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Sampled Pixel:      19200\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Sampled Rays:       19200 Ratio: 100%\n"), std::string::npos);
    EXPECT_NE(text.find("Ellipsoids:    "), std::string::npos);
    EXPECT_EQ(text.find("Fields:"), std::string::npos);  // no mesh, no mesh lines
}

TEST_F(Render, GammaEnableZeroIgnoresTheGammas)
{
    std::string options = dir + "/default.opt";
    std::ofstream(options) << "RGamma = 2.0\nGammaEnable = 0\n";
    model::SetDefaultOptionsFile(options.c_str());
    model::GlobalNode* root = TestScene();
    model::ListInit(&root->objects);
    Picture off = Trace(root);
    std::ofstream(options) << "RGamma = 2.0\nGammaEnable = 1\n";
    Picture on = Trace(root);
    model::SetDefaultOptionsFile(nullptr);
    ASSERT_FALSE(off.pixels.empty());
    EXPECT_EQ(off.pixels[0] >> 16, uint32_t(0.2f * 255));
    EXPECT_EQ(on.pixels[0] >> 16, uint32_t(std::sqrt(0.2f) * 255));  // red with gamma 2
}

TEST_F(Render, PreviewSaveWritesA160By120JpegWhereAsked)
{
    model::Pool pool;
    model::GlobalNode* world = BallWorld(&pool);
    world->kind = 0x7ff01002;
    std::strcpy(model::programOptions.pictures, "/nonexistent-pictures");
    std::string path = dir + "/preview.jpg";
    EXPECT_EQ(PreviewSave(world, path.c_str()), kRenderDone);
    EXPECT_STREQ(model::programOptions.pictures, "/nonexistent-pictures");
    ASSERT_TRUE(Exists(path));
    EXPECT_EQ(Shell("identify -format '%w %h' '" + path + "'"), "160 120");
    std::string ppm = Shell("djpeg -pnm '" + path + "' | head -c 15");
    EXPECT_EQ(ppm.substr(0, 10), "P6\n160 120");
    // The sphere is lit in the middle of the picture by the eye light (without
    // a light the Varnik model leaves it black).
    std::string centre = Shell("convert '" + path + "' -format '%[fx:p{80,60}.r*255]' info:");
    EXPECT_GT(std::atof(centre.c_str()), 20);
    EXPECT_EQ(world->lights.first.get(), nullptr);  // only the copy got the light
    // A folder that cannot be written: the command says so, traces nothing and
    // does not wait for the user (no beep).
    const int beeps = kernel::BeepCount();
    Picture none;
    RowSink sink{Collect, &none};
    EXPECT_EQ(PreviewSave(world, "/nonexistent-folder/x.jpg", &sink), kRenderNoFile);
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(kernel::BeepCount(), beeps);
    model::programOptions.pictures[0] = '\0';
    model::MemFreeAll(&pool);
}

TEST_F(Render, PreviewSaveLightsFromTheEyeByTheSceneBox)
{
    // A far eye: the scene box (object boxes, eye and view point) is centred
    // halfway between them, so the light's intensity is about the distance
    // to the sphere, and the sphere's nearest point gets 0.5 x diffuse x I.
    model::Pool pool;
    model::GlobalNode* world = BallWorld(&pool);
    world->eye = {0, -4000, 0};
    world->viewPoint = {0, 0, 0};
    world->cameraRight = {100, 0, 0};
    world->cameraUp = {0, 0, 75};
    model::Material* paint = model::AllocMaterial(&pool);
    F<Color>(paint, 24) = Color{0, 0.5f, 0.5f, 0.5f};
    F<float>(paint, 84) = 100000;  // no highlight
    model::ListAddTail(HeadAt(HeadAt(world->objects.first, object::kShapes)->first, shape::kMaterials), paint);
    Picture p;
    RowSink sink{Collect, &p};
    EXPECT_EQ(PreviewSave(world, (dir + "/far.jpg").c_str(), &sink), kRenderDone);
    ASSERT_EQ(p.pixels.size(), 160u * 120u);
    const double centre = (4000 + 60) / 2.0;  // from the eye: the box runs from y = -4000 to 60
    const double I = 2 * centre / (4000 - 50);
    const uint32_t want = uint32_t(0.5 * 0.5 * I * 255);
    EXPECT_NEAR(double(p.pixels[60 * 160 + 80] & 0xff), want, 1) << std::hex << p.pixels[60 * 160 + 80];
    model::MemFreeAll(&pool);
}

TEST_F(Render, PreviewSaveEyeLightStaysFinite)
{
    // A black half-mirror ball: the picture shows only what it reflects, so
    // the eye light's intensity must not matter, however far the scene box
    // centre lies (an infinite intensity times black gave NaN).
    model::Pool pool;
    model::GlobalNode* world = BallWorld(&pool);
    model::Material* mirror = model::AllocMaterial(&pool);
    F<float>(mirror, 72) = 0.5f;    // reflection
    F<float>(mirror, 84) = 100000;  // no highlight
    model::ListAddTail(HeadAt(HeadAt(world->objects.first, object::kShapes)->first, shape::kMaterials), mirror);
    auto preview = [&](const char* name) {
        Picture p;
        RowSink sink{Collect, &p};
        EXPECT_EQ(PreviewSave(world, (dir + "/" + name).c_str(), &sink), kRenderDone) << name;
        return p;
    };
    const Picture near = preview("near.jpg");
    ASSERT_EQ(near.pixels.size(), 160u * 120u);
    EXPECT_NE(near.pixels[60 * 160 + 80], 0u);  // the reflected background
    // An empty object about 1e38 away puts the centre there.
    model::ObjectNode* far = model::AllocObject(&pool, 1, "far");
    far->boxOrigin = {0, 3e38f, 0};
    far->boxSize = {1, 1, 1};
    model::ListAddTail(&world->objects, far);
    EXPECT_EQ(preview("far.jpg").pixels, near.pixels);
    EXPECT_EQ(gRender.lightCount, 1);
    // An eye that is not finite gets no light and sees the background: each
    // row the gradient's colour at its height, as at the near picture's edge.
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        world->eye.x = bad;
        const Picture p = preview("bad.jpg");
        EXPECT_EQ(gRender.lightCount, 0) << bad;
        ASSERT_EQ(p.pixels.size(), near.pixels.size());
        int32_t wrong = 0;
        for (size_t i = 0; i < p.pixels.size(); ++i)
            wrong += p.pixels[i] != near.pixels[i / 160 * 160];
        EXPECT_EQ(wrong, 0) << bad;
    }
    model::MemFreeAll(&pool);
}

TEST_F(Render, ThumbnailBesideTheObjectFile)
{
    model::Pool pool;
    model::GlobalNode* world = model::AllocGlobal(&pool);
    world->ambient = 0.2f;
    world->traceDepth = 3;
    world->minimumLength = 0.01f;
    model::ObjectNode* obj = model::AllocObject(&pool, 1, "chair");
    obj->boxOrigin = {-10, -10, -10};
    obj->boxSize = {20, 20, 20};
    model::SolidShape* box = model::AllocSolidShape(&pool, model::kShapeBox);
    box->base = {-10, -10, -10};
    box->direction1 = {20, 0, 0};
    box->direction2 = {0, 20, 0};
    box->direction3 = {0, 0, 20};
    model::ListAddTail(&obj->shapes, box);
    std::string path = dir + "/chair.data.zod";
    EXPECT_EQ(SaveObjectPicture(world, obj, nullptr, path.c_str()), kRenderDone);
    std::string tga = dir + "/chair.TGA";
    ASSERT_TRUE(Exists(tga));
    EXPECT_EQ(Shell("identify -format '%w %h' '" + tga + "'"), "120 120");
    EXPECT_EQ(Shell("tgatoppm '" + tga + "' 2>/dev/null | head -c 10"), "P6\n120 120");
    EXPECT_EQ(TestRoot()->objects.first.get(), nullptr);  // nothing left pointing into the render pool
    // An object without extent: one beep and no file.
    obj->boxSize = {0, 0, 0};
    std::remove(tga.c_str());
    int beeps = kernel::BeepCount();
    EXPECT_EQ(SaveObjectPicture(world, obj, nullptr, path.c_str()), kRenderNoExtent);
    EXPECT_EQ(kernel::BeepCount(), beeps + 1);
    EXPECT_FALSE(Exists(tga));
    model::MemFreeAll(&pool);
}

namespace {

// Watches Preview Save's display from the rows: which window they went to,
// whether it showed them, and the user's close after row closeAt.
struct Watch {
    int32_t closeAt = -1;
    int32_t rows = 0, shownRows = 0, closedRows = 0;
    std::string title;
    int32_t width = 0, height = 0;
};

void WatchRow(const uint32_t* row, int32_t width, int32_t y, void* user)
{
    auto* w = static_cast<Watch*>(user);
    diag::DisplayInfo* d = diag::FirstColorDisplay();
    ++w->rows;
    if (!d)
        return;
    w->title = d->title;
    w->width = d->width;
    w->height = d->height;
    w->closedRows += d->closed;
    if (d->outputRow == y + 1 && std::equal(row, row + width, d->pixels + size_t(y) * d->width))
        ++w->shownRows;
    if (y == w->closeAt)
        win::SendMessageA(d->window, win::WM_CLOSE, 0, 0);
}

}  // namespace

TEST_F(Render, PreviewSaveShowsItsRowsAndFinishesWhenTheUserClosesTheDisplay)
{
    model::Pool pool;
    model::GlobalNode* world = BallWorld(&pool);
    for (int32_t threads : {1, 7}) {
        SCOPED_TRACE(threads);
        SetRenderThreads(threads);
        const std::string path = dir + "/shown-" + std::to_string(threads) + ".jpg";
        Watch open;
        RowSink sink{WatchRow, &open};
        ASSERT_EQ(PreviewSave(world, path.c_str(), &sink), kRenderDone);
        EXPECT_EQ(open.title, "shown-" + std::to_string(threads) + ".jpg");
        EXPECT_EQ(open.width, 160);
        EXPECT_EQ(open.height, 120);
        EXPECT_EQ(open.shownRows, 120);
        EXPECT_EQ(open.closedRows, 0);
        // Closed by the user after row 40: the render cannot be aborted, so the
        // file is still complete, and the command closes the display without waiting.
        Watch closing;
        closing.closeAt = 40;
        sink.user = &closing;
        const std::string second = dir + "/closed-" + std::to_string(threads) + ".jpg";
        ASSERT_EQ(PreviewSave(world, second.c_str(), &sink), kRenderDone);
        EXPECT_EQ(closing.rows, 120);
        EXPECT_EQ(closing.closedRows, 120 - 41);
        EXPECT_EQ(Shell("identify -format '%w %h' '" + second + "'"), "160 120");
        EXPECT_EQ(Shell("cmp -s '" + path + "' '" + second + "' && echo same"), "same\n");
        EXPECT_EQ(Shell("cmp -s '" + path + "' '" + dir + "/shown-1.jpg' && echo same"), "same\n");
    }
    SetRenderThreads(0);
    model::MemFreeAll(&pool);
}

TEST_F(Render, NoDisplayNoPicture)
{
    model::Pool pool;
    model::GlobalNode* world = BallWorld(&pool);
    win::UnregisterClassA(diag::kDisplayClassName, nullptr);
    const std::string path = dir + "/none.jpg";
    std::strcpy(model::programOptions.pictures, "/kept");
    EXPECT_EQ(PreviewSave(world, path.c_str()), kRenderNoDisplay);
    EXPECT_FALSE(Exists(path));
    EXPECT_STREQ(model::programOptions.pictures, "/kept");
    // The thumbnail beeps.
    model::ObjectNode* obj = static_cast<model::ObjectNode*>(world->objects.first.get());
    const int beeps = kernel::BeepCount();
    EXPECT_EQ(SaveObjectPicture(world, obj, nullptr, (dir + "/ball.zod").c_str()), kRenderNoDisplay);
    EXPECT_EQ(kernel::BeepCount(), beeps + 1);
    EXPECT_FALSE(Exists(dir + "/ball.TGA"));
    model::programOptions.pictures[0] = '\0';
    model::MemFreeAll(&pool);
}

TEST_F(Render, ThumbnailIntoTheCallersDisplay)
{
    model::Pool pool;
    model::GlobalNode* world = BallWorld(&pool);
    model::ObjectNode* obj = static_cast<model::ObjectNode*>(world->objects.first.get());
    diag::DisplayInfo* d = diag::ColorDisplay(64, 48, "caller");
    ASSERT_NE(d, nullptr);
    // The picture takes the display's size.
    EXPECT_EQ(SaveObjectPicture(world, obj, d, (dir + "/ball.zod").c_str()), kRenderDone);
    EXPECT_EQ(Shell("identify -format '%w %h' '" + dir + "/ball.TGA'"), "64 48");
    // A folder that cannot be written: still traced into the display (the grey
    // background in a corner), the failure reported, the caller's display kept open.
    std::fill(d->pixels, d->pixels + 64 * 48, 0u);
    EXPECT_EQ(SaveObjectPicture(world, obj, d, "/nonexistent-folder/ball.zod"), kRenderNoFile);
    EXPECT_EQ(d->outputRow, 48);
    EXPECT_EQ(d->pixels[0], 0xB2B2B2u);
    EXPECT_EQ(diag::OpenDisplayCount(), 1);
    diag::CloseColorDisplay(d);
    model::MemFreeAll(&pool);
}

TEST_F(Render, DamagedWorldsRenderWithoutNaN)
{
    Scene scene;
    Node* root = scene.Global(0x7ff01001);  // prepared camera axes: a view angle of 0
    F<int32_t>(root, global::kWidth) = 16;
    F<int32_t>(root, global::kHeight) = 12;
    F<Vec3>(root, global::kEye) = {0, -100, 0};
    F<Vec3>(root, global::kRight) = {1, 0, 0};
    F<Vec3>(root, global::kUp) = {0, 0, 1};
    Node* obj = scene.Object(root, {-50, -50, -50}, {100, 100, 100});
    scene.Sphere(obj, {0, 0, 0}, 0);                                          // zero radius
    scene.Solid(obj, kCylinder, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});  // zero vectors
    Node* mesh = scene.Mesh(obj, 3, 1);
    mesh::Triangles(mesh)[0] = mesh::Triangle{{0, 1, 7}, {}};
    Node* fog = scene.Record(kNebular, 44);
    model::ListAddTail(HeadAt(root, global::kSpecials), fog);  // fog distance 0
    Node* light = scene.Light(root, kAreaLight, {0, 0, 0}, 100);  // at a hit point, one sample
    F<int32_t>(light, light::kFlags) = 2;
    Picture p = Trace(root);
    ASSERT_EQ(p.pixels.size(), 16u * 12u);
    EXPECT_EQ(F<Vec3>(root, global::kRight).x, 1);  // the world itself is unchanged
    EXPECT_FALSE(std::isnan(gRender.fogDensity));
    // Zero or huge picture sizes: nothing traced, nothing written.
    F<int32_t>(root, global::kWidth) = 0;
    EXPECT_TRUE(Trace(root).pixels.empty());
    F<int32_t>(root, global::kWidth) = 0x7fffffff;
    EXPECT_TRUE(Trace(root).pixels.empty());
    // Two perfect mirrors and a loaded depth of 10^9: the recursion stays bounded.
    F<int32_t>(root, global::kWidth) = 4;
    F<int32_t>(root, global::kHeight) = 3;
    F<int32_t>(root, global::kTraceDepth) = 1000000000;
    Node* room = scene.Object(root, {-1000, -1000, -1000}, {2000, 2000, 2000});
    scene.Material(scene.Flat(room, kArea, {0, 200, 0}, {500, 0, 0}, {0, 0, 500}), Color{}, 1.0f);
    scene.Material(scene.Flat(room, kArea, {0, -200, 0}, {500, 0, 0}, {0, 0, 500}), Color{}, 1.0f);
    F<Vec3>(root, global::kView) = {0, 100, 0};
    EXPECT_EQ(Trace(root).pixels.size(), 12u);
}
