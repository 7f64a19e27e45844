#include "ZandEdit/ShapeFields.h"

#include <cmath>
#include <cstdio>

#include "ZandDiag/Gadgets.h"
#include "model/RecordOps.h"
#include "views/Wires.h"

namespace edit {

void ShowFloatField(diag::DiagInfo* dialog, int32_t id, double value, const char* format)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    diag::BSetText(dialog, id, text);
}

bool ReadFloatField(diag::DiagInfo* dialog, int32_t id, float* value)
{
    float v;
    if (std::sscanf(diag::BGetText(dialog, id, nullptr, 0), "%f", &v) != 1 || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

void RefreshWirePoints(model::Node* shape)
{
    if (model::Wire* wire = model::GetWire(shape))
        wire->flags &= ~(model::kWireClipped | model::kWireProjected | model::kWirePoints | model::kWireDrawn);
}

void RebuildWire(model::Node* shape)
{
    model::Wire* wire = model::GetWire(shape);
    if (!wire || model::KindClass(shape->kind) != model::kClassShape)
        return;
    wire->flags &= model::kWireMarked | model::kWireProtected;
    views::SizeShapeWire(static_cast<model::ShapeNode*>(shape));
}

} // namespace edit
