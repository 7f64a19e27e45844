// The shape geometry dialogs driven through the message queue: typed fields,
// lengths, the vector mode, the torus radii, OK and Cancel.
#include <cmath>

#include "EditFixture.h"
#include "ZandEdit/GeometryDialogs.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "platform/WinTypes.h"
#include "platform/kernel/Kernel.h"

namespace edittest {
namespace {

using model::Vec3;

// The dialogs' numbers, the first argument of the queued steps. A test queues its steps first and
// then calls an Edit function, which runs the dialog on them. A string given to Look is therefore
// filled only once that call has returned, and it shows the field as it was at that place in the
// queue. Control 100 is OK, where Edit returns 1, and 104 is Cancel, where it returns 0.
constexpr int kSphere = 245, kFlat = 246, kSolid = 247, kTorus = 248;

class GeometryDialogs : public EditTest {
protected:
    // A box whose second and third directions are fixed, so a test varies only the base and
    // direction 1. In the dialog, fields 3002 to 3004 are the base, 3005 to 3007 direction 1, 3008
    // to 3010 direction 2, 3011 to 3013 direction 3, and 3016 is the length of direction 1.
    model::SolidShape* Box(Vec3 base, Vec3 d1)
    {
        auto* s = model::AllocSolidShape(&pool, model::kShapeBox);
        s->base = base;
        s->direction1 = d1;
        s->direction2 = {0, 2, 0};
        s->direction3 = {0, 0, 3};
        return s;
    }
    // The record holds unit directions and keeps the two radii apart from them, whereas the dialog
    // shows the directions multiplied by the radii.
    model::TorusShape* Torus(float ring, float tube)
    {
        auto* t = model::AllocTorus(&pool, model::kShapeTorus);
        t->base = {1, 2, 3};
        t->direction1 = {1, 0, 0};
        t->direction2 = {0, 1, 0};
        t->direction3 = {0, 0, 1};
        t->ringRadius = ring;
        t->tubeRadius = tube;
        return t;
    }
};

// The tolerance is absolute, which suits values around 1 and is wider than the tiny components
// some cases use.
void ExpectVec(const Vec3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5);
    EXPECT_NEAR(v.y, y, 1e-5);
    EXPECT_NEAR(v.z, z, 1e-5);
}

TEST_F(GeometryDialogs, PositionModeShowsAndReadsEndPoints)
{
    model::SolidShape* box = Box({10, 0, 0}, {5, 0, 0});
    std::string endX, length, endY;
    // In position mode fields 3005 to 3007 show base plus direction, here 10 + 5 = 15. Typing 20
    // makes the direction 20 - 10 = 10, which the length field then shows too.
    Click(kSolid, edit::kRadioPosition);
    Look(kSolid, 3005, &endX);
    Look(kSolid, 3006, &endY);
    Type(kSolid, 3005, "20");
    Look(kSolid, 3016, &length);
    Click(kSolid, 100);
    EXPECT_EQ(edit::EditSolid(owner, box), 1);
    EXPECT_EQ(endX, " 15.00");
    EXPECT_EQ(endY, " 0.00");
    EXPECT_EQ(length, " 10.00");
    ExpectVec(box->direction1, 10, 0, 0);
    ExpectVec(box->base, 10, 0, 0);
    EXPECT_EQ(edit::VectorMode(), 0) << "the mode is kept for the next dialog";
    // Index 3 is x of the first end point, as typed; the record itself holds the direction, 10.
    EXPECT_FLOAT_EQ(edit::VectorEndPoint(3), 20);
}

TEST_F(GeometryDialogs, PositionModeKeepsEndPointsWhenTheBaseMoves)
{
    // With end points shown, a moved base changes the directions on OK.
    model::SolidShape* box = Box({10, 0, 0}, {5, 0, 0});
    Click(kSolid, edit::kRadioPosition);
    // The end point stays at 10 + 5 = 15 while the base moves to 12, so the direction shrinks to
    // 15 - 12 = 3.
    Type(kSolid, 3002, "12");
    Click(kSolid, 100);
    ASSERT_EQ(edit::EditSolid(owner, box), 1);
    ExpectVec(box->base, 12, 0, 0);
    ExpectVec(box->direction1, 3, 0, 0);
}

TEST_F(GeometryDialogs, TypedLengthScalesTheDirection)
{
    model::SolidShape* box = Box({0, 0, 0}, {3, 4, 0});
    std::string before, x, y, z;
    Look(kSolid, 3016, &before);
    // The direction (3, 4, 0) has length 5, so a typed 2 scales it by 2/5 to (1.2, 1.6, 0). The
    // component fields follow at once, before OK.
    Type(kSolid, 3016, "2");
    Look(kSolid, 3005, &x);
    Look(kSolid, 3006, &y);
    Look(kSolid, 3007, &z);
    Click(kSolid, 100);
    ASSERT_EQ(edit::EditSolid(owner, box), 1);
    EXPECT_EQ(before, " 5.00");
    EXPECT_EQ(x, " 1.20");
    EXPECT_EQ(y, " 1.60");
    EXPECT_EQ(z, " 0.00");
    ExpectVec(box->direction1, 1.2f, 1.6f, 0);
}

TEST_F(GeometryDialogs, ModeRadioTwiceShowsTheSameValues)
{
    auto* area = model::AllocFlatShape(&pool, model::kShapeArea);
    area->base = {1.25f, -2, 3};
    area->direction1 = {4, 0, 0.5f};
    area->direction2 = {0, 6, 0};
    // Sized in advance because Look keeps the addresses of the elements until the dialog runs; a
    // vector that grew would move them.
    std::vector<std::string> before(11), between(11), after(11);
    // Base, two directions and their two lengths: index 3 is x of direction 1 and index 9 its
    // length.
    const int ids[11] = {3002, 3003, 3004, 3005, 3006, 3007, 3008, 3009, 3010, 3016, 3017};
    for (int i = 0; i < 11; ++i) Look(kFlat, ids[i], &before[i]);
    Click(kFlat, edit::kRadioPosition);
    for (int i = 0; i < 11; ++i) Look(kFlat, ids[i], &between[i]);
    Click(kFlat, edit::kRadioDirection);
    for (int i = 0; i < 11; ++i) Look(kFlat, ids[i], &after[i]);
    Click(kFlat, 100);
    ASSERT_EQ(edit::EditFlatArea(owner, area), 1);
    EXPECT_EQ(after, before);
    EXPECT_EQ(between[3], " 5.25");  // 1.25 + 4
    EXPECT_EQ(between[9], before[9]) << "lengths do not depend on the mode";
    EXPECT_EQ(edit::VectorMode(), 1);
}

TEST_F(GeometryDialogs, OkMarksTheWireForNewPoints)
{
    model::SolidShape* box = Box({0, 0, 0}, {1, 0, 0});
    model::ObjectNode* object;
    GiveWire(box, &object, &pool);
    model::Wire* wire = model::GetWire(box);
    ASSERT_NE(wire->flags & model::kWirePoints, 0);
    // Set by hand to see that OK leaves it, along with the edges, while the flags for points and
    // the later drawing stages are cleared. A changed direction moves the points but not which of
    // them an edge joins.
    wire->flags |= model::kWireProtected;
    Type(kSolid, 3011, "7");
    Click(kSolid, 100);
    ASSERT_EQ(edit::EditSolid(owner, box), 1);
    ExpectVec(box->direction3, 7, 0, 3);
    EXPECT_EQ(wire->flags & (model::kWirePoints | model::kWireProjected | model::kWireClipped | model::kWireDrawn), 0);
    EXPECT_NE(wire->flags & model::kWireEdges, 0) << "edges stay";
    EXPECT_NE(wire->flags & (model::kWireMarked | model::kWireProtected), 0);
}

// Cancel gives every byte of the record back, whatever was typed, also the
// torus directions scaled on opening.
TEST_F(GeometryDialogs, CancelRestoresTheRecordByteForByte)
{
    // One row for each dialog, with a record of a kind it accepts and the length or radius field
    // to type into.
    struct Case {
        int dialog;
        model::ShapeNode* shape;
        int (*edit)(diag::DisplayInfo*, model::Node*);
        int length;  // a length or radius field
    };
    auto* sphere = model::AllocCSGSphere(&pool, model::kClassCSGShape | model::kShapeSphere);
    sphere->centre = {1, 2, 3};
    sphere->radius = {0, 0, 4};
    auto* disk = model::AllocFlatShape(&pool, model::kShapeDisk);
    disk->direction1 = {1, 1, 0};
    disk->direction2 = {0, 1, 1};
    auto* cone = model::AllocCSGSolid(&pool, model::kClassCSGShape | model::kShapeCone);
    cone->direction1 = {2, 0, 0};
    cone->direction2 = {0, 2, 0};
    cone->direction3 = {0, 0, 2};
    const Case cases[] = {{kSphere, sphere, edit::EditSphere, 3016},
                          {kFlat, disk, edit::EditFlatArea, 3017},
                          {kSolid, cone, edit::EditSolid, 3018},
                          {kTorus, Torus(50, 10), edit::EditTorus, edit::kRingRadiusField}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // The whole record is compared, not just the geometry, so a changed flag or link would
        // show as well.
        const auto before = Bytes(c.shape, c.shape->size);
        Type(c.dialog, 3002, "9");
        Type(c.dialog, 3006, "-3.5");
        Type(c.dialog, c.length, "7");
        // The mode changes between the entries, so values typed both as directions and as end
        // points have to be undone.
        Click(c.dialog, edit::kRadioPosition);
        Type(c.dialog, 3007, "11");
        // The torus is left by Escape and the others by the Cancel button, so both ways out are
        // covered.
        if (c.dialog == kTorus)
            Press(win::VK_ESCAPE);
        else
            Click(c.dialog, 104);
        EXPECT_EQ(c.edit(owner, c.shape), 0);
        EXPECT_EQ(Bytes(c.shape, c.shape->size), before);
    }
}

TEST_F(GeometryDialogs, TorusDirectionsCarryTheRadii)
{
    model::TorusShape* torus = Torus(50, 10);
    std::string d1, d2, d3, ring, tube, d2AfterRing, tubeAfterD3;
    // The three fields are x of direction 1, y of direction 2 and z of direction 3, the one
    // non-zero component of each. They show the ring radius 50 twice and the tube radius 10 once.
    Look(kTorus, 3005, &d1);
    Look(kTorus, 3009, &d2);
    Look(kTorus, 3013, &d3);
    Look(kTorus, edit::kRingRadiusField, &ring);
    Look(kTorus, edit::kTubeRadiusField, &tube);
    // The link works both ways: a ring radius of 40 rescales direction 2 to 40, and a 5 typed into
    // direction 3 becomes the tube radius. OK then stores 40 and 5 as radii, and the directions go
    // back to unit length.
    Type(kTorus, edit::kRingRadiusField, "40");
    Look(kTorus, 3009, &d2AfterRing);
    Type(kTorus, 3013, "5");
    Look(kTorus, edit::kTubeRadiusField, &tubeAfterD3);
    Click(kTorus, 100);
    ASSERT_EQ(edit::EditTorus(owner, torus), 1);
    EXPECT_EQ(d1, " 50.00");
    EXPECT_EQ(d2, " 50.00");
    EXPECT_EQ(d3, " 10.00");
    EXPECT_EQ(ring, " 50.00");
    EXPECT_EQ(tube, " 10.00");
    EXPECT_EQ(d2AfterRing, " 40.00");
    EXPECT_EQ(tubeAfterD3, " 5.00");
    EXPECT_FLOAT_EQ(torus->ringRadius, 40);
    EXPECT_FLOAT_EQ(torus->tubeRadius, 5);
    ExpectVec(torus->direction1, 1, 0, 0);
    ExpectVec(torus->direction2, 0, 1, 0);
    ExpectVec(torus->direction3, 0, 0, 1);
}

TEST_F(GeometryDialogs, TypedTorusDirectionSetsTheRingRadius)
{
    // A component of direction 1 gives the ring radius its new length and
    // direction 2 follows; OK stores the ring radius from its own field.
    model::TorusShape* torus = Torus(50, 10);
    std::string ring, d2;
    // Direction 1 becomes (30, 0, 0), of length 30. The tube radius hangs on direction 3 alone and
    // stays 10.
    Type(kTorus, 3005, "30");
    Look(kTorus, edit::kRingRadiusField, &ring);
    Look(kTorus, 3009, &d2);
    Click(kTorus, 100);
    ASSERT_EQ(edit::EditTorus(owner, torus), 1);
    EXPECT_EQ(ring, " 30.00");
    EXPECT_EQ(d2, " 30.00");
    EXPECT_FLOAT_EQ(torus->ringRadius, 30);
    EXPECT_FLOAT_EQ(torus->tubeRadius, 10);
}

// Texts that give no usable number and zero lengths or radii: the record
// keeps its value, the field shows it again, zero values beep.
TEST_F(GeometryDialogs, UnusableEntriesKeepTheValue)
{
    struct Case {
        int id;
        const char* text;
        const char* shown;
        int beeps;
    };
    // A text that is no finite float is dropped silently: 1e39 is above the float limit of about
    // 3.4e38. A number that parses but is zero or too short for a length, such as 0.000001, beeps
    // once.
    const Case cases[] = {
        {3003, "abc", " 0.00", 0},   {3003, "", " 0.00", 0},   {3005, "nan", " 5.00", 0},
        {3005, "1e39", " 5.00", 0},  {3016, "zero", " 5.00", 0}, {3016, "0", " 5.00", 1},
        {3016, "0.000001", " 5.00", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " into " + std::to_string(c.id));
        // The rows share one test, and the dialogs keep state such as the vector mode from one
        // call to the next, so each row starts from a reset, a fresh beep count and a new box.
        edit::ResetGeometryDialogs();
        kernel::ResetBeepCount();
        model::SolidShape* box = Box({0, 0, 0}, {5, 0, 0});
        const auto before = Bytes(box, box->size);
        std::string shown;
        Type(kSolid, c.id, c.text);
        Look(kSolid, c.id, &shown);
        Click(kSolid, 100);
        // A refused entry does not block OK: the dialog still returns 1, with the record unchanged
        // to the byte.
        ASSERT_EQ(edit::EditSolid(owner, box), 1);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Bytes(box, box->size), before);
        EXPECT_EQ(kernel::BeepCount(), c.beeps);
    }
}

