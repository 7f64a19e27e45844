// What a track drives and how: the objects found by name (one walk for all
// tracks), the light and camera position found by exact name, applying a
// track's matrix or value to them, and the undo record that takes an apply
// back byte for byte while the targets hold what it left.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ZandEdit/Animation.h"
#include "ZandEdit/AnimationInternal.h"
#include "ZandEdit/ObjectWalk.h"
#include "model/RecordOps.h"
#include "model/Services.h"

namespace edit {

using anim::TargetSet;

namespace {

// What a change of geometry makes stale in a wire.
constexpr int32_t kWireMoved = model::kWireClipped | model::kWireProjected | model::kWirePoints | model::kWireDrawn;

// FNV-1a of the name folded to upper case (as the case-blind comparison
// folds); false when it has no NUL within size bytes.
bool FoldHash(const char* s, int32_t size, uint32_t* hash)
{
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!c) {
            *hash = h;
            return true;
        }
        h = (h ^ (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)) * 16777619u;
    }
    return false;
}

const char* LightName(model::LightNode* light)
{
    const int32_t off = light->textOffset;
    if (off < static_cast<int32_t>(sizeof(model::LightNode)) || off + model::kLightNameSize > light->size)
        return nullptr;
    return model::At<char>(light, static_cast<uint32_t>(off));
}

// The first light named exactly so; lights without a name are skipped.
model::LightNode* FindLight(model::GlobalNode* world, const char* name)
{
    for (model::Node* n = world->lights.first; n; n = n->next) {
        if (n->size < static_cast<int32_t>(sizeof(model::LightNode)))
            continue;
        auto* light = static_cast<model::LightNode*>(n);
        const char* own = LightName(light);
        if (own && own[0] && std::strncmp(own, name, model::kLightNameSize) == 0)
            return light;
    }
    return nullptr;
}

model::CameraPosition* FindCamera(model::GlobalNode* world, const char* name)
{
    if (std::strlen(name) >= static_cast<size_t>(model::kCameraNameSize))
        return nullptr;
    for (model::Node* n = world->specials.first; n; n = n->next)
        if (n->kind == model::kKindCameraPosition && n->size >= static_cast<int32_t>(sizeof(model::CameraPosition))) {
            auto* camera = static_cast<model::CameraPosition*>(n);
            if (std::strncmp(camera->name, name, model::kCameraNameSize) == 0)
                return camera;
        }
    return nullptr;
}

bool IsFinite(const model::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

double Distance(const model::Vec3& a, const model::Vec3& b)
{
    return model::VecLength({a.x - b.x, a.y - b.y, a.z - b.z});
}

void MoveCamera(model::CameraPosition* camera, TrackNode* track, double t)
{
    const model::Vec3 oldEye = camera->eye, oldView = camera->viewPoint;
    model::Vec3 eye = oldEye;
    if (!anim::PathPoint(track, &eye, t))
        return;
    const double roll = model::VecLength(camera->right) > 0 ? CameraRoll(oldEye, oldView, camera->right) : 0;
    const double distance = Distance(oldView, oldEye);
    const double sideLength = model::VecLength(camera->right), upLength = model::VecLength(camera->up);
    camera->eye = eye;
    // The view point kept at its place relative to the eye (in double, so that
    // an eye that stays leaves the view point exactly where it was).
    auto carry = [](float e, float v, float o) { return static_cast<float>(e + (double{v} - o)); };
    const model::Vec3 carried = {carry(eye.x, oldView.x, oldEye.x), carry(eye.y, oldView.y, oldEye.y),
                                 carry(eye.z, oldView.z, oldEye.z)};
    switch (track->kind) {
    case model::kKindTrackRotate:
        camera->viewPoint = track->markPoint;
        // With the eye on the mark there is no view line: the frame stays.
        if (!CameraRebuild(camera, distance, sideLength, upLength, roll))
            camera->viewPoint = carried;
        break;
    case model::kKindTrackMove:
        camera->viewPoint = carried;
        break;
    default:
        break;
    }
    if (!IsFinite(camera->viewPoint))
        camera->viewPoint = oldView;
}

void MoveLight(model::LightNode* light, TrackNode* track, double t)
{
    model::Vec3 p = light->position;
    if (!anim::PathPoint(track, &p, t))
        return;
    light->position = p;
    if (light->kind == model::kKindSpotLight && track->kind == model::kKindTrackRotate &&
        light->size >= static_cast<int32_t>(sizeof(model::SpotLight))) {
        // The spot aims at the mark; on the mark it keeps its direction.
        const model::Vec3 d = {track->markPoint.x - p.x, track->markPoint.y - p.y, track->markPoint.z - p.z};
        if (model::VecLength(d) > 0)
            static_cast<model::SpotLight*>(light)->spotDirection = d;
    }
}

void ApplyBody(model::GlobalNode* world, TrackNode* track, TargetSet::Span objects, const model::Mat4* m, double t)
{
    const char* name = track->targetName;
    if (!name[0])
        return;
    const double clamped = Clamp(t, track->startTime, track->endTime);
    if (track->trackFlags & model::kTrackLight)
        if (model::LightNode* light = FindLight(world, name))
            MoveLight(light, track, clamped);
    if ((track->trackFlags & model::kTrackCamera) && track->startTime <= t)
        if (model::CameraPosition* camera = FindCamera(world, name))
            MoveCamera(camera, track, clamped);
    if (!(track->trackFlags & model::kTrackObjects) || !anim::Applicable(m))
        return;
    for (model::ObjectNode* const* o = objects.begin; o != objects.end; ++o)
        model::TransformObject(*o, m);
}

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
        if (model::LightNode* light = FindLight(world, name)) {
            const bool spot = light->kind == model::kKindSpotLight &&
                              light->size >= static_cast<int32_t>(sizeof(model::SpotLight));
            char* begin = reinterpret_cast<char*>(&light->position);
            char* end = spot ? reinterpret_cast<char*>(&static_cast<model::SpotLight*>(light)->spotDirection + 1)
                             : reinterpret_cast<char*>(&light->position + 1);
            out->push_back({begin, static_cast<uint32_t>(end - begin)});
        }
    if (track->trackFlags & model::kTrackCamera)
        if (model::CameraPosition* camera = FindCamera(world, name))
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

// One walk over the objects for every track's name.
struct Collector {
    struct Match {
        uint32_t track;
        uint32_t index;  // pre-order number of the object
        uint32_t end;    // pre-order number after its sub-objects
        model::ObjectNode* object;
    };
    const std::vector<TrackNode*>& tracks;
    std::vector<std::pair<uint32_t, uint32_t>> keys;  // name hash, track
    std::vector<Match> matches;
    uint32_t counter = 0;

    void Walk(model::ObjectNode* first)
    {
        for (model::ObjectNode* o = first; o; o = NextObject(o)) {
            const uint32_t index = counter++;
            const size_t from = matches.size();
            uint32_t h;
            if (FoldHash(o->name, model::kObjectNameSize, &h)) {
                auto range = std::equal_range(keys.begin(), keys.end(), std::pair<uint32_t, uint32_t>{h, 0},
                                              [](const auto& a, const auto& b) { return a.first < b.first; });
                for (auto k = range.first; k != range.second; ++k)
                    if (model::StrCmpNoCase(o->name, tracks[k->second]->targetName) == 0)
                        matches.push_back({k->second, index, 0, o});
            }
            const size_t to = matches.size();
            Walk(FirstObject(o->subObjects));
            for (size_t i = from; i < to; ++i)
                matches[i].end = counter;
        }
    }
};

void AddTree(model::ObjectNode* first, std::vector<model::ObjectNode*>* out)
{
    for (model::ObjectNode* o = first; o; o = NextObject(o)) {
        out->push_back(o);
        AddTree(FirstObject(o->subObjects), out);
    }
}

} // namespace

