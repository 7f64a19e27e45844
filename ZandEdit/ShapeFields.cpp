/*
 * Makes a shape's wire recompute, either its points alone or, after a change of counts, its whole
 * layout; a node without a wire is left alone.
 */
#include "ZandEdit/ShapeFields.h"

#include "model/RecordOps.h"
#include "views/Wires.h"

namespace edit {

void RefreshWirePoints(model::Node* shape)
{
    if (model::Wire* wire = model::GetWire(shape))
        wire->flags &= ~(model::kWireClipped | model::kWireProjected | model::kWirePoints | model::kWireDrawn);
}

void RebuildWire(model::Node* shape)
{
    model::Wire* wire = model::GetWire(shape);
    // The class test must come before the cast to ShapeNode.
    if (!wire || model::KindClass(shape->kind) != model::kClassShape)
        return;
    wire->flags &= model::kWireMarked | model::kWireProtected;
    views::SizeShapeWire(static_cast<model::ShapeNode*>(shape));
}

} // namespace edit
