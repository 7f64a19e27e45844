// Shape operations without their dialogs: conversions, extrusion, deletion,
// the create handlers and the CSG rows.
#include "ShapeOpsFixture.h"

#include <cstring>
#include <functional>

#include "ZandEdit/TypeTable.h"

namespace {

using namespace model;
using edittest::ExpectVec;
using edittest::ShapeOpsTest;

// Calls the shape operations directly and checks the records, their child lists and wires, the
// beep count and the undo state they leave behind. Create makes records from the type table, and
// MakeFlat and MakeSolid then place them. Tests that need wires add their records first, call
// Wire, and only then run the operation. Much depends on whether an operation keeps a record, so
// that old pointers hold, or puts a new one in its place; pointers to wires, materials and
// neighbours are therefore saved beforehand and compared afterwards.
constexpr KindCode kArea = kClassShape | kShapeArea, kDisk = kClassShape | kShapeDisk;
constexpr KindCode kSphere = kClassShape | kShapeSphere, kCylinder = kClassShape | kShapeCylinder;
constexpr KindCode kCone = kClassShape | kShapeCone, kBox = kClassShape | kShapeBox;
constexpr KindCode kTorus = kClassShape | kShapeTorus, kMesh = kClassShape | kShapeMesh;
constexpr KindCode kCSGSphere = kClassCSGShape | kShapeSphere;

// The record starts with the defaults of its kind's table row and stands in no list until Add
// appends it.
ShapeNode* Create(KindCode kind) { return static_cast<ShapeNode*>(edit::CreateByType(nullptr, edit::FindType(kind))); }

// Valid only for kinds whose record is a FlatShape; the tests pass Area and Disk.
FlatShape* MakeFlat(KindCode kind, Vec3 base, Vec3 d1, Vec3 d2)
{
    auto* f = static_cast<FlatShape*>(Create(kind));
    f->base = base;
    f->direction1 = d1;
    f->direction2 = d2;
    return f;
}

// Sets the base and direction 1 only. Directions 2 and 3 keep their created defaults, which the
// Cylinder to Cone case relies on when it expects (0, 0, 50).
SolidShape* MakeSolid(KindCode kind, Vec3 base)
{
    auto* s = static_cast<SolidShape*>(Create(kind));
    s->base = base;
    s->direction1 = {30, 0, 0};
    return s;
}

// One conversion of the matrix: the source made in the middle of three
// shapes, converted, and what must hold afterwards.
struct Conversion {
    const char* name;
    // A function rather than a record, so each source is allocated when the loop reaches its case,
    // after the sphere that stands before it.
    std::function<ShapeNode*()> source;
    KindCode target;
    // Retyped keeps the address and changes the kind, Replaced puts a new record at the same list
    // position, and Refused keeps both address and kind and beeps once.
    enum { Retyped, Replaced, Refused } outcome;
    std::function<void(ShapeNode*)> check;
};

TEST_F(ShapeOpsTest, ConversionMatrix)
{
    // The refused flat shapes have no usable normal: (50, 0, 0) and (-25, 0, 0) are parallel, so
    // their cross product is zero, as it is with a zero direction; and 3e38 times 3e38 is far
    // beyond the float maximum of about 3.4e38.
    const Conversion cases[] = {
        {"Cylinder to Cone keeps the record", [] { return MakeSolid(kCylinder, {1, 2, 3}); }, kCone,
         Conversion::Retyped,
         [](ShapeNode* s) {
             ExpectVec(static_cast<SolidShape*>(s)->base, 1, 2, 3);
             // MakeSolid never set direction 3, so this is the default carried through the change
             // of kind.
             ExpectVec(static_cast<SolidShape*>(s)->direction3, 0, 0, 50);
         }},
        {"Cylinder to Sphere: a new record in its place", [] { return MakeSolid(kCylinder, {1, 2, 3}); }, kSphere,
         Conversion::Replaced,
         [](ShapeNode* s) {
             ExpectVec(static_cast<SphereShape*>(s)->centre, 1, 2, 3);
             // The radius vector is the cylinder's direction 1, length included.
             ExpectVec(static_cast<SphereShape*>(s)->radius, 30, 0, 0);
         }},
        {"Box to Area: base and two directions",
         [] {
             auto* b = MakeSolid(kBox, {5, 6, 7});
             b->direction2 = {0, 20, 0};
             return b;
         },
         kArea, Conversion::Replaced,
         [](ShapeNode* s) {
             auto* f = static_cast<FlatShape*>(s);
             ExpectVec(f->base, 5, 6, 7);
             ExpectVec(f->direction1, 30, 0, 0);
             ExpectVec(f->direction2, 0, 20, 0);
         }},
        {"Area to Cylinder: direction 3 from the normal",
         [] { return MakeFlat(kArea, {0, 0, 0}, {50, 0, 0}, {0, 50, 0}); }, kCylinder, Conversion::Replaced,
         [](ShapeNode* s) {
             // (50, 0, 0) x (0, 50, 0) points along +z; the new direction takes that way but has
             // length 50, not the 2500 of the raw product.
             ExpectVec(static_cast<SolidShape*>(s)->direction3, 0, 0, 50);
             ExpectVec(static_cast<SolidShape*>(s)->direction1, 50, 0, 0);
         }},
        {"Area to Torus: unit frame, radii from the directions",
         [] { return MakeFlat(kArea, {0, 0, 0}, {40, 0, 0}, {0, 60, 0}); }, kTorus, Conversion::Replaced,
         [](ShapeNode* s) {
             auto* t = static_cast<TorusShape*>(s);
             ExpectVec(t->direction3, 0, 0, 1);
             // The lengths 40 and 60 give a ring radius of 50, their mean, and a tube radius of
             // 25, half of that. The directions themselves become unit vectors, so the sizes live
             // in the radii alone.
             EXPECT_FLOAT_EQ(t->ringRadius, 50);
             EXPECT_FLOAT_EQ(t->tubeRadius, 25);
         }},
        {"Torus to Box: directions times the radii", [] { return Create(kTorus); }, kBox, Conversion::Replaced,
         [](ShapeNode* s) {
             // A created torus has unit directions, ring radius 50 and tube radius 10, so
             // direction 1 becomes 1 * 50 and direction 3 becomes 1 * 10.
             ExpectVec(static_cast<SolidShape*>(s)->direction1, 50, 0, 0);
             ExpectVec(static_cast<SolidShape*>(s)->direction3, 0, 0, 10);
         }},
        {"Area to Disk is retyped", [] { return MakeFlat(kArea, {0, 0, 0}, {5, 0, 0}, {0, 5, 0}); }, kDisk,
         Conversion::Retyped, [](ShapeNode*) {}},
        {"Triangle mesh cannot be converted",
         [] {
             // One cell needs (1 + 1) * (1 + 1) = 4 vertices and 1 * 1 * 2 = 2 triangles; the
             // allocation has to match the grid filled in next.
             model::TriangleMesh* mesh = model::AllocTriangleMesh(&edit::shell.worldPool, 4, 2);
             edit::TriangleGrid(mesh, 1, 1);
             return mesh;
         },
         kSphere, Conversion::Refused, [](ShapeNode* s) { EXPECT_EQ(s->kind, kMesh); }},
        {"Nothing converts to a Triangle mesh", [] { return Create(kSphere); }, kMesh, Conversion::Refused,
         [](ShapeNode* s) { EXPECT_EQ(s->kind, kSphere); }},
        {"Parallel directions give no Cylinder",
         [] { return MakeFlat(kArea, {0, 0, 0}, {50, 0, 0}, {-25, 0, 0}); }, kCylinder, Conversion::Refused,
         [](ShapeNode* s) { EXPECT_EQ(s->kind, kArea); }},
        {"Directions whose normal overflows give no Cylinder",
         [] { return MakeFlat(kArea, {0, 0, 0}, {3e38f, 0, 0}, {0, 3e38f, 0}); }, kCylinder, Conversion::Refused,
         [](ShapeNode* s) { EXPECT_EQ(s->kind, kArea); }},
        {"Parallel directions give no Torus", [] { return MakeFlat(kDisk, {0, 0, 0}, {0, 0, 0}, {0, 9, 0}); },
         kTorus, Conversion::Refused, [](ShapeNode* s) { EXPECT_EQ(s->kind, kDisk); }},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        // A sphere on either side gives the source two neighbours, so a replacement has to relink
        // in both directions.
        Add<ShapeNode>(Create(kSphere));
        ShapeNode* source = Add<ShapeNode>(c.source());
        Add<ShapeNode>(Create(kSphere));
        Material* material = model::AllocMaterial(&edit::shell.worldPool);
        model::ListAddTail(&source->materials, material);
        Wire();
        // Wire and kind are read before the call, because a replaced source is gone afterwards.
        // From then on the source pointer is only compared, not followed.
        model::Wire* wire = source->wire.get();
        const KindCode sourceKind = source->kind;
        kernel::ResetBeepCount();
        ShapeNode* result = edit::ConvertShape(object, source, c.target);
        EXPECT_EQ(kernel::BeepCount(), c.outcome == Conversion::Refused ? 1 : 0);
        ASSERT_EQ(Count(), 3);
        EXPECT_EQ(Shape(1), result);
        EXPECT_EQ(result->kind, c.outcome == Conversion::Refused ? sourceKind : c.target);
        EXPECT_EQ(result == source, c.outcome != Conversion::Replaced);
        // The child lists and the wire stay with whatever record stands there.
        EXPECT_EQ(result->materials.first.get(), material);
        // Reads the material after the source may have been freed: replacing a record must hand
        // its child lists over, not free them with it.
        EXPECT_EQ(material->kind, kKindMaterial);
        EXPECT_EQ(result->wire.get(), wire);
        // The wire is the same record, sized again for the new kind.
        EXPECT_GT(wire->pointCount, 0);
        c.check(result);
        // Empties the object, since the next case counts on exactly three shapes.
        while (object->shapes.first)
            edit::DeleteShape(object, Shape(0));
    }
}

// ConvertToSphere is called without ConvertShape around it, so the new record is not put into the
// object's list and the source stays valid. Both then point to the same wire.
TEST_F(ShapeOpsTest, PlainAndCSGKindsOfOneGroupAreCopiedNotRetyped)
{
    // A Sphere record read as a CSG Sphere would have its mode beyond its end.
    ShapeNode* sphere = Add<ShapeNode>(Create(kSphere));
    static_cast<SphereShape*>(sphere)->centre = {4, 5, 6};
    Wire();
    ShapeNode* r = edit::ConvertToSphere(sphere, kCSGSphere);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r, sphere);
    // The size must be that of the CSG record, or the mode field would lie outside it.
    EXPECT_EQ(r->size, static_cast<int32_t>(sizeof(CSGSphereShape)));
    EXPECT_EQ(static_cast<CSGSphereShape*>(r)->csgMode, 0);
    ExpectVec(static_cast<SphereShape*>(r)->centre, 4, 5, 6);
    EXPECT_EQ(r->wire.get(), sphere->wire.get());
    // Frees the bare record only; the wire still belongs to the sphere in the list.
    model::MemFree(&edit::shell.worldPool, r);
}

