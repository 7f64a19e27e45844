/*
 * Checks what the object editor draws by painting into a view that records its draw calls and then
 * looking up single wires and labels in the record. Paint empties the record and runs
 * PaintObjectView, and CodeOf and Labels read the result. The settings that steer a paint and the
 * guide wires it fills both live in EditorState(), so tests change the one and inspect the other.
 * Shapes need MakeWires before they are painted, and a changed view needs ResetWireProjection
 * before the next paint. The tests of polygon edge counts and of the floor grid call the guide
 * builders directly.
 */
#include <algorithm>

#include "ObjectEditorFixture.h"
#include "ZandEdit/ObjectEditor/ObjectDrawing.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"

namespace {

using namespace edittest;
using edit::EditorState;
using views_test::DrawCall;

class DrawingTest : public ObjectEditorTest {
protected:
    // Clears the record first, so lookups see the latest paint alone. A null current means that no
    // shape is the current one.
    void Paint(ShapeNode* current)
    {
        view.calls.clear();
        edit::ObjectViewArgument a{object, current};
        edit::PaintObjectView(view.view(), &a);
    }
    // The code DrawObject got for the wire, -1 when it was not drawn.
    int32_t CodeOf(const Wire* w) const
    {
        // Matches the wire by address and returns the code of its first draw call.
        for (const DrawCall& c : view.calls)
            if (c.op == DrawCall::Object && c.wire == w)
                return c.code;
        return -1;
    }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> out;
        // Keeps the order of drawing, so comparing against a list of labels checks their order
        // too.
        for (const DrawCall& c : view.Of(DrawCall::Text))
            out.push_back(c.text);
        return out;
    }
    // A reference into the editor's state, not a copy, so tests see the very wires the paint
    // filled.
    edit::GuideWires& guides = EditorState().guides;
};

TEST_F(DrawingTest, ShapeCodesByState)
{
    SphereShape* active = AddSphere(0, 0, 0);
    SphereShape* inactive = AddSphere(20, 0, 0);
    SphereShape* guarded = AddSphere(40, 0, 0);
    MakeWires();
    SetActive(inactive, false);
    guarded->wire->flags |= edit::kShapeProtected;
    EditorState().settings.controlPolygon = 0;
    struct Case {
        bool perspective;
        ShapeNode* current;
        int32_t active, inactive, guarded;
    };
    // An inactive shape is drawn with 1, and with 2 only when it is current in a perspective view;
    // being current in the axis view changes nothing. A guarded shape is dotted, and there the
    // same case adds 2 to the dotted code.
    const Case cases[] = {
        {false, inactive, 0, 1, views::kDrawDotted},
        {true, inactive, 0, 2, views::kDrawDotted},
        {true, guarded, 0, 1, views::kDrawDotted | 2},
        {true, nullptr, 0, 1, views::kDrawDotted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perspective << " " << c.current);
        if (c.perspective)
            SetCameraView({0, -300, 100});
        else
            SetAxisView(views::kViewPlan);
        // The rows switch the view, and wires still projected for the previous row's view must be
        // projected again.
        ResetWireProjection(object);
        Paint(c.current);
        EXPECT_EQ(CodeOf(active->wire), c.active);
        EXPECT_EQ(CodeOf(inactive->wire), c.inactive);
        EXPECT_EQ(CodeOf(guarded->wire), c.guarded);
    }
}

TEST_F(DrawingTest, GuidesByTheSettings)
{
    SphereShape* s = AddSphere(0, 0, 0);
    MakeWires();
    // The box is set by hand, from -10 to 10 each way, so that the guides have a known extent with
    // the cross hair point inside it.
    object->boxOrigin = {-10, -10, -10};
    object->boxSize = {20, 20, 20};
    edit::ObjectEditorSettings& set = EditorState().settings;
    set.transformType = edit::kMirrorAxis;
    set.crossHairShown = 1;
    set.crossHair = {1, 2, 3};
    Paint(s);
    EXPECT_EQ(CodeOf(&guides.crossHair), edit::kDrawGuide);
    EXPECT_EQ(guides.crossHair.edgeCount, 2);  // across the axis view
    EXPECT_EQ(CodeOf(&guides.axisFrame), edit::kDrawGuide);
    // The 12 edges of a whole box; with kAxisThree, further down, only 3 remain.
    EXPECT_EQ(guides.axisFrame.edgeCount, 12);
    EXPECT_EQ(CodeOf(&guides.floorGrid), -1);  // perspective only
    EXPECT_EQ(CodeOf(&guides.transformGuide), edit::kDrawTransformGuide);
    EXPECT_EQ(guides.transformGuide.edgeCount, 1);
    EXPECT_EQ(CodeOf(&guides.controlPolygon), edit::kDrawControlPolygon);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"b", "1"}));

    SetCameraView({0, -300, 100});
    set.axisDisplay = edit::kAxisThree;
    set.transformType = edit::kMirrorPlane;
    set.pickMode = edit::kPickDirect;
    ResetWireProjection(object);
    Paint(s);
    EXPECT_EQ(guides.crossHair.edgeCount, 3);  // through the box in space
    EXPECT_EQ(guides.axisFrame.edgeCount, 3);
    EXPECT_EQ(CodeOf(&guides.floorGrid), edit::kDrawGuide);
    EXPECT_EQ(guides.transformGuide.edgeCount, 6);
    EXPECT_TRUE(Labels().empty());  // Direct mode shows no handles

    set.transformType = edit::kMove;
    set.crossHairShown = 0;
    set.floorGrid = 0;
    set.axisDisplay = edit::kAxisNone;
    Paint(s);
    EXPECT_EQ(CodeOf(&guides.crossHair), -1);
    EXPECT_EQ(CodeOf(&guides.axisFrame), -1);
    EXPECT_EQ(CodeOf(&guides.floorGrid), -1);
    // Going from kMirrorPlane to kMove has to empty the guide, not leave the 6 edges of the paint
    // before.
    EXPECT_EQ(guides.transformGuide.edgeCount, 0);
}

