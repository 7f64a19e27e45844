// Texture fitting: default rectangles, fitting the first texture to the
// cut-out extent, and the u and v extents by kind.
#include <cmath>

#include "TypesFixture.h"
#include "ZandEdit/TextureFit.h"

namespace {

using typestest::TypesTest;
using namespace model;

TEST_F(TypesTest, DefaultRectanglesByKind)
{
    // Sizes are signed, and v starts at the upper edge and runs down. An area starts at v 1 with
    // size -2 and so reaches -1; a sphere with size -1 ends at 0.
    struct Case {
        KindCode kind;
        edit::TextureRect expected;
    } cases[] = {
        {kClassShape | kShapeArea, {-1, 2, 1, -2}},     {kClassShape | kShapeEllipsoid, {0, 1, 1, -2}},
        {kClassCSGShape | kShapeEllipsoid, {0, 1, 1, -2}}, {kClassShape | kShapeSphere, {0, 1, 1, -1}},
        {kClassShape | kShapeDisk, {0, 1, 1, -1}},      {kClassCSGShape | kShapeBox, {0, 1, 1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Only the kind is set, because the default rectangle has to follow from it alone.
        ShapeNode shape{};
        shape.kind = c.kind;
        edit::TextureRect r;
        edit::TextureDefaults(&shape, &r);
        EXPECT_EQ(r.uStart, c.expected.uStart);
        EXPECT_EQ(r.uSize, c.expected.uSize);
        EXPECT_EQ(r.vStart, c.expected.vStart);
        EXPECT_EQ(r.vSize, c.expected.vSize);
    }
}

// Builds shapes, cut-outs and materials in the shell's world pool; the tests don't free them one
// by one.
class FitTest : public TypesTest {
protected:
    Pool* pool() { return &edit::shell.worldPool; }
    // Appends a rectangular cut-out to the shape's conditions, with x as u and y as v.
    RectangleCondition* Cut(ShapeNode* shape, int32_t combination, float u0, float v0, float u1, float v1)
    {
        RectangleCondition* r = AllocRectangleCondition(pool(), combination);
        r->xStart = u0, r->yStart = v0, r->xEnd = u1, r->yEnd = v1;
        r->rectangleFlags = kRectangleTested;
        ListAddTail(&shape->conditions, r);
        return r;
    }
};

TEST_F(FitTest, TextureTakesTheDefaultRectangleCutByTheCutOuts)
{
    // The fit intersects the default rectangle with the cut-out and keeps the direction of v. For
    // the cut sphere, u 0..1 becomes 0.25..0.5, giving start 0.25 and stretching 0.25. The cut's v
    // of 0.5..2 is limited to 0.5..1, giving start 1 and stretching -0.5.
    struct Case {
        const char* what;
        int32_t shape;
        float cut[4];  // an AND rectangle, or none when u0 > u1
        float expected[4];  // x start, y start, x stretching, y stretching
    } cases[] = {
        {"area without cut-outs", kShapeArea, {1, 0, 0, 0}, {-1, 1, 2, -2}},
        {"sphere without cut-outs", kShapeSphere, {1, 0, 0, 0}, {0, 1, 1, -1}},
        {"sphere cut to u 0.25..0.5, v 0.5..2", kShapeSphere, {0.25f, 0.5f, 0.5f, 2}, {0.25f, 1, 0.25f, -0.5f}},
        {"ellipsoid, v down to -1", kShapeEllipsoid, {1, 0, 0, 0}, {0, 1, 1, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The casts give the three allocators' results one common type, which the conditional
        // expression needs.
        ShapeNode* shape = c.shape == kShapeArea ? static_cast<ShapeNode*>(AllocFlatShape(pool(), kShapeArea))
                         : c.shape == kShapeSphere
                             ? static_cast<ShapeNode*>(AllocSphere(pool(), kClassShape | kShapeSphere))
                             : static_cast<ShapeNode*>(AllocSolidShape(pool(), c.shape));
        ASSERT_NE(shape, nullptr);
        if (c.cut[0] <= c.cut[2])
            Cut(shape, kConditionAnd, c.cut[0], c.cut[1], c.cut[2], c.cut[3]);
        TextureMaterial* t = AllocTexture(pool());
        // Values other than 1, so that the reset of both field counts by the fit can be seen.
        t->fieldsX = 3, t->fieldsY = 4;
        ListAddTail(&shape->materials, t);
        // The flag is 1 while nothing has changed; it is set again for every case because the fit
        // before it cleared it.
        edit::shell.unchanged = 1;
        edit::FitTexture(shape);
        EXPECT_FLOAT_EQ(t->xStart, c.expected[0]);
        EXPECT_FLOAT_EQ(t->yStart, c.expected[1]);
        EXPECT_FLOAT_EQ(t->xStretch, c.expected[2]);
        EXPECT_FLOAT_EQ(t->yStretch, c.expected[3]);
        EXPECT_EQ(t->fieldsX, 1);
        EXPECT_EQ(t->fieldsY, 1);
        EXPECT_EQ(edit::shell.unchanged, 0);
        // Fitted once, a second fit changes nothing and keeps the flag.
        edit::shell.unchanged = 1;
        edit::FitTexture(shape);
        EXPECT_EQ(edit::shell.unchanged, 1);
    }
}

TEST_F(FitTest, OnlyAFirstTextureOrWrapIsFittedAndAnEmptyPartLeavesIt)
{
    SphereShape* sphere = AllocSphere(pool(), kClassShape | kShapeSphere);
    TextureWrapMaterial* wrap = AllocTextureWrap(pool());
    ListAddTail(&sphere->materials, wrap);
    // A wrap stores its end corner instead of a stretching, and its y runs upward: 0 to 1, where a
    // texture on the same sphere starts at 1 with -1.
    edit::FitTexture(sphere);
    EXPECT_EQ(wrap->xStart, 0);
    EXPECT_EQ(wrap->yStart, 0);
    EXPECT_EQ(wrap->xEnd, 1);
    EXPECT_EQ(wrap->yEnd, 1);

    // A cut-out that leaves nothing of the mapped rectangle: nothing is stored.
    Cut(sphere, kConditionAnd, -1, -1, -0.5f, 1);
    // The cut-out covers u -1..-0.5 and misses the sphere's 0..1. A full fit would store 1 here,
    // so a surviving 0.75 shows that the wrap was left alone.
    wrap->xEnd = 0.75f;
    edit::shell.unchanged = 1;
    edit::FitTexture(sphere);
    EXPECT_EQ(wrap->xStart, 0);
    EXPECT_EQ(wrap->xEnd, 0.75f);
    EXPECT_EQ(edit::shell.unchanged, 1);

    // A plain material first: the texture behind it is not the shape's first.
    FlatShape* area = AllocFlatShape(pool(), kShapeArea);
    TextureMaterial* second = AllocTexture(pool());
    // A start that no default rectangle has, so any fit of this texture would show.
    second->xStart = 7;
    ListAddTail(&area->materials, AllocMaterial(pool()));
    ListAddTail(&area->materials, second);
    edit::FitTexture(area);
    EXPECT_EQ(second->xStart, 7);
    // Still 1 from before the empty fit: neither call stored anything.
    EXPECT_EQ(edit::shell.unchanged, 1);
    // A null shape is accepted; the call only has to return.
    edit::FitTexture(nullptr);
}

TEST_F(FitTest, ExtentsByKind)
{
    // The disk's v extent is the mean of its two radii: direction1 has length 40, direction2 has
    // the root of 36² + 48², which is 60, and the mean is 50.
    FlatShape* disk = AllocFlatShape(pool(), kShapeDisk);
    disk->direction1 = {0, 40, 0};
    disk->direction2 = {36, 0, 48};
    FlatShape* area = AllocFlatShape(pool(), kShapeArea);
    // Straight sides count by their length: 3 and 4 give 5. The spline area's uExtent below gives
    // 10 from 6 and 8 in the same way.
    area->direction1 = {3, 4, 0};
    area->direction2 = {0, 0, 7};
    SolidShape* box = AllocSolidShape(pool(), kShapeBox);
    box->direction1 = {2, 0, 0};
    box->direction2 = {0, 5, 0};
    SolidShape* cylinder = AllocSolidShape(pool(), kShapeCylinder);
    cylinder->direction3 = {0, 0, 9};
    SolidShape* cone = AllocSolidShape(pool(), kShapeCone);
    cone->direction3 = {0, 12, 0};
    SplineSurfaceShape* splineArea = AllocSplineSurface(pool(), 4, kClassShape | kShapeSplineArea);
    splineArea->uExtent = {0, 6, 8};
    struct Case {
        const ShapeNode* shape;
        double u, v;
    } cases[] = {
        {disk, 360, 50},
        {area, 5, 7},
        {box, 2, 5},
        {cylinder, 360, 9},
        {cone, 360, 12},
        {AllocSolidShape(pool(), kShapeEllipsoid), 360, 90},
        {AllocTorus(pool(), kShapeTorus), 360, 360},
        {splineArea, 10, 1},
        {AllocSplineSurface(pool(), 4, kClassShape | kShapeSplineRing), 360, 360},
        {AllocSplineSurface(pool(), 4, kClassShape | kShapeSplineCylinder), 360, 1},
        {AllocSplineRotation(pool(), 4, kClassShape | kShapeSplineRotation), 360, 1},
        {AllocSphere(pool(), kClassShape | kShapeSphere), 1, 1},
        {AllocCSGSolid(pool(), kClassCSGShape | kShapeCylinder), 1, 1},
    };
    // With 1 as second argument the extent is in degrees around a round shape and in world units
    // along a straight one. The plain sphere and the CSG cylinder give 1 even so. With 0 the
    // extent is 1 for every shape listed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape->kind);
        EXPECT_DOUBLE_EQ(edit::TextureExtentU(c.shape, 1), c.u);
        EXPECT_DOUBLE_EQ(edit::TextureExtentV(c.shape, 1), c.v);
        EXPECT_EQ(edit::TextureExtentU(c.shape, 0), 1);
        EXPECT_EQ(edit::TextureExtentV(c.shape, 0), 1);
    }
    // A null shape has the extent 1 as well, even when the real extents are asked for.
    EXPECT_EQ(edit::TextureExtentU(nullptr, 1), 1);
    EXPECT_EQ(edit::TextureExtentV(nullptr, 1), 1);
}

} // namespace