TEST_F(ShapeOpsTest, FailedWireSizingLeavesTheShapeAndItsWire)
{
    FlatShape* area = Add<FlatShape>(MakeFlat(kArea, {1, 1, 1}, {10, 0, 0}, {0, 10, 0}));
    Add<ShapeNode>(Create(kBox));
    Wire();
    model::Wire* wire = area->wire.get();
    // A copy, not a pointer: the conversion works on this same wire, and comparing its array with
    // itself would prove nothing. Each point takes three floats.
    const std::vector<float> points(wire->points, wire->points + 3 * wire->pointCount);
    const int32_t flags = wire->flags;
    // Room for the new record, none for a sphere's wire arrays.
    kernel::ArenaSetBudget(kernel::GetArenaStats().inUse + 1024);
    kernel::ResetBeepCount();
    EXPECT_EQ(edit::ConvertShape(object, area, kSphere), area);
    // Lifted directly after the call, so that only the conversion runs short of memory.
    kernel::ArenaSetBudget(0);
    EXPECT_EQ(kernel::BeepCount(), 1);
    EXPECT_EQ(Shape(0), area);
    EXPECT_EQ(area->kind, kArea);
    EXPECT_EQ(area->wire.get(), wire);
    // ASSERT, because the next check reads points.size() floats from the wire and would run past a
    // shorter array.
    ASSERT_EQ(wire->pointCount, static_cast<int32_t>(points.size() / 3));
    EXPECT_EQ(std::vector<float>(wire->points, wire->points + points.size()), points);
    // Just these three bits are compared; other wire flags may differ after the failed attempt.
    EXPECT_EQ(wire->flags & (edit::kShapeActive | model::kWireEdges | model::kWirePoints),
              flags & (edit::kShapeActive | model::kWireEdges | model::kWirePoints));
}

