// Gives a saved world an animation, as no window of the program can make one:
// an object "Crate" holding a sphere modelled at (20, 30, 40), driven by a
// Move track "Slide" over 0..1 s along a curved open path (degree 2, four
// points), with the animation on at 0.75 s. The engine places the crate and
// the program's writer saves the world back over the file, so that the file
// holds what the program would have saved. world.py checks the crate against
// the same figures.
// Usage: animate_world WORLD
#include <cstdio>

#include "ZandEdit/Animation.h"
#include "model/ChunkFile.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "model/Spline.h"

namespace {

constexpr double kCurrentTime = 0.75;
constexpr model::Vec3 kModelled = {20, 30, 40};
constexpr model::Vec3 kPath[] = {{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 20}};

model::TrackNode* SlideTrack(model::Pool* pool)
{
    model::TrackNode* t = edit::AllocTrack(pool, model::kKindTrackMove);
    if (!t)
        return nullptr;
    constexpr int32_t n = sizeof kPath / sizeof kPath[0];
    if (!model::UniformKnots(&t->path, 2, n, 0) || !model::ClampKnots(&t->path))
        return nullptr;
    float* p = t->path.points;
    for (const model::Vec3& q : kPath) {
        p[0] = q.x, p[1] = q.y, p[2] = q.z, p[3] = 1;
        p += 4;
    }
    model::CopyText(t->name, "Slide", model::kTrackNameSize);
    model::CopyText(t->targetName, "Crate", model::kTrackTargetSize);
    return t;
}

int Fail(const char* path, const char* what)
{
    std::fprintf(stderr, "animate_world %s: %s\n", path, what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: animate_world WORLD\n");
        return 2;
    }
    const char* path = argv[1];
    model::Pool pool;
    model::ChunkLoad load{};
    if (!model::LoadChunkFile(&pool, path, &load))
        return Fail(path, "not a chunk file");
    auto* world = static_cast<model::GlobalNode*>(model::At<model::ListHead>(load.root, sizeof(model::Node))->first.get());
    if (!world || model::KindClass(world->kind) != 0x7ff00000)
        return Fail(path, "holds no world");
    model::RebuildHierarchy(world);

    model::ObjectNode* crate = model::AllocObject(&pool, 1, "Crate");
    auto* ball = model::AllocSphere(&pool, model::kClassShape | model::kShapeSphere);
    edit::AnimationNode* animation = edit::FindAnimation(world, &pool);
    model::TrackNode* track = SlideTrack(&pool);
    if (!crate || !ball || !animation || !track)
        return Fail(path, "no memory");
    ball->centre = kModelled;
    ball->radius = {10, 0, 0};
    model::ListAddTail(&crate->shapes, ball);
    model::ListAddTail(&world->objects, crate);
    model::ListAddTail(&animation->tracks, track);

    if (!edit::AllocTracks(world))
        return Fail(path, "no memory for the tracks");
    edit::AnimRecalc(animation, world);
    edit::AnimSetTime(animation, world, kCurrentTime);
    const int32_t code = model::SaveChunkFile(path, nullptr, world);
    edit::FreeTracks(world);
    edit::FreeTrackPool();
    model::MemFreeAll(&pool);
    return code == model::kChunkOk ? 0 : Fail(path, "could not be written");
}