TEST_F(GeometryDialogs, EndPointsBeyondTheFloatRangeStoreNothingInfinite)
{
    // The end point 3e38 + 2e38 shows as "inf"; typing -3e38 would need a
    // direction of -6e38. Neither is stored.
    model::SolidShape* box = Box({3e38f, 0, 0}, {2e38f, 0, 0});
    std::string shown;
    Click(kSolid, edit::kRadioPosition);
    Look(kSolid, 3005, &shown);
    Type(kSolid, 3005, "-3e38");
    Click(kSolid, 100);
    ASSERT_EQ(edit::EditSolid(owner, box), 1);
    EXPECT_EQ(shown, " inf");
    // Reads base and the three directions as twelve floats in a row, which relies on the four
    // vectors lying one after another in the record.
    const float* g = &box->base.x;
    for (int k = 0; k < 12; ++k)
        EXPECT_TRUE(std::isfinite(g[k])) << k;
    // The direction from before is kept, since -3e38 - 3e38 does not fit in a float.
    EXPECT_FLOAT_EQ(box->direction1.x, 2e38f);
}

TEST_F(GeometryDialogs, ZeroTorusRadiiAreRefused)
{
    model::TorusShape* torus = Torus(50, 10);
    std::string ring, d3;
    Type(kTorus, edit::kRingRadiusField, "0");
    Look(kTorus, edit::kRingRadiusField, &ring);
    // Only z of direction 3 is non-zero, so this 0 would leave it without length. With the refused
    // ring radius that makes the two beeps counted below.
    Type(kTorus, 3013, "0");  // direction 3 of length 0: no tube
    Look(kTorus, 3013, &d3);
    Click(kTorus, 100);
    ASSERT_EQ(edit::EditTorus(owner, torus), 1);
    EXPECT_EQ(ring, " 50.00");
    EXPECT_EQ(d3, " 10.00");
    EXPECT_EQ(kernel::BeepCount(), 2);
    EXPECT_FLOAT_EQ(torus->ringRadius, 50);
    EXPECT_FLOAT_EQ(torus->tubeRadius, 10);
    ExpectVec(torus->direction1, 1, 0, 0);
    ExpectVec(torus->direction3, 0, 0, 1);
}

