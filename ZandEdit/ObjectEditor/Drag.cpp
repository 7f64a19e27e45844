// Mouse drags: the transform of the type rebuilt from the pointer on every
// move, applied as the step from the last position; handle points moved by
// such a step.
#include <cmath>

#include "ZandDiag/DisplayInfo.h"
#include "ZandEdit/ObjectEditor/Handles.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "model/Services.h"
#include "platform/Window.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"

namespace edit {

namespace {

// The smallest scale factor a drag makes: a drag across the mark holds the
// last usable factor instead of flattening the shapes beyond recovery.
inline constexpr double kMinDragScale = 0.001;

// World vector from the mark to the pixel at mid depth of an axis view.
bool ViewVector(const int32_t pixel[2], Vec3* out)
{
    views::ViewInfo* view = EditorState().context.view;
    if (!view)
        return false;
    float f[2];
    views::PixelToView(view, pixel, f);
    // Window fractions become coordinates from -1 to 1 with y turned upwards: (0.75, 0.25) gives
    // (0.5, 0.5).
    const float v[3] = {2 * f[0] - 1, 1 - 2 * f[1], 0.5f};
    float w[3];
    views::ViewToWorld(v, w);
    const Vec3& mark = EditorState().settings.mark;
    *out = {w[0] - mark.x, w[1] - mark.y, w[2] - mark.z};
    return true;
}

// The finite test stops 0/0 and x/0 from a start point level with the mark; the lower bound also
// refuses negative factors, which would mirror the shapes.
bool UsableScale(double f) { return std::isfinite(f) && f >= kMinDragScale; }

// The perspective move: dx along the camera's right, dy along its forward
// direction, both in the ground plane.
bool PerspectiveMove(double dx, double dy, const Vec3& s, Vec3* out)
{
    const PerspectiveCamera& c = EditorState().settings.camera;
    const double fx = c.viewPoint.x - c.eye.x, fy = c.viewPoint.y - c.eye.y;
    const double length = std::hypot(fx, fy);
    // A camera looking straight down or up has no forward direction in the ground plane; the
    // negated test also catches NaN.
    if (!(length > 0))
        return false;
    // The right vector is the forward one turned a quarter clockwise seen from above: forward (0,
    // 1) gives right (1, 0).
    const double f[2] = {fx / length, fy / length}, r[2] = {f[1], -f[0]};
    // Pixel y grows downwards, so dy is negated and an upward drag pushes the shapes away from the
    // camera. A drag over the full window width moves them by one box width.
    const double a = s.x * dx, b = -s.y * dy;
    *out = {static_cast<float>(a * r[0] + b * f[0]), static_cast<float>(a * r[1] + b * f[1]), 0};
    return true;
}

// The total transform of the drag for the pointer's displacement; false when
// the type or the pointer gives none.
bool DragTotal(int32_t type, int32_t kind, double dx, double dy, const Vec3& a, const Vec3& b, const Vec3& s,
               Mat4* out)
{
    const ObjectEditorState& st = EditorState();
    const Vec3& mark = st.settings.mark;
    const TransformSettings& t = st.transform;
    const model::Axis axis = {t.axisBase, t.axisDirection};
    const bool snap = views::GetViewOptions().gridActive != 0;
    const bool camera = kind == views::kViewCamera;
    switch (type) {
    case kMirrorPoint: return model::MatMirrorPoint(nullptr, out, mark, MirrorSign(dx));
    case kMirrorAxis: return model::MatMirrorAxis(nullptr, out, axis, MirrorSign(dx));
    case kMirrorPlane: return model::MatMirrorPlane(nullptr, out, mark, t.plane1, t.plane2, MirrorSign(dx));
    case kRotatePoint: {
        float angle[3] = {0, 0, 0};
        // Only the angle about the axis the view looks along is filled, and axisIndex picks the
        // matrix for it; the camera view turns about z.
        int axisIndex = 2;
        if (camera)
            angle[2] = static_cast<float>(dx);
        else if (kind == views::kViewPlan)
            angle[2] = static_cast<float>(PointAngle(b.x, b.y) - PointAngle(a.x, a.y));
        else if (kind == views::kViewFront)
            angle[1] = static_cast<float>(PointAngle(a.x, a.z) - PointAngle(b.x, b.z)), axisIndex = 1;
        else
            angle[0] = static_cast<float>(PointAngle(b.y, b.z) - PointAngle(a.y, a.z)), axisIndex = 0;
        // The front view takes a minus b because the angle from x to z runs against a right-handed
        // turn about y. Snapping the total instead of the step lets slow drags reach the next grid
        // value.
        if (snap)
            views::SnapToGrid(angle, 0);
        if (axisIndex == 2)
            return model::MatRotateZ(nullptr, out, mark, angle[2]);
        if (axisIndex == 1)
            return model::MatRotateY(nullptr, out, mark, angle[1]);
        return model::MatRotateX(nullptr, out, mark, angle[0]);
    }
    case kRotateAxis: {
        float angle[3] = {static_cast<float>(dx), 0, 0};
        if (snap)
            views::SnapToGrid(angle, 0);
        return model::MatRotateAxis(nullptr, out, axis, angle[0]);
    }
    case kScale: {
        double f[3] = {1, 1, 1};
        // A drag across the full width gives 1.5 to the right and 0.5 to the left, equal on the
        // three axes.
        if (camera)
            f[0] = f[1] = f[2] = 0.5 * dx + 1;
        // Axis views scale by the ratio of the two vectors from the mark: going from 2 units to 3
        // gives 1.5. The axis looked along keeps factor 1.
        if (kind == views::kViewPlan || kind == views::kViewFront)
            f[0] = static_cast<double>(b.x) / a.x;
        if (kind == views::kViewPlan || kind == views::kViewSide)
            f[1] = static_cast<double>(b.y) / a.y;
        if (kind == views::kViewFront || kind == views::kViewSide)
            f[2] = static_cast<double>(b.z) / a.z;
        if (!UsableScale(f[0]) || !UsableScale(f[1]) || !UsableScale(f[2]))
            return false;
        const Vec3 factor = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2])};
        return model::MatScaleAt(nullptr, out, mark, factor);
    }
    case kMove: {
        Vec3 v = {0, 0, 0};
        const float x = static_cast<float>(dx), y = static_cast<float>(dy);
        if (camera) {
            if (!PerspectiveMove(dx, dy, s, &v))
                return false;
        } else if (kind == views::kViewPlan) {
            v = {s.x * x, -s.y * y, 0};
        } else if (kind == views::kViewFront) {
            v = {s.x * x, 0, -s.z * y};
        } else {
            v = {0, s.y * x, -s.z * y};
        }
        if (snap)
            views::SnapToGrid(&v.x, 1);
        return model::MatTranslate(nullptr, out, v);
    }
    default: model::Beep(); return false;
    }
}

} // namespace

