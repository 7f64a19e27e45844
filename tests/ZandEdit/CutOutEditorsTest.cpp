// The cut-out editors: templates, measurement factors, typed values through
// the dialogs, Cut Out Of Shape on its copy, the mask preview and list loads.
#include <cstring>
#include <string>

#include "DialogScript.h"
#include "ShellFixture.h"
#include "ZandDiag/Display.h"
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/CutOutInternal.h"
#include "ZandEdit/CutOuts.h"
#include "ZandEdit/FieldForms.h"
#include "model/Constructors.h"

namespace {

using edittest::ShellTest;
using model::Node;

using edittest::Click;
using edittest::Type;

// Runs the cut-out editors of a shape without a user. A script of typed texts and clicks is queued
// first, then the edit call opens its dialog and consumes it, and the test reads the record, the
// shape's conditions list and shell.unchanged. Typed lengths are divided by the extents of the
// edited shape, and confirmed values become the template for the next new cut-out. Templates, the
// measurement switch and the edited shape persist between calls, so SetUp resets all three. Other
// tests call the folding, preview and list loading functions directly.
class CutOutTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        edit::ResetCutOutTemplates();
        edit::SetCutOutMeasurement(1);
        edit::SetEditedShape(nullptr);
    }
    void TearDown() override
    {
        // The edited shape comes from the world pool, so the pointer is dropped before the base
        // fixture ends.
        edit::SetEditedShape(nullptr);
        ShellTest::TearDown();
    }
    // An Area whose first edge is 200 long and second 100.
    model::FlatShape* Area(float u = 200, float v = 100)
    {
        auto* a = model::AllocFlatShape(&edit::shell.worldPool, model::kShapeArea);
        a->direction1 = {u, 0, 0};
        a->direction2 = {0, v, 0};
        return a;
    }
    model::ObjectNode* Object()
    {
        auto* o = model::AllocObject(&edit::shell.worldPool, 1, "Cut");
        model::ListAddTail(&edit::shell.world->objects, o);
        return o;
    }
    // A combination of 0 makes an OR circle. Appending at the tail keeps the list in call order,
    // which the folding and list tests rely on.
    static model::CircleCondition* Circle(model::ShapeNode* shape, float x, float y, float r)
    {
        auto* c = model::AllocCircleCondition(&edit::shell.worldPool, 0);
        c->xCentre = x, c->yCentre = y, c->radius = r;
        model::ListAddTail(&shape->conditions, c);
        return c;
    }
};

TEST_F(CutOutTest, NewCutOutsCarryKindHeaderAndTemplateValues)
{
    struct Row {
        int32_t shape;
        int32_t size;
        std::vector<float> values;  // from offset 24, or 32 for the masks
        int32_t offset;
    };
    const Row rows[] = {
        {model::kConditionRectangle, 44, {-1, -1, 1, 1}, 24},
        {model::kConditionCircle, 36, {0, 0, 1}, 24},
        {model::kConditionSegment, 48, {0, 0, 0.5f, 1, 0, 360}, 24},
        {model::kConditionTriangle, 52, {0, 0, 1, 0, 0, 1, 1}, 24},
        {model::kConditionParallelogram, 52, {0, 0, 1, 0, 0, 1, 1}, 24},
        {model::kConditionTexture, 152, {0, 1, 1, -1}, 32},
        {model::kConditionTextureWrap, 144, {0, 0, 1, 1}, 32},
        {model::kConditionEllipse, 56, {0, 0, 1, 1, 0.5f, 1, 0, 360}, 24},
    };
    for (const Row& r : rows)
        for (int32_t combination : {0, model::kConditionAnd, model::kConditionNot, model::kConditionAndNot}) {
            Node* n = edit::NewCutOut(r.shape, combination);
            ASSERT_NE(n, nullptr) << r.shape;
            // The kind word joins three parts: class 0x30000000, combination (AND 0x4000, NOT
            // 0x8000, both 0xc000) and the shape number. An AND NOT ellipse is therefore
            // 0x3000c009.
            EXPECT_EQ(n->kind, model::kClassCondition | combination | r.shape);
            EXPECT_EQ(n->size, r.size);
            EXPECT_EQ(n->next.get(), nullptr);
            // Values are read by byte offset and not by member name, so a field that moves in the
            // record fails here. The ellipse's eighth value is at 24 + 4 * 7 = 52 and ends exactly
            // at its size of 56.
            for (size_t i = 0; i < r.values.size(); ++i)
                EXPECT_FLOAT_EQ(*model::At<float>(n, r.offset + 4 * static_cast<uint32_t>(i)), r.values[i])
                    << r.shape << " " << i;
        }
    // The create handlers of the table rows pass their combination.
    Node* n = edit::CreateCutOut<model::kConditionEllipse, model::kConditionAndNot>(nullptr, nullptr);
    EXPECT_EQ(n->kind, 0x3000c009);
    auto* t = static_cast<model::TextureCondition*>(edit::NewTextureCutOut(0));
    EXPECT_EQ(t->fieldsX, 1);
    EXPECT_EQ(t->fieldsY, 1);
    EXPECT_EQ(t->textOffset, 56);
    // A number without a layout gives null, not a default cut-out.
    EXPECT_EQ(edit::NewCutOut(3, 0), nullptr);
}

