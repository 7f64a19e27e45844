// A world with a record of every kind, for the chunk-file tests and bench:
// fields hold patterns, run-time pointer slots point at arena blocks (they
// must come back as zeros), and the nesting is the one a saved world has.
// ToBigEndian turns a saved file into the one a big-endian build writes.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/Constructors.h"
#include "model/Node.h"
#include "model/Pool.h"
#include "model/Records.h"

namespace testing_chunks {

using namespace model;

struct ChunkWorld {
    GlobalNode* global = nullptr;
    std::vector<Node*> records;                     // every record in file (pre-)order
    std::vector<std::pair<Node*, uint32_t>> slots;  // run-time pointer slots set
};

// Fills the record's data words (behind its list heads, before its text) with
// a pattern of its own and the text area with a name.
inline void Fill(Node* n, uint32_t seed)
{
    uint32_t start = sizeof(Node);
    while (*At<int32_t>(n, start) != 0)
        start += sizeof(ListHead);
    start += 4;
    const uint32_t end = n->textOffset ? static_cast<uint32_t>(n->textOffset) : static_cast<uint32_t>(n->size);
    for (uint32_t off = start; off + 4 <= end; off += 4)
        *At<uint32_t>(n, off) = seed * 2654435761u + off;
    if (n->textOffset)
        std::snprintf(At<char>(n, static_cast<uint32_t>(n->textOffset)), 16, "rec%u", seed);
}

class WorldBuilder {
public:
    explicit WorldBuilder(Pool* pool) : pool_(pool) {}

    // Adds a record to a list, after fixing the words that its layout checks
    // (counts and capacities) and filling the rest.
    template <typename T>
    T* Add(ListHead* list, T* record, std::vector<uint32_t> pointerSlots = {})
    {
        Node* n = record;
        Fill(n, static_cast<uint32_t>(world_.records.size() + 1));
        world_.records.push_back(n);
        ListAddTail(list, n);
        for (uint32_t slot : pointerSlots) {
            At<kernel::Ref<char>>(n, slot)->set(static_cast<char*>(MemAlloc(pool_, 4)));
            world_.slots.emplace_back(n, slot);
        }
        return record;
    }

    ChunkWorld Build()
    {
        GlobalNode* g = AllocGlobal(pool_);
        Fill(g, 0);
        world_.global = g;
        world_.records.push_back(g);
        ObjectNode* top = Add(&g->objects, AllocObject(pool_, 1, "Top"), {76});
        AddShapes(top);
        ObjectNode* csg = Add(&g->objects, AllocCSGObject(pool_, 2, "Constructive"), {76});
        Add(&csg->shapes, AllocCSGSphere(pool_, kClassCSGShape | kShapeSphere), {108});
        for (int32_t k : {kShapeCylinder, kShapeCone, kShapeEllipsoid, kShapeBox})
            Add(&csg->shapes, AllocCSGSolid(pool_, kClassCSGShape | k), {108});
        Add(&csg->shapes, AllocCSGTorus(pool_, kClassCSGShape | kShapeTorus), {108});
        Add(&g->lights, AllocPointLight(pool_));
        Add(&g->lights, AllocAreaLight(pool_));
        SetCurve(&Add(&g->lights, AllocSpotLight(pool_), {112, 116})->profile, 5, kSpotProfilePoints, 1);
        Add(&g->specials, AllocSuperSampling(pool_));
        Add(&g->specials, AllocNebular(pool_));
        Add(&g->specials, AllocCameraPosition(pool_, "Front"));
        Add(&g->specials, AllocModelOptions(pool_));
        Animation* anim = Add(&g->specials, AllocAnimation(pool_), {88});
        for (KindCode k : {kKindTrackMove, kKindTrackRotate, kKindTrackScale}) {
            TrackNode* t = Add(&anim->tracks, AllocAnimationTrack(pool_, k), {36, 240, 244});
            SetCurve(&t->path, 4, 4, 1);
            VertexArray* v = Add(&t->paths, AllocVertexArray(pool_, 4, 4));
            v->components = 4;
            v->elementCount = 4;
        }
        return std::move(world_);
    }

private:
    // Counts and capacities that fit the record (the pattern overwrote them).
    static void SetCurve(SplineCurve* c, int32_t count, int32_t capacity, int32_t stride)
    {
        c->count = count;
        c->knotCount = count + 3;
        c->degree = 2;
        c->steps = 8;
        c->pointCapacity = capacity;
        c->knotCapacity = kSplineKnotCapacity;
        c->stride = stride;
        c->closed = 0;
    }

