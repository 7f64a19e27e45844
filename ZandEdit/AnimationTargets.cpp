// What a track drives and how: the objects found by name (one walk for all
// tracks), the light and camera position found by exact name, and applying
// a track's matrix or value to them.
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

// FNV-1a of the name folded to upper case (as the case-blind comparison
// folds); false when it has no NUL within size bytes.
bool FoldHash(const char* s, int32_t size, uint32_t* hash)
{
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The hash is written only when the NUL is reached, so an empty name succeeds and yields
        // the start value. Callers that must not match empty names test for them separately.
        if (!c) {
            *hash = h;
            return true;
        }
        // A lower-case letter moves to its capital before it is mixed in: 'b' is 98 - 97 + 65 =
        // 66, the same as 'B'. Names that differ only in case therefore share one hash.
        h = (h ^ (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)) * 16777619u;
    }
    return false;
}

// The name is a field inside the node's own block, reached by its offset from the node's start. An
// offset that points into the fixed part, or whose full field would end beyond the node's size,
// gives nullptr.
const char* LightName(model::LightNode* light)
{
    const int32_t off = light->textOffset;
    if (off < static_cast<int32_t>(sizeof(model::LightNode)) || off + model::kLightNameSize > light->size)
        return nullptr;
    return model::At<char>(light, static_cast<uint32_t>(off));
}

bool IsFinite(const model::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

double Distance(const model::Vec3& a, const model::Vec3& b)
{
    return model::VecLength({a.x - b.x, a.y - b.y, a.z - b.z});
}

void MoveCamera(model::CameraPosition* camera, TrackNode* track, double t)
{
    // The old frame is read in full before anything is written, because roll, distance and vector
    // lengths all describe the camera as it stood before the eye moved.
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
    // The view point gets the same shift as the eye: an eye going from 10 to 12 with the view
    // point at 15 gives 12 + (15 - 10) = 17.
    const model::Vec3 carried = {carry(eye.x, oldView.x, oldEye.x), carry(eye.y, oldView.y, oldEye.y),
                                 carry(eye.z, oldView.z, oldEye.z)};
    switch (track->kind) {
    case model::kKindTrackRotate:
        // CameraRebuild turns the frame towards the mark with the former distance, side lengths
        // and roll. If it fails, the view point falls back to the carried one.
        camera->viewPoint = track->markPoint;
        // With the eye on the mark there is no view line: the frame stays.
        if (!CameraRebuild(camera, distance, sideLength, upLength, roll))
            camera->viewPoint = carried;
        break;
    case model::kKindTrackMove:
        camera->viewPoint = carried;
        break;
    // Track kinds other than Rotate and Move shift the eye but leave the view point where it was.
    default:
        break;
    }
    // Only the view point is taken back here; the new eye stays.
    if (!IsFinite(camera->viewPoint))
        camera->viewPoint = oldView;
}

void MoveLight(model::LightNode* light, TrackNode* track, double t)
{
    // PathPoint works on a copy, so a track without a usable path point leaves the light
    // untouched.
    model::Vec3 p = light->position;
    if (!anim::PathPoint(track, &p, t))
        return;
    light->position = p;
    // The size is tested as well as the kind, since spotDirection lies beyond the plain light
    // record.
    if (light->kind == model::kKindSpotLight && track->kind == model::kKindTrackRotate &&
        light->size >= static_cast<int32_t>(sizeof(model::SpotLight))) {
        // The spot aims at the mark; on the mark it keeps its direction.
        const model::Vec3 d = {track->markPoint.x - p.x, track->markPoint.y - p.y, track->markPoint.z - p.z};
        if (model::VecLength(d) > 0)
            static_cast<model::SpotLight*>(light)->spotDirection = d;
    }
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
    // Must be sorted before Walk, which searches it by hash.
    std::vector<std::pair<uint32_t, uint32_t>> keys;  // name hash, track
    std::vector<Match> matches;
    uint32_t counter = 0;

    // Numbers the objects in pre-order. For A with sub-objects B and C, followed by D, the numbers
    // are 0, 1, 2 and 3; a match on A gets end 3 and one on B gets end 2, so index to end - 1
    // spans exactly the sub-tree.
    void Walk(model::ObjectNode* first)
    {
        for (model::ObjectNode* o = first; o; o = NextObject(o)) {
            const uint32_t index = counter++;
            const size_t from = matches.size();
            uint32_t h;
            if (FoldHash(o->name, model::kObjectNameSize, &h)) {
                // The comparison looks at the hash alone, so the range holds every track with this
                // hash and the 0 in the search key has no effect.
                auto range = std::equal_range(keys.begin(), keys.end(), std::pair<uint32_t, uint32_t>{h, 0},
                                              [](const auto& a, const auto& b) { return a.first < b.first; });
                // Different names can share a hash, so the names themselves decide.
                for (auto k = range.first; k != range.second; ++k)
                    if (model::StrCmpNoCase(o->name, tracks[k->second]->targetName) == 0)
                        matches.push_back({k->second, index, 0, o});
            }
            // This object's matches are remembered by position: the recursion appends to the same
            // vector and may reallocate it, which would spoil pointers.
            const size_t to = matches.size();
            Walk(FirstObject(o->subObjects));
            for (size_t i = from; i < to; ++i)
                matches[i].end = counter;
        }
    }
};

// Adds the given object, its following siblings and everything below them. Callers pass the first
// sub-object of a match, not the match itself, whose siblings do not belong to it.
void AddTree(model::ObjectNode* first, std::vector<model::ObjectNode*>* out)
{
    for (model::ObjectNode* o = first; o; o = NextObject(o)) {
        out->push_back(o);
        AddTree(FirstObject(o->subObjects), out);
    }
}

} // namespace

