// Small animated worlds for the engine's tests: objects with a triangle
// mesh, lights, camera positions and an Animation record whose tracks get
// open or closed rational paths through given points.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "TempDir.h"
#include "ZandEdit/Animation.h"
#include "ZandEdit/ObjectWalk.h"
#include "model/Constructors.h"
#include "model/Log.h"
#include "model/RecordOps.h"

namespace edittest {

using edit::TrackNode;
using model::kKindTrackMove;
using model::kKindTrackRotate;
using model::kKindTrackScale;
using model::Vec3;

// Each test gets its own directory, pool, world and animation record. The helpers allocate nodes
// from the pool and link them into the world, so TearDown releases them together. A test links
// targets and tracks first, calls AnimRecalc to prepare the animation from them, and then
// AnimSetTime to move the targets.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is set before the reset so that the reset works on this test's own log file.
        model::SetLogPath(dir / "animation.out");
        model::ResetLog();
        world = model::AllocGlobal(&pool);
        ASSERT_NE(world, nullptr);
        animation = edit::FindAnimation(world, &pool);
        ASSERT_NE(animation, nullptr);
    }
    void TearDown() override
    {
        // FreeTracks walks the world, whose nodes live in the pool, so it has to run before
        // MemFreeAll.
        edit::FreeTracks(world);
        edit::FreeTrackPool();
        model::MemFreeAll(&pool);
    }

    // An object holding one triangle mesh of three vertices around at; with
    // parent given it becomes a sub-object.
    model::ObjectNode* AddObject(const char* name, Vec3 at, model::ObjectNode* parent = nullptr)
    {
        model::ObjectNode* o = model::AllocObject(&pool, parent ? 2 : 1, name);
        model::TriangleMesh* mesh = model::AllocTriangleMesh(&pool, 3, 1);
        mesh->vertexCount = 3;
        mesh->triangleCount = 1;
        auto* v = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
        // The edges (10, 0, 0) and (0, 10, 1) are not parallel, so the triangle has an area and a
        // normal.
        v[0].position = at;
        v[1].position = {at.x + 10, at.y, at.z};
        v[2].position = {at.x, at.y + 10, at.z + 1};
        // The triangle lies directly behind the three vertices in the same record, so the 3 here
        // must match the vertex count given to the allocation.
        auto* t = reinterpret_cast<model::MeshTriangle*>(v + 3);
        t->vertex[0] = 0, t->vertex[1] = 1, t->vertex[2] = 2;
        model::MatIdentity(&o->matrix);
        model::ListAddTail(&o->shapes, mesh);
        model::ListAddTail(parent ? &parent->subObjects : &world->objects, o);
        return o;
    }

    model::CameraPosition* AddCamera(const char* name, Vec3 eye, Vec3 view)
    {
        model::CameraPosition* c = model::AllocCameraPosition(&pool, name);
        // Eye and view point are stored first because the frame vectors right and up are worked
        // out from them.
        c->eye = eye;
        c->viewPoint = view;
        model::SetCameraFrame(&c->eye, &c->viewPoint, &c->right, &c->up, 100, 40, 30);
        model::ListAddTail(&world->specials, c);
        return c;
    }

    // A track of the kind over [start, end] whose path runs through the points
    // (degree 1 for two points, else 2, clamped), driving target.
    edit::TrackNode* AddTrack(model::KindCode kind, int32_t flags, const char* target, double start, double end,
                              std::initializer_list<Vec3> points)
    {
        edit::TrackNode* t = NewTrack(kind, flags, target, start, end);
        const int32_t n = static_cast<int32_t>(points.size());
        // The degree has to stay below the number of points, so two points get degree 1. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(model::UniformKnots(&t->path, n == 2 ? 1 : 2, n, 0), 1);
        EXPECT_EQ(model::ClampKnots(&t->path), 1);
        float* p = t->path.points;
        for (const Vec3& q : points) {
            // Each point takes four floats, the last being its weight; equal weights of 1 make the
            // rational path an ordinary spline. The array holds 32 points, so a longer list would
            // write past it.
            p[0] = q.x, p[1] = q.y, p[2] = q.z, p[3] = 1;
            p += 4;
        }
        return t;
    }

    // A track with an empty path of 32 points, linked at the end of the list.
    edit::TrackNode* NewTrack(model::KindCode kind, int32_t flags, const char* target, double start, double end)
    {
        edit::TrackNode* t = edit::AllocTrack(&pool, kind);
        EXPECT_NE(t, nullptr);
        t->startTime = static_cast<float>(start);
        t->endTime = static_cast<float>(end);
        t->trackFlags = flags;
        model::CopyText(t->targetName, target, model::kTrackTargetSize);
        // List order is evaluation order: a mark track affects only the tracks linked after it, so
        // the order of calls in a test matters.
        model::ListAddTail(&animation->tracks, t);
        return t;
    }

    // Reads the stored position, which the animation rewrites in place. The object's first shape
    // must be a triangle mesh, as AddObject makes it, with i from 0 to 2.
    static Vec3 Vertex(const model::ObjectNode* o, int i)
    {
        auto* mesh = static_cast<model::TriangleMesh*>(o->shapes.first.get());
        return model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset)[i].position;
    }

    // Bytes of every object record with its shapes, of the lights and of the
    // specials: what the animation may change.
    std::vector<unsigned char> WorldBytes() const
    {
        std::vector<unsigned char> out;
        auto add = [&](const model::Node* n) {
            const auto* p = reinterpret_cast<const unsigned char*>(n);
            // The size covers the whole record, links included, so two snapshots compare equal
            // only within the same world with its lists unchanged.
            out.insert(out.end(), p, p + n->size);
        };
        edit::ForEachPlaceable(edit::FirstObject(world->objects),
                               [&](model::Node* n, model::Wire*) { add(n); });
        for (model::Node* n = world->lights.first; n; n = n->next)
            add(n);
        for (model::Node* n = world->specials.first; n; n = n->next)
            if (n->kind == model::kKindCameraPosition)
                add(n);
        return out;
    }

    std::string LogText() const { return testing_files::ReadAll(dir / "animation.out"); }

    testing_files::TempDir dir;
    model::Pool pool;
    model::GlobalNode* world = nullptr;
    edit::AnimationNode* animation = nullptr;
};

