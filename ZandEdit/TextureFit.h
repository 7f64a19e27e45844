// Texture fitting shared by the editors: the default mapping rectangle of each
// shape kind, the fitting of a shape's first texture to its cut-out extent,
// and the lengths the u and v parameter ranges stand for.
#pragma once

#include "model/Records.h"

namespace edit {

// {u start, u size, v start, v size}: u runs from u start to u start + u size,
// v from v start + v size up to v start.
struct TextureRect {
    float uStart, uSize, vStart, vSize;
};
void TextureDefaults(const model::ShapeNode* shape, TextureRect* out);

// Fits the shape's first material, when it is a Texture or Texture wrap, to
// the part of the default rectangle its cut-outs leave. An empty part leaves
// the material as it is.
void FitTexture(model::ShapeNode* shape);

// The length the u or v range of the shape corresponds to; 1 when flag is 0
// or there is no shape.
double TextureExtentU(const model::ShapeNode* shape, int flag);
double TextureExtentV(const model::ShapeNode* shape, int flag);

} // namespace edit