// An undo entry outlives a conversion only if the record does. Cylinder to Cone retypes in place
// and Undo returns 1; Cone to Sphere makes a new record, and Undo finds nothing and returns 0.
TEST_F(ShapeOpsTest, ReplacingARecordClearsUndo)
{
    ShapeNode* cylinder = Add<ShapeNode>(Create(kCylinder));
    Wire();
    Mat4 m;
    model::MatTranslate(nullptr, &m, {5, 0, 0});
    edit::UndoArgs a;
    a.matrix = &m;
    ASSERT_TRUE(edit::PushUndo(object, edit::kUndoTransform, a));
    edit::ConvertShape(object, cylinder, kCone);  // retyped: the record stays
    EXPECT_EQ(edit::Undo(object), 1);
    // The Undo above used up the first entry, so the second half needs one of its own.
    ASSERT_TRUE(edit::PushUndo(object, edit::kUndoTransform, a));
    // Shape(0) is the former cylinder, by now a cone.
    edit::ConvertShape(object, Shape(0), kSphere);
    EXPECT_EQ(edit::Undo(object), 0);
}

TEST_F(ShapeOpsTest, TransformAsksThenBeepsForATriangle)
{
    ShapeNode* box = Add<ShapeNode>(Create(kBox));
    Wire();
    // The answer is queued first, since the question comes up inside ChangeShapeType.
    platform::QueueMessageBoxAnswer(win::IDOK);
    kernel::ResetBeepCount();
    // The confirmed change still fails, because nothing converts to a mesh; the beep belongs to
    // that refusal.
    EXPECT_EQ(edit::ChangeShapeType(object, box, kMesh), box);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Should the current shape \nTriangle be changed?"});
    EXPECT_EQ(kernel::BeepCount(), 1);
    EXPECT_EQ(box->kind, kBox);
    // No leaves the shape without a beep.
    platform::QueueMessageBoxAnswer(win::IDCANCEL);
    EXPECT_EQ(edit::ChangeShapeType(object, box, kSphere), box);
    // The count was not reset in between, so 1 is still the beep of the first call.
    EXPECT_EQ(kernel::BeepCount(), 1);
    EXPECT_EQ(box->kind, kBox);
}

