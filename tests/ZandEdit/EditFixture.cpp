#include "EditFixture.h"

#include <unistd.h>

#include <cstdio>

#include "ZandDiag/Display.h"
#include "ZandDiag/Toolkit.h"
#include "ZandEdit/GeometryDialogs.h"
#include "ZandEdit/Quinx.h"
#include "model/Log.h"
#include "platform/MessageBox.h"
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
    logPath = ::testing::TempDir() + "edit_test_" + std::to_string(getpid()) + ".log";
    model::SetLogPath(logPath);
    model::ResetLog();
    platform::ClearResourceModules();
    platform::AddResourceModule(resources::ProgramResources());
    platform::AddResourceModule(editres::EditTestResources());
    diag::SetToolkitResources(nullptr, win::LoadAcceleratorsA(nullptr, "ShortCuts"));
    kernel::ResetBeepCount();
    edit::ResetGeometryDialogs();
    owner = diag::HDisplay(0, 0, "Ombrix V1.0 [test]");
    ASSERT_NE(owner, nullptr);
    edit::shell.applicationWindow = owner;
    world = model::AllocGlobal(&edit::shell.worldPool);
    ASSERT_NE(world, nullptr);
    edit::shell.world = world;
    edit::shell.unchanged = 1;
}

void EditTest::TearDown()
{
    EXPECT_EQ(platform::PendingInputSteps(), 0u) << "steps left over: the dialog ended early";
    EXPECT_TRUE(platform::InputScriptFailures().empty()) << platform::InputScriptFailures().front();
    platform::ResetInputScript();
    edit::shell.world = nullptr;
    edit::shell.applicationWindow = nullptr;
    model::MemFreeAll(&edit::shell.worldPool);
    diag::CloseHDisplay(owner);
    views::FreeWirePool();
    model::MemFreeAll(&pool);
    platform::ClearResourceModules();
    diag::ResetDisplayModes();
    platform::ResetWindowSystem();
    std::remove(logPath.c_str());
}

void EditTest::Step(std::function<void()> step) { platform::QueueInputStep(std::move(step)); }

void EditTest::Script(const std::string& text)
{
    std::string error;
    ASSERT_TRUE(platform::QueueInputScript(text, &error)) << error;
}

win::HWND Dialog(int templateId) { return platform::FindDialogByTemplate(templateId); }
win::HWND Item(int templateId, int id) { return win::GetDlgItem(Dialog(templateId), id); }

void EditTest::Type(int dialog, int id, const std::string& text)
{
    Step([=] {
        win::HWND field = win::GetDlgItem(Dialog(dialog), id);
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
    Step([=] { *out = FieldText(dialog, id); });
}

std::vector<std::string> EditTest::BoxTexts()
{
    std::vector<std::string> out;
    for (const platform::MessageBoxShown& b : platform::MessageBoxesShown())
        out.push_back(b.text);
    return out;
}

void GiveWire(model::ShapeNode* shape, model::ObjectNode** object, model::Pool* pool)
{
    *object = model::AllocObject(pool, 1, "test");
    ASSERT_NE(*object, nullptr);
    model::ListAddTail(&(*object)->shapes, shape);
    views::SetWireResolution(16);
    views::InitWireRings();
    ASSERT_TRUE(views::AllocWires(*object));
    ASSERT_TRUE(views::SizeWires(*object));
    views::MakeWireEdges(*object);
    views::MakeWirePoints(*object);
}

void TypeInto(int templateId, int id, const std::string& text, bool leave)
{
    platform::QueueInputStep([=] {
        win::HWND field = Item(templateId, id);
        ASSERT_NE(field, nullptr) << "field " << id << " of dialog " << templateId;
        win::SetFocus(field);
        win::SendMessageA(field, win::EM_SETSEL, 0, -1);
    });
    std::string error;
    ASSERT_TRUE(platform::QueueInputScript("type " + text + (leave ? "\nkey TAB\n" : "\n"), &error)) << error;
}

void ScrollBar(int templateId, int id, int code)
{
    platform::QueueInputStep([=] {
        win::PostMessageA(Dialog(templateId), win::WM_HSCROLL, static_cast<win::WPARAM>(code),
                          reinterpret_cast<win::LPARAM>(Item(templateId, id)));
    });
}

int ListSelection(int templateId, int id)
{
    return static_cast<int>(win::SendMessageA(Item(templateId, id), win::LB_GETCURSEL, 0, 0));
}

int ListCount(int templateId, int id)
{
    return static_cast<int>(win::SendMessageA(Item(templateId, id), win::LB_GETCOUNT, 0, 0));
}

} // namespace edittest
