// The state of one visit of the Object editor's window, held by its loop, and
// the loop's steps: the events of the mouse and the keys, and the commands.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"

namespace edit {

struct Visit {
    diag::DiagInfo* dialog = nullptr;
    ObjectNode* object = nullptr;
    ShapeNode* current = nullptr;
    // Handles point into the handle list: forgotten whenever it is cleared.
    views::MarkEntry* dragged = nullptr;     // under the pointer at the left press (Pick)
    views::MarkEntry* lastPicked = nullptr;  // for Position Handles and the status depth
    int32_t rightHeld = 0;    // mark drag (axis views) or camera turn (perspective)
    int32_t markRecorded = 0; // the right press pushed the mark's undo record
    int32_t multiDrag = 0;    // Multi-Pick: the selected handles follow
    int32_t directDrag = 0;   // Direct mode: the active shapes follow
    int32_t zoomArmed = 0, zoomBand = 0;
    int32_t bandArmed = 0;
    int32_t band = 0;         // rubber band in progress: 1 left, 2 right button
    int32_t groupBand = 0;
    int32_t keep = 0;         // Shift or Ctrl held
    int32_t mouse[2] = {0, 0};
    int32_t bandStart[2] = {0, 0}, bandEnd[2] = {0, 0};
    float depth = 0.5f;       // axis views: the mark's depth at the right press
    int32_t refreshStatus = 0;
    int32_t leave = 0;
};

Visit& CurrentVisit();

// Forgets the dragged and the last picked handle and disables Position Handles.
void ForgetHandles(Visit& l);
void Redraw(Visit& l);

// Event handlers of one pass; they may replace the command.
void MouseMoved(Visit& l, const int32_t position[2]);
void MouseButton(Visit& l, int32_t code, int32_t* command);
void KeyEvent(Visit& l, int32_t code, int32_t* command);
void ShowPointer(Visit& l);
void RunCommand(Visit& l, int32_t command);

// The view kind for the status depth and the view commands.
int32_t ViewKind();
void SetViewKind(int32_t kind);

} // namespace edit
