#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "Scene.h"
#include "ZandRay/Conditions.h"
#include "ZandRay/Materials.h"
#include "ZandRay/Prepare.h"
#include "pictures/PictureCache.h"

using namespace raytest;

namespace {

// A 2 x 2 PPM: white, black / red, white (rows top first). One file a test:
// ctest runs the tests of this file side by side.
std::string TwoByTwo()
{
    std::string path = ::testing::TempDir() + "/mask-2x2-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ppm";
    std::ofstream f(path, std::ios::binary);
    f << "P6\n2 2\n255\n";
    const unsigned char px[12] = {255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255};
    f.write(reinterpret_cast<const char*>(px), sizeof px);
    return path;
}

}  // namespace

TEST(PictureUse, TextureMaskReadsThePictureThroughTheCache)
{
    ResetTrace();
    Scene scene;
    Node* shape = scene.Shape(nullptr, kArea);
    Node* mask = scene.Condition(shape, 0x30000007 | 0x4000, {0, 1, 1, -1});  // AND mask over u 0..1, v 1..0
    F<int32_t>(mask, 48) = 1;
    F<int32_t>(mask, 52) = 1;
    std::strcpy(model::At<char>(mask, 56), TwoByTwo().c_str());
    PrepareConditions(shape);
    EXPECT_EQ(F<uint32_t>(mask, 24), 0u);  // the cached picture is reset
    ListHead* list = HeadAt(shape, shape::kConditions);
    EXPECT_EQ(CheckConditions(0.25f, 0.75f, list), 1);  // white, top left
    EXPECT_EQ(CheckConditions(0.75f, 0.75f, list), 0);  // black, top right
    EXPECT_EQ(CheckConditions(0.25f, 0.25f, list), 1);  // red
    EXPECT_EQ(CheckConditions(-0.5f, 0.5f, list), 0);   // outside the mask's area
    EXPECT_NE(F<uint32_t>(mask, 24), 0u);               // cached after the first use
    F<int32_t>(mask, 48) = 2;  // two fields of half the width: the mask repeats twice over u 0..1
    F<float>(mask, 40) = 0.5f;
    EXPECT_EQ(CheckConditions(0.6f, 0.75f, list), 1);   // second repetition, white
    EXPECT_EQ(CheckConditions(0.9f, 0.75f, list), 0);
    pictures::FreePictures();
}

TEST(PictureUse, TextureFollowedByAMaterialShowsItOutsideTheTiles)
{
    ResetTrace();
    Scene scene;
    Node* shape = scene.Shape(nullptr, kArea);
    Node* t = scene.Record(kTexture, 168, 72);
    F<float>(t, 40) = 0;   // x start
    F<float>(t, 44) = 1;   // y start
    F<float>(t, 48) = 1;   // x stretching
    F<float>(t, 52) = -1;  // y stretching
    F<int32_t>(t, 56) = 1;
    F<int32_t>(t, 60) = 1;
    std::strcpy(model::At<char>(t, 72), TwoByTwo().c_str());
    model::ListAddTail(HeadAt(shape, shape::kMaterials), t);
    Node* plain = scene.Material(shape, Color{0, 0, 1, 0});
    Color first, second, third;
    HitOf(shape).params = {0.25f, 0.25f, 0};
    EXPECT_EQ(MaterialColors(shape, &second, &first, &third), t);
    EXPECT_NEAR(first.r, 1, 1e-6);  // the red texel
    EXPECT_NEAR(first.g, 0, 1e-6);
    EXPECT_NEAR(second.r, 0.3, 1e-6);
    EXPECT_NEAR(third.g, 0.7, 1e-6);
    HitOf(shape).params = {-0.5f, 0.25f, 0};
    EXPECT_EQ(MaterialColors(shape, &second, &first, &third), plain);
    EXPECT_FLOAT_EQ(first.g, 1);
    pictures::FreePictures();
}