TEST_F(ShapeOpsTest, TriangleGridOfOneCell)
{
    model::TriangleMesh* mesh = model::AllocTriangleMesh(&edit::shell.worldPool, 4, 2);
    edit::TriangleGrid(mesh, 1, 1);
    EXPECT_EQ(mesh->vertexCount, 4);
    EXPECT_EQ(mesh->triangleCount, 2);
    EXPECT_EQ(mesh->gridColumns, 1);
    EXPECT_EQ(mesh->gridRows, 1);
    auto* v = model::At<MeshVertex>(mesh, kMeshVerticesOffset);
    // Vertices run row by row from the top left, left to right, over a square of side 100 around
    // the origin.
    ExpectVec(v[0].position, -50, 50, 0);
    ExpectVec(v[1].position, 50, 50, 0);
    ExpectVec(v[2].position, -50, -50, 0);
    ExpectVec(v[3].position, 50, -50, 0);
    // The triangles follow the last vertex directly, so their start depends on the vertex count,
    // here 4.
    auto* t = reinterpret_cast<MeshTriangle*>(v + 4);
    EXPECT_EQ(std::vector<int32_t>(t[0].vertex, t[0].vertex + 3), (std::vector<int32_t>{0, 1, 2}));
    // The order 3, 2, 1 winds like 0, 1, 2: the edge cross product has z = -10000 for both. With
    // 1, 2, 3 it would be +10000 and the second triangle would face the other way.
    EXPECT_EQ(std::vector<int32_t>(t[1].vertex, t[1].vertex + 3), (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(ShapeOpsTest, SplineAreaPointsSpanTheNetByStepFactor)
{
    // The first and last of the seven steps count half and the five between them count whole, 6 in
    // all. Over a width of 100 a whole step is 100 / 6 = 16.667 and a half step 8.333, which gives
    // -50, -41.667, -25 and so on below.
    EXPECT_DOUBLE_EQ(edit::StepFactor(0, 8, 2), 0.5);
    EXPECT_DOUBLE_EQ(edit::StepFactor(3, 8, 2), 1.0);
    EXPECT_DOUBLE_EQ(edit::StepFactor(6, 8, 2), 0.5);
    auto* net = static_cast<SplineSurfaceShape*>(Create(kClassShape | kShapeSplineArea));
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->curveU.count, 8);
    EXPECT_EQ(net->curveV.count, 8);
    // Neighbours in V lie 32 points apart, however few are used. Row r, column c is therefore p[r
    // * 32 + c], and the last row starts at 7 * 32.
    EXPECT_EQ(net->curveV.stride, 32);
    const float expected[8] = {-50, -41.667f, -25, -8.333f, 8.333f, 25, 41.667f, 50};
    auto* p = reinterpret_cast<Vec3*>(net->curveU.points.get());
    for (int j = 0; j < 8; ++j) {
        ExpectVec(p[j], expected[j], -50, 0);
        ExpectVec(p[7 * 32 + j], expected[j], 50, 0);
        EXPECT_NEAR(p[j * 32].y, expected[j], 1e-3);
    }
    // Clamped: the curve runs from the first to the last control point.
    Vec3 start, end;
    // With degree 2 and 8 points the curve is defined from knot 2 to knot 8. The end is taken 1e-4
    // below the last knot, hence its wider tolerance.
    ASSERT_GE(model::CurvePoint(&net->curveU, &start, 0, net->curveU.knots.get()[2]), 0);
    ASSERT_GE(model::CurvePoint(&net->curveU, &end, 0, net->curveU.knots.get()[8] - 1e-4), 0);
    ExpectVec(start, -50, -50, 0);
    ExpectVec(end, 50, -50, 0, 0.05f);
}

TEST_F(ShapeOpsTest, EveryShapeRowCreatesItsKindWithItsDefaults)
{
    // A row with kind 0 ends the table.
    for (const edit::TypeRecord* row = edit::TypeRows(); row->kind; ++row) {
        // The low 16 bits number the shape within its class, so one number serves both the plain
        // and the CSG kind.
        const int32_t cls = KindClass(row->kind), n = row->kind & 0xffff;
        if (cls != kClassShape && cls != kClassCSGShape)
            continue;
        SCOPED_TRACE(testing::Message() << std::hex << row->kind);
        // These two kinds have rows without create and edit handlers. A mesh row has a create
        // handler but no edit handler.
        const bool none = n == kShapeSplineCurve || n == kShapeSwitchedOff;
        EXPECT_EQ(row->create == nullptr, none);
        EXPECT_EQ(row->edit == nullptr, none || n == kShapeMesh);
        // Making a mesh asks for its grid size in a dialog, and no input is queued here.
        if (none || n == kShapeMesh)
            continue;
        ShapeNode* s = Create(row->kind);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->kind, row->kind);
        // Plain and CSG records share one list here so that a single Wire call covers them all.
        Add<ShapeNode>(s);
    }
    Wire();
    for (ShapeNode* s = Shape(0); s; s = static_cast<ShapeNode*>(s->next.get()))
        EXPECT_GT(s->wire->pointCount, 0) << std::hex << s->kind;
    // Made after Wire and never added: these records serve only to read defaults.
    auto* torus = static_cast<TorusShape*>(Create(kTorus));
    EXPECT_FLOAT_EQ(torus->ringRadius, 50);
    EXPECT_FLOAT_EQ(torus->tubeRadius, 10);
    ExpectVec(torus->direction2, 0, 1, 0);
    auto* rotation = static_cast<SplineRotationShape*>(Create(kClassShape | kShapeSplineRotation));
    // The segment count comes from the program options and not from a fixed number.
    EXPECT_EQ(rotation->segmentCount, model::programOptions.angleStep);
    ExpectVec(rotation->axisDirection, 0, 0, 100);
    ExpectVec(reinterpret_cast<Vec3*>(rotation->profile.points.get())[7], 50, 0, 100);
    auto* ring = static_cast<SplineSurfaceShape*>(Create(kClassShape | kShapeSplineRing));
    EXPECT_TRUE(ring->curveU.closed && ring->curveV.closed);
    ExpectVec(reinterpret_cast<Vec3*>(ring->curveU.points.get())[0], 100, 0, 0);
}

TEST_F(ShapeOpsTest, NewShapeOfAnUncreatableKindBeepsAndKeepsTheList)
{
    ShapeNode* sphere = Add<ShapeNode>(Create(kSphere));
    Wire();
    kernel::ResetBeepCount();
    // On refusal the current shape comes back, so the caller can go on with it.
    EXPECT_EQ(edit::NewShapeOfType(object, sphere, kClassShape | kShapeSplineCurve, 0), sphere);
    EXPECT_EQ(edit::NewShapeOfType(object, sphere, kCSGSphere, 0), sphere);  // not in a plain object
    EXPECT_EQ(kernel::BeepCount(), 2);
    EXPECT_EQ(Count(), 1);
    // With no current shape the new one goes to the end of the list.
    ShapeNode* box = edit::NewShapeOfType(object, nullptr, kBox, 0);
    EXPECT_EQ(Shape(1), box);
    // NewShapeOfType makes the wire itself; no Wire call follows it here.
    EXPECT_TRUE(box->wire->flags & model::kWirePoints);
    EXPECT_EQ(edit::shell.unchanged, 0);
}

// The last kind used is offered only if its class matches the object's shape list. Otherwise the
// class has its own default: Area for plain lists, CSG Sphere for CSG lists.
TEST_F(ShapeOpsTest, DefaultShapeTypeFollowsTheShapeListClass)
{
    model::ObjectNode* csg = NewObject(true, "Solid");
    EXPECT_EQ(edit::DefaultShapeType(object), kArea);
    EXPECT_EQ(edit::DefaultShapeType(csg), kCSGSphere);
    edit::LastShapeKind() = kClassCSGShape | kShapeBox;
    EXPECT_EQ(edit::DefaultShapeType(csg), kClassCSGShape | kShapeBox);
    // The last kind is now a CSG Box, which a plain list cannot hold, so Area is offered again.
    EXPECT_EQ(edit::DefaultShapeType(object), kArea);
    edit::LastShapeKind() = kTorus;
    EXPECT_EQ(edit::DefaultShapeType(object), kTorus);
    // A list class that is neither plain nor CSG shapes gives 0, no kind at all.
    csg->shapes.listClass = kClassMaterial;
    EXPECT_EQ(edit::DefaultShapeType(csg), 0);
}

TEST_F(ShapeOpsTest, DeleteShapeReturnsTheNeighbour)
{
    for (int i = 0; i < 3; ++i)
        Add<ShapeNode>(Create(kSphere));
    // The first shape to be deleted has a child, so its list has to be dealt with as well.
    Material* m = model::AllocMaterial(&edit::shell.worldPool);
    model::ListAddTail(&Shape(1)->materials, m);
    Wire();
    // Taken before any deletion, since the indices shift with each one.
    ShapeNode *a = Shape(0), *c = Shape(2);
    EXPECT_EQ(edit::DeleteShape(object, Shape(1)), c);  // the next one
    EXPECT_EQ(edit::DeleteShape(object, c), a);         // the last: the one before it
    EXPECT_EQ(edit::DeleteShape(object, a), nullptr);   // the only one
    EXPECT_EQ(edit::DeleteShape(object, nullptr), nullptr);
    // Both ends must be cleared; a stale tail would break the next append.
    EXPECT_EQ(object->shapes.first.get(), nullptr);
    EXPECT_EQ(object->shapes.last.get(), nullptr);
}

TEST_F(ShapeOpsTest, DeleteActiveShapesKeepsTheOthersAndClearsUndo)
{
    for (int i = 0; i < 4; ++i)
        Add<ShapeNode>(Create(kSphere));
    Wire();
    ShapeNode *b = Shape(1), *d = Shape(3);
    // Wire leaves all shapes active, so switching off 1 and 3 marks 0 and 2 for deletion.
    SetActive(Shape(1), false);
    SetActive(Shape(3), false);
    edit::UndoArgs a;
    a.point = &edit::EditorState().settings.mark;
    ASSERT_TRUE(edit::PushUndo(object, edit::kUndoPoint, a));
    // The current shape is deleted: the first remaining shape becomes current.
    EXPECT_EQ(edit::DeleteActiveShapes(object, Shape(2)), b);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Shape(1), d);
    EXPECT_EQ(edit::Undo(object), 0);
    // Only b and d are left and both are inactive, so the current shape comes back as it was.
    EXPECT_EQ(edit::DeleteActiveShapes(object, d), d);  // none active: nothing deleted
}

