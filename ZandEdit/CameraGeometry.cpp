// The Camera editor's geometry: heading and roll of the world camera, the
// working camera of drags, View on Mark and the lens presets.
#include <cmath>

#include "ZandEdit/CameraEditor.h"
#include "ZandEdit/EditorViews.h"
#include "ZandEdit/Quinx.h"
#include "views/EditorView.h"

namespace edit {

using model::Vec3;

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double Dot(const Vec3& a, const Vec3& b) { return double{a.x} * b.x + double{a.y} * b.y + double{a.z} * b.z; }

// Frames the camera's right and up vectors with the two lengths (horizontal
// right), then turns them about the view direction through the eye by -roll.
int Frame(EditorCamera* c, double width, double height, double roll)
{
    // The view point goes in as a copy and is taken back only on success. The distance passed is
    // the present one from eye to view point, so a new frame is asked for at the same focal
    // distance.
    Vec3 view = c->viewPoint;
    if (!model::SetCameraFrame(&c->eye, &view, &c->right, &c->up, model::VecLength(Sub(c->viewPoint, c->eye)), width,
                               height))
        return 0;
    c->viewPoint = view;
    model::Mat4 m;
    // Built after the view point is taken back, so the turn runs about the final view direction.
    // Right and up are directions and pass 0 to MatApply; the points in RotateDrag pass 1.
    const model::Axis axis{c->eye, Sub(c->viewPoint, c->eye)};
    if (roll != 0 && model::MatRotateAxis(nullptr, &m, axis, -roll)) {
        model::MatApply(&m, &c->right, &c->right, 0);
        model::MatApply(&m, &c->up, &c->up, 0);
    }
    return 1;
}

} // namespace

CameraEditorState& CameraState()
{
    static CameraEditorState state;
    return state;
}

void ViewAngles(const Vec3& from, const Vec3& to, double* heading, double* pitch)
{
    const double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    double h;
    if (dx == 0) {
        h = dy >= 0 ? M_PI : 0;
    } else {
        // atan covers half a turn, so dx < 0 adds the other half before the range is restored. For
        // dx = -1, dy = 1 the sum is -pi/4 + pi/2 + pi = 5pi/4, which becomes -3pi/4.
        h = std::atan(dy / dx) + M_PI / 2;
        if (dx < 0)
            h += M_PI;
        if (h > M_PI)
            h -= 2 * M_PI;
        else if (h <= -M_PI)
            h += 2 * M_PI;
    }
    *heading = h;
    // A vertical direction has no horizontal length to divide by. Two equal points come out as
    // heading pi and pitch pi/2.
    const double xy = std::sqrt(dx * dx + dy * dy);
    *pitch = xy > 0 ? std::atan(dz / xy) : (dz >= 0 ? M_PI / 2 : -M_PI / 2);
}

double RollAngle(const EditorCamera& camera)
{
    const Vec3 d = Sub(camera.viewPoint, camera.eye);
    if (d.x == 0 && d.y == 0)
        return 0;
    // w is square to the view direction and leans upwards, so the sine of the roll is right
    // measured along it. Looking along (0, 1, 0), w is (0, 0, 1), and a right of (1, 0, 1) gives
    // 1/sqrt(2), a roll of pi/4. A vertical view would make w zero, hence the early return.
    const Vec3 w = {-d.x * d.z, -d.y * d.z, d.x * d.x + d.y * d.y};
    const double n = model::VecLength(camera.right) * model::VecLength(w);
    if (!(n > 0))
        return 0;
    const double s = Dot(camera.right, w) / n;
    // Rounding can push the sine just past 1, where asin would give NaN.
    return std::asin(s < -1 ? -1 : (s > 1 ? 1 : s));
}

void SetRotationCentre(model::GlobalNode* world)
{
    CameraEditorState& s = CameraState();
    s.centre = s.mode == kCameraRotateAboutMark ? modelSettings.positionMark : world->eye;
}

void UpdateCameraValues(model::GlobalNode* world)
{
    CameraEditorState& s = CameraState();
    const EditorCamera c = WorldCamera(world);
    // About the camera, the centre is the eye itself, so the heading has to be taken from the view
    // point. It is measured against s.centre as it stands; only SetRotationCentre moves that.
    const Vec3& from = s.mode == kCameraRotateAboutCamera ? c.viewPoint : c.eye;
    double pitch;
    ViewAngles(from, s.centre, &s.heading, &pitch);
    s.focal = model::VecLength(Sub(c.viewPoint, c.eye));
    s.frameWidth = model::VecLength(c.right);
    s.frameHeight = model::VecLength(c.up);
    s.roll = RollAngle(c);
}

void SceneHalfSize(model::GlobalNode* world)
{
    float o[3], z[3];
    views::SceneBox(world, o, z);
    CameraState().halfSize = {z[0] / 2, z[1] / 2, z[2] / 2};
}

