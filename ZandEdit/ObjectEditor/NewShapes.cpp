// The create handlers of the shape kinds: every new shape starts from fixed
// default sizes around the origin; a triangle mesh is a grid whose size the
// Triangle Edit dialog asks for.
#include <cmath>
#include <numbers>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/ObjectEditor/ShapeOpsInternal.h"
#include "ZandEdit/ShellInternal.h"
#include "model/Constructors.h"
#include "model/OptionTables.h"
#include "model/Spline.h"

namespace edit {

namespace {

// Each create handler allocates a record from ShapePool(), fills in its default geometry and
// returns it, or null when that fails. The simple shapes pass the fresh record through Flat,
// Round, Solid or Ring; the spline surfaces share Net, which sets up two curves and then places
// the control points. NewTriangleGrid alone asks the user first, and gGrid carries the last size
// used from one call to the next.
constexpr int32_t kWidthField = 5505, kHeightField = 5506;
// At the limit a mesh has 1025 * 1025 = 1050625 vertices and 2 * 1024 * 1024 = 2097152 triangles,
// so the counts stay well inside int32_t.
constexpr int32_t kMaxGridSize = 1024;
constexpr float kSize = 50;      // half the edge of a new shape
constexpr float kRing = 50, kTube = 10;

TriangleGridSize gGrid = {10, 10};

using model::KindCode;
using model::kClassCSGShape;
using model::kClassShape;

model::Node* Flat(int32_t number)
{
    model::FlatShape* s = model::AllocFlatShape(ShapePool(), number);
    if (s) {
        s->direction1 = {kSize, 0, 0};
        s->direction2 = {0, kSize, 0};
    }
    return s;
}

// Accepts a null record and hands it back, so handlers can nest the allocation in the call. Solid
// and Ring do the same; all three are templates because the plain and CSG records are different
// types with the same field names.
template <typename Record>
model::Node* Round(Record* s)
{
    if (s)
        s->radius = {kSize, 0, 0};
    return s;
}

template <typename Record>
model::Node* Solid(Record* s)
{
    if (s) {
        s->direction1 = {kSize, 0, 0};
        s->direction2 = {0, kSize, 0};
        s->direction3 = {0, 0, kSize};
    }
    return s;
}

template <typename Record>
model::Node* Ring(Record* s)
{
    if (s) {
        // Unlike in Solid, the directions are unit vectors here; the size lies in the two radii.
        s->direction1 = {1, 0, 0};
        s->direction2 = {0, 1, 0};
        s->direction3 = {0, 0, 1};
        s->ringRadius = kRing;
        s->tubeRadius = kTube;
    }
    return s;
}

// The curve of n points of degree p with uniform knots, clamped when open.
bool SetUpCurve(model::SplineCurve* c, int32_t p, int32_t n, int closed)
{
    c->steps = kSplineSubDiv;
    // A false result leaves the record half set up, so the caller has to free it.
    return model::UniformKnots(c, p, n, closed) && (closed || model::ClampKnots(c));
}

// Positions of the n points of a clamped curve of degree p from -50 to 50.
void ClampedPositions(int32_t n, int32_t p, double* out)
{
    out[0] = -kSize;
    // The step factors add up to n - p when n is at least 2p - 1, which puts the last point on 50.
    // For n = 6 and p = 3 the positions are about -50, -38.9, -16.7, 16.7, 38.9 and 50. With n = 4
    // and p = 3 the factors would add up to 4/3 instead of 1 and overshoot.
    for (int32_t j = 0; j + 1 < n; ++j)
        out[j + 1] = out[j] + StepFactor(j, n, p) * 2 * kSize / (n - p);
}

// U runs along a row of the net and V from row to row. The handlers below ask for open in both,
// closed in U, or closed in both; a net closed in V alone has no case of its own among the
// positions.
model::Node* Net(KindCode kind, bool closedU, bool closedV)
{
    model::SplineSurfaceShape* s = model::AllocSplineSurface(ShapePool(), kNewSplinePoints, kind);
    if (!s)
        return nullptr;
    if (!SetUpCurve(&s->curveU, kSplineDegreeX, kSplineControlX, closedU) ||
        !SetUpCurve(&s->curveV, kSplineDegreeY, kSplineControlY, closedV)) {
        model::MemFree(ShapePool(), s);
        return nullptr;
    }
    const int32_t nx = kSplineControlX, ny = kSplineControlY;
    double x[kSplineControlX], y[kSplineControlY];
    ClampedPositions(nx, kSplineDegreeX, x);
    ClampedPositions(ny, kSplineDegreeY, y);
    const double turn = 2 * std::numbers::pi;
    model::Vec3* net = reinterpret_cast<model::Vec3*>(s->curveU.points.get());
    for (int32_t i = 0; i < ny; ++i)
        for (int32_t j = 0; j < nx; ++j) {
            double px, py, pz;
            if (closedU && closedV) {
                // Dividing by nx and ny leaves out the repeated end point, since a closed curve
                // returns to its first point by itself. The distance r from the z axis runs
                // between 100 at b = 0 and 60 at half a turn, so the point i = j = 0 is (100, 0,
                // 0).
                const double a = turn * j / nx, b = turn * i / ny, r = 80 + 20 * std::cos(b);
                px = r * std::cos(a), py = r * std::sin(a), pz = 20 * std::sin(b);
            } else if (closedU) {
                const double a = turn * j / nx;
                // Every row is a circle of radius 50 around the z axis, at the height y[i].
                px = kSize * std::cos(a), py = kSize * std::sin(a), pz = y[i];
            } else {
                px = x[j], py = y[i], pz = 0;
            }
            // Rows are curveV.stride points apart, which need not be nx, so the index must use the
            // stride.
            net[i * s->curveV.stride + j] = {static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz)};
        }
    return s;
}

} // namespace

