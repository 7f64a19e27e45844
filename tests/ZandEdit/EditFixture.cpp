/*
 * Sets up a fresh window system with the program's resources and an owner window for each dialog
 * test, and takes it down again. The window system, display modes, resource modules and input
 * queue are shared by the whole process, so they are reset before and after each test. Type,
 * Click, Press and Look only queue their work, so a test calls them before it opens the dialog.
 * GiveWire stands apart and builds an object around a single shape, up to finished wire points.
 */
#include "EditFixture.h"

#include "ZandDiag/Display.h"
#include "ZandDiag/Toolkit.h"
#include "ZandEdit/GeometryDialogs.h"
#include "model/Constructors.h"
#include "model/Node.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/Presenter.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/kernel/Kernel.h"
#include "resources/Resources.h"
#include "views/Wires.h"

namespace edittest {

void EditTest::SetUp()
{
    platform::ResetWindowSystem();
    platform::ResetInputScript();
    diag::ResetDisplayModes();
    ASSERT_NE(diag::RegisterDisplayClass(nullptr), 0);
    platform::ClearResourceModules();
    platform::AddResourceModule(resources::ProgramResources());
    diag::SetToolkitResources(nullptr, nullptr);
    kernel::ResetBeepCount();
    edit::ResetGeometryDialogs();
    // Comes last because the window needs the display class registered above.
    owner = diag::HDisplay(0, 0, "Ombrix V1.0 [test]");
    ASSERT_NE(owner, nullptr);
}

void EditTest::TearDown()
{
    // Checked before ResetInputScript empties the queue, which would hide the leftover steps.
    EXPECT_EQ(platform::PendingInputSteps(), 0u) << "steps left over: the dialog ended early";
    EXPECT_TRUE(platform::InputScriptFailures().empty());
    platform::ResetInputScript();
    // The owner window is closed while the window system that holds it still stands.
    diag::CloseHDisplay(owner);
    views::FreeWirePool();
    model::MemFreeAll(&pool);
    platform::ClearResourceModules();
    diag::ResetDisplayModes();
    platform::ResetWindowSystem();
}

void EditTest::Step(std::function<void()> step) { platform::QueueInputStep(std::move(step)); }

win::HWND EditTest::Dialog(int id) { return platform::FindDialogByTemplate(id); }

void EditTest::Type(int dialog, int id, const std::string& text)
{
    // Captures by value because the step runs after Type has returned. The dialog is looked up
    // inside the step, since it need not exist yet when the step is queued.
    Step([=] {
        win::HWND field = win::GetDlgItem(Dialog(dialog), id);
        // A failed ASSERT leaves only this step; the Tab queued below still runs.
        ASSERT_NE(field, nullptr) << "field " << id;
        win::SetFocus(field);
        win::SendMessageA(field, win::EM_SETSEL, 0, -1);
        platform::TypeText(text);
    });
    Press(win::VK_TAB);
}

void EditTest::Click(int dialog, int id)
{
    Step([=] { EXPECT_TRUE(platform::ClickControl(dialog, id)) << "control " << id; });
}

void EditTest::Press(int virtualKey)
{
    Step([=] { platform::KeyPress(virtualKey); });
}

std::string EditTest::FieldText(int dialog, int id)
{
    char text[256] = "";
    win::GetDlgItemTextA(Dialog(dialog), id, text, sizeof text);
    return text;
}

void EditTest::Look(int dialog, int id, std::string* out)
{
    // The target is written when the step runs, so it must outlive the dialog call and be read
    // after it.
    Step([=] { *out = FieldText(dialog, id); });
}

void GiveWire(model::ShapeNode* shape, model::ObjectNode** object, model::Pool* pool)
{
    *object = model::AllocObject(pool, 1, "test");
    ASSERT_NE(*object, nullptr);
    // The shape must be in the object's list before the wire calls below, which are given only the
    // object. They build on each other: allocate, size, then fill in edges and points.
    model::ListAddTail(&(*object)->shapes, shape);
    views::SetWireResolution(16);
    views::InitWireRings();
    ASSERT_TRUE(views::AllocWires(*object));
    ASSERT_TRUE(views::SizeWires(*object));
    views::MakeWireEdges(*object);
    views::MakeWirePoints(*object);
}

} // namespace edittest
