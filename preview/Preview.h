// The preview driver: a world drawn with the polygon renderer through the
// tessellation (every face in both windings, so surfaces are two-sided), text
// objects from a 3-D font, and the material and object test previews that
// build a small private world around what an editor is editing.
#pragma once

#include <cstdint>

#include "ZandDiag/DisplayInfo.h"
#include "convert/Tessellate.h"
#include "model/Records.h"
#include "pictures/Picture.h"

namespace preview {

using diag::DisplayInfo;
using model::Node;

// Draws the world of root (a GlobalNode) into display, or into a 320 x 240
// colour display of its own that it waits on until the user closes it. 1 when
// drawn, 0 (after a beep) when no display opens or the renderer cannot start.
// Into a caller's display the renderer stays bound until FreePreviewRender.
int RenderPreview(Node* root, const char* name, DisplayInfo* display);
// Frees the renderer's buffers and the driver's mesh arrays.
void FreePreviewRender(DisplayInfo* display);
void FreeTestRender(DisplayInfo* display);

// The static test scene (a sphere on a chessboard floor) with the sphere
// wearing the given materials, seen from (-150, -150, 222).
int MaterialTest(model::GlobalNode* world, const model::ListHead* materials, DisplayInfo* display);
// One object alone, lit from beside its box, seen by the given camera; an
// object without extent only beeps. The shape copies it draws are freed again.
void ObjectTest(model::GlobalNode* world, model::ObjectNode* object, const model::Vec3* eye,
                const model::Vec3* viewPoint, const model::Vec3* right, const model::Vec3* up, DisplayInfo* display);

// The first texture or background picture of the last frame that did not
// load; empty when all did.
const char* MissingTextureName();

// The steps of a frame, in the order RenderScene runs them.
int RenderScene(DisplayInfo* display, void* list);
void RenderCamera(DisplayInfo* display, Node* root);
void RenderLight(model::ListHead* list, Node* node, void* display);
void RenderObject(model::ListHead* list, Node* node, void* display);
// 1 when the shape's first material was set in the renderer, 0 when the shape
// has none the renderer can show (it then wears the default material).
int RenderMaterial(DisplayInfo* display, model::ShapeNode* shape);
void RenderText(DisplayInfo* display, const model::Mat4* matrix, const char* text, int32_t size);
void RenderTexName(const model::Picture* picture, const char* name);
// Visitors of the vertex table and face list; user of the face visitors is the
// int32_t count of triangles made so far.
void RenderPutVertex(convert::TessVertex* vertex, void* user);
void RenderPutFace(convert::TessFace* face, void* user);
void RenderPutFaceBack(convert::TessFace* face, void* user);

// One character of the 3-D font: vertices in hundredths of a character cell
// (the letter's x and height in x and z, its depth along y from 0 to 50) and
// index triples into them.
struct TextGlyph {
    const float* vertices;  // vertexCount x (x, y, z)
    const int32_t* indices;
    int32_t vertexCount;
    int32_t indexCount;
};
// The glyph of a character byte, made once from the views' outline font by the
// planar triangulation; bytes outside 33 .. 127 (and glyphs that could not be
// built) are empty.
const TextGlyph& Glyph3D(unsigned char c);

// The chess texture: 32 x 32 one-bit pixels alternating by column and row,
// pixel (0, 0) taking palette entry 1.
model::Picture* ChessPicture();

} // namespace preview