// Without the active bit a track is passed over, and the second bit makes it look for its target
// among the objects.
inline constexpr int32_t kAnimatedObjects = model::kTrackActive | model::kTrackObjects;

// SetUp does not build the scene: a test calls BuildScene itself, and until then the pointers
// below are null and TargetBytes must not be called.
class AnimationWorld : public AnimationTest {
protected:
    // Objects, lights and cameras driven by tracks of every kind and target.
    void BuildScene()
    {
        box = AddObject("Box", {5, 5, 0});
        // The lid is a sub-object of the box, which gives the subordinates flag on the box's Move
        // track something to act on.
        lid = AddObject("Lid", {5, 5, 10}, box);
        ball = AddObject("Ball", {-20, 3, 4});
        spot = model::AllocSpotLight(&pool);
        model::CopyText(spot->name, "Spot", model::kLightNameSize);
        spot->spotDirection = {0, 0, -1};
        model::ListAddTail(&world->lights, spot);
        lamp = model::AllocPointLight(&pool);
        model::CopyText(lamp->name, "Lamp", model::kLightNameSize);
        model::ListAddTail(&world->lights, lamp);
        front = AddCamera("Front", {0, -300, 50}, {0, 0, 0});
        side = AddCamera("Side", {300, 0, 50}, {0, 0, 0});
        constexpr model::KindCode move = model::kKindTrackMove, rotate = model::kKindTrackRotate;
        constexpr int32_t on = model::kTrackActive;
        // This mark track comes first so that the tracks after it see a moving mark instead of the
        // origin.
        AddTrack(move, on | model::kTrackMark, "", 0, 2, {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}});
        // The target is spelled BOX here and box in the next track, because names are matched
        // without regard to case.
        AddTrack(move, kAnimatedObjects | model::kTrackSubordinates, "BOX", 0, 2, {{0, 0, 0}, {30, 10, 5}});
        // This interval lies inside the 0 to 2 of the others, so at time 0.2 or 1.8 the scale is
        // held at an end value while the other tracks still move.
        AddTrack(model::kKindTrackScale, kAnimatedObjects, "box", 0.5, 1.5, {{2, 2, 2}, {4, 1, 3}, {1, 1, 1}});
        AddTrack(rotate, kAnimatedObjects, "Ball", 0, 2, {{-20, 0, 0}, {0, -20, 0}, {20, 0, 0}});
        AddTrack(rotate, on | model::kTrackLight, "Spot", 0, 2, {{0, 0, 90}, {50, 0, 80}});
        AddTrack(move, on | model::kTrackLight, "Lamp", 0, 2, {{9, 9, 9}, {-9, 0, 9}});
        AddTrack(move, on | model::kTrackCamera, "Front", 0, 2, {{0, -300, 50}, {0, -200, 80}});
        AddTrack(rotate, on | model::kTrackCamera, "Side", 0, 2, {{300, 0, 50}, {0, 300, 60}});
        // Recalculation reads the linked tracks, so it has to follow the last AddTrack.
        edit::AnimRecalc(animation, world);
    }

    // The targets whose places come back bit for bit: everything but the
    // camera a Rotate track rebuilds (its frame comes back within rounding).
    std::vector<unsigned char> TargetBytes() const
    {
        std::vector<unsigned char> out = ObjectBytes();
        auto add = [&](const model::Node* n) {
            const auto* p = reinterpret_cast<const unsigned char*>(n);
            out.insert(out.end(), p, p + n->size);
        };
        add(spot);
        add(lamp);
        // The side camera is left out because its Rotate track rebuilds the frame with rounding,
        // which a byte comparison would report as a change.
        add(front);
        return out;
    }

    std::vector<unsigned char> ObjectBytes() const
    {
        std::vector<unsigned char> out;
        edit::ForEachPlaceable(edit::FirstObject(world->objects), [&](model::Node* n, model::Wire*) {
            const auto* p = reinterpret_cast<const unsigned char*>(n);
            out.insert(out.end(), p, p + n->size);
        });
        return out;
    }

    model::ObjectNode *box = nullptr, *lid = nullptr, *ball = nullptr;
    model::SpotLight* spot = nullptr;
    model::PointLight* lamp = nullptr;
    model::CameraPosition *front = nullptr, *side = nullptr;
};

// A failure is reported at the lines in this helper, so callers that loop over cases add
// SCOPED_TRACE to show which case failed.
inline void ExpectNear(const Vec3& a, const Vec3& b, double tolerance = 1e-3)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace edittest