// Returns a reference to the stored size, so a caller that writes to it changes what the grid
// dialog shows next.
TriangleGridSize& LastTriangleGrid() { return gGrid; }

// The spacing between points j and j + 1 relative to the full spacing: it rises over the first p
// steps and falls towards the end, and the smaller ramp wins. For n = 6 and p = 3 the factors are
// 1/3, 2/3, 1, 2/3, 1/3.
double StepFactor(int32_t j, int32_t n, int32_t p)
{
    const double f1 = j < p ? static_cast<double>(j + 1) / p : 1.0;
    const double f2 = n - j <= p ? static_cast<double>(n - j - 1) / p : 1.0;
    return f1 < f2 ? f1 : f2;
}

// The mesh block must already have room for (w + 1) * (h + 1) vertices and 2 * w * h triangles,
// and w and h must be at least 1 because the positions divide by them.
void TriangleGrid(model::TriangleMesh* mesh, int32_t w, int32_t h)
{
    mesh->gridColumns = w;
    mesh->gridRows = h;
    mesh->vertexCount = (w + 1) * (h + 1);
    mesh->triangleCount = 2 * w * h;
    auto* vertices = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
    // The triangles follow directly after the last vertex in the same block, so vertexCount has to
    // be set before this line.
    auto* triangles = reinterpret_cast<model::MeshTriangle*>(vertices + mesh->vertexCount);
    // Rows run from y = 50 down to y = -50 and columns from x = -50 to x = 50; with w = 10
    // neighbouring columns are 10 apart.
    for (int32_t j = 0; j <= h; ++j)
        for (int32_t i = 0; i <= w; ++i)
            vertices[j * (w + 1) + i].position = {static_cast<float>(-kSize + i * 2.0 * kSize / w),
                                                  static_cast<float>(kSize - j * 2.0 * kSize / h), 0};
    model::MeshTriangle* t = triangles;
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i) {
            // v is the cell's corner with the smallest x and largest y. For w = 10, j = 1, i = 2
            // it is 13, giving the triangles 13, 14, 24 and 25, 24, 14. Both run clockwise seen
            // from positive z; changing the order of one would turn it against its neighbour.
            const int32_t v = j * (w + 1) + i;
            *t++ = model::MeshTriangle{{v, v + 1, v + w + 1}, {}};
            *t++ = model::MeshTriangle{{v + w + 2, v + w + 1, v + 1}, {}};
        }
}

