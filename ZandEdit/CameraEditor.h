// The Camera editor: the window where the world camera is placed by drags in
// the camera view, by its handles in the axis views, by lens presets and by
// View on Mark, with the world's list of named camera positions.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "ZandEdit/SceneEditor.h"
#include "model/Records.h"
#include "model/VecMath.h"
#include "views/ViewDriver.h"

namespace edit {

inline constexpr int32_t kCameraDialog = 219;
inline constexpr int32_t kNewCameraDialog = 220;
// Modes: radio group 3, controls 1001-1003.
inline constexpr int32_t kCameraMove = 0x303e9;
inline constexpr int32_t kCameraRotateAboutCamera = 0x303ea;
inline constexpr int32_t kCameraRotateAboutMark = 0x303eb;
inline constexpr int32_t kCmdViewOnMark = 1015;
inline constexpr int32_t kCmdLensFirst = 1016;  // Wide angle, Normal, Tele, Super-Tele
inline constexpr int32_t kCmdNewCamera = 5303;
inline constexpr int32_t kCmdDeleteCamera = 5304;
inline constexpr int32_t kCameraList = 5350;

// Focal lengths of the lens presets on film 33 x 22.
inline constexpr double kLensFocal[4] = {35, 50, 100, 200};
inline constexpr double kFilmWidth = 33, kFilmHeight = 22;

struct CameraEditorState {
    int32_t mode = kCameraRotateAboutMark;
    model::CameraPosition* current = nullptr;
    int32_t counter = 1;
    EditorCamera working = {};
    model::Vec3 centre = {0, 0, 0};  // rotation centre
    double heading = 0, focal = 0, frameWidth = 0, frameHeight = 0, roll = 0;
    model::Vec3 halfSize = {100, 100, 100};
    int32_t screen[2] = {1024, 768};
    views::ViewInfo* view = nullptr;
    int32_t viewKind = 3;
};
CameraEditorState& CameraState();

void CameraFromRecord(model::GlobalNode* world, const model::CameraPosition* record);
void CameraToRecord(const model::GlobalNode* world, model::CameraPosition* record);
void StoreCurrentCamera(model::GlobalNode* world);
void LoadCurrentCamera(model::GlobalNode* world);
// Called when a world is discarded (the current record goes with it) and when
// one is set up (the names count from 1 again).
void ResetCurrentCamera();
void ResetCameraCounter();

// Heading of the direction from one point to another in (-pi, pi] (pi when it
// points along +y, 0 along -y) and its pitch.
void ViewAngles(const model::Vec3& from, const model::Vec3& to, double* heading, double* pitch);
// The angle of the camera's right vector out of the horizontal.
double RollAngle(const EditorCamera& camera);
// Heading, focal distance, frame lengths and roll of the world camera.
void UpdateCameraValues(model::GlobalNode* world);
void SetRotationCentre(model::GlobalNode* world);
void SceneHalfSize(model::GlobalNode* world);
// The working view point at distance from the eye towards the world's view
// point; 0 when the two coincide.
int SetViewDistance(model::GlobalNode* world, double distance);
// The working camera: the world's eye and view point with a frame of the two
// lengths turned by the roll about the view direction.
int FrameWithRoll(model::GlobalNode* world, double width, double height, double roll);
// The working camera writes the world camera.
void CommitEditorCamera(diag::DiagInfo* dialog, model::GlobalNode* world);

// Drags of the camera view from the press point p to the current point c (window
// pixels) into the working camera.
void RotateDrag(model::GlobalNode* world, const int32_t p[2], const int32_t c[2]);
void MoveDrag(model::GlobalNode* world, int32_t dragState, const int32_t p[2], const int32_t c[2]);
// The lens preset i (0-3) on the world camera.
int SetLens(model::GlobalNode* world, int i);

// A new camera position from the world camera, named after the project and
// the counter (asked for in dialog 220 when ask is set), at the end of the
// specials; null when cancelled or out of memory.
model::CameraPosition* NewCamera(model::GlobalNode* world, int ask);
// Makes sure a current camera exists ("Standard-view" on a world without one).
void InitCameraList(model::GlobalNode* world);
// The camera records of the world sorted by name, ignoring case.
int32_t CameraRecords(model::GlobalNode* world, model::CameraPosition** out, int32_t capacity);

int32_t CameraEditor();
void RegisterCameraEditor();

} // namespace edit