TEST_F(GeometryDialogs, OtherKindsAreNotOpened)
{
    auto* sphere = model::AllocSphere(&pool, model::kClassShape | model::kShapeSphere);
    model::TorusShape* torus = Torus(1, 1);
    // A record of the wrong kind, or null, returns 0 as Cancel does. No steps are queued, and the
    // last check confirms that no solid dialog was left open.
    EXPECT_EQ(edit::EditSolid(owner, sphere), 0);
    EXPECT_EQ(edit::EditTorus(owner, sphere), 0);
    EXPECT_EQ(edit::EditFlatArea(owner, torus), 0);
    EXPECT_EQ(edit::EditSphere(owner, nullptr), 0);
    EXPECT_EQ(Dialog(kSolid), nullptr);
}

// Calls the scaling function directly, with no dialog. The result keeps the direction and sign of
// the input, or equals the input when it is too short to scale or the result would not fit in a
// float.
TEST(SetVectorLength, ScalesOrKeepsShortVectors)
{
    const struct {
        Vec3 in;
        double length;
        // In order: scaling by 2/5; a negative component that keeps its sign; two vectors too
        // short to scale, whatever the length asked for; components whose squares, 9e76, overflow
        // a float though the result is an ordinary 0.7071; and a length of 1e300 that no float can
        // hold, so (1, 0, 0) comes back.
        Vec3 out;
    } cases[] = {{{3, 4, 0}, 2, {1.2f, 1.6f, 0}},
                 {{0, 0, -2}, 5, {0, 0, -5}},
                 {{0.000001f, 0, 0}, 5, {0.000001f, 0, 0}},
                 {{1e-30f, 0, 0}, 1e30, {1e-30f, 0, 0}},
                 {{3e38f, 3e38f, 0}, 1, {0.70710678f, 0.70710678f, 0}},
                 {{1, 0, 0}, 1e300, {1, 0, 0}}};
    for (const auto& c : cases) {
        Vec3 out;
        edit::SetVectorLength(&c.in, &out, c.length);
        ExpectVec(out, c.out.x, c.out.y, c.out.z);
    }
}

} // namespace
} // namespace edittest
