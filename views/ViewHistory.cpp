/*
 * Keeps a separate history of view windows for each view kind and one current entry shared by all
 * kinds. Pushing, popping, selecting or panning a view edits that history and then runs the entry
 * through Apply, which rebuilds the global view transform. The caller's arrays are filled only
 * after Apply, so they receive the box as fitted to the aspect ratio. Everything works on the
 * file's single state and options objects, which other code reaches through the two accessors.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "views/EditorView.h"

namespace views {

namespace {

ViewState gState;
ViewOptions gOptions;

// Null when the kind has no entries. The kind indexes the array unchecked, so callers test its
// range first.
ViewWindow* Last(int32_t kind) { return static_cast<ViewWindow*>(gState.histories[kind].entries.last.get()); }

bool AxisKind(int32_t kind) { return kind >= kViewPlan && kind < kViewCamera; }

void Copy3(float* to, const float* from) { std::copy(from, from + 3, to); }

// Sets the transform of the entry, fitting its box when asked; the fitted
// box is kept in the entry.
bool Apply(ViewWindow* w)
{
    // Grid segments and the axis cross depend on the transform; clearing these flags lets the
    // cross be projected and clipped again.
    ResetGridSegments();
    gState.axisCross.flags &= ~(model::kWireClipped | model::kWireProjected | model::kWireDrawn);
    if (!SetViewTransform(w->origin, w->size, w->direction1, w->direction2, w->kind))
        return false;
    // FitViewAspect works on the transform just stored, so it must follow SetViewTransform. It
    // writes the grown box back into the entry.
    if (w->fit && w->kind != kViewCamera)
        FitViewAspect(AspectRatio(), w->origin, w->size);
    return true;
}

void Output(const ViewWindow* w, float* origin, float* size, float* d1, float* d2)
{
    Copy3(origin, w->origin);
    Copy3(size, w->size);
    if (d1)
        Copy3(d1, w->direction1);
    if (d2)
        Copy3(d2, w->direction2);
}

// NaN fails the first comparison and infinity the second, so both yield the fallback, as do zero
// and negatives.
double Checked(double value, double fallback) { return value > 0 && std::isfinite(value) ? value : fallback; }

} // namespace

ViewState& GetViewState() { return gState; }
ViewOptions& GetViewOptions() { return gOptions; }
double GridStep() { return Checked(gOptions.gridMove, ViewOptions{}.gridMove); }
double AspectRatio() { return Checked(gOptions.aspectRatio, ViewOptions{}.aspectRatio); }

int PushView(const float origin[3], const float size[3], const float direction1[3], const float direction2[3],
             int32_t kind, int32_t fit)
{
    if (kind < kViewPlan || kind > kViewCamera)
        return 0;
    auto* w = static_cast<ViewWindow*>(model::MemAlloc(&gState.historyPool, sizeof(ViewWindow)));
    if (!w)
        return 0;
    model::InitNode(w, 0, sizeof(ViewWindow));
    Copy3(w->origin, origin);
    Copy3(w->size, size);
    // Axis views take their orientation from the kind alone, so the directions are read only for a
    // camera.
    if (kind == kViewCamera) {
        Copy3(w->direction1, direction1);
        Copy3(w->direction2, direction2);
    }
    w->kind = kind;
    w->fit = fit;
    // A singular box or camera keeps the previous view.
    if (!Apply(w)) {
        model::MemFree(&gState.historyPool, w);
        return 0;
    }
    model::ListAddTail(&gState.histories[kind].entries, w);
    ++gState.histories[kind].count;
    gState.current = w;
    return 1;
}

int PopView(float origin[3], float size[3], float direction1[3], float direction2[3], int32_t* kind, int32_t* fit)
{
    ViewWindow* cur = gState.current;
    // The last remaining entry of a kind is never popped, so Last below cannot be null.
    if (!cur || gState.histories[cur->kind].count < 2)
        return 0;
    // The current entry may be the one freed here: keep its kind first.
    const int32_t curKind = cur->kind;
    ViewHistory& h = gState.histories[curKind];
    ViewWindow* last = Last(curKind);
    model::ListRemove(&h.entries, last);
    model::MemFree(&gState.historyPool, last);
    --h.count;
    ViewWindow* w = Last(curKind);
    gState.current = w;
    Apply(w);
    Output(w, origin, size, direction1, direction2);
    if (kind)
        *kind = w->kind;
    if (fit)
        *fit = w->fit;
    return 1;
}

// With no entry for the kind, the arrays are input and become its first entry; otherwise they are
// overwritten from the newest one.
int CurrentView(float origin[3], float size[3], float direction1[3], float direction2[3], int32_t* fit,
                int32_t kind)
{
    if (kind < kViewPlan || kind > kViewCamera)
        return 0;
    ViewWindow* w = Last(kind);
    if (!w) {
        if (!PushView(origin, size, direction1, direction2, kind, fit ? *fit : 0))
            return 0;
        w = gState.current;
    } else {
        gState.current = w;
        Apply(w);
    }
    Output(w, origin, size, direction1, direction2);
    if (fit)
        *fit = w->fit;
    return 1;
}

int ReplaceView(const float origin[3], const float size[3], const GlobalNode* camera, int32_t kind, int32_t fit)
{
    if (kind < kViewPlan || kind > kViewCamera || (kind == kViewCamera && !camera))
        return 0;
    ClearViewKind(kind);
    // For a camera, the size slot carries the point aimed at, as SetViewTransform expects.
    if (kind == kViewCamera)
        return PushView(&camera->eye.x, &camera->viewPoint.x, &camera->cameraRight.x, &camera->cameraUp.x, kind, fit);
    const float none[3] = {0, 0, 0};
    return PushView(origin, size, none, none, kind, fit);
}

int NoPreviousView() { return !gState.current || gState.histories[gState.current->kind].count < 2 ? 1 : 0; }

// Changes the current entry in place, so PopView does not undo a pan or zoom.
int PanZoomView(float origin[3], float size[3], int32_t key)
{
    ViewWindow* w = gState.current;
    if (!w || !AxisKind(w->kind))
        return 0;
    // The view's horizontal and vertical world axes.
    static const int kAxes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    const int h = kAxes[w->kind][0], v = kAxes[w->kind][1];
    // The plan view pans sideways by its y size.
    const float across = w->kind == kViewPlan ? w->size[1] : w->size[h];
    // A low byte of 0xff marks a typed character held in the next byte: 0x2bff gives '+'. Any
    // other key is matched by its whole value.
    const int typed = (key & 0xff) == 0xff ? (key >> 8) & 0xff : 0;
    switch (typed ? 0 : key) {
    case 35: w->origin[v] += 0.2f * w->size[v]; break;
    case 36: w->origin[v] -= 0.2f * w->size[v]; break;
    case 37: w->origin[h] -= 0.2f * across; break;
    case 38: w->origin[h] += 0.2f * across; break;
    case 0:
        if (typed != '+' && typed != '-')
            return 0;
        // Zooming keeps the centre, and the origin must move before the size changes. From origin
        // 0 and size 10, '+' gives 1 and 8, centre still 5; '-' then restores 0 and 10.
        for (int a : {h, v}) {
            if (typed == '+')
                w->origin[a] += 0.1f * w->size[a], w->size[a] *= 0.8f;
            else
                w->origin[a] -= 0.125f * w->size[a], w->size[a] *= 1.25f;
        }
        break;
    default: return 0;
    }
    Apply(w);
    Copy3(origin, w->origin);
    Copy3(size, w->size);
    return 1;
}

void ClearViewKind(int32_t kind)
{
    if (kind < kViewPlan || kind > kViewCamera)
        return;
    ViewHistory& h = gState.histories[kind];
    while (ViewWindow* w = Last(kind)) {
        // Clears the current pointer before its entry is freed; a current view of another kind
        // stays.
        if (w == gState.current)
            gState.current = nullptr;
        model::ListRemove(&h.entries, w);
        model::MemFree(&gState.historyPool, w);
    }
    h.count = 0;
}

void ClearViews()
{
    for (int32_t k = 0; k < kViewKinds; ++k) {
        model::ListInit(&gState.histories[k].entries);
        gState.histories[k].count = 0;
    }
    // PushView takes entries from this pool, so it is released whole once the lists are reset.
    model::MemFreeAll(&gState.historyPool);
    gState.current = nullptr;
    gState.overlay = nullptr;
    gState.overlayArgument = nullptr;
}

// Reads the newest box without making it current or touching the transform.
int CurrentViewBox(float origin[3], float size[3], int32_t kind)
{
    if (!AxisKind(kind) || !Last(kind))
        return 0;
    Output(Last(kind), origin, size, nullptr, nullptr);
    return 1;
}

int SnapToGrid(float v[3], int flag)
{
    if (!gOptions.gridActive)
        return 0;
    // A nonzero flag snaps lengths by the move step; zero snaps angles in radians, with the step
    // converted from degrees.
    double step = flag ? GridStep() : Checked(gOptions.gridRot, ViewOptions{}.gridRot) * std::numbers::pi / 180;
    step = std::max(step, 0.01);
    // Rounds to the nearest multiple, halves upward: with step 0.5, 0.25 becomes 0.5 and -0.25
    // becomes 0.
    for (int i = 0; i < 3; ++i)
        v[i] = static_cast<float>(step * std::floor(v[i] / step + 0.5));
    return 1;
}

} // namespace views