TEST_F(ShapeOpsTest, ExtrudedDiskGetsAWallAndATop)
{
    FlatShape* disk = Add<FlatShape>(MakeFlat(kDisk, {1, 2, 3}, {20, 0, 0}, {0, 20, 0}));
    Material* m = model::AllocMaterial(&edit::shell.worldPool);
    m->reflection = 0.5f;
    model::ListAddTail(&disk->materials, m);
    Wire();
    Vec3 d;
    ASSERT_EQ(edit::ExtrudeDirection(object, &d), 1);
    // The suggested direction follows the disk's normal with length 50. The test goes on with 30,
    // so a height of 30 can only come from the argument.
    ExpectVec(d, 0, 0, 50);
    d = {0, 0, 30};
    EXPECT_EQ(edit::ExtrudeActiveShapes(object, d, disk), disk);
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Shape(0), disk);
    // The wall stands directly behind the disk and the top behind the wall; the disk itself stays
    // first and current.
    auto* wall = static_cast<SolidShape*>(Shape(1));
    auto* top = static_cast<FlatShape*>(Shape(2));
    ASSERT_EQ(wall->kind, kCylinder);
    ExpectVec(wall->base, 1, 2, 3);
    ExpectVec(wall->direction1, 20, 0, 0);
    ExpectVec(wall->direction2, 0, 20, 0);
    ExpectVec(wall->direction3, 0, 0, 30);
    // Each has materials of its own, equal to the disk's.
    for (ShapeNode* s : {static_cast<ShapeNode*>(wall), static_cast<ShapeNode*>(top)}) {
        auto* copy = static_cast<Material*>(s->materials.first.get());
        ASSERT_NE(copy, nullptr);
        // The copies must be separate records: with a shared one, deleting the first shape would
        // free the material under the others.
        EXPECT_NE(copy, m);
        EXPECT_FLOAT_EQ(copy->reflection, 0.5f);
        EXPECT_GT(s->wire->pointCount, 0);
    }
    EXPECT_EQ(wall->conditions.first.get(), nullptr);
    // Even an empty condition list needs its class set.
    EXPECT_EQ(wall->conditions.listClass, kClassCondition);
    ASSERT_EQ(top->kind, kDisk);
    // The base moves by the extrusion: 3 + 30 = 33.
    ExpectVec(top->base, 1, 2, 33);
    ExpectVec(disk->base, 1, 2, 3);
    EXPECT_EQ(edit::shell.unchanged, 0);
    // Every record is freed with its own shape.
    while (object->shapes.first)
        edit::DeleteShape(object, Shape(0));
}