TEST_F(CutOutTest, ConfirmedValuesBecomeTheTemplateOfTheLayout)
{
    auto* r = static_cast<model::RectangleCondition*>(edit::NewRectangleCutOut(0));
    // Dialog 275 is the Rectangle editor, 3605 its x-Start field and 100 its OK button.
    RunScript(Type(275, 3605, "-0.5") + Click(275, 100));
    ASSERT_EQ(edit::EditRectangleCutOut(edit::shell.applicationWindow, r), 1);
    EXPECT_FLOAT_EQ(r->xStart, -0.5f);
    // A confirmed edit clears the flag, which marks the world as changed.
    EXPECT_EQ(edit::shell.unchanged, 0);
    // Templates are per layout: an AND rectangle starts from the OR one's values.
    auto* a = static_cast<model::RectangleCondition*>(edit::NewRectangleCutOut(model::kConditionAnd));
    EXPECT_EQ(a->kind, 0x30004001);
    EXPECT_FLOAT_EQ(a->xStart, -0.5f);
    EXPECT_FLOAT_EQ(a->xEnd, 1);

    // Triangle and Parallelogram share one; OK stores the determinant.
    auto* p = static_cast<model::PolygonCondition*>(edit::NewParallelogramCutOut(0));
    RunScript(Type(276, 3702, "2") + Type(276, 3705, "3") + Click(276, 100));
    ASSERT_EQ(edit::EditPolygonCutOut(edit::shell.applicationWindow, p), 1);
    // The typed directions are (2, 0) and (0, 3), so the determinant is 2 * 3 - 0 * 0 = 6.
    EXPECT_FLOAT_EQ(p->determinant, 6);
    auto* tri = static_cast<model::PolygonCondition*>(edit::NewTriangleCutOut(model::kConditionNot));
    EXPECT_FLOAT_EQ(tri->xDirection1, 2);
    EXPECT_FLOAT_EQ(tri->yDirection2, 3);
    EXPECT_EQ(edit::EditPolygonCutOut(edit::shell.applicationWindow, r), 0);  // not a polygon
}

