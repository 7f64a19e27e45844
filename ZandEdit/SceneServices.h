// Services of the scene commands that the cut-out and bump editors call: the
// texture extents of a shape, freeing a list of records with their subtrees,
// showing a picture file and choosing a texture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZandDiag/DisplayInfo.h"
#include "model/Pool.h"
#include "model/Records.h"

namespace edit {

// The length the shape's u or v parameter range stands for (edge lengths of
// flat shapes and boxes, 360 around rotational shapes, ...); 1 when flag is 0,
// without a shape, and for kinds without an extent.
float TextureExtentU(model::ShapeNode* shape, int32_t flag);
float TextureExtentV(model::ShapeNode* shape, int32_t flag);

// Frees the chain from first on, each node after its child lists' chains.
void FreeNodes(model::Pool* pool, model::Node* first);

// Shows the picture file in a window until it is closed: its format code
// (positive), or 0 / a negative status when nothing could be shown.
int32_t ShowPicture(const char* path);
// Chooses a picture; 1 with its name in name (size bytes), else 0.
int TextureSelect(diag::DisplayInfo* owner, char* name, size_t size, const char* title);

} // namespace edit