TEST_F(ShapeOpsTest, DiskWithAnInnerRadiusGetsTwoWalls)
{
    FlatShape* disk = Add<FlatShape>(MakeFlat(kDisk, {0, 0, 0}, {20, 0, 0}, {0, 20, 0}));
    RectangleCondition* ring = model::AllocRectangleCondition(&edit::shell.worldPool, kConditionAnd);
    // The y range is a fraction of the radius 20: 0.25 * 20 = 5 for the inner wall and 0.75 * 20 =
    // 15 for the outer.
    ring->xStart = -1, ring->yStart = 0.25f, ring->xEnd = 1, ring->yEnd = 0.75f;
    ring->rectangleFlags = 1;  // tested: the rectangle limits the disk
    model::ListAddTail(&disk->conditions, ring);
    Wire();
    ASSERT_NE(edit::ExtrudeShape(object, disk, {0, 0, 10}, 1), nullptr);
    // The order is disk, inner wall, top, outer wall.
    ASSERT_EQ(Count(), 4);
    auto* inner = static_cast<SolidShape*>(Shape(1));
    auto* outer = static_cast<SolidShape*>(Shape(3));
    ExpectVec(inner->direction1, 5, 0, 0);
    ExpectVec(outer->direction1, 15, 0, 0);
    EXPECT_EQ(Shape(2)->kind, kDisk);
    EXPECT_EQ(Shape(2)->conditions.first->kind, ring->kind);  // the top keeps the disk's cut-outs
}

