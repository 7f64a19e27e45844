/*
 * Reduces a list of cut-out conditions to one bounding rectangle in (u, v) and turns such a
 * rectangle into a step count around a ring. ConditionBox gives the box of a single condition, and
 * CutoutExtent folds these boxes in list order into low u, low v, high u, high v. RingSteps takes
 * the extent from the wire's cutoutExtent and narrows it in place, so the extent has to be stored
 * there first. The boxes are bounds, not shapes: a circle counts as the square around it.
 */
#include <algorithm>
#include <cmath>

#include "views/Wires.h"
#include "views/WireInternal.h"

namespace views {

namespace {

using model::Node;

// ConditionBox may fill this with low and high reversed, for instance for a texture with a
// negative stretch; CutoutExtent swaps them before use.
struct Box {
    double u0, v0, u1, v1;
};

Box Span(double u0, double v0, double u1, double v1) { return {u0, v0, u1, v1}; }

Box Around(double u, double v, double ru, double rv) { return {u - ru, v - rv, u + ru, v + rv}; }

// Bounding box of n points given as (u, v) pairs.
Box Bounds(const double (*p)[2], int n)
{
    // Starts from the first point, so n must be at least 1.
    Box b = {p[0][0], p[0][1], p[0][0], p[0][1]};
    for (int i = 1; i < n; ++i) {
        b.u0 = std::min(b.u0, p[i][0]), b.u1 = std::max(b.u1, p[i][0]);
        b.v0 = std::min(b.v0, p[i][1]), b.v1 = std::max(b.v1, p[i][1]);
    }
    return b;
}

template <typename T>
bool Fits(const Node* node)
{
    return node->size >= static_cast<int32_t>(sizeof(T));
}

// The box of one condition; false for unknown kinds and records too short
// for their kind.
bool ConditionBox(const Node* node, Box* box)
{
    Node* n = const_cast<Node*>(node);
    switch (node->kind & 0xff) {
    case model::kConditionRectangle: {
        auto* r = static_cast<model::RectangleCondition*>(n);
        if (node->size < model::kOldRectangleSize)
            return false;
        // A record of the old size counts as tested without a look at rectangleFlags. Any other
        // needs the full size and bit 0 set, or it limits nothing and gets the whole square. A
        // start at or past the end takes the full u range: 0.8 to 0.2 becomes -1 to 1.
        const bool tested =
            node->size == model::kOldRectangleSize || (Fits<model::RectangleCondition>(node) && (r->rectangleFlags & 1));
        if (!tested)
            *box = Span(-1, -1, 1, 1);
        else if (r->xStart >= r->xEnd)
            *box = Span(-1, r->yStart, 1, r->yEnd);
        else
            *box = Span(r->xStart, r->yStart, r->xEnd, r->yEnd);
        return true;
    }
    case model::kConditionCircle: {
        if (!Fits<model::CircleCondition>(node))
            return false;
        auto* c = static_cast<model::CircleCondition*>(n);
        *box = Around(c->xCentre, c->yCentre, c->radius, c->radius);
        return true;
    }
    case model::kConditionSegment: {
        if (!Fits<model::SegmentCondition>(node))
            return false;
        auto* s = static_cast<model::SegmentCondition*>(n);
        *box = Around(s->xCentre, s->yCentre, s->radiusEnd, s->radiusEnd);
        return true;
    }
    case model::kConditionTriangle:
    case model::kConditionParallelogram: {
        if (!Fits<model::PolygonCondition>(node))
            return false;
        auto* p = static_cast<model::PolygonCondition*>(n);
        // The fourth corner belongs to the parallelogram alone; a triangle passes only the first
        // three to Bounds.
        const double corners[4][2] = {{p->x, p->y},
                                      {p->x + p->xDirection1, p->y + p->yDirection1},
                                      {p->x + p->xDirection2, p->y + p->yDirection2},
                                      {p->x + p->xDirection1 + p->xDirection2, p->y + p->yDirection1 + p->yDirection2}};
        *box = Bounds(corners, (node->kind & 0xff) == model::kConditionTriangle ? 3 : 4);
        return true;
    }
    case model::kConditionTexture: {
        if (!Fits<model::TextureCondition>(node))
            return false;
        auto* t = static_cast<model::TextureCondition*>(n);
        *box = Span(t->xStart, t->yStart, t->xStart + static_cast<double>(t->fieldsX) * t->xStretch,
                    t->yStart + static_cast<double>(t->fieldsY) * t->yStretch);
        return true;
    }
    case model::kConditionTextureWrap: {
        if (!Fits<model::TextureWrapCondition>(node))
            return false;
        auto* t = static_cast<model::TextureWrapCondition*>(n);
        *box = t->xEnd <= t->xStart ? Span(-1, t->yStart, 1, t->yEnd) : Span(t->xStart, t->yStart, t->xEnd, t->yEnd);
        return true;
    }
    case model::kConditionEllipse: {
        if (!Fits<model::EllipseCondition>(node))
            return false;
        auto* e = static_cast<model::EllipseCondition*>(n);
        *box = Around(e->xCentre, e->yCentre, static_cast<double>(e->xRadius) * e->radiusEnd,
                      static_cast<double>(e->yRadius) * e->radiusEnd);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void CutoutExtent(const ListHead* conditions, float extent[4])
{
    Box x = {-1, -1, 1, 1};
    for (const Node* n = conditions ? conditions->first.get() : nullptr; n; n = n->next) {
        const int32_t combination = n->kind & model::kConditionAndNot;
        Box b;
        // An AND-NOT only takes area away, so leaving it out keeps the bound valid, just looser.
        if ((combination != 0 && combination != model::kConditionAnd) || !ConditionBox(n, &b))
            continue;
        if (!std::isfinite(b.u0) || !std::isfinite(b.v0) || !std::isfinite(b.u1) || !std::isfinite(b.v1))
            continue;
        if (b.u0 > b.u1)
            std::swap(b.u0, b.u1);
        if (b.v0 > b.v1)
            std::swap(b.v0, b.v1);
        // The order of the list matters. From the starting square, AND with u 0 to 0.5 and then OR
        // with 0.8 to 0.9 gives 0 to 0.9; the other way round gives 0 to 0.5. Two ANDs that do not
        // meet leave a low edge above its high edge.
        if (combination == 0)
            x = {std::min(x.u0, b.u0), std::min(x.v0, b.v0), std::max(x.u1, b.u1), std::max(x.v1, b.v1)};
        else
            x = {std::max(x.u0, b.u0), std::max(x.v0, b.v0), std::min(x.u1, b.u1), std::min(x.v1, b.v1)};
    }
    extent[0] = static_cast<float>(x.u0), extent[1] = static_cast<float>(x.v0);
    extent[2] = static_cast<float>(x.u1), extent[3] = static_cast<float>(x.v1);
}

int32_t RingSteps(Wire* wire, double lowU, double lowV)
{
    float* x = wire->cutoutExtent;
    // A round shape has nothing beyond one turn (u) or its own v range, so an
    // OR cut-out reaching past 1 adds no samples.
    x[0] = static_cast<float>(std::fmax(x[0], lowU));
    x[1] = static_cast<float>(std::fmax(x[1], lowV));
    x[2] = std::fmin(x[2], 1.0f);
    x[3] = std::fmin(x[3], 1.0f);
    if (ExtentEmpty(wire))
        return 0;
    const int32_t n = WireResolution();
    // The extent in units of one ring step. Whole steps lie between i and j, and a cut inside a
    // step adds a shorter one at that end; the 0.001 keeps rounding from adding a sliver. With n =
    // 24 and u from 0.1 to 0.55, s = 2.4 and e = 13.2, so 10 whole steps and two partial ones make
    // 12.
    const double s = n * static_cast<double>(x[0]), e = n * static_cast<double>(x[2]);
    const double i = std::ceil(s), j = std::floor(e);
    const int32_t count = static_cast<int32_t>(j - i) + (i - s > 0.001 ? 1 : 0) + (e - j > 0.001 ? 1 : 0);
    // The sign tells the caller whether the ring is cut: negative when it starts after 0 or ends
    // before a full turn, so the example returns -12 and an uncut 0 to 1 returns 24.
    return (i > 0 || j < n) ? -count : count;
}

} // namespace views
