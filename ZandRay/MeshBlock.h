// The render block of a prepared triangle mesh, which the mesh's cells word
// refers to: the triangles packed four to a packet in the layout the ray test
// reads, the top-level grid of n^3 cells as ranges of one packet list, the
// fine grids of crowded cells (ranges of the same list) and, for meshes with
// interpolated normals, the prepared vertex normals. Preparing never changes
// the mesh's own data; tracing only reads the block.
#pragma once

#include <cstdint>

#include "ZandRay/Fields.h"

namespace ray::mesh {

inline constexpr int kLanes = 4;

// Four triangles side by side, one component a row: first corner, the edges
// to the second and third corners and the face normal; three cache lines.
// The triangles' numbers are kept apart (-1 for an empty lane, whose zero
// normal no ray meets), read only for a hit.
struct alignas(16) Packet {
    float a[3][kLanes], e1[3][kLanes], e2[3][kLanes], normal[3][kLanes];
};
static_assert(sizeof(Packet) == 192);

// The fine grid of a crowded cell over the box of the cell's triangles
// within the cell, a little enlarged: r[0] x r[1] x r[2] cells of the given
// size (and its inverse), cell x + r0 (y + r1 z) holding list entries
// start[k] up to start[k + 1]. The triangles also lie in the slab low <=
// axis . p <= high (a little enlarged), the axis their mean normal: a ray
// meets them only on its stretch through that slab, short where the
// surface is nearly flat.
struct FineGrid {
    Vec3 origin, size, inverse;
    int32_t r[3];
    Vec3 axis;
    float low, high;
    const uint32_t* Start() const { return reinterpret_cast<const uint32_t*>(this + 1); }
};
static_assert(sizeof(FineGrid) == 68);

// Sections are byte offsets from the block's start (the packets first, on a
// cache line). Top cell c holds list entries cellStart[c] up to
// cellStart[c + 1] and has the fine grid at fine[c] (0 for none); lane l of
// packet p is triangle numbers[4 p + l].
struct Block {
    uint32_t bytes, packetCount, packets, numbers, list, cellStart, fine, normals;

    const Packet* Packets() const { return reinterpret_cast<const Packet*>(Base() + packets); }
    const int32_t* Numbers() const { return reinterpret_cast<const int32_t*>(Base() + numbers); }
    const uint32_t* List() const { return reinterpret_cast<const uint32_t*>(Base() + list); }
    const uint32_t* CellStart() const { return reinterpret_cast<const uint32_t*>(Base() + cellStart); }
    const FineGrid* Fine(int32_t c) const
    {
        const uint32_t at = reinterpret_cast<const uint32_t*>(Base() + fine)[c];
        return at ? reinterpret_cast<const FineGrid*>(Base() + at) : nullptr;
    }
    // Null unless the mesh interpolates vertex normals (flags bit 0).
    const Vec3* VertexNormals() const { return normals ? reinterpret_cast<const Vec3*>(Base() + normals) : nullptr; }
    const char* Base() const { return reinterpret_cast<const char*>(this); }
};
static_assert(sizeof(Block) == 32);

inline const Block* GetBlock(Node* m) { return F<Ref<Block>>(m, kCells).get(); }
inline uint64_t BlockBytes(Node* m) { return GetBlock(m) ? GetBlock(m)->bytes : 0; }

// The face normal of triangle i: the given one (flags bit 2) or the cross
// product of its edges from the first corner.
inline Vec3 FaceNormal(Node* m, int32_t i)
{
    const Triangle& t = Triangles(m)[i];
    if (F<int32_t>(m, kFlags) & 4)
        return t.normal;
    const Vertex* v = Vertices(m);
    const Vec3 p0 = v[t.v[0]].position;
    return Cross(v[t.v[1]].position - p0, v[t.v[2]].position - p0);
}

}  // namespace ray::mesh
