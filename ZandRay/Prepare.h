// Preparation of a render copy: precomputed fields, mesh grids, CSG buffers,
// lights, fog and the global render settings; and the lighter preparations
// for picking and the cut-out preview.
#pragma once

#include "ZandRay/Trace.h"
#include "model/Pool.h"

namespace ray {

void PrepareScene(Node* root, model::Pool* pool);
void PrepareNode(ListHead* list);
void PrepareSubtree(model::Pool* pool, Node* node);
// PrepareSubtree for first and every node after it in its list: all that a
// collection of hit objects from first visits.
void PrepareSubtrees(model::Pool* pool, Node* first);
// PrepareSubtree that also builds the meshes' grids (in pool) and prepares
// lights. Like PrepareSubtree it writes render words only: a damaged mesh
// gets no grid (it is never hit) and keeps its kind; preparing again gives
// the same result.
void PrepareSubtreeMeshes(model::Pool* pool, Node* node);
void PrepareConditions(Node* node);
void FreeRenderData(Node* root, model::Pool* pool);
uint32_t GammaColor(const Color& colour, const Color& gamma);
// The clamped, gamma-corrected components written back into colour.
void GammaColorInPlace(Color* colour, const Color& gamma);
// Half the length of the cross product of two edges.
float TriangleArea(Vec3 a, Vec3 b, Vec3 c);
void ClampGammas(Color* gamma);

void PrepareObject(Node* object);
void PrepareQuadric(Node* shape);
void PrepareTorus(Node* shape);
void PrepareLight(Node* light, int report);
void PrepareCameraAxes(Node* root);
void PrepareGlobal(Node* root);
void SetBackgroundAxes(Node* root);

// Mesh grid.
int PrepareMesh(Node* mesh);
// Builds the render block of the mesh (its cells word): 1, or 0 without memory.
int FillMeshGrid(Node* mesh);
// Makes the winding of each connected part of the mesh's triangles agree with
// its first triangle (shared edges run opposite ways): 1, or 0 for a mesh with
// damaged counts or indices (left unchanged).
int UnifyTriangles(Node* mesh);

// Spline shapes to triangle meshes; the new mesh or null.
Node* SplineRotationToMesh(ListHead* list, Node* shape, model::Pool* pool);
Node* SplineShapeToMesh(ListHead* list, Node* shape, model::Pool* pool);

// Prints "%04lx:%04lx" halves of a kind as the log messages want them.
inline unsigned long KindHigh(int32_t k) { return static_cast<uint32_t>(k) >> 16; }
inline unsigned long KindLow(int32_t k) { return static_cast<uint32_t>(k) & 0xffff; }

}  // namespace ray
