// Heading and roll of the camera, the roll kept through drags and View on
// Mark, the lens presets and camera names.
#include <cmath>
#include <cstring>

#include "EditorWorld.h"
#include "ZandEdit/CameraEditor.h"

namespace edittest {

using model::Vec3;

// Checks the camera arithmetic directly, without opening a dialog: heading and pitch from two
// points, the roll of a tilted camera, the view distance of each lens and the list of camera
// records. The world node holds the camera as eye, viewPoint, cameraRight and cameraUp, while
// edit::CameraState() holds the working copy, mode, focal and roll that the drag and framing calls
// use. The tests set up the world camera, call UpdateCameraValues, run one operation and then read
// the working copy. That state outlives a test, so the fixture clears it.
TEST(CameraAnglesTest, ViewAnglesQuadrants)
{
    struct Case {
        Vec3 to;
        double heading;
    };
    // The heading is 0 towards -y and grows towards +x, which is atan2(x, -y): {1, 1} gives
    // atan2(1, -1), or 3 pi / 4.
    const Case cases[] = {
        {{0, 1, 0}, M_PI},      {{0, -1, 0}, 0},           {{1, 0, 0}, M_PI / 2},
        {{-1, 0, 0}, -M_PI / 2}, {{1, 1, 0}, 3 * M_PI / 4}, {{-1, 1, 0}, -3 * M_PI / 4},
        {{-1, -1, 0}, -M_PI / 4}, {{1, -1, 0}, M_PI / 4},
    };
    for (const Case& c : cases) {
        double h, p;
        edit::ViewAngles({0, 0, 0}, c.to, &h, &p);
        EXPECT_NEAR(h, c.heading, 1e-9) << c.to.x << " " << c.to.y;
        EXPECT_GT(h, -M_PI - 1e-12);
        // The range is half open, so straight +y has to come out as +pi and not as -pi.
        EXPECT_LE(h, M_PI);
    }
    double h, p;
    // Straight up has no horizontal part to take a heading from, so only the pitch is checked.
    edit::ViewAngles({0, 0, 0}, {0, 0, 5}, &h, &p);
    EXPECT_NEAR(p, M_PI / 2, 1e-9);
}

class CameraEditTest : public EditorWorldTest {
protected:
    void SetUp() override
    {
        EditorWorldTest::SetUp();
        edit::CameraState() = {};
    }
    // Rolls the world camera by angle about its view direction.
    void Roll(double angle)
    {
        model::GlobalNode* w = edit::shell.world;
        model::Mat4 m;
        const model::Axis axis{w->eye, {w->viewPoint.x - w->eye.x, w->viewPoint.y - w->eye.y, w->viewPoint.z - w->eye.z}};
        // One matrix turns both right and up about an axis through the eye, so they keep their
        // lengths and right angle. A failed ASSERT here leaves only Roll, not the calling test.
        ASSERT_TRUE(model::MatRotateAxis(nullptr, &m, axis, angle));
        model::MatApply(&m, &w->cameraRight, &w->cameraRight, 0);
        model::MatApply(&m, &w->cameraUp, &w->cameraUp, 0);
    }
};

TEST_F(CameraEditTest, RollIsKeptThroughRotateDragsAndViewOnMark)
{
    model::GlobalNode* w = edit::shell.world;
    Roll(0.3);
    const double roll = edit::RollAngle(edit::WorldCamera(w));
    // Only the size of the roll is pinned to 0.3; later checks compare with the signed value
    // measured here.
    ASSERT_NEAR(std::fabs(roll), 0.3, 1e-4);
    for (int32_t mode : {edit::kCameraRotateAboutCamera, edit::kCameraRotateAboutMark}) {
        edit::CameraState().mode = mode;
        edit::modelSettings.positionMark = {0, 0, 0};
        edit::SetRotationCentre(w);
        edit::UpdateCameraValues(w);
        const int32_t p[2] = {500, 400}, c[2] = {560, 430};
        edit::RotateDrag(w, p, c);
        EXPECT_NEAR(edit::RollAngle(edit::CameraState().working), roll, 1e-4) << mode;
        if (mode == edit::kCameraRotateAboutCamera) {
            EXPECT_FLOAT_EQ(edit::CameraState().working.eye.y, -100);  // the eye stays
        } else {
            const Vec3 e = edit::CameraState().working.eye;
            EXPECT_NEAR(model::VecLength(e), 100, 1e-3);  // the eye orbits the mark
            // An eye that never moved would also be 100 from the mark at the origin, so this shows
            // that it did move.
            EXPECT_GT(std::fabs(e.x), 1);
        }
    }
    // View on Mark: looks at the mark from the same eye, same roll and focal.
    edit::modelSettings.positionMark = {30, 0, 0};
    edit::UpdateCameraValues(w);
    const double focal = edit::CameraState().focal;
    w->viewPoint = edit::modelSettings.positionMark;
    ASSERT_TRUE(edit::SetViewDistance(w, focal));
    w->viewPoint = edit::CameraState().working.viewPoint;
    ASSERT_TRUE(edit::FrameWithRoll(w, edit::CameraState().frameWidth, edit::CameraState().frameHeight,
                                    edit::CameraState().roll));
    EXPECT_NEAR(edit::RollAngle(edit::CameraState().working), roll, 1e-4);
    // With z left at 0, this length equals the focal only while eye and view point are at one
    // height.
    const Vec3 d = {edit::CameraState().working.viewPoint.x - w->eye.x, edit::CameraState().working.viewPoint.y - w->eye.y,
                    0};
    EXPECT_NEAR(model::VecLength(d), focal, 1e-3);
}

TEST_F(CameraEditTest, LensPresets)
{
    model::GlobalNode* w = edit::shell.world;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(edit::SetLens(w, i), 1);
        const Vec3 d = {w->viewPoint.x - w->eye.x, w->viewPoint.y - w->eye.y, w->viewPoint.z - w->eye.z};
        EXPECT_NEAR(model::VecLength(d), edit::kLensFocal[i], 1e-3);
        EXPECT_NEAR(model::VecLength(w->cameraRight), 33, 1e-3);
        EXPECT_NEAR(model::VecLength(w->cameraUp), 22, 1e-3);
    }
    EXPECT_EQ(edit::kLensFocal[1], 50);
}

