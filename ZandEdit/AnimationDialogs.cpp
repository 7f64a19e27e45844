/*
 * Runs the modal dialogs for the animation's options, a track, its target and the shape of a new
 * path. The options and track dialogs fill their fields from the record, repeat while the input is
 * unusable, and store only once it is accepted. TrackDialog holds target and path in copies, and a
 * track of the current animation is stored through AnimChangeTrack. A new track passes through
 * PathDialog, the knot set-up and DefaultPath before TrackDialog opens. Targets travel as list
 * entries carrying a kind letter, built by ListTargets, given their values by TargetListSelect and
 * read back by TargetFlags.
 */
#include "ZandEdit/AnimationDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/Animation.h"
#include "ZandEdit/ColorPanel.h"
#include "ZandEdit/DialogFields.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "ZandEdit/SplineControl.h"
#include "ZandEdit/TypeTable.h"
#include "model/Constructors.h"
#include "model/Services.h"

namespace edit {

namespace {

constexpr int32_t kOk = 100, kCancel = 104;
constexpr int32_t kNoWindowText = 502;

constexpr int32_t kOptionsDialog = 295, kTrackDialog = 296, kTargetDialog = 297;
// Animation Options.
constexpr int32_t kAnimActive = 5906, kFramesPerSecond = 5907, kReference = 5911;
constexpr int32_t kTracksGroup = 28, kFramesGroup = 26;
constexpr int32_t kTrackRadios = 5920, kFrameRadios = 5924;
constexpr int32_t kTrackSettings[4] = {3, 5, 7, 10};
constexpr int32_t kFrameSettings[4] = {25, 50, 100, 200};
constexpr int32_t kMaxFramesPerSecond = 100;
// Track Edit.
constexpr int32_t kChooseTarget = 5908, kTrackName = 5909, kStartTime = 5910, kEndTime = 5912;
constexpr int32_t kTrackActive = 5913, kTrackSubordinates = 5933, kCurve = 5931;
constexpr int32_t kKindToggles[4] = {5914, 5915, 5916, 5917};
constexpr int32_t kKindFlags[4] = {model::kTrackObjects, model::kTrackLight, model::kTrackCamera,
                                   model::kTrackMark};
constexpr int32_t kKindBits = 0x1f00;
// Target chooser.
constexpr int32_t kTargetList = 5930;

// Group in the upper 16 bits, control in the lower 16; SettingOf masks the control out again.
int32_t RadioId(int32_t group, int32_t control) { return (group << 16) | control; }

// The radio of the first setting not below value; the last one above them all.
int32_t RadioFor(const int32_t (&settings)[4], int32_t value)
{
    // Stopping at 3 keeps larger values on the last radio: with 3, 5, 7, 10 a value of 6 gives
    // index 2 and 12 gives index 3.
    int i = 0;
    while (i < 3 && value > settings[i])
        ++i;
    return i;
}

int32_t SettingOf(diag::DiagInfo* d, int32_t group, int32_t first, const int32_t (&settings)[4])
{
    // The low 16 bits name the chosen control: 5926 in the frames group gives index 2, a setting
    // of 100. A result outside the four radios falls back to the first setting.
    const int32_t i = (diag::BGetRadio(d, RadioId(group, first)) & 0xffff) - first;
    return i >= 0 && i < 4 ? settings[i] : settings[0];
}

// Clears the dialog record and opens it, telling the user when that fails. The caller then only
// has to release what it allocated itself, as ChooseTarget does with its pool.
bool Open(diag::DisplayInfo* owner, diag::DiagInfo* d, int32_t id, diag::ListInfo** lists = nullptr,
          int32_t listCount = 0)
{
    *d = {};
    if (diag::OpenDiag(owner, d, id, lists, listCount))
        return true;
    ShowMessage(owner, kNoWindowText, diag::kReqWarning);
    return false;
}

// Points into the track's own path vertex array and knots; false without one.
bool RebaseTrackPath(model::TrackNode* track)
{
    model::VertexArray* array = TrackPathArray(track);
    if (!array)
        return false;
    // The path points into the track's own storage, so both pointers are set anew before the path
    // is used.
    track->path.points = array->Elements();
    track->path.knots = track->knotArray;
    return true;
}

// A working copy of a track's path in a pool of its own: Curve edits reach
// the track only through Store.
struct PathEdit {
    model::Pool pool;
    model::SplineCurve curve{};
    model::VertexArray* array = nullptr;  // the track's

