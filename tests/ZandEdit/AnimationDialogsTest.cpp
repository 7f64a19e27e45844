// The animation dialogs through the real message queue: the path dialog's
// degree and count coupling, new tracks and their default paths, the options'
// radio mapping and refusals, Track Edit and the target chooser.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "TypesFixture.h"
#include "ZandEdit/Animation.h"
#include "ZandEdit/AnimationDialogs.h"
#include "ZandEdit/TypeTable.h"
#include "model/Spline.h"
#include "platform/kernel/Kernel.h"

namespace {

using namespace typestest;

constexpr int kPath = 288, kOptions = 295, kTrack = 296, kTarget = 297;
constexpr int kDegree = 4300, kPoints = 4302, kClosed = 4304;
constexpr int kTargetList = 5930;

bool Checked(int dialog, int id) { return win::IsDlgButtonChecked(Dialog(dialog), id) == win::BST_CHECKED; }

class AnimationDialogsTest : public TypesTest {
protected:
    void SetUp() override
    {
        TypesTest::SetUp();
        edit::TrackTemplate() = {};
    }
    void TearDown() override
    {
        edit::TrackTemplate() = {};
        TypesTest::TearDown();
    }
    model::TrackNode* NewTrack(model::KindCode kind)
    {
        Click(kPath, 100);
        Click(kTrack, 100);
        return static_cast<model::TrackNode*>(edit::CreateByType(owner, edit::FindType(kind)));
    }
    static void Click(int dialog, int id) { Script(edittest::Click(dialog, id)); }
    static const float* Point(const model::TrackNode* t, int i) { return t->path.points.get() + 4 * i; }
    model::Animation* WorldAnimation() const { return edit::FindAnimation(world, &edit::shell.worldPool); }
    // A new Move track of the default path (to (140, 140, 0) at 1 s) on the
    // target, linked at the end of the world's animation.
    model::TrackNode* LinkedTrack(const char* target)
    {
        model::TrackNode* t = NewTrack(model::kKindTrackMove);
        model::Animation* a = WorldAnimation();
        if (!t || !a)
            return nullptr;
        std::snprintf(t->targetName, sizeof t->targetName, "%s", target);
        model::ListAddTail(&a->tracks, t);
        return t;
    }
    // Work records for the tracks, then the animation (on) at the time.
    void StartAt(double time)
    {
        ASSERT_EQ(edit::AllocTracks(world), 1);
        edit::AnimRecalc(WorldAnimation(), world);
        edit::AnimSetTime(WorldAnimation(), world, time);
    }
};

int32_t BlockCount(const model::Pool* pool)
{
    int32_t n = 0;
    for (const model::BlockHeader* b = pool->next; b; b = b->next)
        ++n;
    return n;
}

TEST_F(AnimationDialogsTest, PathDialogKeepsTheCountAboveTheDegree)
{
    struct Case {
        std::string degree;
        int32_t degreeOut, countOut;
        int ok;
    };
    // Lowering the degree keeps the count; 31 forces 32 points; the degree
    // stays below the point limit; values are read back on Cancel too.
    for (const Case& c : {Case{"2", 2, 8, 1}, Case{"31", 31, 32, 1}, Case{"31", 31, 32, 0}, Case{"40", 31, 32, 1}}) {
        int32_t degree = 3, count = 8, closed = 0;
        TypeInto(kPath, kDegree, c.degree);
        Step([&] { EXPECT_EQ(ControlText(kPath, kPoints), std::to_string(c.countOut)) << c.degree; });
        Click(kPath, kClosed);
        Click(kPath, c.ok ? 100 : 104);
        EXPECT_EQ(edit::PathDialog(&degree, &count, &closed), c.ok);
        EXPECT_EQ(degree, c.degreeOut) << c.degree;
        EXPECT_EQ(count, c.countOut) << c.degree;
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(AnimationDialogsTest, NewTracksGetTheTemplatePathAndDefaults)
{
    model::TrackNode* move = NewTrack(model::kKindTrackMove);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->kind, model::kKindTrackMove);
    EXPECT_EQ(move->trackFlags, 0x120);
    EXPECT_EQ(move->startTime, 0);
    EXPECT_EQ(move->endTime, 1.0f);
    ASSERT_EQ(move->path.count, 8);
    ASSERT_EQ(move->path.knotCount, 12);
    const std::vector<float> knots(move->knotArray, move->knotArray + 12);
    EXPECT_EQ(knots, (std::vector<float>{3, 3, 3, 3, 4, 5, 6, 7, 8, 8, 8, 8}));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::vector<float>(Point(move, i), Point(move, i) + 4),
                  (std::vector<float>{20.0f * i, 20.0f * i, 0, 1}));
    EXPECT_EQ(edit::TrackPathArray(move)->elementCount, 32);

    // A Scale track starts at unit scale: its targets keep their size.
    model::TrackNode* scale = NewTrack(model::kKindTrackScale);
    ASSERT_NE(scale, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::vector<float>(Point(scale, i), Point(scale, i) + 4), (std::vector<float>{1, 1, 1, 1}));
    model::Vec3 v{};
    edit::TrackValue(scale, &v, 0.37);
    EXPECT_NEAR(v.x, 1, 1e-6);
    EXPECT_NEAR(v.y, 1, 1e-6);
    EXPECT_NEAR(v.z, 1, 1e-6);

    // Cancel in the path dialog makes no track.
    Click(kPath, 104);
    EXPECT_EQ(edit::CreateByType(owner, edit::FindType(model::kKindTrackRotate)), nullptr);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(AnimationDialogsTest, ClosedDefaultPathsAreCirclesOfRadiusTwenty)
{
    for (int32_t n : {8, 5}) {
        TypeInto(kPath, kDegree, "2");
        TypeInto(kPath, kPoints, std::to_string(n));
        Click(kPath, kClosed);
        Click(kPath, 100);
        Click(kTrack, 100);
        auto* t = static_cast<model::TrackNode*>(edit::CreateByType(owner, edit::FindType(model::kKindTrackMove)));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->path.closed, 1);
        if (n == 8)  // the exact circle
            for (int i = 0; i < 100; ++i) {
                model::Vec3 p{};
                edit::TrackValue(t, &p, i / 100.0);
                EXPECT_NEAR(std::hypot(p.x, p.y), 20, 1e-4) << i;
                EXPECT_EQ(p.z, 0);
            }
        else
            for (int i = 0; i < n; ++i) {
                EXPECT_NEAR(std::hypot(Point(t, i)[0], Point(t, i)[1]), 20, 1e-5);
                EXPECT_EQ(Point(t, i)[3], 1);
            }
        edit::TrackTemplate() = {};
    }
}

TEST_F(AnimationDialogsTest, OptionRadiosShowTheStoredSettingsAndStoreTheirOwn)
{
    model::Animation* a = edit::FindAnimation(world, &edit::shell.worldPool);
    ASSERT_NE(a, nullptr);
    struct Case {
        int32_t tracks, frames;
        int trackRadio, frameRadio;
        int clickTrack, clickFrame;
        int32_t tracksOut, framesOut;
    };
    const Case cases[] = {
        {3, 25, 5920, 5924, 5921, 5927, 5, 200},
        {4, 75, 5921, 5926, 5920, 5924, 3, 25},  // 75 shows "100"
        {7, 50, 5922, 5925, 5923, 5926, 10, 100},
        {11, 201, 5923, 5927, 5922, 5925, 7, 50},
    };
    for (const Case& c : cases) {
        a->trackSetting = c.tracks;
        a->frameSetting = c.frames;
        Step([&] {
            for (int id = 5920; id <= 5927; ++id)
                EXPECT_EQ(Checked(kOptions, id), id == c.trackRadio || id == c.frameRadio) << id << " for " << c.frames;
        });
        Click(kOptions, c.clickTrack);
        Click(kOptions, c.clickFrame);
        Click(kOptions, 100);
        EXPECT_EQ(edit::AnimOptionsDialog(owner, a), 1);
        EXPECT_EQ(a->trackSetting, c.tracksOut);
        EXPECT_EQ(a->frameSetting, c.framesOut);
    }
}

TEST_F(AnimationDialogsTest, OptionsRefuseAReferenceThatIsNotANumber)
{
    model::Animation* a = edit::FindAnimation(world, &edit::shell.worldPool);
    ASSERT_NE(a, nullptr);
    a->referenceTime = 0.5f;
    a->framesPerSecond = 25;
    TypeInto(kOptions, 5911, "abc");
    TypeInto(kOptions, 5907, "12");
    Click(kOptions, 5906);  // Animation active off
    Click(kOptions, 100);
    Step([] {
        ASSERT_NE(Dialog(kOptions), nullptr);  // still open
        EXPECT_EQ(ControlText(kOptions, 5911), " 0.50");
    });
    Click(kOptions, 104);
    EXPECT_EQ(edit::AnimOptionsDialog(owner, a), 1);
    EXPECT_EQ(a->referenceTime, 0.5f);
    EXPECT_EQ(a->framesPerSecond, 25);
    EXPECT_EQ(a->animFlags & edit::kAnimOn, edit::kAnimOn);
    EXPECT_EQ(edit::shell.unchanged, 1);

    // A number is taken; the toggle switches the world's animation off;
    // 0 frames per second is accepted.
    TypeInto(kOptions, 5911, "2");
    TypeInto(kOptions, 5907, "0");
    Click(kOptions, 5906);
    Click(kOptions, 100);
    EXPECT_EQ(edit::AnimOptionsDialog(owner, a), 1);
    EXPECT_EQ(a->referenceTime, 2.0f);
    EXPECT_EQ(a->framesPerSecond, 0);
    EXPECT_EQ(a->animFlags & edit::kAnimOn, 0);
    EXPECT_EQ(edit::shell.unchanged, 0);
}

TEST_F(AnimationDialogsTest, OptionsCountTheFramesAtTheRateEntered)
{
    model::TrackNode* t = NewTrack(model::kKindTrackMove);
    ASSERT_NE(t, nullptr);
    t->startTime = 0.5f;
    t->endTime = 2.0f;
    model::Animation* a = edit::FindAnimation(world, &edit::shell.worldPool);
    ASSERT_NE(a, nullptr);
    model::ListAddTail(&a->tracks, t);
    ASSERT_EQ(edit::AllocTracks(world), 1);
    a->framesPerSecond = 50;
    struct Case {
        const char* rate;
        int32_t frames;
    };
    for (const Case& c : {Case{"25", 38}, Case{"0", 1}, Case{"100", 150}}) {
        TypeInto(kOptions, 5907, c.rate);
        Click(kOptions, 100);
        EXPECT_EQ(edit::AnimOptionsDialog(owner, a), 1);
        EXPECT_EQ(a->frameCount, c.frames) << c.rate;
    }
    edit::FreeTracks(world);
}

TEST_F(AnimationDialogsTest, TrackEditRefusesAnEndBeforeTheStartAndCutsTheName)
{
    model::TrackNode* t = NewTrack(model::kKindTrackMove);
    ASSERT_NE(t, nullptr);
    edit::shell.unchanged = 1;
    TypeInto(kTrack, 5910, "2");
    TypeInto(kTrack, 5912, "1");
    Click(kTrack, 100);
    Step([] { EXPECT_NE(Dialog(kTrack), nullptr); });
    Click(kTrack, 104);
    EXPECT_EQ(edit::TrackDialog(owner, t), 1);
    EXPECT_EQ(t->startTime, 0);
    EXPECT_EQ(t->endTime, 1.0f);
    EXPECT_EQ(edit::shell.unchanged, 1);

    // Equal times make a constant track; the kind toggles replace bits 8-12.
    const std::string name(40, 'n');
    TypeInto(kTrack, 5909, name);
    TypeInto(kTrack, 5910, "1.5");
    TypeInto(kTrack, 5912, "1.5");
    Click(kTrack, 5914);
    Click(kTrack, 5917);
    Click(kTrack, 5933);
    Click(kTrack, 100);
    EXPECT_EQ(edit::TrackDialog(owner, t), 1);
    EXPECT_EQ(t->startTime, 1.5f);
    EXPECT_EQ(t->endTime, 1.5f);
    EXPECT_EQ(t->trackFlags, model::kTrackActive | model::kTrackSubordinates | model::kTrackMark);
    EXPECT_EQ(std::string(t->name), name.substr(0, 31));
    EXPECT_EQ(edit::shell.unchanged, 0);
    model::Vec3 v{7, 7, 7};
    edit::TrackValue(t, &v, 1.5);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

// The sphere of a new object, linked into the world (under parent when given).
model::SphereShape* AddBall(model::GlobalNode* world, const char* name, model::Vec3 centre,
                            model::ObjectNode* parent = nullptr)
{
    model::ObjectNode* o = model::AllocObject(&edit::shell.worldPool, parent ? 2 : 1, name);
    auto* ball = model::AllocSphere(&edit::shell.worldPool, model::kClassShape | model::kShapeSphere);
    ball->centre = centre;
    ball->radius = {5, 0, 0};
    model::ListAddTail(&o->shapes, ball);
    model::ListAddTail(parent ? &parent->subObjects : &world->objects, o);
    return ball;
}

TEST_F(AnimationDialogsTest, TrackEditTogglesActOnTheWorldsAnimation)
{
    // A Move track of the default path (to (140, 140, 0) at 1 s) on "Box",
    // linked into the world's animation, which stands at 1 s.
    model::SphereShape* box = AddBall(world, "Box", {0, 0, 0});
    model::SphereShape* lid =
        AddBall(world, "Lid", {0, 0, 10}, static_cast<model::ObjectNode*>(world->objects.first.get()));
    const model::SphereShape boxModelled = *box;
    model::TrackNode* t = LinkedTrack("Box");
    ASSERT_NE(t, nullptr);
    StartAt(1);
    EXPECT_EQ(box->centre.x, 140);
    EXPECT_EQ(lid->centre.x, 0);

    // "Animation Active" off: the box is back at its modelled place.
    Click(kTrack, 5913);
    Click(kTrack, 100);
    EXPECT_EQ(edit::TrackDialog(owner, t), 1);
    EXPECT_EQ(t->trackFlags & model::kTrackActive, 0);
    EXPECT_EQ(std::memcmp(box, &boxModelled, sizeof boxModelled), 0);

    // On again with "Untergeordnete Object": box and lid stand at 1 s.
    Click(kTrack, 5913);
    Click(kTrack, 5933);
    Click(kTrack, 100);
    EXPECT_EQ(edit::TrackDialog(owner, t), 1);
    EXPECT_EQ(t->trackFlags & (model::kTrackActive | model::kTrackSubordinates),
              model::kTrackActive | model::kTrackSubordinates);
    EXPECT_NEAR(box->centre.x, 140, 1e-3);
    EXPECT_NEAR(lid->centre.x, 140, 1e-3);
    EXPECT_NEAR(lid->centre.z, 10, 1e-3);
    edit::FreeTracks(world);
}

// Track Edit keeps a track of the world's animation consistent: OK takes the
// old application back, stores the changes and sets the recalculated
// animation to its time again; Cancel changes nothing.
TEST_F(AnimationDialogsTest, TrackEditOkRecalculatesTheWorldsAnimation)
{
    constexpr int kNurbs = 253;
    model::SphereShape* box = AddBall(world, "Box", {0, 0, 0});
    model::SphereShape* ball = AddBall(world, "Ball", {0, 50, 0});
    const model::SphereShape boxModelled = *box, ballModelled = *ball;
    model::TrackNode* t = LinkedTrack("Box");
    ASSERT_NE(t, nullptr);
    StartAt(1);
    model::Animation* a = WorldAnimation();
    ASSERT_EQ(box->centre.x, 140);

    // A new end, a Curve edit and a new target, then Cancel.
    const std::vector<float> path(Point(t, 0), Point(t, 8));
    const int32_t steps = t->path.steps;
    TypeInto(kTrack, 5912, "2");
    Click(kTrack, 5931);
    TypeInto(kNurbs, 4408, "50");
    Click(kNurbs, 100);
    Click(kTrack, 5908);
    Step([] { win::SetFocus(Item(kTarget, kTargetList)); });
    Script("key DOWN\n");  // "Ball"
    Click(kTarget, 100);
    Click(kTrack, 104);
    EXPECT_EQ(edit::TrackDialog(owner, t), 1);
    EXPECT_EQ(t->endTime, 1.0f);
    EXPECT_EQ(std::vector<float>(Point(t, 0), Point(t, 8)), path);
    EXPECT_EQ(t->path.steps, steps);
    EXPECT_STREQ(t->targetName, "Box");
    EXPECT_EQ(box->centre.x, 140);

    // OK on the end at 2 s: the box stands at the middle of the path.
    TypeInto(kTrack, 5912, "2");
    Click(kTrack, 100);
    EXPECT_EQ(edit::TrackDialog(owner, t), 1);
    EXPECT_NEAR(box->centre.x, 70, 1e-3);
    EXPECT_NEAR(box->centre.y, 70, 1e-3);
    EXPECT_EQ(a->currentTime, 1);
    EXPECT_EQ(a->animEnd, 2);
    EXPECT_EQ(a->frameCount, 50);

    // A Curve edit kept by OK: the first point, (50, 0, 0), is the rest place
    // (reference time 0).
    Click(kTrack, 5931);
    TypeInto(kNurbs, 4408, "50");
    Click(kNurbs, 100);
    Click(kTrack, 100);
    EXPECT_EQ(edit::TrackDialog(owner, t), 1);
    EXPECT_EQ(Point(t, 0)[0], 50);
    model::Vec3 at{};
    edit::TrackValue(t, &at, 1);
    EXPECT_NEAR(box->centre.x, at.x - 50, 1e-3);
    EXPECT_NEAR(box->centre.y, at.y, 1e-3);

    // "Object Animation" off: the box is back, byte for byte; on again: at 1 s.
    Click(kTrack, 5914);
    Click(kTrack, 100);
    EXPECT_EQ(edit::TrackDialog(owner, t), 1);
    EXPECT_EQ(std::memcmp(box, &boxModelled, sizeof boxModelled), 0);
    Click(kTrack, 5914);
    Click(kTrack, 100);
    EXPECT_EQ(edit::TrackDialog(owner, t), 1);
    EXPECT_NEAR(box->centre.x, at.x - 50, 1e-3);

    // Another target: the box returns, the ball moves; switched off, both
    // stand at their modelled places.
    Click(kTrack, 5908);
    Step([] { win::SetFocus(Item(kTarget, kTargetList)); });
    Script("key DOWN\n");
    Click(kTarget, 100);
    Click(kTrack, 100);
    EXPECT_EQ(edit::TrackDialog(owner, t), 1);
    EXPECT_STREQ(t->targetName, "Ball");
    EXPECT_EQ(std::memcmp(box, &boxModelled, sizeof boxModelled), 0);
    EXPECT_NEAR(ball->centre.x, at.x - 50, 1e-3);
    EXPECT_NEAR(ball->centre.y, at.y + 50, 1e-3);
    EXPECT_EQ(edit::AnimOnOff(a, world, 0), 1);
    EXPECT_EQ(std::memcmp(box, &boxModelled, sizeof boxModelled), 0);
    EXPECT_EQ(std::memcmp(ball, &ballModelled, sizeof ballModelled), 0);
    edit::FreeTracks(world);
}

// A path whose capacity its vertex array does not hold (a damaged file) is
// not opened for editing: Curve beeps.
TEST_F(AnimationDialogsTest, CurveRefusesAPathLargerThanItsArray)
{
    model::TrackNode* t = NewTrack(model::kKindTrackMove);
    ASSERT_NE(t, nullptr);
    t->path.pointCapacity = edit::TrackPathArray(t)->elementCount + 1;
    kernel::ResetBeepCount();
    Click(kTrack, 5931);
    Step([] {
        EXPECT_EQ(Dialog(253), nullptr);
        EXPECT_EQ(kernel::BeepCount(), 1);
    });
    Click(kTrack, 104);
    EXPECT_EQ(edit::TrackDialog(owner, t), 1);
}

// Deleting the "Animation" record (Special) while it is on: the animation is
// switched off first and the work records of its tracks are freed.
TEST_F(AnimationDialogsTest, DeletingTheAnimationSwitchesItOff)
{
    model::SphereShape* box = AddBall(world, "Box", {0, 0, 0});
    const model::SphereShape boxModelled = *box;
    model::TrackNode* t = LinkedTrack("Box");
    ASSERT_NE(t, nullptr);
    StartAt(1);
    ASSERT_EQ(box->centre.x, 140);
    const int32_t blocks = BlockCount(edit::TrackPool());
    Click(202, 1105);  // the Animation record is the only special
    Click(202, 100);
    edit::MainCommand(owner, edit::kCmdSpecial, 0x190323);
    EXPECT_EQ(world->specials.first.get(), nullptr);
    EXPECT_EQ(std::memcmp(box, &boxModelled, sizeof boxModelled), 0);
    EXPECT_EQ(t->wire.get(), nullptr);
    EXPECT_EQ(BlockCount(edit::TrackPool()), blocks - 1);
}

// Deleting a track of an animation that is on: its application is taken
// back, the rest recalculated and set to the time again; its work record is
// freed.
TEST_F(AnimationDialogsTest, DeletingATrackTakesItBackAndRecalculates)
{
    model::SphereShape* box = AddBall(world, "Box", {0, 0, 0});
    model::SphereShape* ball = AddBall(world, "Ball", {0, 50, 0});
    const model::SphereShape boxModelled = *box, ballModelled = *ball;
    model::TrackNode* boxTrack = LinkedTrack("Box");
    model::TrackNode* ballTrack = LinkedTrack("Ball");
    ASSERT_NE(boxTrack, nullptr);
    ASSERT_NE(ballTrack, nullptr);
    boxTrack->endTime = 3;
    StartAt(1);
    model::Animation* a = WorldAnimation();
    ASSERT_EQ(a->animEnd, 3);
    ASSERT_NE(std::memcmp(box, &boxModelled, sizeof boxModelled), 0);
    const int32_t blocks = BlockCount(edit::TrackPool());
    Click(202, 1105);  // the box track, selected first
    Click(202, 100);
    EXPECT_EQ(edit::ListEditor(owner, &a->tracks), 1);
    EXPECT_EQ(edit::FirstTrack(a), ballTrack);
    EXPECT_EQ(edit::NextTrack(ballTrack), nullptr);
    EXPECT_EQ(std::memcmp(box, &boxModelled, sizeof boxModelled), 0);
    EXPECT_EQ(ball->centre.x, 140);
    EXPECT_EQ(ball->centre.y, 190);
    EXPECT_EQ(a->animEnd, 1);
    EXPECT_EQ(a->frameCount, 25);
    EXPECT_EQ(a->currentTime, 1);
    EXPECT_EQ(boxTrack->wire.get(), nullptr);
    EXPECT_NE(ballTrack->wire.get(), nullptr);
    EXPECT_EQ(BlockCount(edit::TrackPool()), blocks - 1);
    EXPECT_EQ(edit::AnimOnOff(a, world, 0), 1);
    EXPECT_EQ(std::memcmp(ball, &ballModelled, sizeof ballModelled), 0);
    edit::FreeTracks(world);
}

// Entries as the chooser lists them: kind letter second, name from the third.
diag::NameEntry* Entries(model::ListHead* list, model::Pool* pool, const std::vector<std::string>& texts)
{
    for (const std::string& t : texts)
        diag::ListAddName(list, pool, 0, t.c_str());
    return reinterpret_cast<diag::NameEntry*>(list->first.get());
}

TEST_F(AnimationDialogsTest, TargetFlagsAndSelectionFollowTheEntryNames)
{
    model::Pool pool;
    model::ListHead list{};
    diag::NameEntry* first = Entries(&list, &pool, {" OSun", " lSun", " cCam", " CSun", " xSun", " OBall", ""});
    EXPECT_EQ(edit::TargetFlags(first, "Sun"), 0x700);
    EXPECT_EQ(edit::TargetFlags(first, "Ball"), 0x100);
    EXPECT_EQ(edit::TargetFlags(first, "None"), 0);
    diag::NameEntry* found = edit::TargetListSelect(first, "Sun");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->text, " xSun");  // the last one
    for (diag::NameEntry* e = first; e; e = reinterpret_cast<diag::NameEntry*>(e->node.next.get()))
        EXPECT_STREQ(reinterpret_cast<const char*>(e->value), e->text[0] ? e->text + 2 : "");
    EXPECT_EQ(edit::TargetListSelect(first, "None"), nullptr);
    model::MemFreeAll(&pool);
}

TEST_F(AnimationDialogsTest, ChooserListsTheWorldsTargetsOfTheTracksKinds)
{
    model::ListAddTail(&world->objects, model::AllocObject(&edit::shell.worldPool, 0, "Cube"));
    model::ListAddTail(&world->objects, model::AllocObject(&edit::shell.worldPool, 0, "Ball"));
    model::PointLight* sun = model::AllocPointLight(&edit::shell.worldPool);
    std::snprintf(sun->name, sizeof sun->name, "Sun");
    model::ListAddTail(&world->lights, sun);
    model::ListAddTail(&world->specials, model::AllocCameraPosition(&edit::shell.worldPool, "Cam"));

    char name[model::kTrackTargetSize] = "Ball";
    Step([] {
        EXPECT_EQ(ListCount(kTarget, kTargetList), 2);
        EXPECT_EQ(ListSelection(kTarget, kTargetList), 1);  // the current target
        win::SetFocus(Item(kTarget, kTargetList));
    });
    Script("key UP\n");
    Click(kTarget, 100);
    EXPECT_EQ(edit::ChooseTarget(owner, name, model::kTrackObjects), 1);
    EXPECT_STREQ(name, "Cube");

    // Lights and cameras; Cancel leaves the name.
    Step([] { EXPECT_EQ(ListCount(kTarget, kTargetList), 2); });
    Click(kTarget, 104);
    EXPECT_EQ(edit::ChooseTarget(owner, name, model::kTrackLight | model::kTrackCamera), 1);
    EXPECT_STREQ(name, "Cube");

    // Nothing to choose: OK keeps the old target.
    model::ListInit(&world->specials);
    Click(kTarget, 100);
    EXPECT_EQ(edit::ChooseTarget(owner, name, model::kTrackCamera), 1);
    EXPECT_STREQ(name, "Cube");
}

TEST_F(AnimationDialogsTest, ChoosingAFirstTargetSetsTheKindToggles)
{
    model::PointLight* sun = model::AllocPointLight(&edit::shell.worldPool);
    std::snprintf(sun->name, sizeof sun->name, "Sun");
    model::ListAddTail(&world->lights, sun);
    model::TrackNode* t = NewTrack(model::kKindTrackMove);
    ASSERT_NE(t, nullptr);
    Click(kTrack, 5914);  // objects off: the chooser offers every kind
    Click(kTrack, 5917);  // the mark on: choosing clears it
    Click(kTrack, 5908);
    Click(kTarget, 100);
    Step([] {
        EXPECT_FALSE(Checked(kTrack, 5914));
        EXPECT_TRUE(Checked(kTrack, 5915));
        EXPECT_FALSE(Checked(kTrack, 5916));
        EXPECT_FALSE(Checked(kTrack, 5917));
    });
    Click(kTrack, 100);
    EXPECT_EQ(edit::TrackDialog(owner, t), 1);
    EXPECT_STREQ(t->targetName, "Sun");
    EXPECT_EQ(t->trackFlags, model::kTrackActive | model::kTrackLight);
}

} // namespace