TEST_F(CutOutTest, TypedValuesAreMeasuredByTheEditedShape)
{
    // An Area of 200 x 100; Measurement on: values in the shape's lengths.
    auto* area = Area();
    edit::SetEditedShape(area);
    struct Case {
        const char* typed;
        float stored;
    };
    // The Rectangle clamps to the edge, the Circle does not.
    for (Case c : {Case{"100", 0.5f}, Case{"300", 1.0f}, Case{"-50", -0.25f}, Case{"abc", -1.0f}}) {
        auto* r = static_cast<model::RectangleCondition*>(edit::NewRectangleCutOut(0));
        // Each confirmed round becomes the template, so this rectangle would otherwise start from
        // the previous case's value, and the "abc" case would find -0.25 instead of -1.
        r->xStart = -1;
        RunScript(Type(275, 3605, c.typed) + Click(275, 100));
        ASSERT_EQ(edit::EditRectangleCutOut(edit::shell.applicationWindow, r), 1);
        EXPECT_FLOAT_EQ(r->xStart, c.stored) << c.typed;
    }
    auto* circle = static_cast<model::CircleCondition*>(edit::NewCircleCutOut(0));
    // The centre is 300 / 200 = 1.5 and stays beyond the edge. A radius belongs to neither
    // direction, so it is divided by the mean of both extents: 75 / 150 = 0.5.
    RunScript(Type(277, 3800, "300") + Type(277, 3802, "75") + Click(277, 100));
    ASSERT_EQ(edit::EditCircleCutOut(edit::shell.applicationWindow, circle), 1);
    EXPECT_FLOAT_EQ(circle->xCentre, 1.5f);
    EXPECT_FLOAT_EQ(circle->radius, 0.5f);  // over (U + V) / 2 = 150

    // Measurement off: the values as stored.
    auto* off = static_cast<model::RectangleCondition*>(edit::NewRectangleCutOut(0));
    // The click on 3604 switches Measurement off and has to come before the typing; otherwise 0.25
    // would be divided by 200. The switch stays off after the dialog closes.
    RunScript(Click(275, 3604) + Type(275, 3607, "0.25") + Click(275, 100));
    ASSERT_EQ(edit::EditRectangleCutOut(edit::shell.applicationWindow, off), 1);
    EXPECT_FLOAT_EQ(off->xEnd, 0.25f);
    EXPECT_EQ(edit::CutOutMeasurement(), 0);
}

TEST_F(CutOutTest, FieldsShowValueTimesFactor)
{
    auto* area = Area();
    const edit::Factors f = edit::MeasureFactors(area, 1);
    EXPECT_DOUBLE_EQ(f.u, 200);
    EXPECT_DOUBLE_EQ(f.v, 100);
    // Without measurement or without a shape the factor is 1, so values pass through unscaled.
    EXPECT_DOUBLE_EQ(edit::MeasureFactors(area, 0).u, 1);
    EXPECT_DOUBLE_EQ(edit::MeasureFactors(nullptr, 1).v, 1);
    auto* r = static_cast<model::RectangleCondition*>(edit::NewRectangleCutOut(0));
    diag::DiagInfo dialog{};
    ASSERT_TRUE(diag::OpenDiag(edit::shell.applicationWindow, &dialog, 275));
    edit::ShowFields(&dialog, r, edit::RectangleCutOutForm(), f);
    // The text is the stored value times the factor with two decimals: -1 * 200. Positive numbers
    // have a blank in the place of the sign.
    EXPECT_STREQ(diag::BGetText(&dialog, 3605, nullptr, 0), "-200.00");
    EXPECT_STREQ(diag::BGetText(&dialog, 3607, nullptr, 0), " 200.00");
    EXPECT_STREQ(diag::BGetText(&dialog, 3608, nullptr, 0), " 100.00");
    // A clamped value shows what was stored.
    diag::BSetText(&dialog, 3608, "250");
    // 250 / 100 = 2.5 is clamped to 1, and the field is then rewritten from the stored value, so
    // the user sees the 100.00 that really applies.
    EXPECT_TRUE(edit::ReadField(&dialog, r, edit::RectangleCutOutForm(), f, 3608));
    EXPECT_FLOAT_EQ(r->yEnd, 1);
    EXPECT_STREQ(diag::BGetText(&dialog, 3608, nullptr, 0), " 100.00");
    // The OK button's number is not a field of the form, so ReadField reports that it handled
    // nothing.
    EXPECT_FALSE(edit::ReadField(&dialog, r, edit::RectangleCutOutForm(), f, 100));
    diag::CloseDiag(&dialog);
}