int BeginDrag(diag::DisplayInfo* window, const Vec3& boxOrigin, const Vec3& boxSize, const int32_t pixel[2])
{
    DragState& d = EditorState().drag;
    TransformDefaults();
    // With the identity as starting total, the first step of DragShapes equals its whole
    // transform.
    model::MatIdentity(&d.matrix);
    d.start[0] = pixel[0], d.start[1] = pixel[1];
    d.boxOrigin = boxOrigin;
    d.boxSize = boxSize;
    // The size is read once, so resizing the window during a drag does not change its scale.
    // Without a window the screen is the measure.
    d.windowWidth = window ? window->width : win::GetSystemMetrics(win::SM_CXSCREEN);
    d.windowHeight = window ? window->height : win::GetSystemMetrics(win::SM_CYSCREEN);
    d.running = 1;
    return 1;
}

// Hands out the whole transform since BeginDrag, not the last step. Clearing running makes later
// DragShapes calls fail until the next BeginDrag.
void EndDrag(Mat4* out)
{
    DragState& d = EditorState().drag;
    *out = d.matrix;
    d.running = 0;
}

// Computes the total from the start pixel on every call and returns only the difference to the
// previous total. Refusals come before d.matrix and the output are written, so a result of 0 means
// that neither changed.
int DragShapes(const int32_t pixel[2], Mat4* m, const Vec3& boxSize, int32_t type)
{
    DragState& d = EditorState().drag;
    Mat4 inverse;
    if (!d.running || d.windowWidth <= 0 || d.windowHeight <= 0 || !model::MatInvert(&d.matrix, &inverse))
        return 0;
    const double dx = static_cast<double>(pixel[0] - d.start[0]) / d.windowWidth;
    const double dy = static_cast<double>(pixel[1] - d.start[1]) / d.windowHeight;
    const int32_t kind = EditorViewKind();
    Vec3 a = {0, 0, 0}, b = {0, 0, 0};
    if (kind != views::kViewCamera && (!ViewVector(d.start, &a) || !ViewVector(pixel, &b)))
        return 0;
    Mat4 total, check, step;
    // A total without an inverse (or not finite) is not taken: the drag stays
    // at its last usable transform.
    if (!DragTotal(type, kind, dx, dy, a, b, boxSize, &total) || !model::MatIsFinite(&total) ||
        !model::MatInvert(&total, &check))
        return 0;
    // Undoes the old total and then applies the new one: if the shapes already moved by 2 and the
    // total is now 5, the step moves them by 3.
    model::MatMult(&inverse, &total, &step);
    if (!model::MatIsFinite(&step))
        return 0;
    // From here on the total counts as applied, so the caller has to apply the step or shapes and
    // drag state drift apart.
    d.matrix = total;
    *m = step;
    return 1;
}