    void AddShapes(ObjectNode* o)
    {
        SphereShape* sphere = Add(&o->shapes, AllocSphere(pool_, kClassShape | kShapeSphere), {108});
        Add(&sphere->materials, AllocMaterial(pool_));
        Add(&sphere->materials, AllocTexture(pool_), {64});
        Add(&sphere->materials, AllocChess(pool_));
        Add(&sphere->materials, AllocTextureWrap(pool_), {56});
        Add(&sphere->materials, AllocMarmor(pool_));
        Add(&sphere->materials, AllocSlide(pool_, kKindSlide));
        Add(&sphere->materials, AllocWood(pool_));
        Add(&sphere->conditions, AllocRectangleCondition(pool_, 0));
        Add(&sphere->conditions, AllocCircleCondition(pool_, kConditionAnd));
        Add(&sphere->conditions, AllocSegmentCondition(pool_, kConditionNot));
        Add(&sphere->conditions, AllocPolygonCondition(pool_, kClassCondition | kConditionAndNot | 5));
        Add(&sphere->conditions, AllocPolygonCondition(pool_, kClassCondition | 6));
        Add(&sphere->conditions, AllocTextureCondition(pool_, 0), {24});
        Add(&sphere->conditions, AllocTextureWrapCondition(pool_, kConditionAnd), {24});
        Add(&sphere->conditions, AllocEllipseCondition(pool_, 0));
        Add(&sphere->bumps, AllocNoiseBump(pool_, kKindNoiseBump));
        Add(&sphere->bumps, AllocNoiseBump(pool_, kKindMarbleBump));
        Add(&sphere->bumps, AllocBumpMapping(pool_), {52});
        Add(&sphere->bumps, AllocWaterArea(pool_));
        for (int32_t k : {kShapeArea, kShapeDisk})
            Add(&o->shapes, AllocFlatShape(pool_, k), {108});
        for (int32_t k : {kShapeCylinder, kShapeCone, kShapeEllipsoid, kShapeBox})
            Add(&o->shapes, AllocSolidShape(pool_, k), {108});
        Add(&o->shapes, AllocTorus(pool_, kShapeTorus), {108});
        TriangleMesh* mesh = Add(&o->shapes, AllocTriangleMesh(pool_, 4, 2), {108, 112});
        mesh->vertexCount = 4;
        mesh->triangleCount = 2;
        auto* tri = At<MeshTriangle>(mesh, kMeshVerticesOffset + 4 * sizeof(MeshVertex));
        tri[0] = {{0, 1, 2}, {0, 0, 1}};
        tri[1] = {{2, 3, 0}, {0, 0, 1}};
        for (KindCode k : {kClassShape | kShapeSplineCurve, kClassShape | kShapeSplineRotation})
            SetCurve(&Add(&o->shapes, AllocSplineRotation(pool_, 6, k), {108, 408, 412})->profile, 6, 6, 1);
        for (KindCode k : {kClassShape | kShapeSplineArea, kClassShape | kShapeSplineCylinder,
                           kClassShape | kShapeSplineRing}) {
            auto* s = Add(&o->shapes, AllocSplineSurface(pool_, 3, k), {108, 168, 172, 208, 212});
            SetCurve(&s->curveU, 3, 3, 1);
            SetCurve(&s->curveV, 3, 3, 3);
        }
    }

    Pool* pool_;
    ChunkWorld world_;
};

// The file as a big-endian build writes it: magic "ZNDR" and every word but
// the text areas byte-swapped.
inline std::string ToBigEndian(const std::string& file)
{
    std::string out = file;
    auto swapWord = [&](size_t at) {
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(at), out.begin() + static_cast<std::ptrdiff_t>(at + 4));
    };
    std::memcpy(out.data(), "ZNDR", 4);
    swapWord(4);
    for (size_t off = 8; off < file.size();) {
        int32_t size, textOffset;
        std::memcpy(&size, file.data() + off + 12, 4);
        std::memcpy(&textOffset, file.data() + off + 16, 4);
        for (int32_t w = 0; w < (textOffset ? textOffset : size); w += 4)
            swapWord(off + static_cast<size_t>(w));
        off += static_cast<size_t>(size);
    }
    return out;
}

} // namespace testing_chunks
