// The Animation record and its tracks: access, re-basing, the work records
// from the animation pool, the checks after a load and the shell hooks.
#include <cmath>
#include <cstring>

#include "ZandEdit/Animation.h"
#include "ZandEdit/AnimationInternal.h"
#include "ZandEdit/Quinx.h"
#include "model/Constructors.h"
#include "model/Log.h"
#include "model/RecordOps.h"
#include "model/Services.h"

namespace edit {

namespace {

model::Pool trackPool;

// The size test guards the cast: a record of the track class that is too short for a TrackNode is
// not treated as one.
bool IsTrack(const model::Node* n)
{
    return model::KindClass(n->kind) == model::kClassTrack && n->size >= static_cast<int32_t>(sizeof(TrackNode));
}

// Every track anywhere below node, depth first.
template <typename F>
void ForEachTrack(model::Node* node, F& f)
{
    // The callback runs before the descent, and n->next is read after both, so f must neither free
    // nor unlink the node it gets.
    model::ForEachChildHead(node, [&](model::ListHead* head) {
        for (model::Node* n = head->first; n; n = n->next) {
            if (IsTrack(n))
                f(static_cast<TrackNode*>(n));
            ForEachTrack(n, f);
        }
    });
}

// The path's header stays inside its records: the vertex array holds 4-float
// elements for the whole point capacity, the knots fit knotArray.
bool PathFits(const TrackNode* t)
{
    const model::VertexArray* a = TrackPathArray(t);
    const model::SplineCurve& c = t->path;
    // The last control point sits at (count - 1) * stride: 5 points with stride 3 end at element
    // 12 and need a capacity of 13. The 64-bit product keeps large values from overflowing.
    return a && c.pointCapacity >= 0 && c.pointCapacity <= a->elementCount && c.knotCapacity >= 0 &&
           c.knotCapacity <= model::kSplineKnotCapacity && c.knotCount >= 0 && c.knotCount <= c.knotCapacity &&
           c.count >= 0 && c.count <= c.pointCapacity && c.stride >= 1 &&
           (c.count <= 1 || int64_t{c.count - 1} * c.stride < c.pointCapacity);
}

// A header that does not fit its records is marked by null points, which TrackDamage reports as a
// damaged path.
void RebasePath(TrackNode* t)
{
    model::RebaseTrackPath(t);
    if (!PathFits(t))
        t->path.points = nullptr;
}

bool Finite(const float* v, int64_t n)
{
    for (int64_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// What is wrong with a loaded track, or null.
const char* TrackDamage(TrackNode* t)
{
    RebasePath(t);
    const model::SplineCurve& c = t->path;
    if (!c.points || !model::SplineValid(&c))
        return "path";
    // The float count reaches to the end of the last point and includes the gaps a stride leaves:
    // 8 points with stride 1 make 32 floats, with stride 2 they make 60. The header has to pass
    // the test above before these arrays are read.
    if (!Finite(c.knots.get(), c.knotCount) || !Finite(c.points.get(), int64_t{c.count - 1} * c.stride * 4 + 4))
        return "path values";
    if (!std::isfinite(t->startTime) || !std::isfinite(t->endTime) || !Finite(&t->markPoint.x, 3))
        return "times";
    if (!anim::Applicable(&t->currentMatrix) || !anim::Applicable(&t->restMatrix))
        return "matrices";
    if (t->slotSize < 0 || t->slotSize > 0xffff)
        return "slot";
    return nullptr;
}

float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

void CheckAnimation(model::Animation* a)
{
    const model::Animation before = *a;
    a->animStart = FiniteOr(a->animStart, 0);
    a->animEnd = FiniteOr(a->animEnd, 1);
    // The fallback is animStart, which therefore has to be repaired first.
    a->currentTime = FiniteOr(a->currentTime, a->animStart);
    a->referenceTime = FiniteOr(a->referenceTime, 0);
    a->framesPerSecond = static_cast<int32_t>(model::ClampValue(a->framesPerSecond, 0, 100));
    if (a->frameCount < 1)
        a->frameCount = 1;
    if (std::memcmp(&before, a, sizeof before) != 0)
        model::PrintOut("Animation record: damaged values replaced\n");
}

// A loaded world's work-record slots are meaningless: cleared, the tracks
// checked, then every track gets its work record.
int SetUpTracks()
{
    if (!shell.world)
        return 1;
    // Clearing comes first because AllocTracks passes over tracks whose slot is not null and would
    // keep a stale pointer from the file.
    ClearTracks(shell.world);
    ValidateTracks(shell.world);
    if (AllocTracks(shell.world))
        return 1;
    model::PrintOut("no memory for the work records of the tracks\n");
    return 0;
}

void DiscardTracks()
{
    if (shell.world)
        FreeTracks(shell.world);
}

// The undo pool's header lies inside the Wire, so its blocks go before the Wire itself. The slot
// becomes null, which makes a second call harmless and lets AllocTracks fill it again.
void FreeTrackWork(TrackNode* t)
{
    if (model::Wire* w = t->wire) {
        model::MemFreeAll(&w->pool);
        model::MemFree(&trackPool, w);
    }
    t->wire = nullptr;
}

} // namespace

TrackNode* FirstTrack(const AnimationNode* a)
{
    model::Node* n = a ? a->tracks.first.get() : nullptr;
    return n && IsTrack(n) ? static_cast<TrackNode*>(n) : nullptr;
}

// The walk ends at the first record that is not a track; tracks behind such a record are reached
// by ForEachTrack but not by this chain.
TrackNode* NextTrack(const TrackNode* t)
{
    model::Node* n = t->next;
    return n && IsTrack(n) ? static_cast<TrackNode*>(n) : nullptr;
}

TrackNode* PreviousTrack(const TrackNode* t)
{
    model::Node* n = t->previous;
    return n && IsTrack(n) ? static_cast<TrackNode*>(n) : nullptr;
}

// Only the first record of paths is considered. Its size must cover 36 bytes plus 16 for each
// 4-float element, so 32 elements need 548 bytes; a larger claimed count gives null.
model::VertexArray* TrackPathArray(const TrackNode* t)
{
    model::Node* n = t->paths.first;
    if (!n || n->kind != model::kKindVertexArray4 || n->size < static_cast<int32_t>(sizeof(model::VertexArray)))
        return nullptr;
    auto* a = static_cast<model::VertexArray*>(n);
    return a->components == 4 && a->elementCount >= 0 && 36 + 16 * int64_t{a->elementCount} <= a->size ? a
                                                                                                      : nullptr;
}

void RebaseTracks(AnimationNode* a)
{
    if (!a)
        return;
    a->firstTrack = FirstTrack(a);
    for (TrackNode* t = FirstTrack(a); t; t = NextTrack(t))
        RebasePath(t);
}

TrackNode* AllocTrack(model::Pool* pool, model::KindCode kind)
{
    TrackNode* track = model::AllocAnimationTrack(pool, kind);
    if (!track)
        return nullptr;
    model::VertexArray* array = model::AllocVertexArray(pool, 4, kTrackPathPoints);
    // A track without its point array is never handed out: the track goes back to the pool and the
    // caller gets null.
    if (!array) {
        model::MemFree(pool, track);
        return nullptr;
    }
    track->startTime = 0;
    track->endTime = 1.0f;
    track->trackFlags = model::kTrackActive | model::kTrackObjects;
    track->slotSize = kTrackSlotSize;
    model::SplineCurve* path = &track->path;
    path->steps = 64;
    // The capacity is taken from the array itself, so the header starts within the limits PathFits
    // checks.
    path->pointCapacity = array->elementCount;
    path->knotCapacity = model::kSplineKnotCapacity;
    path->stride = 1;
    model::ListAddTail(&track->paths, array);
    model::RebaseTrackPath(track);
    return track;
}

// With a null pool this only looks up; with a pool a missing record is created and put at the head
// of specials. A record that is found has its tracks rebased before it is returned.
AnimationNode* FindAnimation(model::GlobalNode* world, model::Pool* pool)
{
    if (!world)
        return nullptr;
    for (model::Node* n = world->specials.first; n; n = n->next)
        if (n->kind == model::kKindAnimation && n->size == static_cast<int32_t>(sizeof(AnimationNode))) {
            auto* a = static_cast<AnimationNode*>(n);
            RebaseTracks(a);
            return a;
        }
    if (!pool)
        return nullptr;
    AnimationNode* a = model::AllocAnimation(pool);
    if (!a) {
        model::PrintOut("no memory for the Animation record\n");
        return nullptr;
    }
    a->animEnd = 1.0f;
    a->framesPerSecond = 25;
    a->animFlags = kAnimOn;
    a->trackSetting = 7;
    a->frameSetting = 75;
    model::ListAddHead(&world->specials, a);
    return a;
}

model::Pool* TrackPool() { return &trackPool; }

// Tracks that already have a work record keep it. After the first failure the remaining tracks are
// skipped and 0 is returned, but records already given stay, so a later call only fills the gaps.
int AllocTracks(model::GlobalNode* world)
{
    int ok = 1;
    auto give = [&](TrackNode* t) {
        if (t->wire || !ok)
            return;
        auto* w = static_cast<model::Wire*>(model::MemAlloc(&trackPool, sizeof(model::Wire)));
        if (!w)
            ok = 0;
        t->wire = w;
    };
    ForEachTrack(world, give);
    return ok;
}

void FreeTracks(model::GlobalNode* world)
{
    ForEachTrack(world, FreeTrackWork);
}

// Nothing is freed here, so this is for slots whose pointers mean nothing; live records are
// released with FreeTracks.
void ClearTracks(model::GlobalNode* world)
{
    auto clear = [](TrackNode* t) { t->wire = nullptr; };
    ForEachTrack(world, clear);
}

void AnimNodeLeaves(model::GlobalNode* world, model::ListHead* list, model::Node* node)
{
    AnimationNode* a = FindAnimation(world, nullptr);
    if (a && node == a) {
        AnimOnOff(a, world, 0);
    } else if (a && list == &a->tracks && IsTrack(node)) {
        // The animation is recalculated without the track, which is then
        // linked again at its place for the caller to unlink.
        model::Node* before = node->previous;
        // The previous neighbour is noted before the removal, as it marks the place where the node
        // is linked again.
        AnimChangeTrack(a, world, [&] { model::ListRemove(list, node); });
        model::ListInsert(list, before, node);
    }
    // Work records go only after the animation has been changed above. ForEachTrack visits what
    // hangs below a node but not the node itself, hence the separate call.
    if (IsTrack(node))
        FreeTrackWork(static_cast<TrackNode*>(node));
    ForEachTrack(node, FreeTrackWork);
}

// The wire slots of the tracks are not reset, so tracks that live on need ClearTracks before
// AllocTracks can serve them again.
void FreeTrackPool()
{
    // Every block of the pool is a track's Wire; its undo record lives in its own pool.
    for (model::BlockHeader* b = trackPool.next; b; b = b->next)
        model::MemFreeAll(&reinterpret_cast<model::Wire*>(b + 1)->pool);
    model::MemFreeAll(&trackPool);
}

// A damaged track stays in its list, only inactive and with neutral matrices, and the count of
// such tracks is returned. The world must not be null.
int32_t ValidateTracks(model::GlobalNode* world)
{
    int32_t switchedOff = 0;
    auto check = [&](TrackNode* t) {
        // Both names are terminated before anything else, since the message below prints the name
        // as a string.
        t->name[model::kTrackNameSize - 1] = '\0';
        t->targetName[model::kTrackTargetSize - 1] = '\0';
        const char* damage = TrackDamage(t);
        if (!damage)
            return;
        model::PrintOut("track \"%s\": damaged %s, switched off\n", t->name, damage);
        t->trackFlags &= ~model::kTrackActive;
        // With the identity as currentMatrix the track counts as having applied nothing, so its
        // undo record is dropped below as well.
        t->currentMatrix = model::kIdentity;
        t->restMatrix = model::kIdentity;
        t->markPoint = {0, 0, 0};
        // Finite times are kept. Two zeros make an interval of no length, which PathPoint treats
        // as a constant track.
        if (!std::isfinite(t->startTime) || !std::isfinite(t->endTime))
            t->startTime = t->endTime = 0;
        anim::DropUndo(t);
        ++switchedOff;
    };
    ForEachTrack(world, check);
    // All Animation records in specials are checked, not just the first one, which is what
    // FindAnimation returns.
    for (model::Node* n = world->specials.first; n; n = n->next)
        if (n->kind == model::kKindAnimation && n->size == static_cast<int32_t>(sizeof(AnimationNode)))
            CheckAnimation(static_cast<AnimationNode*>(n));
    return switchedOff;
}

void RegisterAnimation()
{
    // The guard keeps a repeated call from adding the setup check and the discard hook twice.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    AddSetupCheck(SetUpTracks);
    AddDiscardHook(DiscardTracks);
}

} // namespace edit
