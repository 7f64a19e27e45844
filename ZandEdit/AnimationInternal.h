// Shared pieces of the animation engine's files: path points, the objects the
// tracks drive, and applying and undoing one track with its undo record.
#pragma once

#include <cstdint>
#include <vector>

#include "ZandEdit/Animation.h"

namespace edit::anim {

// The point of the path at time t into out; false (out untouched) when the
// path is unusable or the point is not finite.
bool PathPoint(TrackNode* track, model::Vec3* out, double t);

// A transform that may be applied to shapes: finite, with an inverse that is
// finite and a determinant that is not vanishingly small.
bool Applicable(const model::Mat4* m);

// The objects each track drives, in pre-order: track i (in list order) owns
// objects[first[i] .. first[i + 1]). An object appears once per track, its
// sub-objects too when the track has 0x40.
struct TargetSet {
    std::vector<model::ObjectNode*> objects;
    std::vector<uint32_t> first;

    struct Span {
        model::ObjectNode* const* begin;
        model::ObjectNode* const* end;
    };
    Span Of(uint32_t track) const
    {
        if (track + 1 >= first.size())
            return {nullptr, nullptr};
        return {objects.data() + first[track], objects.data() + first[track + 1]};
    }
};

// The tracks of the animation in list order.
void ListTracks(const AnimationNode* animation, std::vector<TrackNode*>* out);
// Targets of the given tracks (of the active ones only when activeOnly is
// set), in one walk over the world's objects.
void CollectTargets(model::GlobalNode* world, const std::vector<TrackNode*>& tracks, bool activeOnly,
                    TargetSet* out);

// The first light named exactly so (lights without a name are skipped), and
// the first camera position; null when none.
model::LightNode* FindLight(model::GlobalNode* world, const char* name);
model::CameraPosition* FindCamera(model::GlobalNode* world, const char* name);
// ApplyTargets on the given objects, without an undo record.
void ApplyBody(model::GlobalNode* world, TrackNode* track, TargetSet::Span objects, const model::Mat4* m, double t);

// ApplyTargets on the given objects. With record set the bytes of every
// target before and after are kept in the track's work record, so that
// UndoTrack can restore them exactly.
void ApplyTo(model::GlobalNode* world, TrackNode* track, TargetSet::Span objects, const model::Mat4* m, double t,
             bool record);
// Takes back what the track applied (its currentMatrix) and sets
// currentMatrix to the identity: the kept bytes are restored when every
// target still holds what the track left, else the inverse is applied at the
// reference time. A singular currentMatrix is not undone.
void UndoTrack(model::GlobalNode* world, TrackNode* track, TargetSet::Span objects, double referenceTime);
// Forgets the track's undo record.
void DropUndo(TrackNode* track);

// Objects of the world: views are to draw everything again.
void RedrawObjects(model::GlobalNode* world);

} // namespace edit::anim
