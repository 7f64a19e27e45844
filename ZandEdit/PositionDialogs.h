// The point dialogs 203 "Position Mark" and 204 "Position Handles" and the
// direction dialog 205, shared by the editors.
#pragma once

#include <cstdint>

#include "model/VecMath.h"

namespace edit {

// Dialog 203 (mark set) or 204 on the point: 1 after OK, 0 after Cancel or
// when the dialog cannot open (then a beep).
int PositionDialog(model::Vec3* point, int mark);
// Dialog 203 on the position mark; the axis cross is rebuilt after OK.
int PositionMarkDialog(model::Vec3* point);
int PositionHandlesDialog(model::Vec3* point);
// Dialog 205: the components and the length of a direction; a length typed
// for a zero vector has no direction to scale and is refused with a beep.
int DirectionDialog(model::Vec3* vector);

} // namespace edit
