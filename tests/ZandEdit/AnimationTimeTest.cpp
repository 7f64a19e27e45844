// The time line over whole worlds: switching on and off, the reference time,
// switching one track, path slots, mirroring, and the guarded faults (no
// length, singular transforms, unknown or empty names, the selection, the
// camera on the mark, no memory).
#include "AnimationFixture.h"

#include "platform/kernel/Arena.h"
#include "views/Wires.h"

namespace edittest {
namespace {

// Doubles as an ingredient for building tracks and as the value AnimTrackFlags is expected to
// return for a track that was active before the call.
constexpr int32_t kActive = model::kTrackActive;

TEST_F(AnimationWorld, OffThenOnRestoresEveryTargetByteForByte)
{
    BuildScene();
    // Taken before anything is evaluated, so the later comparisons prove an exact return to the
    // modelled bytes, not one within a tolerance.
    const std::vector<unsigned char> modelled = ObjectBytes();
    // Setting the field moves nothing by itself; the switch below has to evaluate the tracks at
    // this stored time.
    animation->currentTime = 0.7f;
    // The result is the state before the call. A new animation starts with kAnimOn, so this gives
    // 1, the switch off below gives 1 as well, and the switch on after that gives 0.
    EXPECT_EQ(edit::AnimOnOff(animation, world, 1), 1);
    const std::vector<unsigned char> at = TargetBytes();
    const model::CameraPosition sideAt = *side;
    EXPECT_NE(ObjectBytes(), modelled);
    ExpectNear(lamp->position, {2.7f, 5.85f, 9});
    EXPECT_EQ(edit::AnimOnOff(animation, world, 0), 1);
    EXPECT_EQ(ObjectBytes(), modelled);
    ExpectNear(lamp->position, {9, 9, 9});
    // Captured while switched off; after the scrubbing, the last switch off has to arrive at
    // exactly these bytes again.
    const std::vector<unsigned char> rest = TargetBytes();
    EXPECT_FLOAT_EQ(animation->currentTime, 0.7f);  // kept while off
    EXPECT_EQ(edit::AnimOnOff(animation, world, 1), 0);
    EXPECT_EQ(TargetBytes(), at);
    // Scrubbing through the time line and back leaves no trace either.
    for (int i = 0; i <= 50; ++i)
        edit::AnimSetTime(animation, world, i * 0.05);
    // The loop above ends at 50 * 0.05 = 2.5, so this is a real jump back. The float literal
    // matters: it is the same value as the stored currentTime, while the double 0.7 differs
    // slightly and could break the byte comparison.
    edit::AnimSetTime(animation, world, 0.7f);
    EXPECT_EQ(TargetBytes(), at);
    // The camera is compared with its copy within a tolerance, which is ten times wider for the
    // view point than for the eye and the right vector.
    ExpectNear(side->eye, sideAt.eye, 1e-4);
    ExpectNear(side->viewPoint, sideAt.viewPoint, 1e-3);
    ExpectNear(side->right, sideAt.right, 1e-4);
    edit::AnimOnOff(animation, world, 0);
    EXPECT_EQ(TargetBytes(), rest);
    EXPECT_EQ(ObjectBytes(), modelled);
}

// Switching off must take back the animation's own transform from wherever the object is now.
// Restoring a saved copy of the vertices would pass the other tests but lose the user's edit here.
TEST_F(AnimationWorld, EditWhileOnIsKeptWhenSwitchedOff)
{
    BuildScene();
    const Vec3 modelled = Vertex(ball, 0);
    edit::AnimSetTime(animation, world, 1.3);
    // The cast is unchecked and relies on the scene giving the ball a TriangleMesh as its first
    // shape.
    auto* mesh = static_cast<model::TriangleMesh*>(ball->shapes.first.get());
    model::Mat4 push;
    model::MatTranslate(nullptr, &push, {0, 0, 7});
    model::TransformShape(mesh, &push);  // the user moves the ball meanwhile
    edit::AnimOnOff(animation, world, 0);
    // The push of 7 in z is left over once the track's transform is undone. The tolerance covers
    // the rounding of moving the vertices there and back.
    ExpectNear(Vertex(ball, 0), {modelled.x, modelled.y, modelled.z + 7}, 1e-3);
}

TEST_F(AnimationWorld, ReferenceTwoMakesTheStatesAtTwoTheRest)
{
    BuildScene();
    // Needed at the end: after the rest has moved to time 2, this place must still be reachable by
    // going to time 0.
    const Vec3 modelledBall = Vertex(ball, 0);
    edit::AnimSetTime(animation, world, 2);
    const std::vector<unsigned char> atTwo = ObjectBytes();
    const Vec3 ballAtTwo = Vertex(ball, 0);
    // Current time and new reference time are both 2, so nothing may move; what changes is which
    // place counts as rest.
    edit::AnimSetRefTime(animation, world, 2);
    EXPECT_FLOAT_EQ(animation->referenceTime, 2);
    // A track's matrix leads from the reference time to the current time. With both at 2 each one
    // has to be the identity, within rounding.
    for (TrackNode* t = edit::FirstTrack(animation); t; t = edit::NextTrack(t))
        for (int i = 0; i < 16; ++i)
            ASSERT_NEAR(t->currentMatrix.m[i], model::kIdentity.m[i], 1e-4) << t->kind;
    // Switching off now returns to the states at 2, no longer to the modelled ones, and does so
    // byte for byte.
    edit::AnimOnOff(animation, world, 0);
    EXPECT_EQ(ObjectBytes(), atTwo);
    edit::AnimOnOff(animation, world, 1);
    // The ball has one track, so its place at 0 is the modelled one again
    // (the box's tracks do not commute: its places at other times move).
    edit::AnimSetTime(animation, world, 0);
    // The tolerance is wider than at time 2 because the modelled place is now computed back from
    // the new rest instead of being the rest itself.
    ExpectNear(Vertex(ball, 0), modelledBall, 1e-2);
    edit::AnimSetTime(animation, world, 2);
    ExpectNear(Vertex(ball, 0), ballAtTwo, 1e-3);
}

TEST_F(AnimationWorld, SwitchingATrackOffReturnsItsTargets)
{
    BuildScene();
    // Picks the fourth track by position, so this depends on the order in which BuildScene adds
    // its tracks; the assertion below catches a changed order.
    TrackNode* rotate = edit::NextTrack(edit::NextTrack(edit::NextTrack(edit::FirstTrack(animation))));
    ASSERT_EQ(rotate->kind, kKindTrackRotate);
    const std::vector<unsigned char> modelled = ObjectBytes();
    const Vec3 ballAtRest = Vertex(ball, 0);
    edit::AnimSetTime(animation, world, 1);
    const Vec3 boxAtOne = Vertex(box, 0);
    // Returns whether the track was active before the call. The change takes effect at once: the
    // ball goes back to rest without another AnimSetTime.
    EXPECT_EQ(edit::AnimTrackFlags(animation, world, rotate, 0), kActive);
    ExpectNear(Vertex(ball, 0), ballAtRest);
    // The box keeps its place at time 1, so switching one track off must not put the targets of
    // the other tracks to rest.
    ExpectNear(Vertex(box, 0), boxAtOne);
    EXPECT_FLOAT_EQ(animation->currentTime, 1);
    EXPECT_EQ(edit::AnimTrackFlags(animation, world, rotate, 0), 0);  // unchanged bits: nothing happens

    // With the animation off a change of flags leaves everything at rest.
    edit::AnimOnOff(animation, world, 0);
    // The result is 0 because the track was off until now. The new flags are stored, but with the
    // animation off they may not move anything.
    EXPECT_EQ(edit::AnimTrackFlags(animation, world, rotate, kActive | model::kTrackSubordinates), 0);
    EXPECT_EQ(ObjectBytes(), modelled);
    EXPECT_FLOAT_EQ(animation->currentTime, 1);
    // Without an animation the call does nothing and reports 0.
    EXPECT_EQ(edit::AnimTrackFlags(nullptr, world, rotate, 0), 0);
}

TEST_F(AnimationWorld, SubordinatesFollowOnlyWithTheirFlag)
{
    BuildScene();
    // The Scale track drives only "Box", not its sub-object "Lid"; the Move
    // track (0x40) takes the lid along.
    for (TrackNode* t = edit::FirstTrack(animation); t; t = edit::NextTrack(t))
        if (t->kind == kKindTrackScale)
            t->trackFlags &= ~model::kTrackActive;
    // With the Scale track cleared above, the box is moved by its remaining tracks alone, and its
    // shift can be compared directly with the lid's. The bit is cleared before the first
    // evaluation, so no transform has to be taken back.
    const Vec3 boxBefore = Vertex(box, 0), lidBefore = Vertex(lid, 0);
    edit::AnimSetTime(animation, world, 1);
    // The z difference is set to 0 here and for the lid below, so only the shift in x and y is
    // compared.
    const Vec3 boxMoved = {Vertex(box, 0).x - boxBefore.x, Vertex(box, 0).y - boxBefore.y, 0};
    ExpectNear({Vertex(lid, 0).x - lidBefore.x, Vertex(lid, 0).y - lidBefore.y, 0}, boxMoved);
    // Guards against an empty success: if neither object moved, the comparison above would hold
    // with two zero shifts.
    EXPECT_GT(boxMoved.x, 1);
}

TEST_F(AnimationWorld, CameraTracks)
{
    BuildScene();
    // A copy, because the evaluation writes into the camera record itself.
    const model::CameraPosition frontAtRest = *front;
    edit::AnimSetTime(animation, world, 1);
    ExpectNear(front->eye, {0, -250, 65});
    // A Move track carries the view point along; a Rotate track aims at the mark.
    ExpectNear({front->viewPoint.x - front->eye.x, front->viewPoint.y - front->eye.y,
                front->viewPoint.z - front->eye.z},
               {frontAtRest.viewPoint.x - frontAtRest.eye.x, frontAtRest.viewPoint.y - frontAtRest.eye.y,
                frontAtRest.viewPoint.z - frontAtRest.eye.z});
    // Walks to the end of the list, which relies on BuildScene adding the camera's Rotate track
    // last.
    TrackNode* last = edit::FirstTrack(animation);
    while (edit::NextTrack(last))
        last = edit::NextTrack(last);
    const Vec3 mark = last->markPoint;
    ExpectNear(mark, {15, 5, 0});
    const double d = model::VecLength({mark.x - side->eye.x, mark.y - side->eye.y, mark.z - side->eye.z});
    const double toView = model::VecLength({side->viewPoint.x - side->eye.x, side->viewPoint.y - side->eye.y,
                                            side->viewPoint.z - side->eye.z});
    // Cosine of the angle between the direction to the mark and the direction to the view point. A
    // value of 1 means the camera looks straight at the mark, whatever the two distances are.
    const double along = ((mark.x - side->eye.x) * (side->viewPoint.x - side->eye.x) +
                          (mark.y - side->eye.y) * (side->viewPoint.y - side->eye.y) +
                          (mark.z - side->eye.z) * (side->viewPoint.z - side->eye.z)) /
                         (d * toView);
    EXPECT_NEAR(along, 1, 1e-5);
    // Turning the camera must rotate the right vector without stretching it, so its length stays
    // 40.
    EXPECT_NEAR(model::VecLength(side->right), 40, 1e-3);
}

TEST_F(AnimationWorld, CameraTrackDoesNothingBeforeItsStart)
{
    model::CameraPosition* c = AddCamera("Late", {0, -100, 0}, {0, 0, 0});
    AddTrack(kKindTrackMove, kActive | model::kTrackCamera, "Late", 1, 2, {{0, -50, 0}, {0, -10, 0}});
    // Tracks were added by hand, so the derived data is brought up to date before the first
    // evaluation.
    edit::AnimRecalc(animation, world);
    const model::CameraPosition before = *c;
    edit::AnimSetTime(animation, world, 0.5);
    // At 0.5 the track from 1 to 2 has not begun. The eye must stay at y = -100 and not jump to
    // the path's first point at -50.
    EXPECT_EQ(std::memcmp(c, &before, sizeof before), 0);
    edit::AnimSetTime(animation, world, 1.5);
    // Halfway through the track, y lies halfway between -50 and -10, which is -30.
    ExpectNear(c->eye, {0, -30, 0});
}

TEST_F(AnimationWorld, PathSlots)
{
    // The second follows the first (shares its slot), the third is of another
    // kind, the fourth overlaps the second but follows the first, the fifth
    // drives another target.
    AddTrack(kKindTrackMove, kAnimatedObjects, "Box", 0, 1, {{0, 0, 0}, {1, 0, 0}});
    // Starts at 1, exactly where the first track ends; touching ends do not count as an overlap,
    // so both use slot 0.
    AddTrack(kKindTrackMove, kAnimatedObjects, "Box", 1, 2, {{0, 0, 0}, {1, 0, 0}});
    AddTrack(kKindTrackRotate, kAnimatedObjects, "Box", 2, 3, {{1, 0, 0}, {0, 1, 0}});
    // Overlaps the second track from 1.5 to 2 but begins after the first has ended at 1, and that
    // is enough to share slot 0.
    AddTrack(kKindTrackMove, kAnimatedObjects, "Box", 1.5, 3, {{0, 0, 0}, {1, 0, 0}});
    AddTrack(kKindTrackMove, kAnimatedObjects, "Ball", 3, 4, {{0, 0, 0}, {1, 0, 0}});
    edit::AnimRecalc(animation, world);
    // Each new slot takes three entries: the first Move track gets 0, the Rotate track 3 and the
    // ball's track 6, which leaves the fill at 9.
    const int32_t slots[] = {0, 0, 3, 0, 6};
    int i = 0;
    for (TrackNode* t = edit::FirstTrack(animation); t; t = edit::NextTrack(t), ++i)
        EXPECT_EQ(t->pathSlot, slots[i]) << i;
    EXPECT_EQ(animation->slotFill, 9);
}

// Times are mirrored as 3 - t. The track from 1 to 3 becomes 0 to 2, with start and end changing
// places, and the reference time 1 becomes 2.
TEST_F(AnimationWorld, ReverseMirrorsInTime)
{
    TrackNode* t = AddTrack(kKindTrackMove, kAnimatedObjects, "Box", 1, 3, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    animation->referenceTime = 1;
    edit::AnimRecalc(animation, world);
    edit::AnimReverse(animation, world);
    EXPECT_FLOAT_EQ(t->startTime, 0);
    EXPECT_FLOAT_EQ(t->endTime, 2);
    EXPECT_FLOAT_EQ(animation->referenceTime, 2);
    Vec3 p;
    // The path runs backwards as well: the new start gives the former last point, and the new end
    // gives the former first one.
    edit::TrackValue(t, &p, 0);
    ExpectNear(p, {10, 10, 0});
    edit::TrackValue(t, &p, 2);
    ExpectNear(p, {0, 0, 0});
}

TEST_F(AnimationWorld, SingularTransformIsNeverApplied)
{
    AddObject("Box", {5, 5, 0});
    // The Scale track's point equals the mark in x: the x axis would shrink to 0.
    TrackNode* flat = AddTrack(kKindTrackScale, kAnimatedObjects, "Box", 0, 1, {{1, 1, 1}, {0, 2, 2}});
    edit::AnimRecalc(animation, world);
    const std::vector<unsigned char> modelled = WorldBytes();
    // At the end of the path the x factor is 0 / 1 = 0. A flattened axis has no inverse, so the
    // transform could not be taken back on switching off; the matrix must stay the identity.
    edit::AnimSetTime(animation, world, 1);
    EXPECT_EQ(std::memcmp(&flat->currentMatrix, &model::kIdentity, sizeof(model::Mat4)), 0);
    EXPECT_EQ(WorldBytes(), modelled);
    // Halfway the x factor is no longer 0, so the same track does move the box. This shows that
    // only the singular moment is skipped, not the whole track.
    edit::AnimSetTime(animation, world, 0.5);
    EXPECT_NE(WorldBytes(), modelled);
    edit::AnimOnOff(animation, world, 0);
    EXPECT_EQ(WorldBytes(), modelled);
}

TEST_F(AnimationWorld, PathWithoutWeightsMovesNothing)
{
    AddObject("Box", {5, 5, 0});
    for (model::KindCode kind : {kKindTrackMove, kKindTrackRotate, kKindTrackScale}) {
        TrackNode* t = NewTrack(kind, kAnimatedObjects, "Box", 0, 1);
        // NewTrack is used here instead of AddTrack, and the path gets knots but no points or
        // weights. Each of the three track kinds has to cope with such a path.
        ASSERT_EQ(model::UniformKnots(&t->path, 3, 8, 0), 1);
        ASSERT_EQ(model::ClampKnots(&t->path), 1);
    }
    const std::vector<unsigned char> modelled = WorldBytes();
    edit::AnimOnOff(animation, world, 1);
    // Covers the start, the inside and the end of the tracks' time span.
    for (double time : {0.0, 0.3, 1.0}) {
        edit::AnimSetTime(animation, world, time);
        EXPECT_EQ(WorldBytes(), modelled) << time;
    }
}

TEST_F(AnimationWorld, NamesThatMatchNothingMoveNothing)
{
    AddObject("", {1, 2, 3});
    AddObject("Box", {5, 5, 0});
    model::PointLight* unnamed = model::AllocPointLight(&pool);
    model::ListAddTail(&world->lights, unnamed);
    AddCamera("Front", {0, -300, 50}, {0, 0, 0});
    AddCamera("Side", {300, 0, 50}, {0, 0, 0});
    AddTrack(kKindTrackMove, kActive | model::kTrackObjects | model::kTrackLight | model::kTrackCamera, "", 0, 1,
             {{0, 0, 0}, {50, 0, 0}});
    // Flagged for cameras and lights although none has this name; a failed lookup must not fall
    // back to the first camera or light in the list.
    AddTrack(kKindTrackMove, kActive | model::kTrackCamera | model::kTrackLight, "Nowhere", 0, 1,
             {{0, 0, 0}, {50, 0, 0}});
    edit::AnimRecalc(animation, world);
    const std::vector<unsigned char> modelled = WorldBytes();
    // Inside the span of both tracks, where a wrong match would show as a shift of 0.6 * 50 = 30
    // in x.
    edit::AnimSetTime(animation, world, 0.6);
    EXPECT_EQ(WorldBytes(), modelled);
}

TEST_F(AnimationWorld, EvaluationKeepsTheSelection)
{
    BuildScene();
    // The marks are kept in the wires, so these have to exist before anything can be selected.
    ASSERT_EQ(views::AllocWires(edit::FirstObject(world->objects)), 1);
    model::SelectTree(edit::FirstObject(world->objects), 0);
    ball->wire->flags |= model::kWireMarked;
    // Collects the mark bit of each placeable in traversal order, so two results can be compared
    // entry by entry.
    auto marks = [&] {
        std::vector<int32_t> out;
        edit::ForEachPlaceable(edit::FirstObject(world->objects), [&](model::Node*, model::Wire* w) {
            out.push_back(w->flags & model::kWireMarked);
        });
        return out;
    };
    const std::vector<int32_t> selected = marks();
    edit::AnimSetTime(animation, world, 0.8);
    EXPECT_EQ(marks(), selected);
    edit::AnimOnOff(animation, world, 0);
    EXPECT_EQ(marks(), selected);
    views::FreeWires(edit::FirstObject(world->objects));
}

TEST_F(AnimationWorld, CameraWithTheEyeOnTheMarkKeepsItsFrame)
{
    model::CameraPosition* c = AddCamera("Eye", {0, -100, 0}, {0, 0, 0});
    // No mark track: the mark is the origin, where the path ends.
    AddTrack(kKindTrackRotate, kActive | model::kTrackCamera, "Eye", 0, 1, {{0, -100, 0}, {0, 0, 0}});
    edit::AnimRecalc(animation, world);
    const model::CameraPosition before = *c;
    // Eye and mark coincide here, so the direction between them has length 0 and no new frame can
    // be derived from it. The old right and up vectors must remain untouched, byte for byte.
    edit::AnimSetTime(animation, world, 1);
    ExpectNear(c->eye, {0, 0, 0});
    EXPECT_EQ(std::memcmp(&c->right, &before.right, sizeof(Vec3)), 0);
    EXPECT_EQ(std::memcmp(&c->up, &before.up, sizeof(Vec3)), 0);
    // The view point keeps its old offset of {0, 100, 0} from the eye and moves along with it to
    // the origin.
    ExpectNear(c->viewPoint, {0, 100, 0});
}

TEST_F(AnimationWorld, NoMemoryLinksNoRecord)
{
    model::GlobalNode* other = model::AllocGlobal(&pool);
    ASSERT_NE(other, nullptr);
    // Leaves 16 bytes beyond what is already in use, too few for the record. The node itself has
    // to be allocated before this line.
    kernel::ArenaSetBudget(kernel::GetArenaStats().inUse + 16);
    EXPECT_EQ(edit::FindAnimation(other, &pool), nullptr);
    // The tight budget applies to the one call above and is dropped before the remaining checks.
    kernel::ArenaSetBudget(0);
    // A failed allocation must not leave a partly built record in the list.
    EXPECT_EQ(other->specials.first.get(), nullptr);
    EXPECT_NE(LogText().find("no memory for the Animation record"), std::string::npos);
    // Without a pool the function only searches: it returns null for a node that has no animation
    // and finds the existing one below.
    EXPECT_EQ(edit::FindAnimation(other, nullptr), nullptr);
    EXPECT_EQ(edit::FindAnimation(world, nullptr), animation);
}

TEST_F(AnimationWorld, NewAnimationDefaults)
{
    EXPECT_EQ(world->specials.first.get(), animation);
    EXPECT_FLOAT_EQ(animation->animStart, 0);
    EXPECT_FLOAT_EQ(animation->animEnd, 1);
    EXPECT_EQ(animation->framesPerSecond, 25);
    // A new animation counts as switched on from the start, which is why the first AnimOnOff in
    // the tests above reports 1.
    EXPECT_EQ(animation->animFlags, edit::kAnimOn);
    EXPECT_EQ(animation->trackSetting, 7);
    EXPECT_EQ(animation->frameSetting, 75);
    EXPECT_EQ(edit::AnimOnOff(nullptr, world, 1), 0);
}

} // namespace
} // namespace edittest
