/*
 * Drives the object editor's undo list through real edits and checks that Undo and Redo put
 * shapes, the active set, mesh vertices and the mark back where they belong. Two recording orders
 * are exercised. A drag of whole shapes is pushed once, after it ends, with its total matrix; a
 * handle, point or handle-set edit is pushed before the change and closed by a finishing push
 * after it. Undo and Redo return 1 when they applied a record and 0 when there was nothing to
 * apply. The drag functions and the undo list share the editor's state, so BeginDrag has to
 * precede any transform.
 */
#include "ObjectEditorFixture.h"
#include "ZandEdit/ObjectEditor/ObjectDrawing.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "ZandEdit/ObjectEditor/Undo.h"

namespace {

using namespace edittest;
using edit::EditorState;
using edit::PushUndo;
using edit::UndoArgs;

// Adds the two recording sequences to the object editor fixture. Both helpers use ASSERT, which
// leaves only the helper on failure, so the calling test goes on.
class UndoTest : public ObjectEditorTest {
protected:
    // A Direct-mode drag of the active shapes by (dx, 0, 0), recorded as the editor records it.
    void DirectMove(int32_t pixels)
    {
        const int32_t press[2] = {100, 100}, to[2] = {100 + pixels, 100};
        // BeginDrag fixes the press point that later pointer positions are measured against.
        // EndDrag then yields the matrix of the whole drag, and the record is pushed last because
        // it needs that matrix.
        ASSERT_EQ(edit::BeginDrag(&window, object->boxOrigin, object->boxSize, press), 1);
        ASSERT_EQ(edit::TransformShapes(object, to, edit::kMove), 1);
        Mat4 total;
        edit::EndDrag(&total);
        ASSERT_EQ(PushUndo(object, edit::kUndoTransform, {.matrix = &total}), 1);
    }
    // A handle press, move and release on point index of the group.
    void MoveHandle(ShapeNode* shape, Vec3* group, int32_t index, const Vec3& to)
    {
        // The press record must be made before the point is written, since it has to see the old
        // position; the finishing push compares against the new one.
        ASSERT_EQ(PushUndo(object, edit::kUndoHandle, {.points = group, .index = index, .shape = shape}), 1);
        group[index] = to;
        ASSERT_EQ(PushUndo(object, edit::kUndoFinishPoint), 1);
    }
};

TEST_F(UndoTest, UndoingADirectDragRestoresTheShapesAndTheActiveSet)
{
    SphereShape* a = AddSphere(0, 0, 0);
    SphereShape* b = AddSphere(5, 5, 5);
    MakeWires();
    object->boxSize = {200, 200, 200};
    SetActive(b, false);
    DirectMove(40);  // 0.1 of the window: 20 units
    ExpectNear(a->centre, 20, 0, 0);
    // The active set is swapped after the drag, so Undo must use the set stored with the record.
    // With the current set it would move b instead of a.
    SetActive(a, false);
    SetActive(b, true);
    ASSERT_EQ(edit::Undo(object), 1);
    ExpectNear(a->centre, 0, 0, 0);
    ExpectNear(b->centre, 5, 5, 5);
    EXPECT_TRUE(IsActive(a));
    EXPECT_FALSE(IsActive(b));
    EXPECT_TRUE(a->wire->flags & kWirePoints);  // the wires follow
    // One drag makes one record, so a second Undo finds nothing and returns 0; the same holds for
    // the second Redo below.
    EXPECT_EQ(edit::Undo(object), 0);
    ASSERT_EQ(edit::Redo(object), 1);
    ExpectNear(a->centre, 20, 0, 0);
    EXPECT_EQ(edit::Redo(object), 0);
}

TEST_F(UndoTest, ANewPushDiscardsWhatCouldBeRepeated)
{
    SphereShape* s = AddSphere(0, 0, 0);
    MakeWires();
    MoveHandle(s, &s->centre, 0, {1, 0, 0});
    MoveHandle(s, &s->centre, 0, {2, 0, 0});
    ASSERT_EQ(edit::Undo(object), 1);
    ASSERT_EQ(edit::Undo(object), 1);
    ExpectNear(s->centre, 0, 0, 0);
    // Both records are undone at this point, yet the shape they belong to is still reported.
    EXPECT_EQ(edit::GetUndoNode(nullptr), s);
    MoveHandle(s, &s->centre, 0, {0, 7, 0});
    // The new push removed the two undone records, so there is nothing to repeat. The centre is
    // then taken back to 0 and forward to (0, 7, 0) by the new record alone.
    EXPECT_EQ(edit::Redo(object), 0);
    ASSERT_EQ(edit::Undo(object), 1);
    ExpectNear(s->centre, 0, 0, 0);
    ASSERT_EQ(edit::Redo(object), 1);
    ExpectNear(s->centre, 0, 7, 0);
    // Partly undone: the push drops only the records after the current one.
    MoveHandle(s, &s->radius, 0, {0, 0, 9});
    // The first Undo takes back the radius and the second the centre, which shows that the push
    // for the radius kept the earlier centre record.
    ASSERT_EQ(edit::Undo(object), 1);
    ASSERT_EQ(edit::Undo(object), 1);
    ExpectNear(s->centre, 0, 0, 0);
    ExpectNear(s->radius, 0, 0, 5);
}

TEST_F(UndoTest, TheMarkIsRecordedAsAPoint)
{
    // A reference into the editor's settings: the record is given the address of the mark, so Undo
    // writes straight into the setting.
    Vec3& mark = EditorState().settings.mark;
    mark = {1, 2, 3};
    ASSERT_EQ(PushUndo(object, edit::kUndoPoint, {.point = &mark}), 1);
    mark = {4, 4, 4};
    ASSERT_EQ(PushUndo(object, edit::kUndoFinishPoint), 1);
    // A point record names no shape, so the null argument comes back.
    EXPECT_EQ(edit::GetUndoNode(nullptr), nullptr);
    ASSERT_EQ(edit::Undo(object), 1);
    ExpectNear(mark, 1, 2, 3);
    ASSERT_EQ(edit::Redo(object), 1);
    ExpectNear(mark, 4, 4, 4);
}

TEST_F(UndoTest, AFailedPushLeavesThePreviousRecordIntact)
{
    SphereShape* s = AddSphere(0, 0, 0);
    MakeWires();
    MoveHandle(s, &s->centre, 0, {3, 0, 0});
    // The next press's record cannot be made; its release finishes nothing.
    EXPECT_EQ(PushUndo(object, edit::kUndoHandle, {.points = &s->centre}), 0);
    // The failed press is followed by a move anyway, so the centre now differs from what the first
    // record left, which was 3.
    s->centre = {8, 0, 0};
    // The finishing push must return 0 and not close the first record a second time. That record
    // holds a change, not a position, so the Undo below gives 8 - 3 = 5.
    EXPECT_EQ(PushUndo(object, edit::kUndoFinishPoint), 0);
    ASSERT_EQ(edit::Undo(object), 1);
    ExpectNear(s->centre, 5, 0, 0);  // the first record's change of -3 only
    EXPECT_EQ(PushUndo(object, edit::kUndoFinishHandles), 0);
}

TEST_F(UndoTest, RecordsOfShapesThatLeftTheObjectAreNeverApplied)
{
    SphereShape* a = AddSphere(0, 0, 0);
    SphereShape* b = AddSphere(5, 0, 0);
    MakeWires();
    object->boxSize = {200, 200, 200};
    MoveHandle(b, &b->centre, 0, {6, 0, 0});
    DirectMove(40);
    // b is freed (its record's memory returns to the pool): both records name it.
    ListRemove(&object->shapes, b);
    // The wire is freed while b is still valid memory; giving b back to the pool has to be the
    // last step.
    views::FreeShapeWire(b);
    MemFree(&world.pool, b);
    // The newest record covers both shapes. It is refused as a whole: a is still in the object but
    // stays at 20 and is not moved back by itself.
    EXPECT_EQ(edit::Undo(object), 0);
    ExpectNear(a->centre, 20, 0, 0);
    EXPECT_EQ(edit::Redo(object), 0);  // the list was cleared
    // With the list cleared, GetUndoNode hands back its argument.
    EXPECT_EQ(edit::GetUndoNode(a), a);
}

TEST_F(UndoTest, SelectedHandlesMoveAndComeBack)
{
    TriangleMesh* mesh = world.AddMesh(object, 3, 1);
    auto* v = At<MeshVertex>(mesh, kMeshVerticesOffset);
    v[0].position = {0, 0, 0}, v[1].position = {10, 0, 0}, v[2].position = {0, 10, 0};
    // The triangles follow the vertices directly, so the offset skips three vertices of 24 bytes
    // each.
    At<MeshTriangle>(mesh, kMeshVerticesOffset + 3 * 24)->vertex[1] = 1;
    At<MeshTriangle>(mesh, kMeshVerticesOffset + 3 * 24)->vertex[2] = 2;
    MakeWires();
    object->boxSize = {200, 200, 200};
    views::MarkList& handles = EditorState().handles;
    edit::BuildHandles(view.view(), &handles, object, mesh);
    ASSERT_EQ(views::MarkCount(&handles), 3);
    // Entries 1 and 2 are selected and entry 0 is not, so the first vertex must stay in place
    // throughout.
    static_cast<views::MarkBlock*>(handles.blocks.first.get())->entries[1].flags = views::kMarkSelected;
    static_cast<views::MarkBlock*>(handles.blocks.first.get())->entries[2].flags = views::kMarkSelected;
    // The pointer goes up by 30 pixels, and the selected vertices rise by 20 units, a tenth of the
    // box height of 200. Screen y grows downwards, so a smaller y means a larger coordinate.
    const int32_t press[2] = {100, 100}, to[2] = {100, 70};
    ASSERT_EQ(edit::BeginDrag(&window, object->boxOrigin, object->boxSize, press), 1);
    // The handle record is made between BeginDrag and the transform so that it captures the old
    // vertex positions; the finishing push follows the transform and needs the same handle list.
    ASSERT_EQ(PushUndo(object, edit::kUndoHandles, {.shape = mesh, .handles = &handles}), 1);
    ASSERT_EQ(edit::TransformPoints(object, &handles, to, mesh, edit::kMove), 1);
    ASSERT_EQ(PushUndo(object, edit::kUndoFinishHandles, {.handles = &handles}), 1);
    ExpectNear(v[0].position, 0, 0, 0);
    ExpectNear(v[1].position, 10, 20, 0);
    ExpectNear(v[2].position, 0, 30, 0);
    EXPECT_EQ(edit::GetUndoNode(nullptr), mesh);
    ASSERT_EQ(edit::Undo(object), 1);
    ExpectNear(v[1].position, 10, 0, 0);
    ExpectNear(v[2].position, 0, 10, 0);
    ASSERT_EQ(edit::Redo(object), 1);
    ExpectNear(v[2].position, 0, 30, 0);
}

TEST_F(UndoTest, TorusHandlesScaleTheirRadius)
{
    auto* t = world.AddShape<TorusShape>(object, kClassShape | kShapeTorus);
    t->direction1 = {1, 0, 0};
    t->direction2 = {0, 1, 0};
    t->direction3 = {0, 0, 1};
    t->ringRadius = 4;
    t->tubeRadius = 1;
    MakeWires();
    views::MarkList& handles = EditorState().handles;
    edit::BuildHandles(view.view(), &handles, object, t);
    ASSERT_EQ(views::MarkCount(&handles), 4);
    static_cast<views::MarkBlock*>(handles.blocks.first.get())->entries[1].flags = views::kMarkSelected;
    Mat4 m;
    MatScaleAt(nullptr, &m, {0, 0, 0}, {2, 2, 2});
    // Scaling the selected handle by 2 does not lengthen the direction: it stays a unit vector and
    // the factor goes into the ring radius, 4 * 2 = 8.
    ASSERT_EQ(edit::MoveHandles(&handles, t, &m), 1);
    ExpectNear(t->direction1, 1, 0, 0);
    EXPECT_FLOAT_EQ(t->ringRadius, 8);
    MatScaleAt(nullptr, &m, {0, 0, 0}, {0, 0, 0});
    // A scale of 0 would leave a vector without a direction, so the move is refused and both
    // direction and radius keep their values.
    EXPECT_EQ(edit::MoveHandles(&handles, t, &m), 0);
    ExpectNear(t->direction1, 1, 0, 0);
    EXPECT_FLOAT_EQ(t->ringRadius, 8);
}

// Under the sanitizer build: a Scale drag across the mark, then Undo, gives
// the shapes back.
TEST_F(UndoTest, ScaleDragAcrossTheMarkThenUndo)
{
    SphereShape* s = AddSphere(20, 30, 0);
    MakeWires();
    object->boxSize = {200, 200, 200};
    const int32_t press[2] = {150, 50}, twice[2] = {200, 0}, across[2] = {40, 160};
    ASSERT_EQ(edit::BeginDrag(&window, object->boxOrigin, object->boxSize, press), 1);
    EXPECT_EQ(edit::TransformShapes(object, twice, edit::kScale), 1);
    // The step across the mark is refused with 0, but the drag goes on. The total pushed below
    // must match what was really applied, or Undo would not lead back to (20, 30, 0).
    EXPECT_EQ(edit::TransformShapes(object, across, edit::kScale), 0);
    Mat4 total;
    edit::EndDrag(&total);
    ASSERT_EQ(PushUndo(object, edit::kUndoTransform, {.matrix = &total}), 1);
    EXPECT_TRUE(std::isfinite(s->centre.x) && std::isfinite(s->centre.y));
    ASSERT_EQ(edit::Undo(object), 1);
    // The tolerance leaves room for float rounding in scaling up and back again.
    ExpectNear(s->centre, 20, 30, 0, 1e-3f);
    ExpectNear(s->radius, 0, 0, 5, 1e-4f);
}

} // namespace