TEST_F(CameraEditTest, StandardViewAndSortedNamesCutToTheirArea)
{
    model::GlobalNode* w = edit::shell.world;
    edit::InitCameraList(w);
    ASSERT_NE(edit::CameraState().current, nullptr);
    EXPECT_STREQ(edit::CameraState().current->name, "Standard-view");
    EXPECT_EQ(edit::CameraState().current->cameraFlags, 3);
    for (const char* n : {"Beta", "alpha", "Gamma"}) {
        model::CameraPosition* r = edit::NewCamera(w, 0);
        ASSERT_NE(r, nullptr);
        model::CopyText(r->name, n, model::kCameraNameSize);
    }
    model::CameraPosition* rows[8];
    ASSERT_EQ(edit::CameraRecords(w, rows, 8), 4);
    // The names are written after the records are made in another order, and a plain byte
    // comparison would put "Beta" before "alpha", so the listing itself sorts without regard to
    // case.
    EXPECT_STREQ(rows[0]->name, "alpha");
    EXPECT_STREQ(rows[1]->name, "Beta");
    EXPECT_STREQ(rows[2]->name, "Gamma");
    EXPECT_STREQ(rows[3]->name, "Standard-view");
    // A made name always fits the record, with its number at the end.
    model::CameraPosition* r = edit::NewCamera(w, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_LT(strnlen(r->name, model::kCameraNameSize), static_cast<size_t>(model::kCameraNameSize));
    // Four records exist already, so the fifth gets number 5.
    EXPECT_NE(std::strstr(r->name, "_5"), nullptr);
}

} // namespace edittest
