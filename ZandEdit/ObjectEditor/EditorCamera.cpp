// The perspective camera that orbits the object's box, the view kind and the
// zoom gadgets that only the axis views offer.
#include <cmath>
#include <numbers>

#include "ZandDiag/DisplayInfo.h"
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/ObjectEditor/VisitState.h"
#include "ZandEdit/ObjectEditor/ObjectDrawing.h"
#include "model/Services.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"

namespace edit {

int32_t ViewKind() { return views::CurrentViewTransform().kind; }

void SetViewKind(int32_t kind) { views::GetViewState().index = kind; }

void SetPerspective(ObjectNode* object, double azimuth, double elevation)
{
    PerspectiveCamera& c = EditorState().settings.camera;
    const Vec3& o = object->boxOrigin;
    const Vec3& s = object->boxSize;
    // The eye sits on a sphere of radius 8 * l around the box centre: a box diagonal of 10 gives l
    // = 4 and an eye distance of 32.
    const double l = 0.4 * model::VecLength(s);
    const Vec3 centre = {o.x + s.x / 2, o.y + s.y / 2, o.z + s.z / 2};
    const double d = 8 * l;
    const Vec3 eye = {static_cast<float>(centre.x + d * std::cos(azimuth) * std::cos(elevation)),
                      static_cast<float>(centre.y + d * std::sin(azimuth) * std::cos(elevation)),
                      static_cast<float>(centre.z + d * std::sin(elevation))};
    // The frame is built on copies, so a refusal cannot leave half-changed camera fields.
    Vec3 viewPoint = centre, right = c.right, up = c.up;
    // A box without extent has no camera frame: the camera stays as it was.
    if (model::SetCameraFrame(&eye, &viewPoint, &right, &up, 7 * l, l / views::AspectRatio(), l)) {
        c.eye = eye;
        c.viewPoint = viewPoint;
        c.right = right;
        c.up = up;
    }
    ResetFloorGrid(1);
}

void TurnPerspective(ObjectNode* object, double azimuthChange, double elevationChange)
{
    ObjectEditorSettings& s = EditorState().settings;
    // At plus or minus 90 degrees the viewing direction would have no ground-plane part, which the
    // perspective move divides by; the margin keeps the camera off the poles.
    constexpr double kLimit = std::numbers::pi / 2 - kElevationMargin;
    s.azimuth += azimuthChange;
    s.elevation = model::ClampValue(s.elevation + elevationChange, -kLimit, kLimit);
    // Zero changes are useful too: they rebuild the camera after the box was refitted.
    SetPerspective(object, s.azimuth, s.elevation);
    const PerspectiveCamera& c = s.camera;
    views::SetViewTransform(&c.eye.x, &c.viewPoint.x, &c.right.x, &c.up.x, views::kViewCamera);
}

void DragPerspective(ObjectNode* object, const int32_t from[2], const int32_t to[2],
                     diag::DisplayInfo* applicationWindow)
{
    // A missing or empty window counts as one pixel, which avoids dividing by zero.
    const double width = applicationWindow && applicationWindow->width > 0 ? applicationWindow->width : 1;
    const double height = applicationWindow && applicationWindow->height > 0 ? applicationWindow->height : 1;
    // A drag over the whole window turns by pi: 200 pixels to the left in a window 800 wide add pi
    // / 4 to the azimuth. Dragging down raises the camera.
    TurnPerspective(object, std::numbers::pi * (from[0] - to[0]) / width,
                    std::numbers::pi * (to[1] - from[1]) / height);
}

void UpdateZoomButtons(diag::DiagInfo* dialog)
{
    // The buttons follow the view kind at the time of the call, so this has to run after the view
    // was changed.
    for (int32_t id : {kCmdZoomBox, kCmdFullView}) {
        if (ViewKind() == views::kViewCamera)
            diag::BDisable(dialog, id);
        else
            diag::BEnable(dialog, id);
    }
}

} // namespace edit