TEST_F(DrawingTest, NoAxesWithoutShapes)
{
    // No setting turns the axes off here; the object simply has no shapes.
    Paint(nullptr);
    EXPECT_EQ(CodeOf(&guides.axisFrame), -1);
    EXPECT_TRUE(view.Of(DrawCall::Text).empty());
}

TEST_F(DrawingTest, HandlesAndControlPolygonByKind)
{
    struct Case {
        KindCode kind;
        int32_t handles;
        bool labels;
        int32_t polygonEdges;  // -1: none drawn
    };
    // Where a control polygon is drawn, it is an open chain through the handles and so has one
    // edge fewer: 4 handles give 3 edges, 2 give 1. The box has handles but no polygon, and the
    // CSG torus has neither.
    const Case cases[] = {
        {kClassShape | kShapeBox, 4, true, -1},
        {kClassCSGShape | kShapeTorus, 0, false, -1},
        {kClassShape | kShapeTorus, 4, true, 3},
        {kClassShape | kShapeCylinder, 4, true, 3},
        {kClassCSGShape | kShapeCone, 4, true, 3},
        {kClassShape | kShapeArea, 3, true, 2},
        {kClassCSGShape | kShapeSphere, 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind);
        ShapeNode* s = nullptr;
        switch (c.kind) {
        case kClassCSGShape | kShapeTorus: s = AllocCSGTorus(&world.pool, c.kind); break;
        case kClassCSGShape | kShapeCone: s = AllocCSGSolid(&world.pool, c.kind); break;
        case kClassCSGShape | kShapeSphere: s = AllocCSGSphere(&world.pool, c.kind); break;
        default: s = world.AddShape<ShapeNode>(object, c.kind); break;
        }
        // The CSG allocators only take the pool, so their shapes still have to be linked to the
        // object. AddShape is given the object and has linked its shape already.
        if (KindClass(c.kind) == kClassCSGShape)
            ListAddTail(&object->shapes, s);
        ASSERT_EQ(s->kind, c.kind);
        MakeWires();
        Paint(s);
        EXPECT_EQ(views::MarkCount(&EditorState().handles), c.handles);
        EXPECT_EQ(Labels().size(), c.labels ? static_cast<size_t>(c.handles) : 0u);
        // The wire is kept between paints and may hold the edge count of an earlier kind, so the
        // count is read only when the polygon was drawn.
        EXPECT_EQ(CodeOf(&guides.controlPolygon) == -1 ? -1 : guides.controlPolygon.edgeCount, c.polygonEdges);
        // Each row needs the object to itself; the shape is unlinked before its wire is freed, so
        // the list never holds a shape without one.
        ListRemove(&object->shapes, s);
        views::FreeShapeWire(s);
    }
}

TEST_F(DrawingTest, HandlesKeepTheirSelectionOverRepaints)
{
    SplineSurfaceShape* net = world.AddSurface(object, 4, 6);
    MakeWires();
    EditorState().settings.pickMode = edit::kPickMulti;
    Paint(net);
    views::MarkList& handles = EditorState().handles;
    // A net of size 4 has 4 x 4 = 16 points, one handle each.
    ASSERT_EQ(views::MarkCount(&handles), 16);
    auto* block = static_cast<views::MarkBlock*>(handles.blocks.first.get());
    block->entries[5].flags = views::kMarkSelected;
    Paint(net);
    EXPECT_EQ(block->entries[5].flags, views::kMarkSelected);
    // The sixth handle still points at the sixth net point inside the record, so the kept flag
    // belongs to the same point as before.
    EXPECT_EQ(block->entries[5].item, At<Vec3>(net, kSplineSurfaceNetOffset) + 5);
    EXPECT_TRUE(Labels().empty());
}

