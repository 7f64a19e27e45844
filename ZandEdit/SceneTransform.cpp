// The Scene editor's placements: drags, typed steps, the transform of the
// marked objects, undo and redo, and the zoom box of the perspective view.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/EditorViews.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"
#include "model/RecordOps.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

namespace edit {

using model::Mat4;
using model::Vec3;

SceneEditorState& SceneState()
{
    static SceneEditorState state;
    return state;
}

EditorCamera WorldCamera(const model::GlobalNode* world)
{
    return {world->eye, world->viewPoint, world->cameraRight, world->cameraUp};
}

namespace {

// Factors from a drag are held in this range, so a point dragged across the mark gives 0.05, not a
// mirrored shape.
constexpr float kScaleMin = 0.05f, kScaleMax = 100.0f;

// b / a, or 1 when a point lies on the mark's line (no defined ratio).
float Ratio(float b, float a, float minimumLength)
{
    // The negated test also sends a NaN to 1. With a = 2 and b = 3 the factor is 1.5.
    if (!(std::fabs(a) >= minimumLength))
        return 1;
    const float r = b / a;
    return std::isfinite(r) ? r : 1;
}

void Snap(Vec3* v, int flag)
{
    float f[3] = {v->x, v->y, v->z};
    views::SnapToGrid(f, flag);
    *v = {f[0], f[1], f[2]};
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The horizontal unit direction of the camera; the y axis when it looks
// straight down or up.
void Heading(const EditorCamera& camera, double* hx, double* hy)
{
    const double x = camera.viewPoint.x - camera.eye.x, y = camera.viewPoint.y - camera.eye.y;
    const double l = std::sqrt(x * x + y * y);
    if (!(l > 0) || !std::isfinite(l)) {
        *hx = 0, *hy = 1;
        return;
    }
    *hx = x / l, *hy = y / l;
}

void RebuildMarked(model::GlobalNode* world)
{
    model::ObjectNode* first = FirstObject(world->objects);
    views::MakeWirePoints(first);
    float min[3] = {views::kBoxEmpty, views::kBoxEmpty, views::kBoxEmpty};
    float max[3] = {-views::kBoxEmpty, -views::kBoxEmpty, -views::kBoxEmpty};
    views::ObjectBoxes(first, min, max, world->boxMargin);
}

} // namespace

// Turns a drag from anchor to current into out: an offset, angles in radians or scale factors,
// depending on the mode. Kinds 1 to 5 transform objects, 6 to 8 move the mark itself. Returns 1
// with out filled; on 0 out is untouched.
int DragObjects(const DragInput& in, const views::ViewInfo* view, Vec3* mark, Vec3* out)
{
    const double dx = in.current[0] - in.anchor[0];
    const double dy = in.anchor[1] - in.current[1];
    Vec3 a0{}, a1{}, d{}, a{}, b{};
    const bool axisView = in.kind >= 3;
    if (axisView) {
        a0 = ViewPixelToWorld(view, in.anchor, 0.5f);
        a1 = ViewPixelToWorld(view, in.current, 0.5f);
        d = {a1.x - a0.x, a1.y - a0.y, a1.z - a0.z};
        a = {a0.x - mark->x, a0.y - mark->y, a0.z - mark->z};
        b = {a1.x - mark->x, a1.y - mark->y, a1.z - mark->z};
    }
    // Comes before the mode test, so the mark can be dragged in select mode too. Two coordinates
    // follow the pointer on the grid; the one along the view direction keeps its value.
    if (in.kind >= 6 && in.kind <= 8) {
        Vec3 snapped = a1;
        Snap(&snapped, 1);
        if (in.kind == 6)
            mark->x = snapped.x, mark->y = snapped.y;
        else if (in.kind == 7)
            mark->x = snapped.x, mark->z = snapped.z;
        else
            mark->y = snapped.y, mark->z = snapped.z;
        views::InvalidateAxisCross();
        return 0;
    }
    if (in.mode == kModeSelect || in.kind < 1 || in.kind > 5)
        return 0;
    const bool scale = in.mode == kModeScale;
    Vec3 v = scale ? Vec3{1, 1, 1} : Vec3{0, 0, 0};
    const float m = in.minimumLength;
    const int32_t w = in.screen[0] > 0 ? in.screen[0] : 1, h = in.screen[1] > 0 ? in.screen[1] : 1;
    switch (in.kind) {
    // Rotation is the change of the pointer's angle around the mark: from a = (1, 0) to b = (0, 1)
    // it is pi/2, about 1.571. With the modifier, the x ratio drives all three axes.
    case 3:  // plan
        if (in.mode == kModeMove)
            v.x = d.x, v.y = d.y;
        else if (in.mode == kModeRotate)
            v.z = static_cast<float>(std::atan2(b.y, b.x) - std::atan2(a.y, a.x));
        else if (in.modifier)
            v.x = v.y = v.z = Ratio(b.x, a.x, m);
        else
            v.x = Ratio(b.x, a.x, m), v.y = Ratio(b.y, a.y, m);
        break;
    // The angle difference is a minus b here, unlike the other two axis views: a right-handed turn
    // about y runs from z to x, against the angle measured from x to z.
    case 4:  // front
        if (in.mode == kModeMove)
            v.x = d.x, v.z = d.z;
        else if (in.mode == kModeRotate)
            v.y = static_cast<float>(std::atan2(a.z, a.x) - std::atan2(b.z, b.x));
        else if (in.modifier)
            v.x = v.y = v.z = Ratio(b.x, a.x, m);
        else
            v.x = Ratio(b.x, a.x, m), v.z = Ratio(b.z, a.z, m);
        break;
    case 5:  // side
        if (in.mode == kModeMove)
            v.y = d.y, v.z = d.z;
        else if (in.mode == kModeRotate)
            v.x = static_cast<float>(std::atan2(b.z, b.y) - std::atan2(a.z, a.y));
        else if (in.modifier)
            v.x = v.y = v.z = Ratio(b.y, a.y, m);
        else
            v.y = Ratio(b.y, a.y, m), v.z = Ratio(b.z, a.z, m);
        break;
    case 1:  // left, perspective
        if (in.mode == kModeMove) {
            double hx, hy;
            Heading(in.camera, &hx, &hy);
            // p runs to the camera's right, (hy, -hx), and q along its heading, (hx, hy). Looking
            // along +y, 100 pixels to the right on a screen 400 wide with length.x 8 give p = 2
            // and v.x = 4 before snapping.
            const double p = dx / w * in.length.x, q = dy / h * in.length.y;
            v.x = static_cast<float>(2 * (hy * p + hx * q));
            v.y = static_cast<float>(2 * (-hx * p + hy * q));
        } else if (in.mode == kModeRotate) {
            v.x = static_cast<float>(0.001 * dx), v.y = static_cast<float>(0.001 * dy);
        } else if (in.modifier) {
            // The exponential makes equal drags multiply equally: 100 pixels give about 1.28, -100
            // about 0.78, and dragging back to the anchor gives 1.
            v.x = v.y = v.z = static_cast<float>(std::exp(0.0025 * dx));
        } else {
            v.x = static_cast<float>(std::exp(0.0025 * dx)), v.y = static_cast<float>(std::exp(0.0025 * dy));
        }
        break;
    case 2:  // right, perspective
        if (in.mode == kModeMove)
            v.z = static_cast<float>(3 * dy * in.length.z / h);
        else if (in.mode == kModeRotate)
            v.z = static_cast<float>(0.001 * dx);
        else
            v.z = static_cast<float>(std::exp(0.0025 * dy));
        break;
    default: break;
    }
    if (in.mode == kModeMove)
        Snap(&v, 1);
    else if (in.mode == kModeRotate)
        Snap(&v, 0);
    else
        v = {Clamp(v.x, kScaleMin, kScaleMax), Clamp(v.y, kScaleMin, kScaleMax), Clamp(v.z, kScaleMin, kScaleMax)};
    *out = v;
    return 1;
}

// Measures the objects along each axis. An axis without positive extent, as with a flat object or
// an empty list where min and max keep their inverted seeds, takes the scene box's size instead.
Vec3 DragLength(model::GlobalNode* world)
{
    float min[3] = {views::kBoxEmpty, views::kBoxEmpty, views::kBoxEmpty};
    float max[3] = {-views::kBoxEmpty, -views::kBoxEmpty, -views::kBoxEmpty};
    views::ObjectBoxes(FirstObject(world->objects), min, max, world->boxMargin);
    float origin[3], size[3];
    views::SceneBox(world, origin, size);
    float l[3];
    for (int i = 0; i < 3; ++i) {
        const float e = max[i] - min[i];
        l[i] = std::isfinite(e) && e > 0 ? e : size[i];
    }
    return {l[0], l[1], l[2]};
}

// Frozen axes get the neutral value first: freeze 5 turns a move by (2, 3, 4) into (0, 3, 0).
// Rotations are built up about the mark in the order x, y, z; another order would give another
// placement. Select mode leaves the identity.
void TransformMatrix(int32_t mode, Vec3 v, int32_t freeze, const Vec3& mark, Mat4* out)
{
    const float frozen = mode == kModeScale ? 1.0f : 0.0f;
    if (freeze & 1) v.x = frozen;
    if (freeze & 2) v.y = frozen;
    if (freeze & 4) v.z = frozen;
    model::MatIdentity(out);
    switch (mode) {
    case kModeMove: model::MatTranslate(nullptr, out, v); break;
    case kModeRotate:
        model::MatRotateX(nullptr, out, mark, v.x);
        model::MatRotateY(out, out, mark, v.y);
        model::MatRotateZ(out, out, mark, v.z);
        break;
    case kModeScale: model::MatScaleAt(nullptr, out, mark, v); break;
    default: break;
    }
}

// Places the marked objects and records the step for UndoTransform. When previous is given, the
// matrix it holds is taken back before the new one goes on, so offsets of 2 and then 5 end at 5,
// not 7. m is output: the matrix really applied, which may be the identity.
void ApplyTransform(Mat4* previous, Mat4* m, Vec3 v)
{
    SceneEditorState& s = SceneState();
    model::GlobalNode* world = shell.world;
    if (!world)
        return;
    model::ObjectNode* first = FirstObject(world->objects);
    Mat4 inverse;
    if (previous && model::MatInvert(previous, &inverse))
        model::TransformMarked(first, &inverse);
    TransformMatrix(s.mode, v, modelSettings.axisFreeze, modelSettings.positionMark, m);
    // A singular placement would flatten the shapes for good: none is applied.
    if (!model::MatInvert(m, &inverse) || !model::MatIsFinite(m)) {
        model::MatIdentity(m);
        inverse = model::kIdentity;
    }
    if (previous)
        *previous = *m;
    model::TransformMarked(first, m);
    RebuildMarked(world);
    s.undo[0] = inverse;
    s.undo[1] = *m;
    s.undoToggle = 1;
    // Remembers which nodes were moved, since the marks may differ by the time of an undo.
    // UndoTransform compares these pointers and does not follow them.
    s.undoNodes.clear();
    ForEachPlaceable(first, [&](model::Node* node, model::Wire* wire) {
        if (IsMarked(wire))
            s.undoNodes.push_back(node);
    });
    MarkWorldChanged();
}

// One level deep: undo[0] takes the last placement back, undo[1] puts it on again, and each
// completed call flips undoToggle, so repeated calls alternate between the two.
void UndoTransform()
{
    SceneEditorState& s = SceneState();
    model::GlobalNode* world = shell.world;
    if (!world)
        return;
    model::ObjectNode* first = FirstObject(world->objects);
    const Mat4* m = s.undoToggle == 1 ? &s.undo[0] : &s.undo[1];
    // The placement goes to the objects it was applied to, whatever is marked
    // now: their marks stand in for the current ones while it is applied.
    const std::unordered_set<model::Node*> placed(s.undoNodes.begin(), s.undoNodes.end());
    std::vector<model::Wire*> marked;
    ForEachPlaceable(first, [&](model::Node* node, model::Wire* wire) {
        if (!wire)
            return;
        if (wire->flags & model::kWireMarked)
            marked.push_back(wire);
        wire->flags = placed.count(node) ? wire->flags | model::kWireMarked : wire->flags & ~model::kWireMarked;
    });
    model::TransformMarked(first, m);
    // All marks are cleared before the saved ones return, or objects placed but not marked now
    // would stay marked.
    ForEachPlaceable(first, [](model::Node*, model::Wire* wire) {
        if (wire)
            wire->flags &= ~model::kWireMarked;
    });
    for (model::Wire* w : marked)
        w->flags |= model::kWireMarked;
    s.undoToggle = !s.undoToggle;
    RebuildMarked(world);
    model::ResetWireProjection(first);
    MarkWorldChanged();
}

void ResetSceneUndo(diag::DiagInfo* dialog)
{
    SceneEditorState& s = SceneState();
    // With identities and no nodes, an undo moves nothing.
    s.undo[0] = s.undo[1] = model::kIdentity;
    s.undoToggle = 1;
    s.undoNodes.clear();
    if (dialog)
        diag::BDisable(dialog, kCmdUndo);
}

Vec3 StepVector(int32_t button, int32_t mode, int32_t viewKind, const SceneEditorState& steps,
                const EditorCamera& camera)
{
    // Per mode and view, for buttons 1723-1728: the axis (0 x, 1 y, 2 z, -1
    // none) and the sign of the step (scale: -1 the inverse factor).
    struct Step {
        int8_t axis, sign;
    };
    // Rows are viewKind: 0 steps in x and y, 1 in x and z, 2 in y and z, 3 in all three. Scaling
    // uses this table too. In row 1 the third button moves by -z, so a step of 0.5 gives (0, 0,
    // -0.5).
    static const Step kMove[4][6] = {
        {{0, -1}, {0, 1}, {1, -1}, {1, 1}, {-1, 0}, {-1, 0}},
        {{0, -1}, {0, 1}, {2, -1}, {2, 1}, {-1, 0}, {-1, 0}},
        {{1, -1}, {1, 1}, {2, -1}, {2, 1}, {-1, 0}, {-1, 0}},
        {{0, -1}, {0, 1}, {1, -1}, {1, 1}, {2, -1}, {2, 1}},
    };
    // In rows 0 to 2 the last pair turns about the axis the view looks along.
    static const Step kRotate[4][6] = {
        {{1, -1}, {1, 1}, {0, 1}, {0, -1}, {2, -1}, {2, 1}},
        {{2, -1}, {2, 1}, {0, 1}, {0, -1}, {1, 1}, {1, -1}},
        {{2, -1}, {2, 1}, {1, 1}, {1, -1}, {0, -1}, {0, 1}},
        {{0, -1}, {0, 1}, {1, -1}, {1, 1}, {2, -1}, {2, 1}},
    };
    float v[3] = {0, 0, 0};
    const int i = button - kStepFirst;
    const int k = viewKind >= 0 && viewKind <= 3 ? viewKind : 3;
    if (i < 0 || i > 5 || mode == kModeSelect)
        return {0, 0, 0};
    const Step st = mode == kModeRotate ? kRotate[k][i] : kMove[k][i];
    const Vec3& base = mode == kModeMove ? steps.moveSteps : mode == kModeRotate ? steps.rotationSteps : steps.scaleSteps;
    const float b[3] = {base.x, base.y, base.z};
    if (st.axis >= 0) {
        // The inverse factor lets a minus step cancel a plus step: 1.25 and 0.8.
        if (mode == kModeScale)
            v[st.axis] = st.sign < 0 ? 1 / b[st.axis] : b[st.axis];
        else
            v[st.axis] = st.sign * b[st.axis];
    }
    if (mode == kModeScale) {
        for (float& c : v)
            if (c == 0)
                c = 1;
    } else if (mode == kModeMove && k == 3) {
        // Turns the x and y steps with the camera in quarter turns. Adding 405, a full turn plus
        // 45, centres the sectors: heading 0 gives floor(4.5) = 4, so q = 0; heading 90 gives 5,
        // so q = 1, where the steps stay as they are. Looking along +x, a +x step becomes -y, to
        // the camera's right.
        const double h = std::atan2(camera.viewPoint.y - camera.eye.y, camera.viewPoint.x - camera.eye.x) * 180 / M_PI;
        const int q = static_cast<int>(((static_cast<int64_t>(std::floor(std::floor(h + 405) / 90)) % 4) + 4) % 4);
        const float x = v[0], y = v[1];
        switch (q) {
        case 0: v[0] = y, v[1] = -x; break;
        case 2: v[0] = -y, v[1] = x; break;
        case 3: v[0] = -x, v[1] = -y; break;
        default: break;
        }
    }
    return {v[0], v[1], v[2]};
}

// Corners are in units of the camera's right and up vectors. The eye is the fixed point and the
// view point moves to the box's centre. camera is written after the checks have passed, so a 0
// leaves it unchanged.
int ZoomBox(EditorCamera* camera, const float corner1[3], const float corner2[3], int32_t viewKind)
{
    if (viewKind != views::kViewCamera)
        return 0;
    const float cx = (corner1[0] + corner2[0]) / 2, cy = (corner1[1] + corner2[1]) / 2;
    EditorCamera c = *camera;
    c.viewPoint = {c.viewPoint.x + cy * c.up.x + cx * c.right.x, c.viewPoint.y + cy * c.up.y + cx * c.right.y,
                   c.viewPoint.z + cy * c.up.z + cx * c.right.z};
    // The mean of half the width and half the height: a box from -1 to 1 both ways gives 1 and
    // keeps the vector lengths, one half that size gives 0.5.
    const double k = ((corner2[0] - corner1[0]) + (corner2[1] - corner1[1])) / 4;
    const Vec3 d = {c.viewPoint.x - c.eye.x, c.viewPoint.y - c.eye.y, c.viewPoint.z - c.eye.z};
    if (!(k > 0) || !model::SetCameraFrame(&c.eye, &c.viewPoint, &c.right, &c.up, model::VecLength(d),
                                           model::VecLength(c.right) * k, model::VecLength(c.up) * k))
        return 0;
    const float o[3] = {c.eye.x, c.eye.y, c.eye.z}, s[3] = {c.viewPoint.x, c.viewPoint.y, c.viewPoint.z};
    const float r[3] = {c.right.x, c.right.y, c.right.z}, u[3] = {c.up.x, c.up.y, c.up.z};
    if (!views::PushView(o, s, r, u, views::kViewCamera, 0))
        return 0;
    *camera = c;
    return 1;
}

} // namespace edit
