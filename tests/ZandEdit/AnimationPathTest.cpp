// One track at a time: clamping, path values, the frame count, the exact
// circle, the mark accumulator, the Rotate frame and the camera frame.
#include "AnimationFixture.h"

namespace edittest {
namespace {

// Mark tracks place a point for later tracks and have no target of their own, so the tests give
// them an empty name.
constexpr int32_t kMark = model::kTrackActive | model::kTrackMark;

TEST(AnimationClamp, Table)
{
    // The last two rows have low above high. The lower bound is tested first and decides: 1 lies
    // below 3 and gives 3, while 5 passes that test and is cut to 2.
    struct Case {
        double value, low, high, expected;
    } cases[] = {{0.5, 0, 1, 0.5}, {-1, 0, 1, 0}, {2, 0, 1, 1}, {1, 0, 1, 1}, {5, 3, 2, 2}, {1, 3, 2, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(edit::Clamp(c.value, c.low, c.high), c.expected) << c.value << " in " << c.low << ".." << c.high;
}

TEST_F(AnimationTest, FrameCountTable)
{
    // Length times rate gives the count: 1.5 s at 25 is 37.5 and becomes 38. A rate of 0 or an
    // interval of no length would give 0, but the count is at least 1.
    struct Case {
        float start, end;
        int32_t fps, frames;
    } cases[] = {{0.5f, 2.0f, 25, 38}, {0.5f, 2.0f, 0, 1}, {0, 1, 25, 25}, {1, 1, 25, 1}, {0.25f, 1, 4, 3}};
    TrackNode* t = AddTrack(kKindTrackMove, kAnimatedObjects, "Box", 0, 1, {{0, 0, 0}, {1, 0, 0}});
    for (const Case& c : cases) {
        t->startTime = c.start;
        t->endTime = c.end;
        animation->framesPerSecond = c.fps;
        // Frame count and limits are derived values, so they follow the changed times only after a
        // recalculation.
        edit::AnimRecalc(animation, world);
        EXPECT_EQ(animation->frameCount, c.frames) << c.start << ".." << c.end << " at " << c.fps;
        EXPECT_FLOAT_EQ(animation->animStart, c.start);
        EXPECT_FLOAT_EQ(animation->animEnd, c.end);
        // Unlike the count, the frame of a time is not rounded: the first row gives 37.5. Exact
        // comparison works because these times have exact binary values.
        EXPECT_EQ(edit::AnimTimeToFrame(animation, c.end), (double{c.end} - c.start) * c.fps);
    }
}

TEST_F(AnimationTest, ValuesClampToTheInterval)
{
    model::ObjectNode* box = AddObject("Box", {0, 0, 0});
    // The path starts at the origin, where vertex 0 also lies, so the moved vertex shows the path
    // value directly: halfway through, at 1.5, it is (70, 70, 0).
    AddTrack(kKindTrackMove, kAnimatedObjects, "box", 1, 2, {{0, 0, 0}, {140, 140, 0}});
    edit::AnimRecalc(animation, world);
    struct Case {
        double t;
        Vec3 at;
    } cases[] = {{0, {0, 0, 0}}, {1, {0, 0, 0}}, {1.5, {70, 70, 0}}, {2, {140, 140, 0}}, {9, {140, 140, 0}}};
    for (const Case& c : cases) {
        edit::AnimSetTime(animation, world, c.t);
        SCOPED_TRACE(c.t);
        ExpectNear(Vertex(box, 0), c.at);
    }
}

TEST_F(AnimationTest, IntervalOfNoLengthIsConstant)
{
    model::ObjectNode* box = AddObject("Box", {0, 0, 0});
    // With start equal to end there is no length to divide by; the value is the first point at any
    // time, and the second point is never reached.
    TrackNode* move = AddTrack(kKindTrackMove, kAnimatedObjects, "Box", 1, 1, {{5, 0, 0}, {9, 9, 9}});
    TrackNode* scale = AddTrack(kKindTrackScale, kAnimatedObjects, "Box", 1, 1, {{2, 2, 2}, {7, 7, 7}});
    edit::AnimRecalc(animation, world);
    for (double t : {0.0, 1.0, 3.0}) {
        // Starts at a value no path contains, so a call that left the output unset would be
        // noticed.
        Vec3 p = {-1, -1, -1};
        edit::TrackValue(move, &p, t);
        ExpectNear(p, {5, 0, 0});
        edit::TrackValue(scale, &p, t);
        ExpectNear(p, {2, 2, 2});
        edit::AnimSetTime(animation, world, t);
        ExpectNear(Vertex(box, 0), {0, 0, 0});  // both tracks rest at their only value
        ASSERT_TRUE(model::MatIsFinite(&move->currentMatrix) && model::MatIsFinite(&scale->currentMatrix));
    }
}

TEST_F(AnimationTest, SplineCircleIsExact)
{
    TrackNode* t = NewTrack(kKindTrackMove, kAnimatedObjects, "Box", 0, 4);
    const Vec3 centre = {5, -3, 2};
    // The length of the last vector is the radius, here 7.
    ASSERT_EQ(edit::SplineCircle(t, centre, {0, 7, 0}), 1);
    EXPECT_EQ(t->path.count, 8);
    EXPECT_EQ(t->path.degree, 2);
    EXPECT_NE(t->path.closed, 0);
    // Eight points at degree 2 need 8 + 2 + 1 = 11 knots. The doubled inner knots separate the
    // four quarter arcs.
    const float knots[11] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(t->knotArray[i], knots[i]) << i;
    // Samples every 0.04 of the period of 4, so points inside the arcs are checked as well as
    // their joints.
    for (int i = 0; i < 100; ++i) {
        Vec3 p = {0, 0, 0};
        edit::TrackValue(t, &p, 4.0 * i / 100);
        EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), 7, 1e-4) << i;
        EXPECT_NEAR(p.z, centre.z, 1e-5) << i;
    }
    // Whole quarters of the period are quarter turns; the path closes.
    Vec3 q[5];
    for (int i = 0; i < 5; ++i)
        edit::TrackValue(t, &q[i], i);
    // The dot product of two successive radius vectors is 0 when they are a right angle apart.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR((q[i].x - centre.x) * (q[i + 1].x - centre.x) + (q[i].y - centre.y) * (q[i + 1].y - centre.y), 0,
                    1e-3)
            << i;
    ExpectNear(q[0], q[4], 1e-4);
}

TEST_F(AnimationTest, LaterMarkTrackWinsForTheTracksAfterIt)
{
    // Both points are equal, so this mark stays at (10, 0, 0) at any time; the second mark track
    // runs from y = 50 to 60 and is at 55 at time 0.5.
    TrackNode* first = AddTrack(kKindTrackMove, kMark, "", 0, 1, {{10, 0, 0}, {10, 0, 0}});
    TrackNode* between = AddTrack(kKindTrackScale, kAnimatedObjects, "Box", 0, 1, {{1, 1, 1}, {1, 1, 1}});
    TrackNode* second = AddTrack(kKindTrackMove, kMark, "", 0, 1, {{0, 50, 0}, {0, 60, 0}});
    TrackNode* after = AddTrack(kKindTrackRotate, kAnimatedObjects, "Box", 0, 1, {{1, 0, 0}, {0, 1, 0}});
    TrackNode* inactive = AddTrack(kKindTrackMove, model::kTrackMark, "", 0, 1, {{7, 7, 7}, {7, 7, 7}});
    TrackNode* last = AddTrack(kKindTrackScale, kAnimatedObjects, "Box", 0, 1, {{1, 1, 1}, {1, 1, 1}});
    edit::AnimRecalc(animation, world);
    edit::AnimSetTime(animation, world, 0.5);
    // No mark track precedes the first one, so it sees the origin.
    ExpectNear(first->markPoint, {0, 0, 0});
    ExpectNear(between->markPoint, {10, 0, 0});
    // A mark track does not see its own point: it still has the mark of the track before it, and
    // only later tracks get (0, 55, 0).
    ExpectNear(second->markPoint, {10, 0, 0});
    ExpectNear(after->markPoint, {0, 55, 0});
    ExpectNear(last->markPoint, {0, 55, 0});  // an inactive mark track places nothing
    Vec3 m;
    // Collects the mark from the tracks before the one given. Time 2 lies past their end, so the
    // second track is held at y = 60.
    edit::MarkPositionAt(animation, inactive, &m, 2.0);
    ExpectNear(m, {0, 60, 0});
    edit::MarkPositionAt(animation, second, &m, 0.5);
    ExpectNear(m, {10, 0, 0});
}

// The first axis of a Rotate track's transform points from the mark to the
// path point; at the start the later sample stands in for the earlier one.
TEST_F(AnimationTest, RotateTrackAtItsStartMatchesAMomentLater)
{
    TrackNode* t = NewTrack(kKindTrackRotate, kAnimatedObjects, "Box", 1, 5);
    ASSERT_EQ(edit::SplineCircle(t, {0, 0, 0}, {20, 0, 0}), 1);
    // AnimRecalc is not called here, so the rest matrix is set by hand; with the identity the
    // result is the bare frame.
    model::MatIdentity(&t->restMatrix);
    model::Mat4 atStart, later;
    edit::TrackMatrix(animation, t, &atStart, 1.0);
    // In 0.001 of a period of 4 the path turns about 0.0016 radians, which is why 2e-3 is enough
    // as tolerance below.
    edit::TrackMatrix(animation, t, &later, 1.001);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(atStart.m[i], later.m[i], 2e-3) << i;
    Vec3 p;
    edit::TrackValue(t, &p, 1.0);
    // No mark track exists, so the mark is the origin and the first axis is the path point divided
    // by the radius 20. The axis is a column, hence elements 0 and 4.
    EXPECT_NEAR(atStart.m[0], p.x / 20, 1e-5);  // first axis towards the path point
    EXPECT_NEAR(atStart.m[4], p.y / 20, 1e-5);
    EXPECT_NEAR(std::fabs(atStart.m[10]), 1, 1e-5);  // turning in the plane z = 0
    // Equal determinants show that the frame is not mirrored between the start and the moment
    // after.
    EXPECT_NEAR(model::MatDet(&atStart), model::MatDet(&later), 1e-4);
}

TEST_F(AnimationTest, RotateTrackOfNoLengthYieldsItsRest)
{
    TrackNode* t = AddTrack(kKindTrackRotate, kAnimatedObjects, "Box", 2, 2, {{1, 0, 0}, {0, 1, 0}});
    // A rest other than the identity, so a result that merely defaulted to the identity would
    // fail.
    model::MatTranslate(nullptr, &t->restMatrix, {1, 2, 3});
    model::Mat4 m;
    edit::TrackMatrix(animation, t, &m, 2);
    EXPECT_EQ(std::memcmp(&m, &t->restMatrix, sizeof m), 0);
}

TEST_F(AnimationTest, ReferenceTimeGivesIdentityTransforms)
{
    AddObject("Box", {0, 0, 0});
    AddTrack(kKindTrackMove, kMark, "", 0, 4, {{0, 0, 0}, {40, 0, 0}});
    AddTrack(kKindTrackMove, kAnimatedObjects, "Box", 0, 4, {{0, 0, 0}, {10, 20, 30}, {50, 0, 0}});
    AddTrack(kKindTrackRotate, kAnimatedObjects, "Box", 0, 4, {{0, 30, 0}, {30, 30, 0}, {60, 0, 10}});
    AddTrack(kKindTrackScale, kAnimatedObjects, "Box", 0, 4, {{3, 3, 3}, {6, 2, 4}});
    // Set before AnimRecalc, which prepares the tracks' rest for this time; evaluating at the same
    // time must then cancel out to the identity.
    animation->referenceTime = 1.5f;
    edit::AnimRecalc(animation, world);
    edit::AnimSetTime(animation, world, 1.5);
    for (TrackNode* t = edit::FirstTrack(animation); t; t = edit::NextTrack(t))
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(t->currentMatrix.m[i], model::kIdentity.m[i], 1e-4) << t->kind << " element " << i;
}

TEST(AnimationCamera, RollAndRebuild)
{
    model::CameraPosition c{};
    c.eye = {0, -100, 0};
    c.viewPoint = {0, 0, 0};
    model::SetCameraFrame(&c.eye, &c.viewPoint, &c.right, &c.up, 100, 40, 30);
    EXPECT_NEAR(edit::CameraRoll(c.eye, c.viewPoint, c.right), 0, 1e-6);
    ASSERT_EQ(edit::CameraRebuild(&c, 80, 40, 30, 0.3), 1);
    EXPECT_NEAR(model::VecLength({c.viewPoint.x - c.eye.x, c.viewPoint.y - c.eye.y, c.viewPoint.z - c.eye.z}), 80,
                1e-4);
    EXPECT_NEAR(model::VecLength(c.right), 40, 1e-4);
    EXPECT_NEAR(model::VecLength(c.up), 30, 1e-4);
    // Only the size of the roll is checked, not its direction.
    EXPECT_NEAR(std::fabs(edit::CameraRoll(c.eye, c.viewPoint, c.right)), 0.3, 1e-5);
    EXPECT_EQ(edit::CameraRoll({1, 1, 0}, {1, 1, 5}, c.right), 0);  // looking straight up

    // With the eye on the view point there is no view line: nothing changes.
    c.viewPoint = c.eye;
    // The failed rebuild is compared byte for byte, so no field may be written before the view
    // line is found to have no length.
    const model::CameraPosition before = c;
    EXPECT_EQ(edit::CameraRebuild(&c, 80, 40, 30, 0.3), 0);
    EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);
}

TEST(AnimationFrame, ColumnsNormalisedAndZeroColumnsKept)
{
    model::Mat4 m;
    // The vectors form the columns and the position goes to elements 3, 7 and 11. With flag 0 the
    // second column is negated, giving -1 in element 5; with flag 1 the third is negated instead.
    edit::FrameMatrix(&m, {2, 0, 0}, {0, 3, 0}, {7, 8, 9}, 0);
    const float expected[16] = {1, 0, 0, 7, 0, -1, 0, 8, 0, 0, 1, 9, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m.m[i], expected[i]) << i;
    edit::FrameMatrix(&m, {2, 0, 0}, {0, 3, 0}, {0, 0, 0}, 1);
    EXPECT_FLOAT_EQ(m.m[10], -1);
    EXPECT_FLOAT_EQ(m.m[5], 1);
    edit::FrameMatrix(&m, {0, 0, 0}, {0, 3, 0}, {0, 0, 0}, 0);
    // A zero first vector makes all three axes zero, even the second, whose input is not zero, and
    // no division by a zero length shows up as NaN. The last row is not compared.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m.m[i], 0) << i;
}

} // namespace
} // namespace edittest