    PathEdit() = default;
    // A copied PathEdit would free the same pool twice, so copying is ruled out.
    PathEdit(const PathEdit&) = delete;
    PathEdit& operator=(const PathEdit&) = delete;
    ~PathEdit() { model::MemFreeAll(&pool); }

    // The copy, made at the first call; null without memory or a path array
    // that holds the path's capacities.
    model::SplineCurve* Of(model::TrackNode* track)
    {
        // Further Curve commands get the same copy, so their edits add up until Store.
        if (array)
            return &curve;
        model::VertexArray* a = TrackPathArray(track);
        // The copy has room for elementCount points and the whole knot array; larger capacities
        // would let the editor write past its end.
        if (!a || !RebaseTrackPath(track) || track->path.pointCapacity > a->elementCount ||
            track->path.knotCapacity > model::kSplineKnotCapacity)
            return nullptr;
        // A point is four floats, so an array of 32 points takes 512 bytes.
        const uint32_t bytes = 16 * static_cast<uint32_t>(a->elementCount);
        auto* points = static_cast<float*>(model::MemAlloc(&pool, bytes));
        auto* knots = static_cast<float*>(model::MemAlloc(&pool, sizeof track->knotArray));
        // If one of the two allocations succeeded, its block stays in the pool until the
        // destructor frees it.
        if (!points || !knots)
            return nullptr;
        std::memcpy(points, a->Elements(), bytes);
        std::memcpy(knots, track->knotArray, sizeof track->knotArray);
        // Brings over degree, counts and flags, but also the track's pointers, which must be
        // redirected or the edits would reach the track at once.
        curve = track->path;
        curve.points = points;
        curve.knots = knots;
        // Set last, since a non-null array is what tells Store that there is a complete copy to
        // write back.
        array = a;
        return &curve;
    }
    // The edited path into the track, when it was edited.
    void Store(model::TrackNode* track) const
    {
        if (!array)
            return;
        std::memcpy(array->Elements(), curve.points.get(), 16 * static_cast<size_t>(array->elementCount));
        std::memcpy(track->knotArray, curve.knots.get(), sizeof track->knotArray);
        // The assignment also copies pointers into this object's pool, which the destructor frees,
        // so they are turned back to the track's storage at once.
        track->path = curve;
        track->path.points = array->Elements();
        track->path.knots = track->knotArray;
    }
};

bool InTracks(model::Animation* animation, const model::TrackNode* track)
{
    for (model::TrackNode* t = FirstTrack(animation); t; t = NextTrack(t))
        if (t == track)
            return true;
    return false;
}

// An entry reads as a space, a kind letter and the name, so " OBall" gives "Ball". Both leading
// characters are tested so that a shorter text gives an empty name and is not read past its end.
const char* EntryName(const diag::NameEntry* e) { return e->text[0] && e->text[1] ? e->text + 2 : ""; }

const diag::NameEntry* NextEntry(const diag::NameEntry* e)
{
    return reinterpret_cast<const diag::NameEntry*>(e->node.next.get());
}

void AddTarget(model::ListHead* list, model::Pool* pool, char letter, const char* name)
{
    // A target is matched by its name, so an unnamed one could not be referred to.
    if (!name[0])
        return;
    // Room for the two leading characters and a full target name with its NUL; a longer name is
    // cut.
    char text[2 + model::kTrackTargetSize];
    std::snprintf(text, sizeof text, " %c%s", letter, name);
    // The value 0 is provisional; TargetListSelect later replaces it with the address of the name.
    diag::ListAddName(list, pool, 0, text);
}

// Fills the target list with the world's targets of the kinds in flags.
diag::NameEntry* ListTargets(model::ListHead* list, model::Pool* pool, int32_t flags)
{
    model::GlobalNode* world = shell.world;
    if (!world)
        return nullptr;
    // With no kind chosen, or only the mark, which has no named targets, all three kinds are
    // listed.
    if (!(flags & (model::kTrackObjects | model::kTrackLight | model::kTrackCamera)))
        flags |= model::kTrackObjects | model::kTrackLight | model::kTrackCamera;
    if (flags & model::kTrackObjects)
        ForEachPlaceable(FirstObject(world->objects), [&](model::Node* n, model::Wire*) {
            // The walk can reach nodes of other classes; only those of the object list's own class
            // are offered.
            if (model::KindClass(n->kind) == model::KindClass(world->objects.listClass))
                AddTarget(list, pool, 'O', static_cast<model::ObjectNode*>(n)->name);
        });
    // A light's name lies textOffset bytes from the start of its node, and an offset of 0 means it
    // has none.
    if (flags & model::kTrackLight)
        for (model::Node* n = world->lights.first.get(); n; n = n->next.get())
            if (n->textOffset)
                AddTarget(list, pool, 'L', reinterpret_cast<char*>(n) + n->textOffset);
    if (flags & model::kTrackCamera)
        for (model::Node* n = world->specials.first.get(); n; n = n->next.get())
            if (n->kind == model::kKindCameraPosition)
                AddTarget(list, pool, 'C', static_cast<model::CameraPosition*>(n)->name);
    return reinterpret_cast<diag::NameEntry*>(list->first.get());
}

int32_t KindFlagsShown(diag::DiagInfo* d)
{
    int32_t flags = 0;
    for (int i = 0; i < 4; ++i)
        if (diag::BGetCheck(d, kKindToggles[i]))
            flags |= kKindFlags[i];
    return flags;
}

// A number field's value; the field shows the old value again when it does
// not read as a number.
bool ReadOrShow(diag::DiagInfo* d, int32_t id, double old, double* value)
{
    *value = old;
    if (ReadNumberField(d, id, value))
        return true;
    ShowNumberField(d, id, old);
    return false;
}

model::Node* NewTrack(model::KindCode kind)
{
    // The dialog works on the shared template itself, so its values are the starting point for the
    // next new track.
    PathTemplate& t = TrackTemplate();
    if (!PathDialog(&t.degree, &t.count, &t.closed))
        return nullptr;
    model::TrackNode* track = AllocTrack(&shell.worldPool, kind);
    if (!track)
        return nullptr;
    model::SplineCurve* path = &track->path;
    // DefaultPath reads count, degree and closed from the path, so the knots must be set up with
    // them first.
    model::UniformKnots(path, t.degree, t.count, t.closed);
    model::ClampKnots(path);
    DefaultPath(track);
    // The result is not used: a track whose dialog is cancelled is still returned, with its
    // default path.
    TrackDialog(shell.applicationWindow, track);
    return track;
}

} // namespace

PathTemplate& TrackTemplate()
{
    // One instance for the whole run, which is how the last path shape is remembered.
    static PathTemplate t;
    return t;
}

int AnimOptionsDialog(diag::DisplayInfo* owner, model::Animation* animation)
{
    diag::DiagInfo d;
    if (!Open(owner, &d, kOptionsDialog))
        return 0;
    diag::BSetCheck(&d, kAnimActive, animation->animFlags & kAnimOn);
    ShowNumberField(&d, kReference, animation->referenceTime);
    diag::BSetRange(&d, kFramesPerSecond, 0, kMaxFramesPerSecond, 0);
    ShowIntegerField(&d, kFramesPerSecond, animation->framesPerSecond);
    diag::BSetRadio(&d, RadioId(kTracksGroup, kTrackRadios + RadioFor(kTrackSettings, animation->trackSetting)));
    diag::BSetRadio(&d, RadioId(kFramesGroup, kFrameRadios + RadioFor(kFrameSettings, animation->frameSetting)));
    double reference = animation->referenceTime;
    // A zero result leaves the loop with nothing stored. An unreadable reference time runs the
    // dialog again, with the other fields as the user left them.
    while (RunDialog(&d, nullptr, nullptr)) {
        if (!ReadOrShow(&d, kReference, animation->referenceTime, &reference)) {
            model::Beep();
            continue;
        }
        animation->frameSetting = SettingOf(&d, kFramesGroup, kFrameRadios, kFrameSettings);
        animation->trackSetting = SettingOf(&d, kTracksGroup, kTrackRadios, kTrackSettings);
        // The rate first, so that the frame count and frame AnimOnOff computes
        // are those of the rate stored.
        animation->framesPerSecond = diag::BGetPos(&d, kFramesPerSecond);
        AnimSetRefTime(animation, shell.world, reference);
        // Comes last, when the settings, the rate and the reference time are all in place.
        AnimOnOff(animation, shell.world, diag::BGetCheck(&d, kAnimActive));
        MarkWorldChanged();
        break;
    }
    diag::CloseDiag(&d);
    // Also returned after Cancel; 0 means only that the dialog could not be opened. TrackDialog
    // and ChooseTarget return in the same way.
    return 1;
}

int TrackDialog(diag::DisplayInfo* owner, model::TrackNode* track)
{
    diag::DiagInfo d;
    if (!Open(owner, &d, kTrackDialog))
        return 0;
    ShowNumberField(&d, kStartTime, track->startTime);
    ShowNumberField(&d, kEndTime, track->endTime);
    diag::BSetText(&d, kTrackName, track->name);
    diag::BSetCheck(&d, kTrackActive, track->trackFlags & model::kTrackActive);
    diag::BSetCheck(&d, kTrackSubordinates, track->trackFlags & model::kTrackSubordinates);
    for (int i = 0; i < 4; ++i)
        diag::BSetCheck(&d, kKindToggles[i], track->trackFlags & kKindFlags[i]);
    // Target and path are chosen and edited on copies, which OK stores.
    struct Context {
        diag::DisplayInfo* owner;
        model::TrackNode* track;
        char target[model::kTrackTargetSize];
        PathEdit path;
    } context{owner, track, {}, {}};
    std::memcpy(context.target, track->targetName, sizeof context.target);
    // Captures nothing, so that it converts to a plain function pointer; its state comes in
    // through user.
    auto handle = [](diag::DiagInfo* dialog, int32_t command, void* user) {
        auto* c = static_cast<Context*>(user);
        if (command == kChooseTarget) {
            const bool wasEmpty = !c->target[0];
            ChooseTarget(c->owner, c->target, KindFlagsShown(dialog));
            // The kind toggles are preset only when a track gets its first target. Replacing one
            // target by another keeps the user's toggles.
            if (wasEmpty && c->target[0]) {
                model::Pool pool;
                model::ListHead list{};
                // All kinds are listed here, whatever is toggled, because one name can belong to
                // an object and a light together. TargetFlags does not report the mark kind, so
                // that toggle is cleared.
                const int32_t flags = TargetFlags(ListTargets(&list, &pool, 0), c->target);
                model::MemFreeAll(&pool);
                for (int i = 0; i < 4; ++i)
                    diag::BSetCheck(dialog, kKindToggles[i], flags & kKindFlags[i]);
            }
        } else if (command == kCurve) {
            // The spline editor works on the copy; without one there is only a beep.
            if (model::SplineCurve* path = c->path.Of(c->track))
                NurbsControl(c->owner, path);
            else
                model::Beep();
        }
    };
    while (RunDialog(&d, handle, &context)) {
        double start, end;
        const bool read = ReadOrShow(&d, kStartTime, track->startTime, &start) &&
                          ReadOrShow(&d, kEndTime, track->endTime, &end);
        // A bad start time skips reading the end time, so end may be unset; testing read first
        // keeps it from being used. Equal times are accepted and give a constant track.
        if (!read || end < start) {
            model::Beep();
            continue;
        }
        const int32_t bits = (diag::BGetCheck(&d, kTrackActive) ? model::kTrackActive : 0) |
                             (diag::BGetCheck(&d, kTrackSubordinates) ? model::kTrackSubordinates : 0) |
                             KindFlagsShown(&d);
        // Everything the track takes over is written in this one step, so that AnimChangeTrack can
        // run it between taking the targets back and recalculating.
        auto store = [&] {
            // Only the bits shown in the dialog are replaced; other bits of trackFlags survive.
            track->trackFlags = (track->trackFlags & ~(kKindBits | model::kTrackActive | model::kTrackSubordinates)) |
                                bits;
            diag::BGetText(&d, kTrackName, track->name, sizeof track->name);
            std::memcpy(track->targetName, context.target, sizeof context.target);
            track->startTime = static_cast<float>(start);
            track->endTime = static_cast<float>(end);
            context.path.Store(track);
        };
        // A track of the world's animation changes with its targets at rest.
        model::Animation* animation = currentAnimation ? currentAnimation : FindAnimation(shell.world, nullptr);
        // A track outside the list, such as one NewTrack has just made, is simply written.
        if (animation && InTracks(animation, track))
            AnimChangeTrack(animation, shell.world, store);
        else
            store();
        MarkWorldChanged();
        break;
    }
    diag::CloseDiag(&d);
    return 1;
}

int ChooseTarget(diag::DisplayInfo* owner, char* name, int32_t flags)
{
    model::Pool pool;
    model::ListHead list{};
    diag::NameEntry* first = ListTargets(&list, &pool, flags);
    diag::ListInfo info{};
    diag::ListInfo* lists[] = {&info};
    diag::DiagInfo d;
    if (!Open(owner, &d, kTargetDialog, lists, 1)) {
        model::MemFreeAll(&pool);
        return 0;
    }
    // Must come before BSetList: until this call every entry has the value 0 and the entries could
    // not be told apart.
    const diag::NameEntry* current = TargetListSelect(first, name);
    // Without a match kEmptyListValue is passed, which equals no entry's value, so the first entry
    // is selected.
    diag::BSetList(&info, first, current ? current->value : diag::kEmptyListValue);
    for (;;) {
        const int32_t command = diag::WaitDiag(&d);
        // Called for every command before it is examined, so that info.value is up to date when OK
        // arrives.
        diag::BGetList(&info, first, command);
        if (command == kOk || command == d.returnId) {
            // The value is the address of a name inside an entry, so it is copied before the pool
            // is freed. With an empty list name keeps its old content.
            if (info.value != diag::kEmptyListValue)
                std::snprintf(name, model::kTrackTargetSize, "%s", reinterpret_cast<const char*>(info.value));
            break;
        }
        if (command == kCancel || command == d.cancelId || command == d.closeId)
            break;
    }
    diag::CloseDiag(&d);
    model::MemFreeAll(&pool);
    return 1;
}

// Joins the kinds of all entries with this name: " OLamp" and " LLamp" together give kTrackObjects
// | kTrackLight for "Lamp". An unknown name gives 0.
int32_t TargetFlags(const diag::NameEntry* first, const char* name)
{
    int32_t flags = 0;
    for (const diag::NameEntry* e = first; e; e = NextEntry(e)) {
        if (std::strcmp(EntryName(e), name) != 0)
            continue;
        // Looks at the letter only when the text has a first character, so an empty text is not
        // read past its NUL.
        switch (e->text[0] ? e->text[1] : 0) {
        case 'O': case 'o': flags |= model::kTrackObjects; break;
        case 'L': case 'l': flags |= model::kTrackLight; break;
        case 'C': case 'c': flags |= model::kTrackCamera; break;
        default: break;
        }
    }
    return flags;
}

diag::NameEntry* TargetListSelect(diag::NameEntry* first, const char* name)
{
    diag::NameEntry* found = nullptr;
    // Runs to the end even after a match, because every entry needs its value; among equal names
    // the last one is returned.
    for (diag::NameEntry* e = first; e; e = const_cast<diag::NameEntry*>(NextEntry(e))) {
        e->value = reinterpret_cast<uintptr_t>(EntryName(e));
        if (std::strcmp(EntryName(e), name) == 0)
            found = e;
    }
    return found;
}

int PathDialog(int32_t* degree, int32_t* count, int32_t* closed)
{
    constexpr int32_t kPathDialog = 288, kDegree = 4300, kPoints = 4302, kClosed = 4304;
    constexpr int32_t kMaxPoints = 32;
    diag::DiagInfo d{};
    // On failure the three values stay as the caller passed them.
    if (!diag::OpenDiag(shell.applicationWindow, &d, kPathDialog)) {
        model::Beep();
        return 0;
    }
    // The degree stays below the point limit: a curve needs degree + 1 points.
    diag::BSetRange(&d, kDegree, 1, kMaxPoints - 1, 0);
    ShowIntegerField(&d, kDegree, *degree);
    // The lower limit follows from the degree as the control holds it: degree 3 allows 4 to 32
    // points.
    diag::BSetRange(&d, kPoints, diag::BGetPos(&d, kDegree) + 1, kMaxPoints, 0);
    ShowIntegerField(&d, kPoints, *count);
    diag::BSetCheck(&d, kClosed, *closed);
    const int ok = RunDialog(
        &d,
        [](diag::DiagInfo* dialog, int32_t command, void*) {
            // Only a change of degree moves the lower limit for the points; the count is then
            // shown again as the control now holds it.
            if (command != kDegree)
                return;
            diag::BSetRange(dialog, kPoints, diag::BGetPos(dialog, kDegree) + 1, kMaxPoints, 0);
            ShowIntegerField(dialog, kPoints, diag::BGetPos(dialog, kPoints));
        },
        nullptr);
    *degree = diag::BGetPos(&d, kDegree);
    // Set once more from the final degree, so that the count read next fits it.
    diag::BSetRange(&d, kPoints, *degree + 1, kMaxPoints, 0);
    *count = diag::BGetPos(&d, kPoints);
    *closed = diag::BGetCheck(&d, kClosed);
    diag::CloseDiag(&d);
    // The three outputs hold the fields' values even when this is 0.
    return ok;
}

void DefaultPath(model::TrackNode* track)
{
    if (!RebaseTrackPath(track))
        return;
    model::SplineCurve* path = &track->path;
    // The smaller of the two keeps the loop below inside the point array.
    const int32_t n = std::min(path->count, path->pointCapacity);
    if (n <= 0)
        return;
    // SplineCircle makes exactly this shape: closed, degree 2, 8 points. If it cannot, the plain
    // points below are used. The circle has radius 20 about the origin.
    if (track->kind != model::kKindTrackScale && path->closed && n == 8 && path->degree == 2 &&
        SplineCircle(track, {0, 0, 0}, {20, 0, 0}))
        return;
    float* p = path->points.get();
    for (int32_t i = 0; i < n; ++i, p += 4) {
        // A Scale track keeps these ones and gets 1 for z too, so its default path leaves sizes
        // unchanged.
        float x = 1, y = 1;
        if (track->kind != model::kKindTrackScale) {
            const double a = 2 * M_PI * i / n;
            // Closed paths get points at equal angles on a circle: four points give (20, 0), (0,
            // 20), (-20, 0), (0, -20). Open paths run along the diagonal: (0, 0), (20, 20), (40,
            // 40).
            x = path->closed ? static_cast<float>(20 * std::cos(a)) : 20.0f * i;
            y = path->closed ? static_cast<float>(20 * std::sin(a)) : 20.0f * i;
        }
        p[0] = x;
        p[1] = y;
        p[2] = track->kind == model::kKindTrackScale ? 1.0f : 0.0f;
        // Equal weights of 1 make the rational curve an ordinary B-spline.
        p[3] = 1;
    }
}

// These three differ only in kind, and return null when the path dialog is cancelled or memory
// runs out.
model::Node* NewMoveTrack() { return NewTrack(model::kKindTrackMove); }
model::Node* NewRotateTrack() { return NewTrack(model::kKindTrackRotate); }
model::Node* NewScaleTrack() { return NewTrack(model::kKindTrackScale); }

} // namespace edit