int SetViewDistance(model::GlobalNode* world, double distance)
{
    EditorCamera& w = CameraState().working;
    const Vec3 d = Sub(world->viewPoint, world->eye);
    const double l = model::VecLength(d);
    // Written as a negated test so that a NaN length is refused too; the working camera is then
    // left as it was.
    if (!(l > 0) || !std::isfinite(distance / l))
        return 0;
    const double f = distance / l;
    w.eye = world->eye;
    w.viewPoint = {static_cast<float>(world->eye.x + d.x * f), static_cast<float>(world->eye.y + d.y * f),
                   static_cast<float>(world->eye.z + d.z * f)};
    return 1;
}

int FrameWithRoll(model::GlobalNode* world, double width, double height, double roll)
{
    const double minimum = world->minimumLength > 0 ? world->minimumLength : 0.001;
    width = width < minimum ? minimum : width;
    height = height < minimum ? minimum : height;
    // Limits the roll to the range RollAngle can return.
    roll = roll < -M_PI / 2 ? -M_PI / 2 : (roll > M_PI / 2 ? M_PI / 2 : roll);
    // Starts from the world camera, so an eye and view point put into the working camera by
    // SetViewDistance are replaced here.
    EditorCamera c = WorldCamera(world);
    if (!Frame(&c, width, height, roll))
        return 0;
    CameraState().working = c;
    return 1;
}

void CommitEditorCamera(diag::DiagInfo*, model::GlobalNode* world)
{
    const EditorCamera& w = CameraState().working;
    world->eye = w.eye;
    world->viewPoint = w.viewPoint;
    world->cameraRight = w.right;
    world->cameraUp = w.up;
    UpdateCameraValues(world);
    SetRotationCentre(world);
}

void RotateDrag(model::GlobalNode* world, const int32_t p[2], const int32_t c[2])
{
    CameraEditorState& s = CameraState();
    const double w = s.screen[0] > 0 ? s.screen[0] : 1, h = s.screen[1] > 0 ? s.screen[1] : 1;
    const bool aboutCamera = s.mode == kCameraRotateAboutCamera;
    // A drag across the full width is a quarter turn: 256 of 1024 pixels give 22.5 degrees. The
    // vertical sign differs between turning the camera and circling the mark.
    const double a = (p[0] - c[0]) / w * M_PI / 2;
    const double b = (aboutCamera ? c[1] - p[1] : p[1] - c[1]) / h * M_PI / 2;
    const Vec3 centre = aboutCamera ? world->eye : s.centre;
    model::Mat4 m;
    // The heading is undone so that the tilt can be a plain turn about X, then put back with the
    // drag's share added. Everything starts from the world camera and the press point, so repeated
    // calls do not add up.
    model::MatRotateZ(nullptr, &m, centre, -s.heading);
    model::MatRotateX(&m, &m, centre, -b);
    model::MatRotateZ(&m, &m, centre, s.heading + a);
    EditorCamera out = WorldCamera(world);
    if (!aboutCamera)
        model::MatApply(&m, &out.eye, &out.eye, 1);
    model::MatApply(&m, &out.viewPoint, &out.viewPoint, 1);
    // The frame is rebuilt from the lengths and roll that UpdateCameraValues stored, which keeps
    // the drag from changing them. On failure the working camera stays as it was.
    if (Frame(&out, s.frameWidth, s.frameHeight, s.roll))
        s.working = out;
}

void MoveDrag(model::GlobalNode* world, int32_t dragState, const int32_t p[2], const int32_t c[2])
{
    CameraEditorState& s = CameraState();
    const double w = s.screen[0] > 0 ? s.screen[0] : 1, h = s.screen[1] > 0 ? s.screen[1] : 1;
    Vec3 offset{0, 0, 0};
    if (dragState == 1) {
        double hx = world->viewPoint.x - world->eye.x, hy = world->viewPoint.y - world->eye.y;
        const double l = std::sqrt(hx * hx + hy * hy);
        // A vertical view has no horizontal direction, so +y stands in for it.
        hx = l > 0 ? hx / l : 0, hy = l > 0 ? hy / l : 1;
        const double a = (p[0] - c[0]) * s.halfSize.x / w, b = (c[1] - p[1]) * s.halfSize.y / h;
        // a runs along (hy, -hx), sideways to the view, and b along the view. Looking along +y
        // with a half size of 100, a drag of 512 of 1024 pixels to the right moves the camera by
        // -50 in x.
        offset = {static_cast<float>(a * hy + b * hx), static_cast<float>(b * hy - a * hx), 0};
    } else {
        offset.z = static_cast<float>(3.0 * (c[1] - p[1]) / h * s.halfSize.z);
    }
    EditorCamera out = WorldCamera(world);
    out.eye = Add(out.eye, offset);
    out.viewPoint = Add(out.viewPoint, offset);
    s.working = out;
}

int SetLens(model::GlobalNode* world, int i)
{
    if (i < 0 || i > 3)
        return 0;
    // Writes straight to the world camera, not the working one, and leaves the stored heading,
    // focal and frame values alone; UpdateCameraValues refreshes those.
    return model::SetCameraFrame(&world->eye, &world->viewPoint, &world->cameraRight, &world->cameraUp, kLensFocal[i],
                                 kFilmWidth, kFilmHeight);
}

} // namespace edit