TEST_F(CutOutTest, ZeroExtentAndUnreadableTextKeepTheValue)
{
    // A degenerate Area: its u extent is 0, so u fields cannot be divided back.
    auto* flat = Area(0, 100);
    edit::SetEditedShape(flat);
    auto* e = static_cast<model::EllipseCondition*>(edit::NewEllipseCutOut(0));
    // The counter runs on through the whole process, so only the difference from this value means
    // anything.
    const int beeps = kernel::BeepCount();
    RunScript(Type(281, 3950, "5") + Type(281, 3951, "50") + Type(281, 3954, "x") + Click(281, 100));
    ASSERT_EQ(edit::EditEllipseCutOut(edit::shell.applicationWindow, e), 1);
    EXPECT_FLOAT_EQ(e->xCentre, 0);      // refused: zero factor
    EXPECT_FLOAT_EQ(e->yCentre, 0.5f);   // 50 / 100
    EXPECT_FLOAT_EQ(e->radiusStart, 0.5f);  // not a number
    EXPECT_GT(kernel::BeepCount(), beeps);
    // Values beyond a float never reach the record.
    edit::SetEditedShape(nullptr);
    // 1e300 is a valid double but far beyond the float limit of about 3.4e38, so it has to be
    // refused before the conversion. No shape is set, so the factor is 1.
    RunScript(Type(281, 3955, "1e300") + Click(281, 100));
    ASSERT_EQ(edit::EditEllipseCutOut(edit::shell.applicationWindow, e), 1);
    EXPECT_FLOAT_EQ(e->radiusEnd, 1);
}

TEST_F(CutOutTest, TextureMaskNameIsCutToItsAreaAndFieldsKeepTheirRange)
{
    auto* t = static_cast<model::TextureCondition*>(edit::NewTextureCutOut(0));
    const std::string longName(150, 'n');
    RunScript(Type(279, 4008, longName) + Type(279, 4004, "5000") + Type(279, 4005, "7") + Click(279, 100));
    ASSERT_EQ(edit::EditTextureCutOut(edit::shell.applicationWindow, t), 1);
    // The name area holds 96 bytes, of which the last is the terminator, so 95 of the 150 letters
    // remain.
    EXPECT_EQ(std::strlen(t->pictureName), 95u);
    EXPECT_EQ(t->fieldsX, 1000);
    EXPECT_EQ(t->fieldsY, 7);
    // Show with a picture that cannot be loaded beeps.
    const int beeps = kernel::BeepCount();
    RunScript(Click(279, 4006) + Click(279, 100));
    ASSERT_EQ(edit::EditTextureCutOut(edit::shell.applicationWindow, t), 1);
    // Exactly one more beep: the failed Show causes it, and closing with OK adds none.
    EXPECT_EQ(kernel::BeepCount(), beeps + 1);
    // A record too short for its layout is not edited.
    auto* c = edit::NewCircleCutOut(0);
    // A circle has 36 bytes and the texture wrap layout 144, so editing it as a wrap would reach
    // past the end of the record.
    EXPECT_EQ(edit::EditTextureWrapCutOut(edit::shell.applicationWindow, c), 0);
}

