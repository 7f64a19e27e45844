// Fixture of the Object editor tests: a small world with one object, the
// editor's state reset and bound to it, a recording view of 200 x 200 pixels
// and a 400 x 300 application window record that drags scale by.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "RecordingDriver.h"
#include "ViewFixtures.h"
#include "ZandDiag/DisplayInfo.h"
#include "ZandEdit/ObjectEditor/ObjectEditorState.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

namespace edittest {

using namespace model;

class ObjectEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit::ResetObjectEditorState();
        views::ClearViews();
        views::GetViewOptions() = views::ViewOptions{};
        views::GetViewOptions().gridActive = 0;
        views::SetWireResolution(16);
        object = world.AddObject("Thing");
        window.width = 400;
        window.height = 300;
        edit::ObjectEditorContext& c = edit::EditorState().context;
        c.worldPool = &world.pool;
        c.unchanged = &unchanged;
        c.applicationWindow = &window;
        c.view = view.view();
        SetAxisView(views::kViewPlan);
    }
    void TearDown() override
    {
        edit::ResetObjectEditorState();
        views::FreeWires(object);
        views::ClearViews();
        views::FreeWirePool();
    }
    // The axis view of the box (-100, -100, -100) .. (100, 100, 100): in the
    // plan view pixel (px, py) is the world point (px - 100, 100 - py).
    static void SetAxisView(int32_t kind)
    {
        const float o[3] = {-100, -100, -100}, s[3] = {200, 200, 200}, zero[3] = {0, 0, 0};
        ASSERT_EQ(views::SetViewTransform(o, s, zero, zero, kind), 1);
    }
    // The perspective view from eye towards the origin, Z up.
    static void SetCameraView(const Vec3& eye)
    {
        edit::PerspectiveCamera& c = edit::EditorState().settings.camera;
        c.eye = eye;
        c.viewPoint = {0, 0, 0};
        c.right = {1, 0, 0};
        c.up = {0, 0, 1};
        ASSERT_EQ(views::SetViewTransform(&c.eye.x, &c.viewPoint.x, &c.right.x, &c.up.x, views::kViewCamera), 1);
    }
    // Wires made for every shape, as the editor keeps them.
    void MakeWires()
    {
        ASSERT_EQ(views::AllocWires(object), 1);
        ASSERT_EQ(views::SizeWires(object), 1);
        views::MakeWireEdges(object);
        views::MakeWirePoints(object);
    }
    static void SetActive(ShapeNode* s, bool on)
    {
        if (on)
            s->wire->flags |= edit::kShapeActive;
        else
            s->wire->flags &= ~edit::kShapeActive;
    }
    static bool IsActive(const ShapeNode* s) { return s->wire->flags & edit::kShapeActive; }
    SphereShape* AddSphere(float x, float y, float z)
    {
        auto* s = world.AddShape<SphereShape>(object, kClassShape | kShapeSphere);
        s->centre = {x, y, z};
        s->radius = {0, 0, 5};
        return s;
    }

    views_test::TestWorld world;
    ObjectNode* object = nullptr;
    views_test::RecordingView view{200, 200};
    diag::DisplayInfo window{};
    int32_t unchanged = 1;
};

inline void ExpectNear(const Vec3& v, float x, float y, float z, float tolerance = 1e-3f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

} // namespace edittest