namespace anim {

// The first light in list order with this exact name wins. Lights with an empty name or no valid
// name field are passed over.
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
    // The comparison below stops after kCameraNameSize characters, so a longer name could
    // otherwise match a camera by its beginning alone.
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

void ApplyBody(model::GlobalNode* world, TrackNode* track, TargetSet::Span objects, const model::Mat4* m, double t)
{
    const char* name = track->targetName;
    if (!name[0])
        return;
    // Outside its span a track holds its end state: with a span of 2 to 5, time 7 is applied as 5.
    const double clamped = Clamp(t, track->startTime, track->endTime);
    if (track->trackFlags & model::kTrackLight)
        if (model::LightNode* light = anim::FindLight(world, name))
            MoveLight(light, track, clamped);
    // A camera is left alone until its track has begun, whereas a light already takes the start
    // position; the unclamped time decides.
    if ((track->trackFlags & model::kTrackCamera) && track->startTime <= t)
        if (model::CameraPosition* camera = anim::FindCamera(world, name))
            MoveCamera(camera, track, clamped);
    // Light and camera are moved before this test, so an unusable matrix holds back only the
    // objects.
    if (!(track->trackFlags & model::kTrackObjects) || !anim::Applicable(m))
        return;
    for (model::ObjectNode* const* o = objects.begin; o != objects.end; ++o)
        model::TransformObject(*o, m);
}

// A track's place in this list is the number by which CollectTargets files its objects.
void ListTracks(const AnimationNode* animation, std::vector<TrackNode*>* out)
{
    out->clear();
    for (TrackNode* t = FirstTrack(animation); t; t = NextTrack(t))
        out->push_back(t);
}

// Fills one flat array for all tracks: those of track i run from first[i] up to, not including,
// first[i + 1]. An object named by several tracks appears once in each of their parts.
void CollectTargets(model::GlobalNode* world, const std::vector<TrackNode*>& tracks, bool activeOnly,
                    TargetSet* out)
{
    out->objects.clear();
    // The zeros already describe empty parts, which is what the early return below relies on.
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
    // Walk adds matches in pre-order. The stable sort groups them by track and keeps that order
    // inside each group, which the covered test needs.
    std::stable_sort(c.matches.begin(), c.matches.end(),
                     [](const Collector::Match& a, const Collector::Match& b) { return a.track < b.track; });
    auto m = c.matches.begin();
    for (uint32_t i = 0; i < tracks.size(); ++i) {
        out->first[i] = static_cast<uint32_t>(out->objects.size());
        const bool subordinates = tracks[i]->trackFlags & model::kTrackSubordinates;
        uint32_t covered = 0;  // pre-order numbers below this lie in a sub-tree already added
        for (; m != c.matches.end() && m->track == i; ++m) {
            // A match inside a sub-tree already added would be transformed twice. After a match
            // with index 0 and end 3, one at 2 is skipped and one at 3 is taken.
            if (m->index < covered)
                continue;
            out->objects.push_back(m->object);
            if (subordinates) {
                AddTree(FirstObject(m->object->subObjects), &out->objects);
                covered = m->end;
            }
        }
    }
    // The closing entry gives the last track its end.
    out->first[tracks.size()] = static_cast<uint32_t>(out->objects.size());
}

void RedrawObjects(model::GlobalNode* world) { model::ClearWireDrawn(FirstObject(world->objects)); }

} // namespace anim

void ApplyTargets(model::GlobalNode* world, TrackNode* track, const model::Mat4* m, double t)
{
    if (!world || !track)
        return;
    // A single track is treated as a list of one, so its objects are in part 0. They are collected
    // whether or not the track is active, and no undo record is made.
    const std::vector<TrackNode*> one = {track};
    anim::TargetSet targets;
    anim::CollectTargets(world, one, false, &targets);
    anim::RedrawObjects(world);
    anim::ApplyBody(world, track, targets.Of(0), m, t);
}

} // namespace edit