// Edge counts of the control polygon; every edge names a point inside the record.
TEST_F(DrawingTest, ControlPolygonEdgeCounts)
{
    Wire& polygon = guides.controlPolygon;
    // Prepares the polygon anew for each shape and picks the builder by the low 16 bits of the
    // kind: from kShapeSplineArea upwards it is a net, below that a curve.
    auto check = [&](ShapeNode* s, int32_t edges, int32_t points) {
        ASSERT_EQ(edit::PrepareControlPolygon(&polygon), 1);
        if ((s->kind & 0xffff) >= kShapeSplineArea)
            edit::NetControlPolygon(s, &polygon);
        else
            edit::CurveControlPolygon(s, &polygon);
        EXPECT_EQ(polygon.edgeCount, edges);
        EXPECT_EQ(polygon.pointCount, points);
        // Each edge is two point indices, so 2 * edges values are searched. The max keeps the
        // range from being empty, where max_element would return its end and the dereference would
        // be invalid.
        const int32_t top = *std::max_element(polygon.edges, polygon.edges + 2 * std::max(edges, 1));
        EXPECT_LT(top, std::max(points, 1));
    };
    SplineRotationShape* curve = world.AddProfile(object, 7, 10, kClassShape | kShapeSplineCurve);
    check(curve, 6, 7);
    curve->profile.closed = 1;
    // Closing the curve adds the edge from the last point back to the first: 7 points have 6 edges
    // when open and 7 when closed.
    check(curve, 7, 7);
    SplineSurfaceShape* net = world.AddSurface(object, 5, 4);
    check(net, 5 * 4 + 5 * 4, 25);
    net->curveU.closed = 1;
    // Five rows of 4 edges in each direction make 40; closing one direction gives its rows a fifth
    // edge, 25 + 20 = 45.
    check(net, 5 * 5 + 5 * 4, 25);
    // The largest net a record allows, closed both ways.
    SplineSurfaceShape* big = world.AddSurface(object, 32, 4);
    big->curveU.closed = big->curveV.closed = 1;
    // 32 x 32 = 1024 points, and closed both ways each point has one edge per direction, which
    // makes 2048.
    check(big, 2048, 1024);
    MakeWires();
    Paint(big);
    EXPECT_EQ(CodeOf(&polygon), edit::kDrawControlPolygon);
    EXPECT_GT(polygon.segmentCount, 0);
}

TEST_F(DrawingTest, ANetTooLargeForTheBuffersIsNotDrawn)
{
    // 33 x 33 = 1089 points exceed the 1024 of the largest net. It is refused as a whole, with
    // both counts at 0, instead of being cut short.
    SplineSurfaceShape* net = world.AddSurface(object, 33, 4);
    ASSERT_EQ(edit::PrepareControlPolygon(&guides.controlPolygon), 1);
    edit::NetControlPolygon(net, &guides.controlPolygon);
    EXPECT_EQ(guides.controlPolygon.pointCount, 0);
    EXPECT_EQ(guides.controlPolygon.edgeCount, 0);
}

struct GridCase {
    Vec3 origin, size;
    double step;
    int32_t lines;  // parallels each way
};

TEST_F(DrawingTest, FloorGridSteps)
{
    const GridCase cases[] = {
        {{-120, -100, 0}, {240, 200, 10}, 50, 9},
        {{0, 0, 0}, {100, 40, 1}, 20, 11},
        {{0, 0, 0}, {1000, 1000, 1}, 200, 11},
        {{0, 0, 0}, {7, 3, 1}, 1, 15},
        {{5, 5, 5}, {0, 0, 0}, 50, 9},  // zero box: the empty object's extent
        {{5, 5, 5}, {std::nanf(""), 1, 1}, 50, 9},
    };
    SetCameraView({0, -300, 100});
    for (const GridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x);
        object->boxOrigin = c.origin;
        object->boxSize = c.size;
        // With 0 the grid is built anew; a kept one would have every row measured against the
        // first row's box.
        edit::ResetFloorGrid(0);
        edit::FloorGridWire(object);
        const Wire& g = guides.floorGrid;
        // The grid has the same number of lines each way, and every line has two points of its
        // own: 9 lines give 18 edges and 36 points.
        ASSERT_EQ(g.edgeCount, 2 * c.lines);
        ASSERT_EQ(g.pointCount, 4 * c.lines);
        for (int32_t i = 0; i < 3 * g.pointCount; ++i)
            ASSERT_TRUE(std::isfinite(g.points[i]));
        // Points are stored as x, y, z in a row, so index 4 * 3 + 1 is the y of point 4, where the
        // next parallel to x starts.
        EXPECT_NEAR(g.points[4 * 3 + 1] - g.points[1], c.step, 1e-3);  // next parallel to x
        // The length of the first line. The integer division turns the odd line count into its
        // gaps: 9 lines have 2 * (9 / 2) = 8 gaps, which at step 50 is 400.
        EXPECT_NEAR(g.points[3] - g.points[0], 2 * (c.lines / 2) * c.step, 1e-3);
    }
    // Kept, the grid is only projected again: a new box changes nothing.
    const float before = guides.floorGrid.points[0];
    // Far from the last row's box at 5, so a rebuilt grid would show in the first point.
    object->boxOrigin = {500, 500, 500};
    edit::ResetFloorGrid(1);
    edit::FloorGridWire(object);
    EXPECT_EQ(guides.floorGrid.points[0], before);
    EXPECT_TRUE(guides.floorGrid.flags & kWireProjected);
}

} // namespace