TEST_F(ShapeOpsTest, ExtrudedAreaBecomesABoxOverItsCutOutExtent)
{
    FlatShape* area = Add<FlatShape>(MakeFlat(kArea, {0, 0, 0}, {10, 0, 0}, {0, 20, 0}));
    Material* m = model::AllocMaterial(&edit::shell.worldPool);
    model::ListAddTail(&area->materials, m);
    Wire();
    model::Wire* wire = area->wire.get();
    ShapeNode* box = edit::ExtrudeShape(object, area, {0, 0, 5}, 1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Shape(0), box);
    auto* b = static_cast<SolidShape*>(box);
    EXPECT_EQ(b->kind, kBox);
    // An area reaches from -1 to 1 along both directions, while a box starts at a corner. The base
    // becomes (0, 0, 0) - (10, 0, 0) - (0, 20, 0), and the sides double to 20 and 40.
    ExpectVec(b->base, -10, -20, 0);
    ExpectVec(b->direction1, 20, 0, 0);
    ExpectVec(b->direction2, 0, 40, 0);
    ExpectVec(b->direction3, 0, 0, 5);
    // The box takes the area's place, so the material moves over as the same record; the disk,
    // which stays, has its materials copied instead.
    EXPECT_EQ(b->materials.first.get(), m);
    EXPECT_EQ(m->kind, kKindMaterial);  // freeing the area left its children alone
    EXPECT_EQ(b->wire.get(), wire);
}

TEST_F(ShapeOpsTest, ExtrusionAlongTheShapesPlaneIsRefused)
{
    FlatShape* area = Add<FlatShape>(MakeFlat(kArea, {0, 0, 0}, {10, 0, 0}, {0, 20, 0}));
    FlatShape* flat = Add<FlatShape>(MakeFlat(kArea, {0, 0, 0}, {10, 0, 0}, {20, 0, 0}));
    Wire();
    kernel::ResetBeepCount();
    // (3, 4, 0) lies in the area's plane: its product with the normal along z is 0, so there is no
    // height. The zero vector fails the same way.
    EXPECT_EQ(edit::ExtrudeShape(object, area, {3, 4, 0}, 0), nullptr);
    EXPECT_EQ(edit::ExtrudeShape(object, area, {0, 0, 0}, 0), nullptr);
    EXPECT_EQ(kernel::BeepCount(), 2);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Shape(0), area);
    // A shape without a normal gives no direction either.
    SetActive(area, false);
    // Preset to values no calculation here would give, to show that a failed call leaves the
    // output alone. Only the shape with parallel directions is still active.
    Vec3 d = {7, 7, 7};
    EXPECT_EQ(edit::ExtrudeDirection(object, &d), 0);
    ExpectVec(d, 7, 7, 7);
    EXPECT_EQ(flat->kind, kArea);
}

TEST_F(ShapeOpsTest, ExtrudedSplineAreaGetsATopAndFourWalls)
{
    auto* net = Add<SplineSurfaceShape>(Create(kClassShape | kShapeSplineArea));
    Wire();
    Vec3 d;
    ASSERT_EQ(edit::ExtrudeDirection(object, &d), 1);
    // For a spline net the suggested length is 10, not the 50 of the disk.
    ExpectVec(d, 0, 0, 10);
    EXPECT_EQ(edit::ExtrudeActiveShapes(object, d, net), net);
    // The net, its top and one wall for each of the four edges.
    ASSERT_EQ(Count(), 6);
    const Vec3* p = reinterpret_cast<Vec3*>(net->curveU.points.get());
    auto* top = static_cast<SplineSurfaceShape*>(Shape(1));
    const Vec3* tp = reinterpret_cast<Vec3*>(top->curveU.points.get());
    // Row 3, column 4 is an inner control point, so the whole net is lifted and not just its edge.
    ExpectVec(tp[3 * 32 + 4], p[3 * 32 + 4].x, p[3 * 32 + 4].y, 10);
    // The walls: first row, first column, last row, last column.
    struct Wall {
        int index;
        // Gives the k-th control point along one edge of the net; along a column the points are 32
        // apart.
        std::function<Vec3(int)> boundary;
    } walls[] = {
        {2, [&](int k) { return p[k]; }},
        {3, [&](int k) { return p[k * 32]; }},
        {4, [&](int k) { return p[7 * 32 + k]; }},
        {5, [&](int k) { return p[k * 32 + 7]; }},
    };
    for (const Wall& w : walls) {
        SCOPED_TRACE(w.index);
        auto* s = static_cast<SplineSurfaceShape*>(Shape(w.index));
        // Along the edge a wall keeps the net's 8 points and degree 2, so it follows the boundary
        // curve exactly. Across it, 2 points of degree 1 make a straight line.
        EXPECT_EQ(s->curveU.count, 8);
        EXPECT_EQ(s->curveU.degree, 2);
        EXPECT_EQ(s->curveV.count, 2);
        EXPECT_EQ(s->curveV.degree, 1);
        EXPECT_EQ(s->curveV.steps, 4);
        // 8 points of degree 2 need 8 + 2 + 1 = 11 knots. Equal knots keep wall and net on the
        // same curve.
        EXPECT_EQ(std::vector<float>(s->curveU.knots.get(), s->curveU.knots.get() + 11),
                  std::vector<float>(net->curveU.knots.get(), net->curveU.knots.get() + 11));
        const Vec3* q = reinterpret_cast<Vec3*>(s->curveU.points.get());
        for (int k = 0; k < 8; ++k) {
            const Vec3 b = w.boundary(k);
            ExpectVec(q[k], b.x, b.y, b.z);
            // The wall's second row starts 32 points on and is the edge raised by the extrusion.
            ExpectVec(q[32 + k], b.x, b.y, b.z + 10);
        }
        EXPECT_GT(s->wire->pointCount, 0);
    }
}

