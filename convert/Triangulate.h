// Planar Delaunay triangulation by a sweep over the points sorted by x, with
// edge legalisation.
#pragma once

#include <cstdint>

namespace convert {

// One input point. next/previous link the convex hull (valid for hull points),
// triangles are the cells at the point's outgoing and incoming hull edges.
struct TriPoint {
    float x, y;
    int32_t hullNext, hullPrevious;
    int32_t triangles[2];
    int32_t index;  // position in the caller's arrays
};
static_assert(sizeof(TriPoint) == 28);

// One triangle: neighbour i lies across the edge opposite vertex i (-1: none).
struct TriCell {
    int32_t points[3];
    int32_t neighbours[3];
    double centreX, centreY;
    double radiusSquared;  // infinite for a degenerate triple, which has no circumcircle
};
static_assert(sizeof(TriCell) == 48);

// Triangles of n points as index triples into xs/ys, followed by one -1, on
// the C heap (the caller frees it). Null on failure with errno 22 (fewer than
// three distinct points), 34 (all points on one line) or for no memory.
int32_t* TriangulatePoints(int32_t n, const float* xs, const float* ys);

// Sorts by x ascending, ties by y ascending.
void HeapSortPoints(TriPoint* points, int32_t n);
// Drops points equal to their predecessor; returns the count left.
int32_t RemoveDuplicatePoints(TriPoint* points, int32_t n);
// Centre and squared radius of the cell's circle from its three points.
void CircumCircle(TriCell* cell, const TriPoint* points);

} // namespace convert
