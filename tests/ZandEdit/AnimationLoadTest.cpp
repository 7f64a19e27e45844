// Tracks from files: each kind of damage switches its track off with a log
// line; an animated world saved, damaged word by word and loaded evaluates
// without faults and stores no value that is not finite; the shell gives a
// loaded world's tracks their work records.
#include <functional>
#include <random>

#include "../model/DamagedWorld.h"
#include "AnimationFixture.h"
#include "ShellFixture.h"
#include "ZandEdit/ObjectWalk.h"

namespace edittest {
namespace {

// Each case starts from the same sound track, damages one thing, and checks that validation
// switches the track off, logs it and leaves finite matrices. The track is then forced on again to
// show that evaluation copes with the damage by itself.
TEST_F(AnimationWorld, EachDamageSwitchesTheTrackOff)
{
    // The limits follow from the fixture: the path array has 32 points, so 40 points reach past
    // it, and the track used has two points, so setting the degree to the count gives 2 where 1 is
    // the highest allowed.
    struct Case {
        const char* what;
        std::function<void(TrackNode*)> damage;
    } cases[] = {
        {"more than 65 knots", [](TrackNode* t) { t->path.knotCapacity = 70; }},
        {"points beyond the array", [](TrackNode* t) { t->path.pointCapacity = t->path.count = 40; }},
        {"stride beyond the array", [](TrackNode* t) { t->path.stride = 40; }},
        {"no path array", [](TrackNode* t) { t->paths.first = t->paths.last = nullptr; }},
        {"degree not below the count", [](TrackNode* t) { t->path.degree = t->path.count; }},
        {"knot not finite", [](TrackNode* t) { t->knotArray[1] = NAN; }},
        {"point not finite", [](TrackNode* t) { t->path.points.get()[2] = INFINITY; }},
        {"start not finite", [](TrackNode* t) { t->startTime = NAN; }},
        {"current matrix not finite", [](TrackNode* t) { t->currentMatrix.m[5] = NAN; }},
        {"rest matrix singular", [](TrackNode* t) { t->restMatrix = {}; }},
    };
    BuildScene();
    // The second track is the box's Move track; the first is the mark track, which has no target
    // to check afterwards.
    TrackNode* track = edit::NextTrack(edit::FirstTrack(animation));
    model::CopyText(track->name, "Carry", model::kTrackNameSize);
    // Taken after the track is named, so that every restored copy still carries the name the log
    // check looks for.
    const TrackNode sound = *track;
    model::VertexArray* array = edit::TrackPathArray(track);
    // The points lie in a separate array outside the track record, so copying the record back
    // would not undo a damaged point.
    const std::vector<float> points(array->Elements(), array->Elements() + 4 * array->elementCount);
    // The undamaged scene must count 0, so that the 1 expected below can come only from the case's
    // own damage.
    EXPECT_EQ(edit::ValidateTracks(world), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(static_cast<void*>(track), &sound, sizeof sound);
        std::copy(points.begin(), points.end(), array->Elements());
        // After the raw copy the path has to refer to the track's own knots and point array again
        // before the damage is applied.
        model::RebaseTrackPath(track);
        c.damage(track);
        // Emptied for each case, otherwise the line logged by an earlier case would satisfy the
        // search.
        model::ResetLog();
        EXPECT_EQ(edit::ValidateTracks(world), 1);
        EXPECT_EQ(track->trackFlags & model::kTrackActive, 0);
        EXPECT_NE(LogText().find("track \"Carry\": damaged"), std::string::npos);
        // This holds for the two matrix cases as well, so validation must replace a bad matrix and
        // not merely clear the flag.
        EXPECT_TRUE(model::MatIsFinite(&track->currentMatrix) && model::MatIsFinite(&track->restMatrix));
        // Switched on again, the damaged path moves nothing and stores nothing bad.
        track->trackFlags |= model::kTrackActive;
        edit::AnimOnOff(animation, world, 1);
        for (double t : {0.0, 0.4, 1.1, 2.0})
            edit::AnimSetTime(animation, world, t);
        // Switching off puts the targets back, so the checks below and the next case start from
        // the modelled places.
        edit::AnimOnOff(animation, world, 0);
        edit::ForEachPlaceable(edit::FirstObject(world->objects), [](model::Node* n, model::Wire*) {
            if (model::KindClass(n->kind) == model::kClassObject) {
                EXPECT_TRUE(model::MatIsFinite(&static_cast<model::ObjectNode*>(n)->matrix));
            }
        });
        EXPECT_TRUE(std::isfinite(Vertex(box, 0).x));
    }
    // The last case leaves its damage behind; the track is restored so that TearDown works on a
    // sound record.
    std::memcpy(static_cast<void*>(track), &sound, sizeof sound);
}

// Whether each value the animation changes is finite: object matrices,
// vertices, light positions, camera frames. (A transform spreads a value that
// is not finite over its whole vertex or matrix, so they count as one.)
std::vector<bool> FiniteTargets(model::GlobalNode* world)
{
    std::vector<bool> out;
    // Adds one entry for each group of floats. The order is that of the walk, so two results for
    // the same world can be compared index by index.
    auto add = [&](const float* v, int n) {
        bool finite = true;
        for (int i = 0; i < n; ++i)
            finite = finite && std::isfinite(v[i]);
        out.push_back(finite);
    };
    edit::ForEachPlaceable(edit::FirstObject(world->objects), [&](model::Node* n, model::Wire*) {
        if (model::KindClass(n->kind) == model::kClassObject)
            add(static_cast<model::ObjectNode*>(n)->matrix.m, 16);
        else if (n->kind == (model::kClassShape | model::kShapeMesh)) {
            auto* mesh = static_cast<model::TriangleMesh*>(n);
            // The count may come from a damaged file, so a mesh with an implausible one is skipped
            // rather than read far beyond its record.
            if (mesh->vertexCount >= 0 && mesh->vertexCount < 1000)
                for (int32_t i = 0; i < mesh->vertexCount; ++i)
                    add(&model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset)[i].position.x, 3);
        }
    });
    for (model::Node* n = world->lights.first; n; n = n->next)
        add(&static_cast<model::LightNode*>(n)->position.x, 3);
    for (model::Node* n = world->specials.first; n; n = n->next)
        if (n->kind == model::kKindCameraPosition)
            add(&static_cast<model::CameraPosition*>(n)->right.x, 12);
    return out;
}

TEST_F(AnimationWorld, DamagedWorldsEvaluateSafely)
{
    BuildScene();
    // The world is saved in the middle of its movement, so the file holds matrices and vertices
    // that differ from the modelled ones.
    edit::AnimSetTime(animation, world, 0.9);
    const std::string path = dir / "animated.zwd";
    model::SetObjectDepths(edit::FirstObject(world->objects), 1);
    ASSERT_EQ(model::SaveChunkFile(path.c_str(), nullptr, world), model::kChunkOk);
    const std::string saved = testing_files::ReadAll(path);
    // The fixed seed gives the same damage on every run, so a reported round can be repeated.
    std::mt19937 gen(5);
    int evaluated = 0, switchedOff = 0;
    for (int round = 0; round < 400; ++round) {
        // Round 0 loads the file undamaged; later rounds each damage the original bytes, so damage
        // does not pile up.
        testing_files::WriteAll(path, round ? testing_chunks::Damage(saved, gen, 4) : saved);
        model::Pool loaded;
        auto* root = static_cast<model::GlobalNode*>(testing_chunks::LoadWorld(&loaded, path));
        if (!root)
            continue;
        // The steps up to AllocTracks prepare a loaded world: its hierarchy is rebuilt before
        // anything walks it, and damaged tracks are switched off before the first evaluation.
        model::RebuildHierarchy(root);
        edit::ClearTracks(root);
        // The comparison adds 0 or 1, so this counts rounds with damage found, not tracks.
        switchedOff += edit::ValidateTracks(root) > 0;
        ASSERT_EQ(edit::AllocTracks(root), 1);
        const std::vector<bool> before = FiniteTargets(root);
        // No pool is given, so a round whose animation record was lost to the damage is simply not
        // evaluated.
        if (edit::AnimationNode* a = edit::FindAnimation(root, nullptr)) {
            edit::AnimOnOff(a, root, 1);
            // The tracks end at 2 and none starts before 0, so -3 tests a time before every
            // interval.
            for (double t : {0.0, 0.5, 1.7, -3.0})
                edit::AnimSetTime(a, root, t);
            edit::AnimSetRefTime(a, root, 1);
            edit::AnimOnOff(a, root, 0);
            ++evaluated;
        }
        const std::vector<bool> after = FiniteTargets(root);
        ASSERT_EQ(after.size(), before.size());
        // A value that was already not finite in the file may stay so; only a change from finite
        // to not finite fails.
        for (size_t i = 0; i < after.size(); ++i)
            ASSERT_TRUE(after[i] || !before[i]) << "round " << round << " value " << i;
        edit::FreeTracks(root);
        model::MemFreeAll(&loaded);
    }
    // These two guard against an empty pass, in which nearly every round failed to load or no
    // damage ever reached a track.
    EXPECT_GT(evaluated, 200);
    EXPECT_GT(switchedOff, 10);
}

// Registers the animation before the base set-up runs, so that it is already known when the shell
// starts.
class AnimationShellTest : public ShellTest {
protected:
    void SetUp() override
    {
        edit::RegisterAnimation();
        ShellTest::SetUp();
    }
};

TEST_F(AnimationShellTest, LoadedTracksGetWorkRecordsAndDamagedOnesGoOff)
{
    model::GlobalNode* w = edit::shell.world;
    edit::AnimationNode* a = edit::FindAnimation(w, &edit::shell.worldPool);
    ASSERT_NE(a, nullptr);
    for (const char* name : {"good", "bad"}) {
        TrackNode* t = model::AllocAnimationTrack(&edit::shell.worldPool, model::kKindTrackMove);
        model::VertexArray* v = model::AllocVertexArray(&edit::shell.worldPool, 4, 4);
        model::ListAddTail(&t->paths, v);
        // The two pointers at the end stay null until RebaseTrackPath, which needs the vertex
        // array linked already.
        t->path = {2, 4, 1, 64, 4, model::kSplineKnotCapacity, 1, 0, nullptr, nullptr};
        model::RebaseTrackPath(t);
        // Two points at degree 1 need 2 + 1 + 1 = 4 knots; the doubled end knots make the path run
        // from x = 0 to x = 10.
        const float knots[4] = {0, 0, 1, 1}, points[8] = {0, 0, 0, 1, 10, 0, 0, 1};
        std::memcpy(t->knotArray, knots, sizeof knots);
        std::memcpy(v->Elements(), points, sizeof points);
        t->endTime = 1;
        t->trackFlags = model::kTrackActive | model::kTrackObjects;
        model::CopyText(t->name, name, model::kTrackNameSize);
        model::ListAddTail(&a->tracks, t);
    }
    // The tracks are otherwise built alike, and the one linked last is named bad, so this value
    // alone decides which is switched off.
    static_cast<TrackNode*>(a->tracks.last.get())->currentMatrix.m[0] = NAN;
    const std::string path = dir / "Data/tracks.zwd";
    ASSERT_EQ(edit::SaveWorld(path.c_str()), 1);
    ASSERT_EQ(edit::LoadProject(path.c_str()), 1);
    // Loading replaces the world, so the earlier pointers are stale. Without a pool the record
    // found here can only be the loaded one.
    a = edit::FindAnimation(edit::shell.world, nullptr);
    ASSERT_NE(a, nullptr);
    TrackNode* good = edit::FirstTrack(a);
    ASSERT_NE(good, nullptr);
    TrackNode* bad = edit::NextTrack(good);
    ASSERT_NE(bad, nullptr);
    EXPECT_NE(good->wire.get(), nullptr);
    EXPECT_NE(bad->wire.get(), nullptr);
    EXPECT_NE(good->trackFlags & model::kTrackActive, 0);
    EXPECT_EQ(bad->trackFlags & model::kTrackActive, 0);
    EXPECT_NE(testing_files::ReadAll(dir / "test.out").find("track \"bad\": damaged matrices, switched off"),
              std::string::npos);
    // The pointer must lead into the array that was loaded, not to the address it had when saved.
    EXPECT_EQ(good->path.points.get(), static_cast<model::VertexArray*>(good->paths.first.get())->Elements());
}

} // namespace
} // namespace edittest
