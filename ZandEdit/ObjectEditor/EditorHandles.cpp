// Handles of the current shape moved by the pointer or by typed coordinates.
#include "ZandEdit/ObjectEditor/VisitState.h"
#include "ZandEdit/ObjectEditor/Handles.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "ZandEdit/PositionDialogs.h"
#include "ZandEdit/Quinx.h"
#include "model/RecordOps.h"
#include "views/EditorView.h"

namespace edit {

void MoveHandle(views::MarkEntry* handle, const int32_t pixel[2], ShapeNode* current)
{
    ObjectEditorState& st = EditorState();
    Vec3 position = {0, 0, handle->parameter};
    ScreenToWorld(st.context.view, pixel, &position);
    views::SnapToGrid(&position.x, 1);
    if (model::Wire* w = model::GetWire(current))
        w->flags &= kMovedShapeFlags;
    Vec3* group = static_cast<Vec3*>(handle->item);
    const int32_t index = handle->kind;
    if (index == 0) {
        group[0] = position;
    } else {
        const Vec3 offset = {position.x - group[0].x, position.y - group[0].y, position.z - group[0].z};
        // A Torus keeps unit directions with the radii apart; an offset onto the
        // base point is refused so that the axis stays usable.
        if (current && (current->kind & 0xffff) == model::kShapeTorus && index <= 3)
            SetTorusHandle(static_cast<model::TorusShape*>(current), index, offset);
        else
            group[index] = offset;
    }
    st.settings.crossHair = position;
    st.settings.crossHairShown = 1;
}

int PositionHandle(Vec3* points, int32_t index)
{
    Vec3 p = points[index];
    if (index > 0)
        p = {p.x + points[0].x, p.y + points[0].y, p.z + points[0].z};
    if (!PositionHandlesDialog(&p))
        return 0;
    if (index > 0)
        p = {p.x - points[0].x, p.y - points[0].y, p.z - points[0].z};
    points[index] = p;
    MarkEditedWorldChanged();
    return 1;
}

} // namespace edit
