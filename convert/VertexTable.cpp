/*
 * Collects the vertices of a shape in blocks chained into buckets. VertexAddHashed reuses a vertex
 * with the same tag within the tolerance, while VertexAdd appends to bucket 0 without searching.
 * The first add fixes bucketCount, which is the range VertexWalk covers, so a table must stay with
 * one kind of add until VertexFree resets it. VertexNumber and the output both go through
 * VertexWalk, so a number matches a vertex's place in the output only if nothing is added in
 * between.
 */
#include <cmath>

#include "convert/Tessellate.h"
#include "model/Services.h"

namespace convert {
namespace {

model::Pool vertexPool;

VertexBlock* NewVertexBlock(ListHead* bucket)
{
    auto* block = static_cast<VertexBlock*>(model::MemAlloc(&vertexPool, sizeof(VertexBlock)));
    if (!block)
        return nullptr;
    model::InitNode(block, 0, sizeof(VertexBlock));
    block->capacity = kTessBlockCapacity;
    model::ListAddTail(bucket, block);
    return block;
}

// The block must have a free record, which both add functions check first. The returned pointer
// leads into the block and holds until the block is freed.
TessVertex* Store(VertexBlock* block, const float point[3], int32_t tag)
{
    TessVertex* v = &block->records[block->fill++];
    *v = TessVertex{point[0], point[1], point[2], 0, 0, 0, tag};
    return v;
}

// The low three bits of a coordinate truncated toward zero; huge and
// non-finite values are clamped first.
int32_t BucketBits(double c)
{
    return model::FloatToInt(c) & 7;
}

// Each part must be 0 to 7, which gives an index from 0 to 511: 1, 2, 3 becomes 64 + 16 + 3 = 83.
int32_t Bucket(int32_t bx, int32_t by, int32_t bz)
{
    return (bx << 6) | (by << 3) | bz;
}

TessVertex* FindIn(ListHead* bucket, const float p[3], int32_t tag)
{
    for (Node* n = bucket->first; n; n = n->next) {
        auto* block = static_cast<VertexBlock*>(n);
        for (int32_t i = 0; i < block->fill; ++i) {
            const TessVertex& v = block->records[i];
            // A NaN coordinate fails these comparisons, so such a point is stored anew each time.
            if (v.tag == tag && std::fabs(p[0] - v.x) < kVertexTolerance && std::fabs(p[1] - v.y) < kVertexTolerance &&
                std::fabs(p[2] - v.z) < kVertexTolerance)
                return &block->records[i];
        }
    }
    return nullptr;
}

}  // namespace

TessVertex* VertexAddHashed(VertexTable* table, const float point[3], int32_t tag)
{
    if (table->bucketCount == 0)
        table->bucketCount = kVertexBuckets;
    // A point within the tolerance of an integer boundary may match a vertex
    // stored in the neighbouring bucket: on each axis the candidates are the
    // buckets of c - tolerance and c + tolerance. The home bucket comes first.
    int32_t bits[3][2];
    for (int axis = 0; axis < 3; ++axis) {
        const double c = point[axis];
        bits[axis][0] = BucketBits(c);
        const int32_t below = BucketBits(c - kVertexTolerance);
        bits[axis][1] = below != bits[axis][0] ? below : BucketBits(c + kVertexTolerance);
    }
    const int32_t home = Bucket(bits[0][0], bits[1][0], bits[2][0]);
    // Each bit of k picks the home or the second candidate on one axis: k = 5 takes the second on
    // x and z. Where both candidates are equal, the combination is skipped so that no bucket is
    // searched twice.
    for (int k = 0; k < 8; ++k) {
        const int ix = k & 1, iy = (k >> 1) & 1, iz = (k >> 2) & 1;
        if ((ix && bits[0][1] == bits[0][0]) || (iy && bits[1][1] == bits[1][0]) || (iz && bits[2][1] == bits[2][0]))
            continue;
        if (TessVertex* v = FindIn(&table->buckets[Bucket(bits[0][ix], bits[1][iy], bits[2][iz])], point, tag))
            return v;
    }
    ListHead* bucket = &table->buckets[home];
    auto* last = static_cast<VertexBlock*>(bucket->last.get());
    if (!last || last->fill >= last->capacity)
        last = NewVertexBlock(bucket);
    return last ? Store(last, point, tag) : nullptr;
}

TessVertex* VertexAdd(VertexTable* table, const float point[3], int32_t tag)
{
    if (table->bucketCount == 0)
        table->bucketCount = 1;
    ListHead* bucket = &table->buckets[0];
    auto* last = static_cast<VertexBlock*>(bucket->last.get());
    if (!last || last->fill >= last->capacity)
        last = NewVertexBlock(bucket);
    return last ? Store(last, point, tag) : nullptr;
}

// Null is accepted because the add functions return it when no block could be allocated.
void VertexSetUV(TessVertex* vertex, double u, double v)
{
    if (!vertex)
        return;
    vertex->u = static_cast<float>(u);
    vertex->v = static_cast<float>(v);
}

void VertexWalk(VertexTable* table, VertexVisit visit, void* user)
{
    for (int32_t b = 0; b < table->bucketCount; ++b)
        for (Node* n = table->buckets[b].first; n; n = n->next) {
            auto* block = static_cast<VertexBlock*>(n);
            for (int32_t i = 0; i < block->fill; ++i)
                visit(&block->records[i], user);
        }
}

int32_t VertexNumber(VertexTable* table)
{
    int32_t n = 0;
    VertexWalk(
        table, [](TessVertex* v, void* user) { v->number = (*static_cast<int32_t*>(user))++; }, &n);
    return n;
}

// Empties all buckets whatever bucketCount says. Pointers to the vertices, such as face corners,
// are invalid afterwards.
void VertexFree(VertexTable* table)
{
    for (ListHead& bucket : table->buckets)
        while (Node* n = bucket.first) {
            model::ListRemove(&bucket, n);
            model::MemFree(&vertexPool, n);
        }
    table->bucketCount = 0;
}

void FreeVertexPool()
{
    model::MemFreeAll(&vertexPool);
}

}  // namespace convert
