// A session of the Camera editor through the message queue: the first camera,
// New with its name, View on Mark keeping the distance, Delete down to the
// last camera.
#include <cmath>

#include "EditorSession.h"

namespace edittest {

namespace {

using CameraSession = EditorSession;

int CameraCount()
{
    int n = 0;
    for (model::Node* x = edit::shell.world->specials.first; x; x = x->next)
        n += x->kind == model::kKindCameraPosition;
    return n;
}

std::string ListText()
{
    char text[128] = "";
    win::GetDlgItemTextA(platform::FindDialogByTemplate(edit::kCameraDialog), edit::kCameraList, text, sizeof text);
    return text;
}

TEST_F(CameraSession, NewViewOnMarkAndDelete)
{
    model::GlobalNode* w = edit::shell.world;
    const model::Vec3 eye = w->eye;
    const double focal = model::VecLength({w->viewPoint.x - eye.x, w->viewPoint.y - eye.y, w->viewPoint.z - eye.z});
    struct Seen {
        int cameras;
        bool deleteEnabled;
        std::string current;
    };
    std::vector<Seen> seen;
    auto record = [&] {
        Step([&] { seen.push_back({CameraCount(), ControlEnabled(edit::kCameraDialog, edit::kCmdDeleteCamera), ListText()}); });
    };
    record();  // the first camera of a world without one
    Control(edit::kCameraDialog, edit::kCmdNewCamera);
    Retype(edit::kNewCameraDialog, 1021, "closer");
    Control(edit::kNewCameraDialog, 100);
    record();
    Step([] { edit::modelSettings.positionMark = {300, 650, 60}; });
    Menu('C', 'M');  // Camera > View on Mark
    model::Vec3 viewPoint{}, markEye{};
    Step([&] {
        viewPoint = w->viewPoint;
        markEye = w->eye;
    });
    Control(edit::kCameraDialog, edit::kCmdDeleteCamera);
    record();
    Control(edit::kCameraDialog, edit::kCmdDeleteCamera);  // disabled: the last one stays
    record();
    Exit();
    EXPECT_EQ(edit::CameraEditor(), edit::kCmdExit);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].cameras, 1);
    EXPECT_FALSE(seen[0].deleteEnabled);
    EXPECT_EQ(seen[0].current, "Standard-view");
    EXPECT_EQ(seen[1].cameras, 2);
    EXPECT_TRUE(seen[1].deleteEnabled);
    EXPECT_EQ(seen[1].current, "closer");
    EXPECT_EQ(seen[2].cameras, 1);
    EXPECT_FALSE(seen[2].deleteEnabled);
    EXPECT_EQ(seen[2].current, "Standard-view");
    EXPECT_EQ(seen[3].cameras, 1);
    EXPECT_EQ(seen[3].current, "Standard-view");

    // View on Mark turned the camera to the mark, at the old distance from the
    // eye, which stayed.
    EXPECT_NEAR(markEye.x, eye.x, 1e-3);
    EXPECT_NEAR(markEye.z, eye.z, 1e-3);
    const model::Vec3 d = {viewPoint.x - eye.x, viewPoint.y - eye.y, viewPoint.z - eye.z};
    const model::Vec3 m = {300 - eye.x, 650 - eye.y, 60 - eye.z};
    EXPECT_NEAR(model::VecLength(d), focal, 1e-2);
    const double cosine = (d.x * m.x + d.y * m.y + d.z * m.z) / (model::VecLength(d) * model::VecLength(m));
    EXPECT_NEAR(cosine, 1, 1e-6);
    EXPECT_EQ(edit::shell.unchanged, 0);
}

} // namespace

} // namespace edittest
