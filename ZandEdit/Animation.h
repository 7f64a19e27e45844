// The animation engine: Move, Rotate and Scale tracks whose rational B-spline
// paths drive named objects, a light, a camera position and the position mark;
// the value and matrix of a track at a time, applying and undoing them, the
// reference time, the time range and frame count, switching tracks and the
// whole animation on and off.
//
// Tracks live in the tracks list of the world's Animation record (first
// special of kind 0x7f000005 and size 92). Every entry point that evaluates
// re-bases the paths first (points = elements of the track's first path
// vertex array, knots = knotArray). A transform that is not finite or is
// singular is never applied to shapes, so undoing always returns the targets
// to their modelled places. Times are seconds.
#pragma once

#include <cstdint>
#include <functional>

#include "model/Pool.h"
#include "model/Records.h"

namespace edit {

using AnimationNode = model::Animation;
using model::TrackNode;

inline constexpr int32_t kAnimOn = 2;  // animFlags: the animation is on
inline constexpr int32_t kTrackSlotSize = 3;
inline constexpr int32_t kTrackPathPoints = 32;  // elements of a new path vertex array

// Record access.
TrackNode* FirstTrack(const AnimationNode* animation);
TrackNode* NextTrack(const TrackNode* track);
TrackNode* PreviousTrack(const TrackNode* track);
// The track's first path vertex array, or null.
model::VertexArray* TrackPathArray(const TrackNode* track);
// Sets the first-track word and re-bases every track's path pointers.
void RebaseTracks(AnimationNode* animation);
// A new track of the kind from the pool with a path vertex array of
// kTrackPathPoints points and its path header over it (no knots yet): times
// 0..1, active and driving objects, slot size 3. Null without memory, with
// nothing left allocated.
TrackNode* AllocTrack(model::Pool* pool, model::KindCode kind);

// The world's Animation record, re-based. Missing: null without a pool, else a
// new record with the defaults added at the head of the specials list; null
// (with a log line) when the pool has no memory: no record outside the world
// pool is ever linked into a world.
AnimationNode* FindAnimation(model::GlobalNode* world, model::Pool* pool);

// Work records: a Wire per track anywhere in the world's tree, from the
// animation pool. AllocTracks returns 0 when one allocation failed.
model::Pool* TrackPool();
int AllocTracks(model::GlobalNode* world);
void FreeTracks(model::GlobalNode* world);
// Clears every track's wire slot (a loaded world's slots are meaningless).
void ClearTracks(model::GlobalNode* world);
void FreeTrackPool();

// After a load: every track whose record, path counts (at most 65 knots,
// points within its vertex array) or stored matrices and times are damaged is
// switched off (active bit cleared, matrices identity) with a log line.
// Returns the number of tracks switched off.
int32_t ValidateTracks(model::GlobalNode* world);

// low when low > value, else value when value <= high, else high.
double Clamp(double value, double low, double high);

// The point of the track's path at time t: the path runs linearly through its
// parameter range between startTime and endTime. An interval of no length
// gives the path's start point (a constant track). out is left alone when the
// path is unusable.
void TrackValue(TrackNode* track, model::Vec3* out, double t);
// The position mark at time s as the mark tracks before track place it.
void MarkPositionAt(AnimationNode* animation, TrackNode* track, model::Vec3* out, double s);
// The track's transform at t (already clamped to its interval), by kind,
// applied after restMatrix. Reads markPoint.
void TrackMatrix(AnimationNode* animation, TrackNode* track, model::Mat4* out, double t);
// The frame of a Rotate track: first column d, third d x w (negated when
// negate is set), second d x third, each normalised (a zero column stays),
// fourth column origin, bottom row 0, 0, 0, 1.
void FrameMatrix(model::Mat4* out, const model::Vec3& d, const model::Vec3& w, const model::Vec3& origin,
                 int negate);

// Applies m (objects) or the track's value at t (light, camera position) to the
// track's targets. Empty target names match nothing; the user's selection is
// kept; a non-finite or singular m moves no object.
void ApplyTargets(model::GlobalNode* world, TrackNode* track, const model::Mat4* m, double t);

// The roll of a camera frame about its view line (radians).
double CameraRoll(const model::Vec3& eye, const model::Vec3& viewPoint, const model::Vec3& side);
// Rebuilds side and up from the view line with the given lengths and roll and
// puts the view point at distance from the eye. Returns 0 and changes nothing
// when the eye is on the view point (or the result is not finite).
int CameraRebuild(model::CameraPosition* camera, double distance, double sideLength, double upLength,
                  double roll);

// restMatrix of the track: the inverse of its transform at the reference time.
void TrackAt(AnimationNode* animation, TrackNode* track);
// An earlier track of the same kind, slot size and target that ends no later
// than this one starts; null when none.
TrackNode* PrevTrack(TrackNode* track);

// Moves every target to its state at time t (undo all, then apply in order).
void AnimSetTime(AnimationNode* animation, model::GlobalNode* world, double t);
// Time range, path slots, rest matrices and frame count; undoes every track.
void AnimRecalc(AnimationNode* animation, model::GlobalNode* world);
// The targets' places at r become their rest places.
void AnimSetRefTime(AnimationNode* animation, model::GlobalNode* world, double r);
// Sets the active and subordinate bits (0x60) of the track from bits; returns
// the old bits (0 for a null animation).
int32_t AnimTrackFlags(AnimationNode* animation, model::GlobalNode* world, TrackNode* track, int32_t bits);
// A change of a track of the animation (interval, path, flags or target)
// made by change: the targets are first taken back to their rest places;
// then the animation is recalculated and, while it is on, set to its current
// time again.
void AnimChangeTrack(AnimationNode* animation, model::GlobalNode* world, const std::function<void()>& change);
// Before node leaves list: the world's Animation record is switched off, a
// track of the world's animation is taken back with the animation
// recalculated without it, and every track leaving (node or below it) has its
// work record freed.
void AnimNodeLeaves(model::GlobalNode* world, model::ListHead* list, model::Node* node);
// Switches the animation on or off; returns the old state (0 or 1; 0 for a
// null animation). Off, every target stands at its reference place.
int AnimOnOff(AnimationNode* animation, model::GlobalNode* world, int on);
// Mirrors the whole animation in time.
void AnimReverse(AnimationNode* animation, model::GlobalNode* world);
// (time - animStart) x framesPerSecond.
double AnimTimeToFrame(const AnimationNode* animation, double time);

// Replaces the track's path by an exact circle of radius |radius| about centre
// in the plane z = centre.z (degree 2, 8 weighted points, closed). 0 when the
// path cannot hold it.
int SplineCircle(TrackNode* track, const model::Vec3& centre, const model::Vec3& radius);

// Installs the shell hooks: after a load the tracks are cleared, validated and
// given their work records; a discarded world's work records are freed.
void RegisterAnimation();

} // namespace edit