TEST_F(CutOutTest, TwoOrCirclesFoldIntoOneAndRectangleOfTheirExtent)
{
    auto* area = Area();
    Circle(area, -1, 0, 0.5f);
    Circle(area, 0.5f, 1, 0.5f);
    // The circles cover -1.5 to -0.5 and 0 to 1 in x, and -0.5 to 0.5 and 0.5 to 1.5 in y. The
    // result also takes in the full square from -1 to 1, so yStart is -1 although the circles
    // reach down only to -0.5.
    model::RectangleCondition* r = edit::ShapeCutOutRect(&area->conditions);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(area->conditions.first.get(), r);
    EXPECT_EQ(area->conditions.last.get(), r);
    EXPECT_EQ(r->kind, 0x30004001);
    EXPECT_FLOAT_EQ(r->xStart, -1.5f);
    EXPECT_FLOAT_EQ(r->yStart, -1);
    EXPECT_FLOAT_EQ(r->xEnd, 1);
    EXPECT_FLOAT_EQ(r->yEnd, 1.5f);
    EXPECT_EQ(r->rectangleFlags & 1, 1);  // no AND rectangle among them
    // A single AND rectangle is that very record.
    EXPECT_EQ(edit::ShapeCutOutRect(&area->conditions), r);

    // The Active bit of the last AND rectangle is kept.
    auto* box = Area();
    auto* a = static_cast<model::RectangleCondition*>(edit::NewRectangleCutOut(model::kConditionAnd));
    // The fold copies only the Active bit, bit 0, from the AND rectangle and leaves the caller's
    // other bits alone: 0x10 stays 0x10. If the bit were set regardless, the result would be 0x11.
    a->rectangleFlags = 0;
    model::ListAddTail(&box->conditions, a);
    Circle(box, 0, 0, 0.2f);
    model::RectangleCondition folded{};
    folded.rectangleFlags = 0x10;
    edit::FoldCutOuts(&box->conditions, &folded);
    EXPECT_EQ(folded.rectangleFlags, 0x10);
}

TEST_F(CutOutTest, CutOutOfShapeChangesTheShapeOnlyOnOk)
{
    auto* o = Object();
    auto* area = Area();
    model::ListAddTail(&o->shapes, area);
    auto* c1 = Circle(area, -1, 0, 0.5f);
    auto* c2 = Circle(area, 0.5f, 1, 0.5f);
    unsigned char before[2][36];
    // 36 bytes are the whole circle record, header and links included, so the later comparison
    // also notices a relinked node.
    std::memcpy(before[0], c1, 36);
    std::memcpy(before[1], c2, 36);
    const edit::ObjectView view = {{-300, -300, 300}, {0, 0, 0}, {40, -40, 0}, {0, 0, 40}};

    // Cancel after typing and previewing: list and records as they were.
    RunScript(Type(282, 3607, "100") + Click(282, 1109) + Click(282, 104));
    EXPECT_EQ(edit::CutOutOfShape(edit::shell.applicationWindow, o, area, &view), 0);
    EXPECT_EQ(area->conditions.first.get(), c1);
    EXPECT_EQ(c1->next.get(), c2);
    EXPECT_EQ(area->conditions.last.get(), c2);
    EXPECT_EQ(std::memcmp(before[0], c1, 36), 0);
    EXPECT_EQ(std::memcmp(before[1], c2, 36), 0);
    EXPECT_EQ(edit::shell.unchanged, 1);

    // OK: one AND rectangle; x-End typed as 100 of 200 is 0.5, -300 clamps,
    // and so does the folded y-End of 1.5 when the fields are read.
    RunScript(Type(282, 3607, "100") + Type(282, 3605, "-300") + Click(282, 3612) + Click(282, 100));
    EXPECT_EQ(edit::CutOutOfShape(edit::shell.applicationWindow, o, area, &view), 1);
    auto* r = static_cast<model::RectangleCondition*>(area->conditions.first.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->next.get(), nullptr);
    EXPECT_EQ(r->kind, 0x30004001);
    EXPECT_FLOAT_EQ(r->xStart, -1);
    EXPECT_FLOAT_EQ(r->xEnd, 0.5f);
    EXPECT_FLOAT_EQ(r->yEnd, 1);
    EXPECT_EQ(r->rectangleFlags & 1, 0);  // Active switched off
    EXPECT_EQ(edit::shell.unchanged, 0);
    // The Rectangle template took the values.
    auto* next = static_cast<model::RectangleCondition*>(edit::NewRectangleCutOut(0));
    EXPECT_FLOAT_EQ(next->xEnd, 0.5f);
    // Once folded, the rectangle is edited in place.
    RunScript(Type(282, 3606, "-50") + Click(282, 1111) + Click(282, 100));
    EXPECT_EQ(edit::CutOutOfShape(edit::shell.applicationWindow, o, area, &view), 1);
    EXPECT_EQ(area->conditions.first.get(), r);
    EXPECT_FLOAT_EQ(r->yStart, -0.5f);
}