TEST_F(ShapeOpsTest, ExtrudedSplineCylinderGetsClosedWallsAtBothEnds)
{
    auto* net = Add<SplineSurfaceShape>(Create(kClassShape | kShapeSplineCylinder));
    Wire();
    ASSERT_NE(edit::ExtrudeShape(object, net, {0, 0, 10}, 1), nullptr);
    // The net is closed around its axis and has only two open ends: net, top and two walls make 4.
    ASSERT_EQ(Count(), 4);
    for (int i : {2, 3}) {
        auto* wall = static_cast<SplineSurfaceShape*>(Shape(i));
        EXPECT_TRUE(wall->curveU.closed);
        EXPECT_FALSE(wall->curveV.closed);
        const Vec3* q = reinterpret_cast<Vec3*>(wall->curveU.points.get());
        // The ends lie at z = -50 and 50, and the second rows 10 higher, at -40 and 60.
        EXPECT_NEAR(q[0].z, i == 2 ? -50 : 50, 1e-3);
        EXPECT_NEAR(q[32].z, i == 2 ? -40 : 60, 1e-3);
    }
}

TEST_F(ShapeOpsTest, CSGModeRowsNameModeAndKind)
{
    object = NewObject(true, "Solid");
    auto* sphere = Add<CSGSphereShape>(Create(kCSGSphere));
    auto* box = Add<CSGSolidShape>(Create(kClassCSGShape | kShapeBox));
    auto* torus = Add<CSGTorusShape>(Create(kClassCSGShape | kShapeTorus));
    auto* odd = Add<CSGSolidShape>(Create(kClassCSGShape | kShapeCone));
    // With 1 as the last argument CSGMode stores the mode; with 0 it reads it and the mode
    // argument does not count.
    EXPECT_EQ(edit::CSGMode(nullptr, box, edit::kCSGAnd, 1), edit::kCSGAnd);
    edit::CSGMode(nullptr, torus, edit::kCSGAndNot, 1);
    odd->csgMode = 0x1234;
    // A stored value that is no known mode reads as Or, and the row text below shows the same.
    EXPECT_EQ(edit::CSGMode(nullptr, odd, 0, 0), edit::kCSGOr);
    EXPECT_EQ(edit::CSGMode(nullptr, sphere, 0, 0), edit::kCSGOr);
    auto texts = [](diag::NameEntry* row) {
        std::vector<std::string> out;
        // The cast from the list node back to the entry works because the node is the entry's
        // first member.
        for (; row; row = reinterpret_cast<diag::NameEntry*>(row->node.next.get()))
            out.push_back(row->text);
        return out;
    };
    diag::NameEntry* rows = edit::CSGModeRows(object, nullptr);
    EXPECT_EQ(texts(rows), (std::vector<std::string>{" 1 Or  CSG Sphere", " 2 And CSG Box", " 3 Sub CSG Torus",
                                                     " 4 Or  CSG Cone"}));
    // Each row carries the address of its shape, which leads from a chosen row back to the record.
    EXPECT_EQ(rows->value, reinterpret_cast<uintptr_t>(sphere));
    edit::CSGMode(nullptr, sphere, edit::kCSGAndNot, 1);
    // Given existing rows, the call rewrites their texts in place and returns the same list; null
    // makes a new one.
    EXPECT_EQ(edit::CSGModeRows(object, rows), rows);
    EXPECT_EQ(texts(rows)[0], " 1 Sub CSG Sphere");
    // Plain shapes have no mode: setting one changes nothing.
    ShapeNode* plain = Create(kSphere);
    // A byte copy of the whole record shows a stray write to any field, not just to those the test
    // could name.
    const std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(plain),
                                            reinterpret_cast<unsigned char*>(plain) + plain->size);
    // Setting returns the requested mode even though nothing was stored; reading a plain shape
    // gives 0.
    EXPECT_EQ(edit::CSGMode(nullptr, plain, edit::kCSGAnd, 1), edit::kCSGAnd);
    EXPECT_EQ(edit::CSGMode(nullptr, plain, 0, 0), 0);
    EXPECT_EQ(std::vector<unsigned char>(reinterpret_cast<unsigned char*>(plain),
                                         reinterpret_cast<unsigned char*>(plain) + plain->size),
              before);
}

} // namespace
