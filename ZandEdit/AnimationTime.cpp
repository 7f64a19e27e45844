// The time line: rest matrices for the reference time, moving every target to
// a time (all tracks undone from the last, then applied from the first with
// the mark accumulator), the time range and frame count, the reference time,
// switching tracks and the animation on and off, and mirroring in time.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ZandEdit/Animation.h"
#include "ZandEdit/AnimationInternal.h"
#include "model/Services.h"

namespace edit {

namespace {

constexpr int32_t kMarkTrack = model::kTrackActive | model::kTrackMark;
constexpr int32_t kTrackSwitches = model::kTrackActive | model::kTrackSubordinates;

bool IsOn(const AnimationNode* a) { return (a->animFlags & kAnimOn) != 0; }

// Undoes the tracks from the last to the first (only the active ones when
// activeOnly is set).
void UndoAll(model::GlobalNode* world, const std::vector<TrackNode*>& tracks, const anim::TargetSet& targets,
             bool activeOnly, double referenceTime)
{
    for (size_t i = tracks.size(); i-- > 0;)
        if (!activeOnly || (tracks[i]->trackFlags & model::kTrackActive))
            anim::UndoTrack(world, tracks[i], targets.Of(static_cast<uint32_t>(i)), referenceTime);
}

void SetCurrentTime(AnimationNode* a, double t)
{
    a->currentTime = static_cast<float>(t);
    a->currentFrame = model::FloatToInt(std::trunc((t - a->animStart) * a->framesPerSecond));
}

// Back to time x after a change at the reference time; while the animation
// is off the targets stay at their reference places and only the time is kept.
void ReturnTo(AnimationNode* a, model::GlobalNode* world, double x)
{
    if (IsOn(a))
        AnimSetTime(a, world, x);
    else
        SetCurrentTime(a, x);
}

} // namespace

void TrackAt(AnimationNode* animation, TrackNode* track)
{
    model::Vec3 mark = {0, 0, 0};
    const double r = animation->referenceTime;
    for (TrackNode* p = FirstTrack(animation); p; p = NextTrack(p)) {
        p->markPoint = mark;
        const double clamped = Clamp(r, p->startTime, p->endTime);
        if (p == track) {
            p->restMatrix = model::kIdentity;
            model::Mat4 at, inverse;
            TrackMatrix(animation, p, &at, clamped);
            p->restMatrix = anim::Applicable(&at) && model::MatInvert(&at, &inverse) ? inverse : model::kIdentity;
            return;
        }
        if ((p->trackFlags & kMarkTrack) == kMarkTrack)
            anim::PathPoint(p, &mark, clamped);
    }
}

TrackNode* PrevTrack(TrackNode* track)
{
    for (TrackNode* p = PreviousTrack(track); p; p = PreviousTrack(p))
        if (p->kind == track->kind && p->slotSize == track->slotSize && !(p->endTime > track->startTime) &&
            std::strncmp(p->targetName, track->targetName, model::kTrackTargetSize) == 0)
            return p;
    return nullptr;
}

void AnimSetTime(AnimationNode* animation, model::GlobalNode* world, double t)
{
    if (!animation || !world || !std::isfinite(t))
        return;
    RebaseTracks(animation);
    SetCurrentTime(animation, t);
    std::vector<TrackNode*> tracks;
    anim::ListTracks(animation, &tracks);
    anim::TargetSet targets;
    anim::CollectTargets(world, tracks, true, &targets);
    anim::RedrawObjects(world);
    UndoAll(world, tracks, targets, true, animation->referenceTime);
    model::Vec3 mark = {0, 0, 0};
    for (uint32_t i = 0; i < tracks.size(); ++i) {
        TrackNode* p = tracks[i];
        p->markPoint = mark;
        if (!(p->trackFlags & model::kTrackActive))
            continue;
        const double clamped = Clamp(t, p->startTime, p->endTime);
        // At the reference time every transform is the identity by
        // construction; taking it exactly keeps the rest places bit for bit.
        model::Mat4 m = model::kIdentity;
        if (t != animation->referenceTime)
            TrackMatrix(animation, p, &m, clamped);
        // A transform that would flatten or spoil the targets is not applied.
        p->currentMatrix = anim::Applicable(&m) ? m : model::kIdentity;
        anim::ApplyTo(world, p, targets.Of(i), &p->currentMatrix, t, true);
        if (p->trackFlags & model::kTrackMark)
            anim::PathPoint(p, &mark, clamped);
    }
}

void AnimRecalc(AnimationNode* animation, model::GlobalNode* world)
{
    if (!animation)
        return;
    RebaseTracks(animation);
    std::vector<TrackNode*> tracks;
    anim::ListTracks(animation, &tracks);
    animation->slotFill = 0;
    animation->frameCount = 0;
    animation->animStart = animation->animEnd = tracks.empty() ? 0 : tracks.front()->startTime;
    for (TrackNode* p : tracks) {
        animation->animEnd = std::max(animation->animEnd, p->endTime);
        animation->animStart = std::min(animation->animStart, p->startTime);
        TrackAt(animation, p);
        if (TrackNode* earlier = PrevTrack(p)) {
            p->pathSlot = earlier->pathSlot;
        } else {
            p->pathSlot = animation->slotFill;
            animation->slotFill = model::FloatToInt(static_cast<double>(animation->slotFill) + p->slotSize);
        }
    }
    if (world) {
        anim::TargetSet targets;
        anim::CollectTargets(world, tracks, false, &targets);
        anim::RedrawObjects(world);
        UndoAll(world, tracks, targets, false, animation->referenceTime);
    } else {
        for (TrackNode* p : tracks) {
            p->currentMatrix = model::kIdentity;
            anim::DropUndo(p);
        }
    }
    const double fps = animation->framesPerSecond;
    const int32_t frames =
        model::FloatToInt(std::ceil(fps * animation->animEnd) - std::floor(animation->animStart * fps));
    animation->frameCount = std::max(frames, 1);
    animation->currentFrame = 0;
    animation->currentTime = animation->animStart;
}

void AnimSetRefTime(AnimationNode* animation, model::GlobalNode* world, double r)
{
    if (!animation || !std::isfinite(r))
        return;
    RebaseTracks(animation);
    const double x = animation->currentTime;
    AnimSetTime(animation, world, r);
    animation->referenceTime = static_cast<float>(r);
    std::vector<TrackNode*> tracks;
    anim::ListTracks(animation, &tracks);
    // Where the targets stand now becomes their rest place.
    for (size_t i = tracks.size(); i-- > 0;) {
        TrackAt(animation, tracks[i]);
        tracks[i]->currentMatrix = model::kIdentity;
        anim::DropUndo(tracks[i]);
    }
    ReturnTo(animation, world, x);
}

int32_t AnimTrackFlags(AnimationNode* animation, model::GlobalNode* world, TrackNode* track, int32_t bits)
{
    if (!animation || !track)
        return 0;
    RebaseTracks(animation);
    const int32_t old = track->trackFlags & kTrackSwitches;
    if (old == (bits & kTrackSwitches))
        return old;
    const double x = animation->currentTime;
    AnimSetTime(animation, world, animation->referenceTime);
    track->trackFlags = (track->trackFlags & ~kTrackSwitches) | (bits & kTrackSwitches);
    ReturnTo(animation, world, x);
    return old;
}

void AnimChangeTrack(AnimationNode* animation, model::GlobalNode* world, const std::function<void()>& change)
{
    if (!animation) {
        change();
        return;
    }
    RebaseTracks(animation);
    const double x = animation->currentTime;
    AnimSetTime(animation, world, animation->referenceTime);
    change();
    AnimRecalc(animation, world);
    ReturnTo(animation, world, x);
}

int AnimOnOff(AnimationNode* animation, model::GlobalNode* world, int on)
{
    if (!animation)
        return 0;
    RebaseTracks(animation);
    const double x = animation->currentTime;
    const int old = IsOn(animation) ? 1 : 0;
    AnimRecalc(animation, world);
    AnimSetTime(animation, world, animation->referenceTime);
    animation->animFlags &= ~kAnimOn;
    if (on)
        animation->animFlags |= kAnimOn;
    // Off keeps the time, so that switching on again returns to it.
    ReturnTo(animation, world, x);
    return old;
}

void AnimReverse(AnimationNode* animation, model::GlobalNode* world)
{
    if (!animation)
        return;
    RebaseTracks(animation);
    const double x = animation->currentTime;
    AnimRecalc(animation, world);
    const double end = animation->animEnd, start = animation->animStart;
    animation->referenceTime = static_cast<float>(end - animation->referenceTime);
    for (TrackNode* p = FirstTrack(animation); p; p = NextTrack(p)) {
        const float s = p->startTime;
        p->startTime = static_cast<float>(end - p->endTime);
        p->endTime = static_cast<float>(end - s);
        model::SplineCurve& c = p->path;
        if (!model::SplineValid(&c))
            continue;
        float* points = c.points;
        for (int32_t i = 0, j = c.count - 1; i < j; ++i, --j)
            for (int k = 0; k < 4; ++k)
                std::swap(points[4 * int64_t{i} * c.stride + k], points[4 * int64_t{j} * c.stride + k]);
        float* knots = c.knots;
        const int32_t last = c.knotCount - 1;
        const double sum = double{knots[0]} + knots[last];
        float mirrored[model::kSplineKnotCapacity];
        for (int32_t i = 0; i <= last; ++i)
            mirrored[i] = static_cast<float>(sum - knots[last - i]);
        std::copy(mirrored, mirrored + last + 1, knots);
    }
    // The mirrored paths give other Rotate frames at the reference time: the
    // rest matrices are computed again.
    AnimRecalc(animation, world);
    ReturnTo(animation, world, Clamp(end - x, 0.0, end - start));
}

double AnimTimeToFrame(const AnimationNode* animation, double time)
{
    return (time - animation->animStart) * animation->framesPerSecond;
}

} // namespace edit