TEST_F(CutOutTest, PreviewOfAFullSegmentIsARing)
{
    auto* area = Area();
    // The untouched Segment template has radii 0.5 and 1 and angles 0 to 360, which makes a full
    // ring.
    auto* s = static_cast<model::SegmentCondition*>(edit::NewSegmentCutOut(model::kConditionAnd));
    model::ListAddTail(&area->conditions, s);
    diag::DisplayInfo* d = diag::ColorDisplay(64, 64, "mask");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(edit::PreviewCutOut(&area->conditions, d), 1);
    // Maps u and v from -1 to 1 onto the 64 pixels, with v pointing up and rows counting down:
    // (0.75, 0.02) is column 56, row 31. A value of exactly 1 for u would give column 64, just
    // outside the display.
    auto at = [d](double u, double v) {
        return diag::GetDisplayPixel(d, static_cast<int32_t>((u + 1) / 2 * 64), static_cast<int32_t>((1 - v) / 2 * 64));
    };
    EXPECT_EQ(at(0.02, 0.02), 0x555555u);  // the hole
    EXPECT_EQ(at(0.75, 0.02), 0xFFFFFFu);  // the ring
    EXPECT_EQ(at(-0.02, -0.75), 0xFFFFFFu);
    EXPECT_EQ(at(-0.9, 0.9), 0x555555u);   // outside the outer radius
    // The frame of the full extent lies inside the display on all four sides.
    EXPECT_EQ(diag::GetDisplayPixel(d, 0, 30), 0xFF0000u);
    EXPECT_EQ(diag::GetDisplayPixel(d, 63, 30), 0xFF0000u);
    EXPECT_EQ(diag::GetDisplayPixel(d, 30, 0), 0xFF0000u);
    EXPECT_EQ(diag::GetDisplayPixel(d, 30, 63), 0xFF0000u);
    EXPECT_EQ(edit::PreviewCutOut(&area->conditions, nullptr), 0);
    diag::CloseColorDisplay(d);
}

TEST_F(CutOutTest, FrameIsClampedToTheSquare)
{
    diag::DisplayInfo* d = diag::ColorDisplay(40, 20, "frame");
    ASSERT_NE(d, nullptr);
    // The 5s are clamped to 1. On 40 by 20 pixels, u 0 to 1 covers columns 20 to 39 and v 0 to -1
    // covers rows 10 to 19. The last column and row are 39 and 19, not 40 and 20, or those two
    // sides would not be seen.
    edit::DrawRectFrame(d, 0, -5, 5, 0);  // the lower right quarter
    EXPECT_EQ(diag::GetDisplayPixel(d, 20, 10), 0xFF0000u);
    EXPECT_EQ(diag::GetDisplayPixel(d, 39, 19), 0xFF0000u);
    EXPECT_EQ(diag::GetDisplayPixel(d, 30, 19), 0xFF0000u);
    EXPECT_EQ(diag::GetDisplayPixel(d, 39, 15), 0xFF0000u);
    // Only the outline is drawn: this pixel lies inside the frame, the next one in the opposite
    // quarter.
    EXPECT_NE(diag::GetDisplayPixel(d, 30, 15), 0xFF0000u);
    EXPECT_NE(diag::GetDisplayPixel(d, 10, 5), 0xFF0000u);
    diag::CloseColorDisplay(d);
}

