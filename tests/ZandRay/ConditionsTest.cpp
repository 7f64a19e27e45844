/*
 * Checks which points (u, v) of a shape its list of conditions keeps. Conditions are folded in
 * list order from a starting value of 1, and each one joins its region test to the result by the
 * combination bits in its kind. The region tests are also called directly on hand-filled records,
 * where the offsets matter and triangles and parallelograms must be prepared first. The last test
 * covers pixel look-up in mask pictures of each storage kind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Scene.h"
#include "ZandRay/Conditions.h"
#include "ZandRay/Prepare.h"

using namespace raytest;

namespace {

// These bits are or-ed onto a region kind; with none of them set the condition is joined by OR.
constexpr int32_t kAnd = 0x4000, kNot = 0x8000, kAndNot = 0xc000;
constexpr int32_t kRect = 0x30000001, kCircle = 0x30000002, kSegment = 0x30000004, kTriangle = 0x30000005,
                  kParallelogram = 0x30000006, kEllipse = 0x30000009;

struct Conditions : ::testing::Test {
    Scene scene;
    Node* shape = nullptr;
    void SetUp() override
    {
        ResetTrace();
        shape = scene.Shape(nullptr, kArea);
    }
    int At(float u, float v) { return CheckConditions(u, v, HeadAt(shape, shape::kConditions)); }
};

}  // namespace

TEST_F(Conditions, EmptyListKeepsEverythingAndFoldOrderMatters)
{
    // An empty list yields the starting value 1, and no bounds of the square are applied.
    EXPECT_EQ(At(5, 5), 1);  // no conditions: even outside the square
    scene.Condition(shape, kRect | kAnd, {-1, -1, 0, 0});
    scene.Condition(shape, kRect, {0, 0, 1, 1});
    // The order decides here. At (0.5, 0.5) the AND rectangle gives 1 & 0 = 0 and the OR rectangle
    // then 0 | 1 = 1. With the two swapped, the AND would come last and give 0.
    EXPECT_EQ(At(-0.5f, -0.5f), 1);
    EXPECT_EQ(At(0.5f, 0.5f), 1);
    EXPECT_EQ(At(-0.5f, 0.5f), 0);
    EXPECT_EQ(At(0.5f, -0.5f), 0);
    EXPECT_EQ(At(1.01f, 0.5f), 0);  // outside the square
    EXPECT_EQ(At(1.0f, 0.5f), 0);   // u bound of the OR rectangle is strict
}

TEST_F(Conditions, SingleCircleByCombination)
{
    const struct {
        int32_t combination;
        int centre, outside;
    } cases[] = {{0, 1, 1}, {kAnd, 1, 0}, {kAndNot, 0, 1}, {kNot, 1, 1}};
    // The fold starts at 1, so a lone OR or NOT condition can never turn the result to 0: 1 | 0 is
    // still 1. Only the two AND forms can reject a point.
    for (const auto& c : cases) {
        // A fresh scene for each case, because conditions added to the fixture's shape would pile
        // up.
        Scene s;
        Node* sh = s.Shape(nullptr, kArea);
        s.Condition(sh, kCircle | c.combination, {0, 0, 0.5f});
        EXPECT_EQ(CheckConditions(0, 0, HeadAt(sh, shape::kConditions)), c.centre) << c.combination;
        EXPECT_EQ(CheckConditions(0.9f, 0, HeadAt(sh, shape::kConditions)), c.outside) << c.combination;
        // On the circle counts as outside.
        EXPECT_EQ(CheckConditions(0.5f, 0, HeadAt(sh, shape::kConditions)), c.outside) << c.combination;
    }
}

TEST_F(Conditions, RegionTables)
{
    // The record holds low u, low v, high u and high v from offset 24 and a flag at 40. Low u 0.8
    // lies above high u 0.2, so the range wraps: 0.9 and 0.1 pass, 0.5 does not.
    Node* wrap = scene.Record(kRect, 44);
    F<float>(wrap, 24) = 0.8f, F<float>(wrap, 28) = -1, F<float>(wrap, 32) = 0.2f, F<float>(wrap, 36) = 1;
    F<int32_t>(wrap, 40) = 1;
    EXPECT_EQ(TestRectangle(0.9f, 0, wrap), 1);
    EXPECT_EQ(TestRectangle(0.1f, 0, wrap), 1);
    EXPECT_EQ(TestRectangle(0.5f, 0, wrap), 0);
    EXPECT_EQ(TestRectangle(0.5f, 1, wrap), 0);
    F<int32_t>(wrap, 40) = 0;  // flag clear: always passes
    EXPECT_EQ(TestRectangle(0.5f, 5, wrap), 1);
    // This record ends at byte 40, exactly where the flag would start, so the flag must not be
    // read from it.
    Node* old = scene.Record(kRect, 40);  // an older 40-byte record is always tested
    F<float>(old, 24) = -0.5f, F<float>(old, 28) = -0.5f, F<float>(old, 32) = 0.5f, F<float>(old, 36) = 0.5f;
    EXPECT_EQ(TestRectangle(0.9f, 0, old), 0);
    EXPECT_EQ(TestRectangle(0.0f, 0.5f, old), 1);  // v bounds inclusive

    Node* seg = scene.Record(kSegment, 48);
    const float sf[] = {0, 0, 0.5f, 1, 300, 60};
    for (int i = 0; i < 6; ++i)
        F<float>(seg, 24 + 4 * i) = sf[i];
    EXPECT_EQ(TestSegment(0.75f, 0, seg), 1);       // 0 degrees lies in the wedge 300..60
    EXPECT_EQ(TestSegment(0, 0.75f, seg), 0);       // 90 degrees
    EXPECT_EQ(TestSegment(0.3f, 0.0f, seg), 0);     // inside the inner radius
    // The distance is about 0.71, between the radii 0.5 and 1, so the angle decides: 315 lies in
    // the wedge that runs from 300 through 0 to 60.
    EXPECT_EQ(TestSegment(0.5f, -0.5f, seg), 1);    // 315 degrees
    F<float>(seg, 40) = 10, F<float>(seg, 44) = 80;
    EXPECT_EQ(TestSegment(0, 0.75f, seg), 0);       // 90 is outside 10..80
    EXPECT_EQ(TestSegment(0.5f, 0.5f, seg), 1);     // 45

    Node* ell = scene.Record(kEllipse, 56);
    // The inner limit is measured relative to the radii: 1.5 / 2 = 0.75 lies between 0.5 and 1,
    // while 0.5 / 2 = 0.25 falls inside the hole.
    const float ef[] = {0, 0, 2, 1, 0.5f, 1, 0, 360};
    for (int i = 0; i < 8; ++i)
        F<float>(ell, 24 + 4 * i) = ef[i];
    EXPECT_EQ(TestEllipse(1.5f, 0.01f, ell), 1);
    EXPECT_EQ(TestEllipse(0.5f, 0.01f, ell), 0);  // inner radius

    Node* tri = scene.Record(kTriangle, 52);
    Node* par = scene.Record(kParallelogram, 52);
    for (Node* p : {tri, par}) {
        const float pf[] = {0, 0, 1, 0, 0, 1};
        for (int i = 0; i < 6; ++i)
            F<float>(p, 24 + 4 * i) = pf[i];
        // Preparation stores the determinant of the two directions at offset 48, here 1 * 1 - 0 *
        // 0 = 1.
        PrepareConditionNode(p);
        EXPECT_FLOAT_EQ(F<float>(p, 48), 1);
    }
    EXPECT_EQ(TestTriangle(0.2f, 0.2f, tri), 1);
    // The triangle also limits the sum of the two coordinates: 0.7 + 0.7 exceeds 1, whereas the
    // parallelogram limits each one separately.
    EXPECT_EQ(TestTriangle(0.7f, 0.7f, tri), 0);
    EXPECT_EQ(TestParallelogram(0.7f, 0.7f, par), 1);
    EXPECT_EQ(TestParallelogram(1.1f, 0.7f, par), 0);
    F<float>(tri, 40) = 1;  // parallel directions: determinant 0, empty
    F<float>(tri, 44) = 0;
    // The stored determinant goes stale when a direction changes, so the node is prepared again.
    PrepareConditionNode(tri);
    EXPECT_EQ(TestTriangle(0.2f, 0.0f, tri), 0);
}

TEST(ConditionMasks, PixelKindsAndBitPlanes)
{
    // 4 x 2 pictures of every storage kind with one set pixel at (2, 1).
    uint32_t words[8] = {0, 0, 0, 0, 0, 0, 0x010000, 0};
    // Pixel (2, 1) has index 1 * 4 + 2 = 6. Index 3 holds 0xf000, whose bits all lie above the low
    // 12.
    uint16_t shorts[8] = {0, 0, 0, 0xf000, 0, 0, 0x0001, 0};
    uint8_t bytes[8] = {0, 0, 0, 0, 0, 0, 7, 0};
    // Bit planes: rows are 2 bytes (width rounded to 16), two planes per row;
    // the pixel's index 2 comes from the second plane only.
    uint8_t planes[8] = {0, 0, 0, 0, 0, 0, 0x20, 0};
    const MaskPicture pictures[] = {{1, 4, 2, 0, words}, {2, 4, 2, 0, shorts}, {3, 4, 2, 2, planes}, {4, 4, 2, 0, bytes}};
    for (const MaskPicture& p : pictures) {
        EXPECT_EQ(MaskPixelSet(p, 2, 1), 1) << p.kind;
        EXPECT_EQ(MaskPixelSet(p, 1, 1), 0) << p.kind;
    }
    EXPECT_EQ(MaskPixelSet(pictures[1], 3, 0), 0);  // only the low 12 bits count
    // The pixel is set in this data, so the 0 comes from the unknown kind alone.
    MaskPicture unknown{5, 4, 2, 0, words};
    EXPECT_EQ(MaskPixelSet(unknown, 2, 1), 0);
}
