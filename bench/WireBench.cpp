// Wireframe refresh of a world of round shapes (sizes, edges, points from the
// sine tables, projection and clipping) against the same number of points
// computed with a sine and cosine call each, as a naive generator would.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/Node.h"
#include "model/Pool.h"
#include "model/Records.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

using namespace model;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

SolidShape* AddSolid(Pool* pool, ObjectNode* object, int32_t number, float x)
{
    // A torus has a record of its own with the two radii, so its size is used both for the
    // allocation and for the node's header.
    const int32_t size = number == kShapeTorus ? sizeof(TorusShape) : sizeof(SolidShape);
    auto* s = static_cast<SolidShape*>(MemAlloc(pool, size));
    InitNode(s, kClassShape | number, size);
    s->conditions.listClass = kClassCondition;
    s->base = {x, 0, 0};
    s->direction1 = {5, 0, 0}, s->direction2 = {0, 5, 0}, s->direction3 = {0, 0, 5};
    // The cast goes through the common ShapeNode base. It is valid only for this shape number,
    // since only then was a TorusShape allocated.
    if (number == kShapeTorus)
        static_cast<TorusShape*>(static_cast<ShapeNode*>(s))->ringRadius = 5,
                            static_cast<TorusShape*>(static_cast<ShapeNode*>(s))->tubeRadius = 1;
    ListAddTail(&object->shapes, s);
    return s;
}

} // namespace

int main()
{
    constexpr int kShapes = 400, kRounds = 40;
    Pool pool;
    auto* object = static_cast<ObjectNode*>(MemAlloc(&pool, sizeof(ObjectNode)));
    InitNode(object, kClassObject | 1, sizeof(ObjectNode));
    object->shapes.listClass = kClassShape;
    // Even numbers become tori and odd ones ellipsoids, 200 of each, set one unit apart along x.
    for (int i = 0; i < kShapes; ++i)
        AddSolid(&pool, object, i % 2 ? kShapeEllipsoid : kShapeTorus, static_cast<float>(i));
    // The resolution and the rings come first, because the wires are sized and filled from them.
    // The wires must be allocated before they can be sized.
    views::SetWireResolution(48);
    views::InitWireRings();
    views::AllocWires(object);
    views::SizeWires(object);
    const float o[3] = {-10, -50, -50}, s[3] = {420, 100, 100}, zero[3] = {0, 0, 0};
    views::SetViewTransform(o, s, zero, zero, views::kViewPlan);
    views::Viewport vp;
    views::SetViewport(&vp, 1024, 768);

    int64_t points = 0, segments = 0;
    auto t0 = Clock::now();
    for (int r = 0; r < kRounds; ++r) {
        // Clearing all flags but the mark makes every round build its wires anew. Otherwise later
        // rounds could find them already made and measure less work.
        for (Node* n = object->shapes.first; n; n = n->next)
            static_cast<ShapeNode*>(n)->wire->flags &= kWireMarked;
        views::MakeWireEdges(object);
        views::MakeWirePoints(object);
        for (Node* n = object->shapes.first; n; n = n->next) {
            Wire* w = static_cast<ShapeNode*>(n)->wire;
            views::ProjectWire(w);
            views::ClipWireSegments(w, &vp);
            // The sums run over all 40 rounds, so the reference loop divides by kRounds to get the
            // points of one round.
            points += w->pointCount;
            segments += w->segmentCount;
        }
    }
    const double wires = Seconds(t0);

    // Reference: one sin and cos pair per generated point into a plain array.
    std::vector<float> out(3 * static_cast<size_t>(points / kRounds + 1));
    // The printed sum uses one value of each round, which keeps the reference loop from being
    // optimised away.
    double sink = 0;
    t0 = Clock::now();
    for (int r = 0; r < kRounds; ++r) {
        const int64_t perRound = points / kRounds;
        for (int64_t i = 0; i < perRound; ++i) {
            // The round number shifts the angle, so each round has new sines and cosines to
            // compute and cannot reuse those of the one before.
            const double a = 0.001 * static_cast<double>(i + r);
            out[3 * i] = static_cast<float>(std::cos(a));
            out[3 * i + 1] = static_cast<float>(std::sin(a));
            out[3 * i + 2] = static_cast<float>(a);
        }
        sink += out[3 * (perRound / 2)];
    }
    const double reference = Seconds(t0);
    std::printf("wire refresh: %lld points, %lld segments in %d rounds\n", static_cast<long long>(points),
                static_cast<long long>(segments), kRounds);
    std::printf("wire refresh (edges, points, projection, clipping) / naive sin-cos points: %.2f  (checksum %.3f)\n",
                wires / reference, sink);
    // The wires have a pool of their own, which is released apart from the one that holds the
    // shapes.
    views::FreeWirePool();
    MemFreeAll(&pool);
    return 0;
}
