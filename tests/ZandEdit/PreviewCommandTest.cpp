// File > Preview: the world drawn in a display of its own that stays until
// the user closes it.
#include "ShellFixture.h"
#include "model/Constructors.h"
#include "platform/Input.h"
#include "platform/Presenter.h"
#include "platform/Window.h"

namespace {

using edittest::ShellTest;

// Runs the Preview command with a scripted user and compares what its display showed. A test
// queues one input step before it sends the command; the step runs while the preview waits for
// input, copies what it finds into a Seen record and presses Alt+F4, which lets the command
// return. The expectations therefore read the record after the display is gone. The second test
// puts a texture without a file on the floor and expects a message box as well as the display.
struct Seen {
    bool open = false;
    std::string title;
    int32_t width = 0, height = 0;
    uint32_t centre = 0, sky = 0;
    int shownCentre = 0;  // window pixels of the centre's colour on the screen
};

// Looks at the preview display when the program waits for the user, then
// closes it with Alt+F4.
void LookAndClose(Seen* seen)
{
    // The step keeps only the pointer, so the record must live until the command has returned.
    platform::QueueInputStep([seen] {
        diag::DisplayInfo* d = diag::FirstColorDisplay();
        ASSERT_NE(d, nullptr);
        seen->open = win::IsWindowVisible(d->window);
        char title[64] = "";
        win::GetWindowTextA(d->window, title, sizeof title);
        seen->title = title;
        seen->width = d->width;
        // The height may be stored with a minus sign; only its size counts.
        seen->height = d->height < 0 ? -d->height : d->height;
        seen->centre = diag::GetDisplayPixel(d, 200, 150);
        seen->sky = diag::GetDisplayPixel(d, 200, 3);
        const platform::Image shot = platform::ReadWindow(d->window);
        // The mask drops the top byte of the window pixel but not of seen->centre, so a match
        // needs that byte to be 0 there.
        for (uint32_t p : shot.pixels)
            seen->shownCentre += (p & 0xffffff) == seen->centre;
        platform::KeyDown(win::VK_MENU);
        platform::KeyPress(win::VK_F1 + 3);  // F4
        platform::KeyUp(win::VK_MENU);
    });
}

int Red(uint32_t c) { return c >> 16 & 0xff; }
int Green(uint32_t c) { return c >> 8 & 0xff; }
int Blue(uint32_t c) { return c & 0xff; }

TEST_F(ShellTest, PreviewShowsTheWorldUntilTheDisplayIsClosed)
{
    const int32_t displays = diag::OpenDisplayCount();
    Seen seen;
    LookAndClose(&seen);
    EXPECT_EQ(edit::MainCommand(edit::shell.applicationWindow, edit::kCmdPreview, edit::kSceneEditorCommand), 0);
    // No step left over means the look took place; otherwise the record would still hold its
    // defaults.
    EXPECT_EQ(platform::PendingInputSteps(), 0u);
    EXPECT_TRUE(seen.open);
    EXPECT_EQ(seen.title, "Preview");
    EXPECT_EQ(seen.width, 400);
    EXPECT_EQ(seen.height, 300);
    // The camera looks at the grey floor; above it the upper background (0.5, 0, 1).
    EXPECT_NEAR(Red(seen.centre), Green(seen.centre), 2);
    EXPECT_NEAR(Green(seen.centre), Blue(seen.centre), 2);
    EXPECT_GT(Green(seen.centre), 40);
    EXPECT_NEAR(Red(seen.sky), 127, 3);
    EXPECT_EQ(Green(seen.sky), 0);
    EXPECT_GT(Blue(seen.sky), 250);
    EXPECT_GT(seen.shownCentre, 1000);
    EXPECT_EQ(diag::OpenDisplayCount(), displays);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(edit::shell.unchanged, 1);
}

TEST_F(ShellTest, PreviewNamesAMissingTexture)
{
    auto* object = static_cast<model::ObjectNode*>(edit::shell.world->objects.first.get());
    auto* floor = static_cast<model::ShapeNode*>(object->shapes.first.get());
    model::TextureMaterial* t = model::AllocTexture(&edit::shell.worldPool);
    model::CopyText(t->pictureName, "nowhere.png", sizeof t->pictureName);
    // The texture goes in front of the material that the default floor already has.
    model::ListAddHead(&floor->materials, t);
    Seen seen;
    platform::QueueMessageBoxAnswer(win::IDOK);
    LookAndClose(&seen);
    EXPECT_EQ(edit::MainCommand(edit::shell.applicationWindow, edit::kCmdPreview, edit::kSceneEditorCommand), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The texture\n'nowhere.png'\nis not available!"});
    EXPECT_TRUE(seen.open);
    EXPECT_EQ(platform::PendingInputSteps(), 0u);
}

} // namespace
