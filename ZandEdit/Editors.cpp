#include "ZandEdit/Editors.h"

#include "ZandEdit/Animation.h"
#include "ZandEdit/CameraEditor.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"

namespace edit {

void RegisterEditors()
{
    RegisterSceneEditor();
    RegisterCameraEditor();
    AddDiscardHook(ResetCurrentCamera);
    AddSetupHook(ResetCameraCounter);
    RegisterAnimation();
}

} // namespace edit
