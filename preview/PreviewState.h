// Module state of the preview driver, shared by its files.
#pragma once

#include <cstdint>

#include "convert/Tessellate.h"
#include "model/Pool.h"
#include "model/Records.h"
#include "preview/Renderer.h"

namespace preview {

struct PreviewState {
    convert::VertexTable vertices;  // one shape at a time
    convert::FaceList faces;
    model::ListHead temporary{};  // spline shapes as meshes
    model::Pool temporaryPool;
    RenderVertex* vertexArray = nullptr;
    int32_t vertexCapacity = 0;
    RenderTriangle* indexArray = nullptr;
    int32_t indexCapacity = 0;
    int32_t mirrorU = 0, mirrorV = 0;
    char missingTexture[model::kPictureNameSize + 1] = {};
    model::Pool pool;  // the arrays, the chess picture, the test previews' object
};

PreviewState& Preview();

// Makes room for vertices and triangles in the mesh arrays (the old blocks
// freed, new ones taken); false, with capacity 0, when memory runs out.
bool GrowArrays(int32_t vertices, int32_t triangles);

// The default material of shapes that have none the renderer can show: the
// ambient and diffuse 0.2 of a cleared frame, no highlight, no texture.
void DefaultMaterial(DisplayInfo* display);

// A record's picture name as a terminated string.
void PictureName(const char (&field)[model::kPictureNameSize], char (&out)[model::kPictureNameSize + 1]);

} // namespace preview
