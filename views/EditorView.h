// The editors' 3D view on top of the drivers, the transform and the wires:
// one frame of a scene (objects, names, grid, overlay, camera pyramid, axis
// cross), the view state, the per-kind zoom histories with keyboard pan and
// zoom, grid snapping and the bounding boxes of objects and scenes.
#pragma once

#include <cstdint>

#include "model/Node.h"
#include "model/Pool.h"
#include "model/Records.h"
#include "model/Wire.h"
#include "views/ViewDriver.h"

namespace views {

using model::GlobalNode;

inline constexpr int32_t kViewObjects = 0x01;
inline constexpr int32_t kViewNames = 0x02;
inline constexpr int32_t kViewPyramid = 0x04;
inline constexpr int32_t kViewAxisCross = 0x08;
inline constexpr int32_t kViewGrid = 0x10;
inline constexpr int32_t kViewKinds = 4;

// One history entry; for the camera view origin is the eye, size the point
// looked at and the directions the camera's right and up vectors.
struct ViewWindow : model::Node {
    float origin[3];
    float size[3];
    float direction1[3];
    float direction2[3];
    int32_t kind;
    int32_t fit;
};

struct ViewHistory {
    model::ListHead entries;
    int32_t count;
};

using ViewCallback = void (*)(ViewInfo* view, void* argument);

struct ViewState {
    int32_t flags = kViewObjects | kViewPyramid | kViewAxisCross;
    int32_t index = 3;  // 0 plan, 1 front, 2 side, 3 perspective
    int32_t staleLayers = 0;  // layers a change of the flags left stale: cleared by the next frame
    ViewHistory histories[kViewKinds] = {};
    ViewWindow* current = nullptr;
    model::Pool historyPool;
    ViewCallback overlay = nullptr;
    void* overlayArgument = nullptr;
    const model::Vec3* positionMark = nullptr;  // the axis cross's centre; none when null
    model::Wire grid = {};
    int32_t gridAcross = 0, gridDown = 0;  // grid segment capacity
    model::Wire axisCross = {};
    bool axisBuilt = false;
    double axisScale = 1;
    model::Wire pyramidRectangle = {};
    model::Wire pyramidRays = {};
};

ViewState& GetViewState();

// Option values; the options tables point at these. Readers use the
// checked accessors below, which fall back to the defaults for values that
// are not positive and finite.
struct ViewOptions {
    int32_t gridActive = 1;
    double gridMove = 10.0;
    double gridRot = 15.0;
    double aspectRatio = 0.65;
};
ViewOptions& GetViewOptions();
double GridStep();
double AspectRatio();

void DrawView(ViewInfo* view, GlobalNode* scene);
int32_t SetViewFlags(int32_t flags);
void SetViewCallback(ViewCallback callback, void* argument);

int PushView(const float origin[3], const float size[3], const float direction1[3], const float direction2[3],
             int32_t kind, int32_t fit);
int PopView(float origin[3], float size[3], float direction1[3], float direction2[3], int32_t* kind, int32_t* fit);
int CurrentView(float origin[3], float size[3], float direction1[3], float direction2[3], int32_t* fit,
                int32_t kind);
int ReplaceView(const float origin[3], const float size[3], const GlobalNode* camera, int32_t kind, int32_t fit);
int NoPreviousView();
int PanZoomView(float origin[3], float size[3], int32_t key);
void ClearViewKind(int32_t kind);
void ClearViews();
int CurrentViewBox(float origin[3], float size[3], int32_t kind);

int SnapToGrid(float v[3], int flag);

// Grid capacity for a display of that many pixels (segments 8 pixels apart).
int AllocGridSegments(int32_t displayWidth, int32_t displayHeight);
void FreeGridSegments();
void ResetGridSegments();
// Builds the grid of the current axis view; 1 when a grid was made.
int MakeGridSegments();
void InvalidateAxisCross();
// Builds and projects the camera pyramid of the scene.
void MakeCameraPyramid(const GlobalNode* scene);
// Builds (when needed) and projects the axis cross at the position mark.
void MakeAxisCross();

// Bounding boxes; a box starts at +1.7014117e38 (min) and -1.7014117e38 (max).
inline constexpr float kBoxEmpty = 1.7014117e38f;
void AddPointsBox(const model::Wire* wire, float min[3], float max[3]);
int ObjectBox(model::ObjectNode* object, float origin[3], float size[3], double factor);
void ObjectBoxes(model::ObjectNode* first, float min[3], float max[3], double factor);
void SceneBox(const GlobalNode* scene, float origin[3], float size[3]);

} // namespace views