int TransformShapes(ObjectNode* object, const int32_t pixel[2], int32_t type)
{
    Mat4 m;
    if (!DragShapes(pixel, &m, object->boxSize, type))
        return 0;
    TransformActive(object, &m, 0);
    return 1;
}

int TransformPoints(ObjectNode* object, views::MarkList* handles, const int32_t pixel[2], ShapeNode* shape,
                    int32_t type)
{
    Mat4 m;
    return DragShapes(pixel, &m, object->boxSize, type) && MoveHandles(handles, shape, &m);
}

int MoveHandles(views::MarkList* handles, ShapeNode* shape, const Mat4* m)
{
    const bool torus = shape && shape->kind == (model::kClassShape | model::kShapeTorus) &&
                       shape->size >= static_cast<int32_t>(sizeof(model::TorusShape));
    int moved = 0;
    ForEachHandle(handles, [&](views::MarkEntry& e) {
        if (!(e.flags & views::kMarkSelected))
            return;
        Vec3* p = HandlePoint(e);
        if (torus && e.kind > 0) {
            // A torus handle is the direction scaled by its radius.
            auto* t = static_cast<model::TorusShape*>(shape);
            // With radius 2, direction (1, 0, 0) becomes the offset (2, 0, 0). A scale of 1.5
            // makes it (3, 0, 0), which SetTorusHandle splits into the same direction and radius
            // 3.
            const float r = e.kind == 3 ? t->tubeRadius : t->ringRadius;
            Vec3 offset = {p->x * r, p->y * r, p->z * r};
            model::MatApply(m, &offset, &offset, 0);
            moved |= SetTorusHandle(t, e.kind, offset);
            return;
        }
        model::MatApply(m, p, p, e.kind == 0);
        moved = 1;
    });
    if (moved && shape && shape->wire)
        shape->wire->flags &= kMovedShapeFlags;
    return moved;
}

// Returns the old length even when it leaves the vector alone, so callers must test the result: a
// length that is too short, infinite or NaN means nothing was scaled.
double ScaleToLength(Vec3* v, double length)
{
    const double old = model::VecLength(*v);
    if (!(old >= kMinVectorLength) || !std::isfinite(old))
        return old;
    const double f = length / old;
    *v = {static_cast<float>(v->x * f), static_cast<float>(v->y * f), static_cast<float>(v->z * f)};
    return old;
}

// Splits an offset into a unit direction and its length; handles 1 and 2 store the length as ring
// radius, 3 as tube radius. Index 3 with (0, 3, 4) stores (0, 0.6, 0.8) and radius 5. On failure
// the torus is untouched.
int SetTorusHandle(model::TorusShape* torus, int32_t index, const Vec3& offset)
{
    if (index < 1 || index > 3)
        return 0;
    Vec3 v = offset;
    const double length = ScaleToLength(&v, 1.0);
    if (!(length >= kMinVectorLength) || !std::isfinite(length))
        return 0;
    Vec3* directions[3] = {&torus->direction1, &torus->direction2, &torus->direction3};
    *directions[index - 1] = v;
    (index == 3 ? torus->tubeRadius : torus->ringRadius) = static_cast<float>(length);
    return 1;
}

} // namespace edit
