// A Move track made through the type table on an object of the world: the
// object's place at two times, the animation switched off in the options
// dialog, and the world with its track saved and loaded back unchanged.
#include <cstring>
#include <vector>

#include "DialogScript.h"
#include "ShellFixture.h"
#include "TypesFixture.h"
#include "ZandEdit/Animation.h"
#include "ZandEdit/AnimationDialogs.h"
#include "ZandEdit/Editors.h"
#include "ZandEdit/TypeTable.h"

namespace {

using edittest::ShellTest;
using testing_files::ReadAll;

void Click(int dialog, int id)
{
    std::string error;
    ASSERT_TRUE(platform::QueueInputScript(edittest::Click(dialog, id), &error)) << error;
}

TEST_F(ShellTest, MoveTrackOnAnObjectRunsAndSurvivesSaveAndLoad)
{
    edit::RegisterAnimation();
    edit::TrackTemplate() = {};
    model::GlobalNode* world = edit::shell.world;
    model::ObjectNode* box = model::AllocObject(&edit::shell.worldPool, 0, "Box");
    auto* ball = model::AllocSphere(&edit::shell.worldPool, model::kClassShape | model::kShapeSphere);
    ASSERT_TRUE(box && ball);
    ball->radius = {5, 0, 0};
    model::ListAddTail(&box->shapes, ball);
    model::ListAddTail(&world->objects, box);
    const model::SphereShape modelled = *ball;

    // Path dialog OK; in Track Edit the target is chosen: the world's second object.
    Click(288, 100);
    Click(296, 5908);
    platform::QueueInputStep([] {
        EXPECT_EQ(typestest::ListCount(297, 5930), 2);
        win::SetFocus(typestest::Item(297, 5930));
    });
    std::string error;
    ASSERT_TRUE(platform::QueueInputScript("key DOWN\n", &error));
    Click(297, 100);
    Click(296, 100);
    auto* track = static_cast<model::TrackNode*>(edit::CreateByType(edit::shell.applicationWindow,
                                                                    edit::FindType(model::kKindTrackMove)));
    ASSERT_NE(track, nullptr);
    EXPECT_STREQ(track->targetName, "Box");
    model::Animation* animation = edit::FindAnimation(world, &edit::shell.worldPool);
    ASSERT_NE(animation, nullptr);
    model::ListAddTail(&animation->tracks, track);
    ASSERT_EQ(edit::AllocTracks(world), 1);
    edit::AnimRecalc(animation, world);

    for (double t : {0.25, 1.0}) {
        model::Vec3 expected{};
        edit::TrackValue(track, &expected, t);
        edit::AnimSetTime(animation, world, t);
        EXPECT_NEAR(ball->centre.x, expected.x, 1e-3) << t;
        EXPECT_NEAR(ball->centre.y, expected.y, 1e-3) << t;
        EXPECT_NEAR(ball->centre.z, 0, 1e-3) << t;
    }
    EXPECT_NEAR(ball->centre.x, 140, 1e-3);

    // Animation off in the options dialog: the ball is back where it was modelled.
    Click(295, 5906);
    Click(295, 100);
    EXPECT_EQ(edit::EditByType(edit::shell.applicationWindow, edit::FindType(model::kKindAnimation), animation), 1);
    EXPECT_EQ(animation->animFlags & edit::kAnimOn, 0);
    EXPECT_EQ(std::memcmp(&modelled, ball, sizeof modelled), 0);

    // Saved and loaded: the track's times, flags, path and names come back
    // as they were, and the loaded world saves to the same file again.
    const model::TrackNode before = *track;
    const std::vector<float> knots(track->knotArray, track->knotArray + 12);
    const std::vector<float> points(track->path.points.get(), track->path.points.get() + 4 * 8);
    ASSERT_EQ(edit::SaveWorld(ProjectPath().c_str()), 1);
    ASSERT_EQ(edit::OpenProject(ProjectPath().c_str()), 1);
    ASSERT_EQ(edit::SaveWorld(ProjectPath().c_str()), 1);
    const std::string saved = ReadAll(ProjectPath());
    ASSERT_EQ(edit::OpenProject(ProjectPath().c_str()), 1);
    model::Animation* loaded = edit::FindAnimation(edit::shell.world, nullptr);
    ASSERT_NE(loaded, nullptr);
    model::TrackNode* again = edit::FirstTrack(loaded);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(edit::NextTrack(again), nullptr);
    EXPECT_EQ(again->startTime, before.startTime);
    EXPECT_EQ(again->endTime, before.endTime);
    EXPECT_EQ(again->trackFlags, before.trackFlags);
    EXPECT_EQ(std::vector<float>(again->knotArray, again->knotArray + 12), knots);
    EXPECT_STREQ(again->name, "");
    EXPECT_STREQ(again->targetName, "Box");
    EXPECT_EQ(again->path.count, 8);
    EXPECT_EQ(std::vector<float>(again->path.points.get(), again->path.points.get() + 4 * 8), points);
    ASSERT_EQ(edit::SaveWorld(ProjectPath("again").c_str()), 1);
    EXPECT_EQ(ReadAll(ProjectPath("again")), saved);
    edit::TrackTemplate() = {};
}

} // namespace
