// The render driver and the two render commands (Preview Save and the object
// thumbnail), and the built-in test scene of the previews.
#pragma once

#include <cstdint>

#include "ZandDiag/DisplayInfo.h"
#include "ZandRay/Trace.h"
#include "model/Records.h"

namespace ray {

// Observes every finished row (0x00RRGGBB words, width of the root's picture)
// after the display showed it: the benchmark keeps its pictures through it.
struct RowSink {
    void (*row)(const uint32_t* pixels, int32_t width, int32_t y, void* user);
    void* user;
};

// The render pool every render command copies its world into.
model::Pool& RenderPool();

// Threads a render traces with: 0 (the default) one a core of the machine.
void SetRenderThreads(int32_t threads);
int32_t RenderThreads();

// Traces a world row by row into a colour display (PutPixel, FlushLine per row);
// rows also go to the image writer when row is given (a buffer of the root's
// picture width) and to the sink. A null display beeps. Runs to the end: a
// display the user closed meanwhile only stops showing the rows. The rows
// are traced on RenderThreads() threads and handed on strictly top to
// bottom from the calling thread; the picture is the same for any count.
void RenderPicture(Node* root, const char* name, diag::DisplayInfo* display, uint32_t* row,
                   const RowSink* sink = nullptr);

// Results of the render commands.
enum RenderStatus : int32_t {
    kRenderDone = 0,
    kRenderNoMemory = 1,
    kRenderNoFile = 2,    // the picture file could not be written
    kRenderNoExtent = 3,  // thumbnail of an object without extent (beeped)
    kRenderNoDisplay = 4, // no colour display could be opened
};

// Preview Save: the whole world into a 160 x 120 JPEG picture at path, shown
// in a colour display until the user closes it.
int32_t PreviewSave(model::GlobalNode* root, const char* path, const RowSink* sink = nullptr);
// The Targa thumbnail of an object beside its object file (path), in display
// or, when null, in a 120 x 120 colour display of its own closed at once.
int32_t SaveObjectPicture(model::GlobalNode* root, model::ObjectNode* object, diag::DisplayInfo* display,
                          const char* path, const RowSink* sink = nullptr);

// A structural copy of node (and its siblings when set) and their subtrees in
// one block of the pool; null without memory.
Node* CopyWorldTree(Node* node, model::Pool* pool);

// The static test scene of the previews.
model::GlobalNode* TestRoot();
void InitTestObjects();
void InitTestLight(const model::Vec3* position, double intensity);
void InitTestShapes();
void InitTestFloorMaterial();

}  // namespace ray
