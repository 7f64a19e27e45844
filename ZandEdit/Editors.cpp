#include "ZandEdit/Editors.h"

#include "ZandEdit/CameraEditor.h"
#include "ZandEdit/ObjectEditor/MaterialEditor.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"

namespace edit {

void RegisterEditors()
{
    RegisterSceneEditor();
    RegisterCameraEditor();
    RegisterMaterialCommands();
    AddDiscardHook(ResetCurrentCamera);
    AddSetupHook(ResetCameraCounter);
}

} // namespace edit
