// Bounding boxes of wires, objects and scenes.
#include <cmath>
#include <vector>

#include "platform/kernel/Parallel.h"
#include "views/EditorView.h"

namespace views {

namespace {

using model::ObjectNode;

struct Box {
    float min[3] = {kBoxEmpty, kBoxEmpty, kBoxEmpty};
    float max[3] = {-kBoxEmpty, -kBoxEmpty, -kBoxEmpty};
};

void AddPoint(float min[3], float max[3], const float p[3])
{
    for (int i = 0; i < 3; ++i) {
        if (p[i] < min[i])
            min[i] = p[i];
        if (p[i] > max[i])
            max[i] = p[i];
    }
}

// Margin f x extent per axis, at least 5.
void Grow(float min[3], float max[3], double f)
{
    for (int i = 0; i < 3; ++i) {
        double m = f * (static_cast<double>(max[i]) - min[i]);
        if (!(m >= 5.0))
            m = 5.0;
        min[i] = static_cast<float>(min[i] - m);
        max[i] = static_cast<float>(max[i] + m);
    }
}

bool Valid(const float min[3], const float max[3])
{
    for (int i = 0; i < 3; ++i)
        if (!(max[i] >= min[i]) || !std::isfinite(min[i]) || !std::isfinite(max[i]))
            return false;
    return true;
}

void OwnBox(ObjectNode* object, Box* box)
{
    for (model::Node* n = object->shapes.first; n; n = n->next)
        AddPointsBox(static_cast<model::ShapeNode*>(n)->wire, box->min, box->max);
    AddPointsBox(object->wire, box->min, box->max);
}

void Store(ObjectNode* object, const Box& box)
{
    object->boxOrigin = {box.min[0], box.min[1], box.min[2]};
    object->boxSize = {box.max[0] - box.min[0], box.max[1] - box.min[1], box.max[2] - box.min[2]};
}

} // namespace

void AddPointsBox(const model::Wire* wire, float min[3], float max[3])
{
    if (!wire || !wire->points)
        return;
    const int32_t count = wire->pointCount < wire->pointCapacity ? wire->pointCount : wire->pointCapacity;
    // The box in registers: the caller's arrays could alias the points and
    // would be stored back after every point. A NaN coordinate changes
    // nothing, as in AddPoint.
    float x0 = min[0], y0 = min[1], z0 = min[2], x1 = max[0], y1 = max[1], z1 = max[2];
    auto lower = [](float p, float m) { return p < m ? p : m; };
    auto upper = [](float p, float m) { return p > m ? p : m; };
    for (const float* p = wire->points; p < wire->points + 3 * count; p += 3) {
        x0 = lower(p[0], x0), y0 = lower(p[1], y0), z0 = lower(p[2], z0);
        x1 = upper(p[0], x1), y1 = upper(p[1], y1), z1 = upper(p[2], z1);
    }
    min[0] = x0, min[1] = y0, min[2] = z0, max[0] = x1, max[1] = y1, max[2] = z1;
}

int ObjectBox(ObjectNode* object, float origin[3], float size[3], double factor)
{
    Box box;
    OwnBox(object, &box);
    Grow(box.min, box.max, factor);
    if (!Valid(box.min, box.max))
        return 0;
    Store(object, box);
    for (int i = 0; i < 3; ++i)
        origin[i] = box.min[i], size[i] = box.max[i] - box.min[i];
    return 1;
}

namespace {

// The tree's objects in the order the boxes walk them, and their points.
void Collect(ObjectNode* first, std::vector<ObjectNode*>* objects, int64_t* points)
{
    for (ObjectNode* o = first; o; o = static_cast<ObjectNode*>(o->next.get())) {
        objects->push_back(o);
        for (model::Node* n = o->shapes.first; n; n = n->next)
            if (const model::Wire* w = static_cast<model::ShapeNode*>(n)->wire)
                *points += w->pointCount;
        Collect(static_cast<ObjectNode*>(o->subObjects.first.get()), objects, points);
    }
}

// own[next] is the own box of the next object of the walk.
void Boxes(ObjectNode* first, float min[3], float max[3], double factor, const Box* own, size_t* next)
{
    for (ObjectNode* o = first; o; o = static_cast<ObjectNode*>(o->next.get())) {
        Box box = own[(*next)++];
        Grow(box.min, box.max, factor);
        Boxes(static_cast<ObjectNode*>(o->subObjects.first.get()), box.min, box.max, factor, own, next);
        if (Valid(box.min, box.max)) {
            Store(o, box);
            AddPoint(min, max, box.min);
            AddPoint(min, max, box.max);
        }
    }
}

} // namespace

void ObjectBoxes(ObjectNode* first, float min[3], float max[3], double factor)
{
    // The objects' own boxes first, on every core for a world's worth of
    // points (each is a minimum and maximum, the same in any order), then
    // the walk that grows and nests them.
    std::vector<ObjectNode*> objects;
    int64_t points = 0;
    Collect(first, &objects, &points);
    std::vector<Box> own(objects.size());
    auto each = [&](size_t i) { OwnBox(objects[i], &own[i]); };
    constexpr int64_t kParallelPoints = 1 << 15;
    if (points >= kParallelPoints)
        kernel::ParallelFor(objects.size(), 1, each);
    else
        for (size_t i = 0; i < objects.size(); ++i)
            each(i);
    size_t next = 0;
    Boxes(first, min, max, factor, own.data(), &next);
}

void SceneBox(const GlobalNode* scene, float origin[3], float size[3])
{
    Box box;
    for (const model::Node* n = scene->objects.first; n; n = n->next) {
        const auto* o = static_cast<const ObjectNode*>(n);
        const float lo[3] = {o->boxOrigin.x, o->boxOrigin.y, o->boxOrigin.z};
        const float hi[3] = {lo[0] + o->boxSize.x, lo[1] + o->boxSize.y, lo[2] + o->boxSize.z};
        AddPoint(box.min, box.max, lo);
        AddPoint(box.min, box.max, hi);
    }
    // The camera alone makes no box: an empty scene gets the default view.
    if (!Valid(box.min, box.max)) {
        for (int i = 0; i < 3; ++i)
            origin[i] = -100, size[i] = 200;
        return;
    }
    AddPoint(box.min, box.max, &scene->eye.x);
    AddPoint(box.min, box.max, &scene->viewPoint.x);
    for (int i = 0; i < 3; ++i) {
        double extent = static_cast<double>(box.max[i]) - box.min[i];
        double lo = box.min[i] - 0.04 * extent;
        // A flat scene still needs a depth for the axis views.
        if (!(extent > 0) || !std::isfinite(extent))
            lo = box.min[i] - 100, extent = 200;
        else
            extent *= 1.08;
        origin[i] = static_cast<float>(lo);
        size[i] = static_cast<float>(extent);
    }
}

} // namespace views