TEST_F(CutOutTest, ListLoadsGiveEachChosenShapeItsOwnCopy)
{
    // A list file of an AND circle and a NOT rectangle.
    auto* source = Area();
    auto* circle = Circle(source, 0.25f, 0, 0.5f);
    // The helper makes an OR circle, 0x30000002; adding the AND bit gives the 0x30004002 expected
    // after loading.
    circle->kind |= model::kConditionAnd;
    model::ListAddTail(&source->conditions, edit::NewRectangleCutOut(model::kConditionNot));
    const std::string path = dir / "two.zcd";
    ASSERT_EQ(model::SaveChunkFile(path.c_str(), &source->conditions, nullptr), 0);

    auto* o = Object();
    model::FlatShape* shapes[3] = {Area(), Area(), Area()};
    for (auto* s : shapes)
        model::ListAddTail(&o->shapes, s);
    Circle(shapes[1], 0, 0, 1);
    // A wire without the active flag.
    shapes[1]->wire = static_cast<model::Wire*>(model::MemAlloc(&edit::shell.worldPool, sizeof(model::Wire)));
    auto loads = [&](int all) {
        // The load opens a file dialog, so the answer has to be waiting before the call, and each
        // load needs its own.
        kernel::QueueFileDialogAnswer(path.c_str());
        return edit::LoadCutOutsForShapes(o, all);
    };
    // With all at 0 only active shapes receive the list. The second shape is skipped because of
    // its wire and keeps its circle; with all at 1 it is replaced too.
    ASSERT_EQ(loads(0), 1);
    for (int i : {0, 2}) {
        Node* first = shapes[i]->conditions.first.get();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->kind, 0x30004002);
        EXPECT_EQ(first->next.get()->kind, 0x30008001);
        EXPECT_EQ(first->next.get(), shapes[i]->conditions.last.get());
    }
    // Different nodes show that the shapes do not share a list; otherwise an edit on one shape
    // would change the other.
    EXPECT_NE(shapes[0]->conditions.first.get(), shapes[2]->conditions.first.get());
    EXPECT_EQ(shapes[1]->conditions.first.get()->kind, 0x30000002);  // inactive: kept
    ASSERT_EQ(loads(1), 1);
    EXPECT_EQ(shapes[1]->conditions.first.get()->kind, 0x30004002);
    EXPECT_EQ(edit::shell.unchanged, 0);
    shapes[1]->wire = nullptr;

    // Cancelled: nothing changes.
    Node* kept = shapes[0]->conditions.first.get();
    // A null answer stands for Cancel. Passing 1 for all rules out that the shape was merely
    // skipped.
    kernel::QueueFileDialogAnswer(nullptr);
    EXPECT_EQ(edit::LoadCutOutsForShapes(o, 1), 0);
    EXPECT_EQ(shapes[0]->conditions.first.get(), kept);
}

TEST_F(CutOutTest, ListFileOfAnotherClassIsRefusedAndNothingChanges)
{
    // A bump list offered as cut-outs.
    auto* source = Area();
    model::ListAddTail(&source->bumps, model::AllocNoiseBump(&edit::shell.worldPool, model::kKindNoiseBump));
    const std::string path = dir / "bump.zcd";
    ASSERT_EQ(model::SaveChunkFile(path.c_str(), &source->bumps, nullptr), 0);
    auto* o = Object();
    auto* area = Area();
    model::ListAddTail(&o->shapes, area);
    auto* c = Circle(area, 0, 0, 1);
    kernel::QueueFileDialogAnswer(path.c_str());
    // The refusal shows a message box inside the load call, so its answer is queued beforehand as
    // well.
    platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::LoadCutOutsForShapes(o, 1), 0);
    EXPECT_EQ(area->conditions.first.get(), c);
    // First and last both still point to the circle, so the old list was neither emptied nor
    // extended before the class was checked.
    EXPECT_EQ(area->conditions.last.get(), c);
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(), "The data type does not match!");
}

} // namespace
