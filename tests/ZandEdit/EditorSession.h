// Fixture of the editor sessions: the shell's fixture with the default world
// and two balls, and input steps that the editor loops take from the real
// message queue (mouse at world points, bands, menu keys, dialog controls).
#pragma once

#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "EditorWorld.h"
#include "ShellFixture.h"
#include "ZandEdit/CameraEditor.h"
#include "ZandEdit/EditorViews.h"
#include "platform/CommonControls.h"
#include "platform/Input.h"
#include "platform/Presenter.h"
#include "platform/Window.h"
#include "views/ViewDriver.h"

namespace edittest {

class EditorSession : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        edit::RegisterSceneEditor();
        edit::RegisterCameraEditor();
        edit::SceneState() = {};
        edit::CameraState() = {};
        edit::ResetCurrentCamera();
        model::programOptions.gridActive = 0;
        model::programOptions.objectNames = 0;
        edit::ApplyGridOptions();
        // Two balls behind the floor (-500..500), so that a ray through one
        // from above or from the camera meets no other object's bounds.
        left = Sphere({-300, 650, 60}, "Left", nullptr, 1, 50);
        right = Sphere({300, 650, 60}, "Right", nullptr, 1, 50);
        model::RebuildHierarchy(edit::shell.world);
        float min[3] = {views::kBoxEmpty, views::kBoxEmpty, views::kBoxEmpty};
        float max[3] = {-views::kBoxEmpty, -views::kBoxEmpty, -views::kBoxEmpty};
        views::ObjectBoxes(edit::FirstObject(edit::shell.world->objects), min, max, edit::shell.world->boxMargin);
        edit::shell.unchanged = 1;
    }
    void TearDown() override
    {
        EXPECT_TRUE(platform::InputScriptFailures().empty());
        EXPECT_EQ(platform::PendingInputSteps(), 0u);
        edit::RegisterEditor(edit::kSceneEditorCommand, nullptr);
        edit::RegisterEditor(edit::kCameraEditorCommand, nullptr);
        ShellTest::TearDown();
    }

    // The view of the open editor (the Scene editor's unless camera).
    static views::ViewInfo* View(bool camera = false)
    {
        return camera ? edit::CameraState().view : edit::SceneState().view;
    }
    // The screen point of a view pixel.
    static win::POINT ScreenOf(const views::ViewInfo* v, const int32_t pixel[2])
    {
        win::POINT p{v->originX + pixel[0], v->originY + pixel[1]};
        win::ClientToScreen(v->window, &p);
        return p;
    }
    static win::POINT ScreenOfWorld(const views::ViewInfo* v, model::Vec3 w)
    {
        const float f[3] = {w.x, w.y, w.z};
        int32_t pixel[2];
        views::ProjectPoint(v, pixel, f);
        return ScreenOf(v, pixel);
    }

    void Step(std::function<void()> f) { platform::QueueInputStep(std::move(f)); }
    // A step that moves the mouse to where at() says when the step runs.
    void MoveTo(std::function<win::POINT()> at)
    {
        Step([at] {
            const win::POINT p = at();
            platform::MouseMove(p.x, p.y);
        });
    }
    void Button(bool down, platform::MouseButton b = platform::MouseButton::Left)
    {
        Step([down, b] { down ? platform::MouseDown(b) : platform::MouseUp(b); });
    }
    // Press at one point, a move half way, release at the other; both points
    // are taken when the drag starts.
    void Drag(std::function<win::POINT()> from, std::function<win::POINT()> to,
              platform::MouseButton b = platform::MouseButton::Left)
    {
        auto ends = std::make_shared<std::pair<win::POINT, win::POINT>>();
        MoveTo([ends, from, to] {
            *ends = {from(), to()};
            return ends->first;
        });
        Button(true, b);
        MoveTo([ends] {
            return win::POINT{(ends->first.x + ends->second.x) / 2, (ends->first.y + ends->second.y) / 2};
        });
        MoveTo([ends] { return ends->second; });
        Button(false, b);
    }
    void ClickAt(std::function<win::POINT()> at, platform::MouseButton b = platform::MouseButton::Left)
    {
        MoveTo(at);
        Button(true, b);
        Button(false, b);
    }
    void Key(int vk) { Step([vk] { platform::KeyPress(vk); }); }
    // Characters typed as the desktop's text input gives them (view keys, letters).
    void Type(const std::string& text) { Step([text] { platform::TypeText(text); }); }
    void KeyDown(int vk) { Step([vk] { platform::KeyDown(vk); }); }
    void KeyUp(int vk) { Step([vk] { platform::KeyUp(vk); }); }
    // An item of the window's menu by its letters.
    void Menu(char popup, char item)
    {
        KeyDown(win::VK_MENU);
        Key(popup);
        KeyUp(win::VK_MENU);
        // The item's letter comes as typed text, as the desktop's text input gives it.
        Type(std::string(1, static_cast<char>(std::tolower(item))));
    }
    void Control(int dialog, int control) { RunScript("control " + std::to_string(dialog) + " " + std::to_string(control) + "\n"); }
    // Replaces the text of a field of a dialog.
    void Retype(int dialog, int field, const std::string& text)
    {
        RunScript("control " + std::to_string(dialog) + " " + std::to_string(field) +
                  "\nkey HOME\nkeydown SHIFT\nkey END\nkeyup SHIFT\ntype " + text + "\nkey TAB\n");
    }
    // File > Exit; a changed world's question answered No.
    void Exit()
    {
        Step([] {
            if (!edit::shell.unchanged)
                platform::QueueMessageBoxAnswer(win::IDNO);
        });
        Menu('F', 'X');
    }

    static bool Marked(model::ObjectNode* o) { return edit::IsNodeActive(o); }
    // State of a toolbar button of the dialog made from the template.
    static bool ToolbarEnabled(const diag::DiagInfo* d, int id)
    {
        return win::SendMessageA(d->toolbar, win::TB_ISBUTTONENABLED, static_cast<win::WPARAM>(id), 0) != 0;
    }
    static bool ToolbarChecked(const diag::DiagInfo* d, int id)
    {
        return win::SendMessageA(d->toolbar, win::TB_ISBUTTONCHECKED, static_cast<win::WPARAM>(id), 0) != 0;
    }
    static bool ControlEnabled(int dialog, int id)
    {
        return win::IsWindowEnabled(win::GetDlgItem(platform::FindDialogByTemplate(dialog), id));
    }
    // Pixels of the view drawn in the colour of a layer.
    static int LayerPixels(const views::ViewInfo* v, int layer)
    {
        const platform::Image shot = platform::ReadScreen();
        const uint32_t c = v->layerColour[layer];
        const uint32_t rgb = (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff);
        win::POINT o{v->originX, v->originY};
        win::ClientToScreen(v->window, &o);
        int n = 0;
        for (int y = o.y; y < o.y + v->height && y < shot.height; ++y)
            for (int x = o.x; x < o.x + v->width && x < shot.width; ++x)
                n += (shot.at(x, y) & 0xffffff) == rgb;
        return n;
    }

    model::ObjectNode* left = nullptr;
    model::ObjectNode* right = nullptr;
};

} // namespace edittest
