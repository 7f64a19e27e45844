// Cut-out conditions: whether a hit at surface parameters (u, v) survives the
// shape's condition list.
#pragma once

#include "ZandRay/Fields.h"

namespace ray {

int CheckConditions(float u, float v, ListHead* conditions);

int TestRectangle(float u, float v, Node* c);
int TestCircle(float u, float v, Node* c);
int TestSegment(float u, float v, Node* c);
int TestEllipse(float u, float v, Node* c);
int TestTriangle(float u, float v, Node* c);
int TestParallelogram(float u, float v, Node* c);
int TestTexture(float u, float v, Node* c);
int TestTextureWrap(float u, float v, Node* c);

// Determinant of a Triangle or Parallelogram, or the picture reset of a mask.
void PrepareConditionNode(Node* c);

}  // namespace ray

namespace ray {

// The pixel data of a mask picture as the region tests read it.
struct MaskPicture {
    int32_t kind;  // 1: 32-bit 0x00RRGGBB, 2: 16-bit 0x0RGB, 3: bit planes, 4: 8-bit indices
    int32_t width, height, depth;
    const void* pixels;
};

int PlanePixelSet(const MaskPicture& p, int32_t column, int32_t row);
int MaskPixelSet(const MaskPicture& p, int32_t column, int32_t row);

// The mask picture of a Texture or Texture wrap condition through the picture
// cache (cached in the record); false when there is none or it has no pixels.
bool FetchMask(Node* c, MaskPicture* out);

}  // namespace ray
