// Pick markers at the projected pixels of pickable items, with a selection
// flag each, and the rubber band drawn by exclusive-or in layer 2.
#pragma once

#include <cstdint>
#include <functional>

#include "model/Node.h"
#include "model/Pool.h"
#include "views/ViewDriver.h"

namespace views {

inline constexpr int32_t kMarkSelected = 2;
inline constexpr int32_t kMarkBlockCapacity = 128;
inline constexpr int32_t kMarkNear = 2;  // pixels in x and in y

struct MarkEntry {
    int32_t x, y;
    int32_t kind;     // the caller's code for the item
    void* item;
    float parameter;  // the callers store the depth from ProjectPoint
    int32_t flags;
};

// An arena block linked by the list operations.
struct MarkBlock : model::Node {
    int32_t capacity;
    int32_t used;
    MarkEntry entries[kMarkBlockCapacity];
};

struct MarkList {
    model::Pool pool;
    model::ListHead blocks;  // class 0
    MarkBlock* fill;
};

// Appends a marker; the flags of a reused slot are kept. 0 without memory.
int MarkAdd(MarkList* list, const int32_t* pixel, void* item, int32_t kind, double parameter);
// Appends count markers at once, on every core for many: fill(first, n,
// entries) sets the pixel, item, kind and parameter of markers first ..
// first + n - 1, entries[0] being marker first; the flags of reused slots are
// kept. 0 without memory (then none is added).
int MarkAddMany(MarkList* list, int32_t count, const std::function<void(int32_t, int32_t, MarkEntry*)>& fill);
// The same with an integer in the item slot and parameter 0.
int MarkAddInt(MarkList* list, const int32_t* pixel, intptr_t item, int32_t kind);
// Frees every block but the first, empties it and clears all its flags.
int MarkClear(MarkList* list);
// Empties every block, keeping the flags, so markers can be re-added.
void MarkRewind(MarkList* list);
void MarkDeselectAll(MarkList* list);
// Corners are put in order in place; bounds are inside.
void MarkSelectRect(MarkList* list, int32_t a[2], int32_t b[2]);
void MarkDeselectRect(MarkList* list, int32_t a[2], int32_t b[2]);
// Among markers within kMarkNear pixels, the smallest parameter (the first
// on ties); null when none.
MarkEntry* MarkFind(MarkList* list, const int32_t pixel[2]);
MarkEntry* MarkToggle(MarkList* list, const int32_t pixel[2]);
// Removes every marker within kMarkNear of the pixel; returns how many.
int32_t MarkRemoveAt(MarkList* list, const int32_t pixel[2]);
int32_t MarkCount(const MarkList* list);
void MarkDraw(ViewInfo* view, MarkList* list);
void MarkDrawSel(ViewInfo* view, MarkList* list);
void MarkFree(MarkList* list);

int RubberStart(ViewInfo* view, const int32_t point[2], int32_t start[2], int32_t end[2]);
void RubberMove(ViewInfo* view, const int32_t point[2], int32_t start[2], int32_t end[2]);
int RubberEnd(ViewInfo* view, const int32_t point[2], int32_t start[2], int32_t end[2], float* corner1,
              float* corner2, int32_t kind);
// Corners p and q as view fractions (0..1, y down) to a box: for the camera
// view the view-space corners at depths 0 and 1, otherwise a world origin
// (minimum corner) and a positive size spanning the view's depth.
void RectToBox(float c1[3], float c2[3], const float p[2], const float q[2], int32_t kind);

} // namespace views