namespace anim {

void ListTracks(const AnimationNode* animation, std::vector<TrackNode*>* out)
{
    out->clear();
    for (TrackNode* t = FirstTrack(animation); t; t = NextTrack(t))
        out->push_back(t);
}

void CollectTargets(model::GlobalNode* world, const std::vector<TrackNode*>& tracks, bool activeOnly,
                    TargetSet* out)
{
    out->objects.clear();
    out->first.assign(tracks.size() + 1, 0);
    Collector c{tracks, {}, {}};
    for (uint32_t i = 0; i < tracks.size(); ++i) {
        const TrackNode* t = tracks[i];
        uint32_t h;
        if ((!activeOnly || (t->trackFlags & model::kTrackActive)) && (t->trackFlags & model::kTrackObjects) &&
            t->targetName[0] && FoldHash(t->targetName, model::kTrackTargetSize, &h))
            c.keys.push_back({h, i});
    }
    if (c.keys.empty())
        return;
    std::sort(c.keys.begin(), c.keys.end());
    c.Walk(FirstObject(world->objects));
    std::stable_sort(c.matches.begin(), c.matches.end(),
                     [](const Collector::Match& a, const Collector::Match& b) { return a.track < b.track; });
    auto m = c.matches.begin();
    for (uint32_t i = 0; i < tracks.size(); ++i) {
        out->first[i] = static_cast<uint32_t>(out->objects.size());
        const bool subordinates = tracks[i]->trackFlags & model::kTrackSubordinates;
        uint32_t covered = 0;  // pre-order numbers below this lie in a sub-tree already added
        for (; m != c.matches.end() && m->track == i; ++m) {
            if (m->index < covered)
                continue;
            out->objects.push_back(m->object);
            if (subordinates) {
                AddTree(FirstObject(m->object->subObjects), &out->objects);
                covered = m->end;
            }
        }
    }
    out->first[tracks.size()] = static_cast<uint32_t>(out->objects.size());
}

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

void RedrawObjects(model::GlobalNode* world) { model::ClearWireDrawn(FirstObject(world->objects)); }

} // namespace anim

void ApplyTargets(model::GlobalNode* world, TrackNode* track, const model::Mat4* m, double t)
{
    if (!world || !track)
        return;
    const std::vector<TrackNode*> one = {track};
    anim::TargetSet targets;
    anim::CollectTargets(world, one, false, &targets);
    anim::RedrawObjects(world);
    anim::ApplyTo(world, track, targets.Of(0), m, t, false);
}

} // namespace edit
