// Worlds as files bring any value in any field. A world with a record of every
// kind gets small random numbers in its data words and real pictures for its
// textures, is saved, damaged word by word, loaded and rendered with a camera
// that sees its objects: whatever loads must render every pixel, in bounded
// time and without faults, and picking in it must list what it counts (this
// test runs under the sanitizers too).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../model/DamagedWorld.h"
#include "../model/TempDir.h"
#include "Scene.h"
#include "ZandRay/Hierarchy.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/Render.h"
#include "model/ChunkFile.h"
#include "model/Options.h"

using namespace raytest;

namespace {

void Count(const uint32_t*, int32_t width, int32_t, void* user) { *static_cast<int64_t*>(user) += width; }

// The pictures of the test data under short names beside the world, named by
// every texture, bump map and mask record and by the background.
void NamePictures(const testing_chunks::ChunkWorld& world, const testing_files::TempDir& dir)
{
    const char* files[] = {"ppm.ppm", "tga_rle.tga", "jpeg.jpg", "gif.gif", "bmp8.bmp", "tiff_palette.tif"};
    std::vector<std::string> paths;
    for (const char* f : files) {
        paths.push_back(dir / f);
        testing_files::WriteAll(paths.back(), testing_files::ReadAll(std::string(OMBRIX_TEST_DATA) + "/pictures/" + f));
    }
    size_t next = 0;
    for (Node* n : world.records) {
        const int32_t condition = (n->kind & 0x70000000) == model::kClassCondition ? n->kind & 0x3fff : 0;
        const bool named = n->kind == model::kKindTexture || n->kind == model::kKindTextureWrap ||
                           n->kind == model::kKindBumpMapping || condition == model::kConditionTexture ||
                           condition == model::kConditionTextureWrap;
        if (named)
            model::CopyText(model::At<char>(n, uint32_t(n->textOffset)), paths[next++ % paths.size()].c_str(),
                            model::kPictureNameSize);
    }
    model::CopyText(model::At<char>(world.global, global::kBgName), paths[0].c_str(), model::kPictureNameSize);
}

// The builder hangs every material, cut-out and bump on the first sphere: the
// first material always yields and spheres have no cut-outs. So the materials
// and bumps go round the shapes of the first object and the cut-outs to its
// Area: a wall behind a sphere in front of the camera.
void Arrange(const testing_chunks::ChunkWorld& world)
{
    ListHead* shapes = HeadAt(world.global->objects.first, object::kShapes);
    Node* sphere = shapes->first;
    Node* area = sphere->next;
    ASSERT_EQ(sphere->kind, kSphere);
    ASSERT_EQ(area->kind, kArea);
    F<Vec3>(sphere, shape::kBase) = {-1.5f, 0, 1};
    F<Vec3>(sphere, shape::kRadiusVec) = {1.5f, 0, 0};
    F<Vec3>(area, shape::kBase) = {-6, 3, -6};
    F<Vec3>(area, shape::kDir1) = {12, 0, 0};
    F<Vec3>(area, shape::kDir2) = {0, 0, 12};
    std::swap(*HeadAt(sphere, shape::kConditions), *HeadAt(area, shape::kConditions));
    for (uint32_t list : {shape::kMaterials, shape::kBumps}) {
        ListHead* from = HeadAt(sphere, list);
        Node* s = shapes->first;
        for (Node* m = from->first; m;) {
            Node* next = m->next;
            model::ListRemove(from, m);
            model::ListAddTail(HeadAt(s, list), m);
            s = s->next ? s->next : shapes->first;
            m = next;
        }
    }
}

void OpenBoxes(ListHead* objects)
{
    for (Node* o = objects->first; o; o = o->next) {
        F<Vec3>(o, object::kBoxOrigin) = {-10, -10, -10};
        F<Vec3>(o, object::kBoxSize) = {20, 20, 20};
        OpenBoxes(HeadAt(o, object::kSubObjects));
    }
}

}  // namespace

TEST(LoadedWorld, DamagedWorldsRenderEveryPixel)
{
    ResetTrace();
    testing_files::TempDir dir;
    // The render's options files (written with their defaults) stay in the folder.
    model::SetDefaultOptionsFile((dir / "default.opt").c_str());
    const std::string path = dir / "world.zwd";
    std::mt19937 gen(17);
    model::Pool pool;
    testing_chunks::ChunkWorld world = testing_chunks::WorldBuilder(&pool).Build();
    testing_chunks::Scramble(world, gen);
    NamePictures(world, dir);
    Arrange(world);
    ASSERT_EQ(model::SaveChunkFile(path.c_str(), nullptr, world.global), model::kChunkOk);
    const std::string saved = testing_files::ReadAll(path);
    model::MemFreeAll(&pool);

    int rendered = 0;
    uint64_t hits = 0;
    int64_t picked = 0;
    for (int round = 0; round < 900; ++round) {
        // Round 0 is the world as saved.
        testing_files::WriteAll(path, round ? testing_chunks::Damage(saved, gen, 6) : saved);
        model::Pool loaded;
        Node* root = testing_chunks::LoadWorld(&loaded, path);
        if (!root)
            continue;
        // Both illumination models, a camera on the objects, a small picture.
        const int32_t roots[] = {0x7ff02002, 0x7ff02001, 0x7ff01006};  // Phong, Varnik, Varnik with the cache
        root->kind = roots[round % 3];
        F<Vec3>(root, global::kEye) = {0, -12, 3};
        F<Vec3>(root, global::kView) = {0, 0, 0};
        F<Vec3>(root, global::kRight) = {1, 0, 0};
        F<Vec3>(root, global::kUp) = {0, 0, 1};
        F<float>(root, global::kHAngle) = 0.5f;
        F<float>(root, global::kVAngle) = 0.4f;
        F<int32_t>(root, global::kTraceDepth) = 3;
        F<int32_t>(root, global::kWidth) = 8;
        F<int32_t>(root, global::kHeight) = 6;
        OpenBoxes(HeadAt(root, global::kObjects));
        diag::DisplayInfo bare{};
        bare.kind = diag::kDisplayColor;
        int64_t pixels = 0;
        RowSink sink{Count, &pixels};
        Node* copy = CopyWorldTree(root, &RenderPool());
        ASSERT_NE(copy, nullptr);
        RenderPicture(copy, "loaded", &bare, nullptr, &sink);
        EXPECT_EQ(pixels, 48) << "round " << round;
        hits += gTrace.stats.shapesHit;
        ++rendered;
        // Picking in the loaded world itself, as the Scene editor's click does.
        model::Pool pickPool;
        PrepareSubtreeMeshes(&pickPool, HeadAt(root, global::kObjects)->first);
        for (Vec3 d : {Vec3{0, 1, 0}, Vec3{0.2f, 1, -0.1f}, Vec3{-0.3f, 1, 0.2f}}) {
            PickBlock* chain = nullptr;
            gTrace.nearest = kFar;
            const int32_t n = PickBoundings(HeadAt(root, global::kObjects)->first, MakeRay({0, -12, 1}, d), &chain,
                                            &pickPool, round % 2);
            int32_t listed = 0;
            for (PickBlock* b = chain; b; b = b->next)
                listed += b->used;
            EXPECT_EQ(listed, n);
            picked += n;
        }
        model::MemFreeAll(&pickPool);
        model::MemFreeAll(&loaded);
    }
    model::SetDefaultOptionsFile(nullptr);
    EXPECT_GT(rendered, 350);
    EXPECT_GT(hits, 1000u);  // the rays reached the shapes, not only the background
    EXPECT_GT(picked, rendered);
}
