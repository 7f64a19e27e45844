/*
 * Connects the editors, shape and material operations and animation to the shell, and hooks one
 * camera reset to world discard and another to world set-up.
 */
#include "ZandEdit/Editors.h"

#include "ZandEdit/Animation.h"
#include "ZandEdit/CameraEditor.h"
#include "ZandEdit/ObjectEditor/MaterialEditor.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"

namespace edit {

void RegisterEditors()
{
    RegisterSceneEditor();
    RegisterCameraEditor();
    RegisterShapeOperations();
    RegisterMaterialCommands();
    AddDiscardHook(ResetCurrentCamera);
    AddSetupHook(ResetCameraCounter);
    RegisterAnimation();
}

} // namespace edit
