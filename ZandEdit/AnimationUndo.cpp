// The undo record of a track's apply: the bytes of every target before and
// after it, so that taking the apply back restores them exactly while the
// targets still hold what it left; otherwise the inverse is applied.
#include <cstring>
#include <vector>

#include "ZandEdit/Animation.h"
#include "ZandEdit/AnimationInternal.h"
#include "ZandEdit/ObjectWalk.h"

namespace edit {

using anim::TargetSet;

namespace {

// What a change of geometry makes stale in a wire.
constexpr int32_t kWireMoved = model::kWireClipped | model::kWireProjected | model::kWirePoints | model::kWireDrawn;

// The bytes a track may change: the light's position and spot direction, the
// camera's frame, each object's matrix and its shapes' records.
struct Range {
    char* where;
    uint32_t length;
};

void TrackRanges(model::GlobalNode* world, TrackNode* track, TargetSet::Span objects, std::vector<Range>* out)
{
    out->clear();
    const char* name = track->targetName;
    if (!name[0])
        return;
    if (track->trackFlags & model::kTrackLight)
        if (model::LightNode* light = anim::FindLight(world, name)) {
            const bool spot = light->kind == model::kKindSpotLight &&
                              light->size >= static_cast<int32_t>(sizeof(model::SpotLight));
            char* begin = reinterpret_cast<char*>(&light->position);
            char* end = spot ? reinterpret_cast<char*>(&static_cast<model::SpotLight*>(light)->spotDirection + 1)
                             : reinterpret_cast<char*>(&light->position + 1);
            out->push_back({begin, static_cast<uint32_t>(end - begin)});
        }
    if (track->trackFlags & model::kTrackCamera)
        if (model::CameraPosition* camera = anim::FindCamera(world, name))
            out->push_back({reinterpret_cast<char*>(&camera->right), 4 * sizeof(model::Vec3)});
    for (model::ObjectNode* const* o = objects.begin; o != objects.end; ++o) {
        out->push_back({reinterpret_cast<char*>(&(*o)->matrix), sizeof(model::Mat4)});
        for (model::ShapeNode* s = FirstShape(*o); s; s = NextShape(s))
            out->push_back({reinterpret_cast<char*>(s), static_cast<uint32_t>(s->size)});
    }
}

// The undo record: the only block of the track wire's pool, a header, the
// ranges, then each range's bytes before and after the apply. The block stays
// for the next apply (the time line runs frame after frame); dropping the
// record only marks it empty.
struct UndoHeader {
    uint32_t count;
    uint32_t valid;
};
struct UndoEntry {
    char* where;
    uint32_t length;
    uint32_t offset;  // of the bytes before; those after follow
};

UndoHeader* UndoBlock(TrackNode* track)
{
    model::Wire* w = track->wire;
    if (!w || !w->pool.next || w->pool.next->size < sizeof(UndoHeader))
        return nullptr;
    return reinterpret_cast<UndoHeader*>(w->pool.next + 1);
}

UndoHeader* FindUndo(TrackNode* track)
{
    UndoHeader* u = UndoBlock(track);
    return u && u->valid ? u : nullptr;
}

UndoEntry* Entries(UndoHeader* u) { return reinterpret_cast<UndoEntry*>(u + 1); }
char* Bytes(UndoHeader* u) { return reinterpret_cast<char*>(Entries(u) + u->count); }

// A new undo record holding the bytes of the ranges as they are now.
UndoHeader* NewUndo(TrackNode* track, const std::vector<Range>& ranges)
{
    if (!track->wire)
        track->wire = static_cast<model::Wire*>(model::MemAlloc(TrackPool(), sizeof(model::Wire)));
    model::Wire* w = track->wire;
    if (!w)
        return nullptr;
    uint64_t total = sizeof(UndoHeader) + sizeof(UndoEntry) * ranges.size();
    for (const Range& r : ranges)
        total += 2 * uint64_t{r.length};
    if (total > 0x7fffffff)
        return nullptr;
    UndoHeader* u = UndoBlock(track);
    if (!u || w->pool.next->size < total) {
        model::MemFreeAll(&w->pool);
        u = static_cast<UndoHeader*>(model::MemAlloc(&w->pool, static_cast<uint32_t>(total)));
        if (!u)
            return nullptr;
    }
    u->count = static_cast<uint32_t>(ranges.size());
    u->valid = 1;
    uint32_t offset = 0;
    for (uint32_t i = 0; i < u->count; ++i) {
        Entries(u)[i] = {ranges[i].where, ranges[i].length, offset};
        std::memcpy(Bytes(u) + offset, ranges[i].where, ranges[i].length);
        offset += 2 * ranges[i].length;
    }
    return u;
}

void KeepAfter(UndoHeader* u)
{
    for (uint32_t i = 0; i < u->count; ++i) {
        const UndoEntry& e = Entries(u)[i];
        std::memcpy(Bytes(u) + e.offset + e.length, e.where, e.length);
    }
}

// Restores the bytes before the apply when every range of the track's
// current targets is the one recorded and still holds the bytes after it.
bool RestoreUndo(model::GlobalNode* world, TrackNode* track, TargetSet::Span objects, std::vector<Range>* ranges)
{
    UndoHeader* u = FindUndo(track);
    if (!u)
        return false;
    TrackRanges(world, track, objects, ranges);
    if (ranges->size() != u->count)
        return false;
    for (uint32_t i = 0; i < u->count; ++i) {
        const UndoEntry& e = Entries(u)[i];
        const Range& r = (*ranges)[i];
        if (e.where != r.where || e.length != r.length ||
            std::memcmp(r.where, Bytes(u) + e.offset + e.length, e.length) != 0)
            return false;
    }
    for (uint32_t i = 0; i < u->count; ++i) {
        const UndoEntry& e = Entries(u)[i];
        std::memcpy(e.where, Bytes(u) + e.offset, e.length);
    }
    for (model::ObjectNode* const* o = objects.begin; o != objects.end; ++o) {
        if (model::Wire* w = (*o)->wire)
            w->flags &= ~kWireMoved;
        for (model::ShapeNode* s = FirstShape(*o); s; s = NextShape(s))
            if (model::Wire* w = s->wire)
                w->flags &= ~kWireMoved;
    }
    return true;
}

std::vector<Range>& Scratch()
{
    static std::vector<Range> ranges;
    return ranges;
}

} // namespace

namespace anim {

void ApplyTo(model::GlobalNode* world, TrackNode* track, TargetSet::Span objects, const model::Mat4* m, double t,
             bool record)
{
    UndoHeader* undo = nullptr;
    if (record) {
        DropUndo(track);
        TrackRanges(world, track, objects, &Scratch());
        undo = NewUndo(track, Scratch());
    }
    ApplyBody(world, track, objects, m, t);
    if (undo)
        KeepAfter(undo);
}

void UndoTrack(model::GlobalNode* world, TrackNode* track, TargetSet::Span objects, double referenceTime)
{
    model::Mat4 inverse;
    if (model::MatInvert(&track->currentMatrix, &inverse) && !RestoreUndo(world, track, objects, &Scratch()))
        ApplyTo(world, track, objects, &inverse, referenceTime, false);
    track->currentMatrix = model::kIdentity;
    DropUndo(track);
}

void DropUndo(TrackNode* track)
{
    if (UndoHeader* u = UndoBlock(track))
        u->valid = 0;
}

} // namespace anim

} // namespace edit