model::Node* NewArea(diag::DisplayInfo*, const TypeRecord*) { return Flat(model::kShapeArea); }
model::Node* NewDisk(diag::DisplayInfo*, const TypeRecord*) { return Flat(model::kShapeDisk); }
model::Node* NewSphere(diag::DisplayInfo*, const TypeRecord*)
{
    // The sphere allocators take the kind with its class bits, while the plain flat, solid and
    // torus allocators are passed the bare shape number.
    return Round(model::AllocSphere(ShapePool(), kClassShape | model::kShapeSphere));
}
model::Node* NewCylinder(diag::DisplayInfo*, const TypeRecord*)
{
    return Solid(model::AllocSolidShape(ShapePool(), model::kShapeCylinder));
}
model::Node* NewCone(diag::DisplayInfo*, const TypeRecord*)
{
    return Solid(model::AllocSolidShape(ShapePool(), model::kShapeCone));
}
model::Node* NewEllipsoid(diag::DisplayInfo*, const TypeRecord*)
{
    return Solid(model::AllocSolidShape(ShapePool(), model::kShapeEllipsoid));
}
model::Node* NewBox(diag::DisplayInfo*, const TypeRecord*)
{
    return Solid(model::AllocSolidShape(ShapePool(), model::kShapeBox));
}
model::Node* NewTorus(diag::DisplayInfo*, const TypeRecord*)
{
    return Ring(model::AllocTorus(ShapePool(), model::kShapeTorus));
}
// The CSG handlers reuse the helpers of the plain shapes, so a change to a default size there
// reaches both families.
model::Node* NewCSGSphere(diag::DisplayInfo*, const TypeRecord*)
{
    return Round(model::AllocCSGSphere(ShapePool(), kClassCSGShape | model::kShapeSphere));
}
model::Node* NewCSGCylinder(diag::DisplayInfo*, const TypeRecord*)
{
    return Solid(model::AllocCSGSolid(ShapePool(), kClassCSGShape | model::kShapeCylinder));
}
model::Node* NewCSGCone(diag::DisplayInfo*, const TypeRecord*)
{
    return Solid(model::AllocCSGSolid(ShapePool(), kClassCSGShape | model::kShapeCone));
}
model::Node* NewCSGEllipsoid(diag::DisplayInfo*, const TypeRecord*)
{
    return Solid(model::AllocCSGSolid(ShapePool(), kClassCSGShape | model::kShapeEllipsoid));
}
model::Node* NewCSGBox(diag::DisplayInfo*, const TypeRecord*)
{
    return Solid(model::AllocCSGSolid(ShapePool(), kClassCSGShape | model::kShapeBox));
}
model::Node* NewCSGTorus(diag::DisplayInfo*, const TypeRecord*)
{
    return Ring(model::AllocCSGTorus(ShapePool(), kClassCSGShape | model::kShapeTorus));
}

model::Node* NewSplineRotation(diag::DisplayInfo*, const TypeRecord*)
{
    model::SplineRotationShape* s =
        model::AllocSplineRotation(ShapePool(), kNewSplinePoints, kClassShape | model::kShapeSplineRotation);
    if (!s)
        return nullptr;
    if (!SetUpCurve(&s->profile, kSplineDegreeX, kSplineControlX, 0)) {
        model::MemFree(ShapePool(), s);
        return nullptr;
    }
    s->axisPoint = {0, 0, 0};
    s->axisDirection = {0, 0, 2 * kSize};
    // The option is read once, at creation, and stored in the shape.
    s->segmentCount = model::programOptions.angleStep;
    auto* points = reinterpret_cast<model::Vec3*>(s->profile.points.get());
    // The profile is a straight line parallel to the axis at distance 50, evenly spaced from z = 0
    // to z = 100, so turning it gives a cylinder. Five points would lie at 0, 25, 50, 75 and 100.
    for (int32_t i = 0; i < kSplineControlX; ++i)
        points[i] = {kSize, 0, static_cast<float>(i * 2.0 * kSize / (kSplineControlX - 1))};
    return s;
}

model::Node* NewSplineArea(diag::DisplayInfo*, const TypeRecord*)
{
    return Net(kClassShape | model::kShapeSplineArea, false, false);
}
model::Node* NewSplineCylinder(diag::DisplayInfo*, const TypeRecord*)
{
    return Net(kClassShape | model::kShapeSplineCylinder, true, false);
}
model::Node* NewSplineRing(diag::DisplayInfo*, const TypeRecord*)
{
    return Net(kClassShape | model::kShapeSplineRing, true, true);
}

model::Node* NewTriangleGrid(diag::DisplayInfo* owner, const TypeRecord*)
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(owner, &d, kTriangleGridDialog))
        return nullptr;
    // The lower limit of 1 matters because TriangleGrid divides by both sizes.
    diag::BSetRange(&d, kWidthField, 1, kMaxGridSize, 0);
    diag::BSetRange(&d, kHeightField, 1, kMaxGridSize, 0);
    diag::BSetPos(&d, kWidthField, gGrid.width);
    diag::BSetPos(&d, kHeightField, gGrid.height);
    model::TriangleMesh* mesh = nullptr;
    if (RunDialog(&d, nullptr, nullptr)) {
        const int32_t w = diag::BGetPos(&d, kWidthField), h = diag::BGetPos(&d, kHeightField);
        // These counts must match the ones TriangleGrid computes, since it writes that many
        // vertices and triangles into the block.
        mesh = model::AllocTriangleMesh(ShapePool(), (w + 1) * (h + 1), 2 * w * h);
        if (mesh) {
            // The size is remembered only once the mesh exists; a cancelled dialog or failed
            // allocation keeps the previous one.
            gGrid = {w, h};
            TriangleGrid(mesh, w, h);
        }
    }
    diag::CloseDiag(&d);
    return mesh;
}

} // namespace edit
