// Worlds as files bring any value in any field. A world with a record of every
// kind gets small random numbers in its data words and real pictures for its
// textures, is saved, damaged word by word, loaded and rendered with a camera
// that sees its objects: whatever loads must render every pixel, in bounded
// time and without faults (this test runs under the sanitizers too).
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "../model/ChunkWorld.h"
#include "../model/TempDir.h"
#include "Scene.h"
#include "ZandRay/Render.h"
#include "model/ChunkFile.h"
#include "model/Options.h"

using namespace raytest;

namespace {

void Count(const uint32_t*, int32_t width, int32_t, void* user) { *static_cast<int64_t*>(user) += width; }

// The builder's fill pattern is seed x 2654435761 + offset; a word that still
// holds it (with a small seed) was not set to a count or capacity.
bool IsPattern(uint32_t word, uint32_t offset)
{
    const uint32_t inverse = 244002641u;  // 2654435761 x 244002641 = 1 (mod 2^32)
    static_assert(2654435761u * 244002641u == 1u);
    return (word - offset) * inverse < 4096;
}

// Small numbers in every pattern word: mostly floats around the origin, some
// small integers (kinds of projection, flags, sample counts).
void Scramble(const testing_chunks::ChunkWorld& world, std::mt19937& gen)
{
    std::uniform_real_distribution<float> coordinate(-3, 3);
    for (Node* n : world.records) {
        const uint32_t end = n->textOffset ? uint32_t(n->textOffset) : uint32_t(n->size);
        for (uint32_t off = sizeof(Node); off + 4 <= end; off += 4) {
            uint32_t* word = model::At<uint32_t>(n, off);
            if (!IsPattern(*word, off))
                continue;
            const uint32_t pick = gen() % 10;
            if (pick < 8) {
                const float f = coordinate(gen);
                std::memcpy(word, &f, 4);
            } else {
                *word = gen() % 8;
            }
        }
    }
}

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
    Scramble(world, gen);
    NamePictures(world, dir);
    Arrange(world);
    ASSERT_EQ(model::SaveChunkFile(path.c_str(), nullptr, world.global), model::kChunkOk);
    const std::string saved = testing_files::ReadAll(path);
    const int32_t rootKind = world.global->kind;
    model::MemFreeAll(&pool);

    const uint32_t specials[] = {0, 1, 0xffffffffu, 0x7fffffffu, 0x80000000u, 0x7f800000u /* inf */,
                                 0xff800000u /* -inf */, 0x7fc00000u /* NaN */, 0x7f7fffffu /* FLT_MAX */,
                                 0x00000001u /* denormal */, 0x3f800000u /* 1.0f */, 0xbf800000u /* -1.0f */};
    int rendered = 0;
    uint64_t hits = 0;
    for (int round = 0; round < 900; ++round) {
        std::string bytes = saved;
        // Round 0 is the world as saved; then up to 6 words behind the file
        // header take special or random values.
        for (int k = round ? 1 + int(gen() % 6) : 0; k > 0; --k) {
            const size_t at = 8 + 4 * (gen() % ((bytes.size() - 8) / 4));
            const uint32_t value = gen() % 2 ? specials[gen() % std::size(specials)] : uint32_t(gen());
            std::memcpy(bytes.data() + at, &value, 4);
        }
        testing_files::WriteAll(path, bytes);
        model::Pool loaded;
        model::ChunkLoad load;
        if (!model::LoadChunkFile(&loaded, path.c_str(), &load))
            continue;
        // A world whose root record was damaged into another kind is not a world.
        Node* root = HeadAt(load.root, 20)->first;
        if (!root || root->kind != rootKind) {
            model::MemFreeAll(&loaded);
            continue;
        }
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
        model::MemFreeAll(&loaded);
    }
    model::SetDefaultOptionsFile(nullptr);
    EXPECT_GT(rendered, 350);
    EXPECT_GT(hits, 1000u);  // the rays reached the shapes, not only the background
}
