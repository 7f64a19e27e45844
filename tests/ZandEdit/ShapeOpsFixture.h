// Fixture of the shape operation tests: the shell's window system and world,
// one object of the world (plain or CSG) that the Object editor's state is
// bound to, and helpers that add shapes with their wires.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ShellFixture.h"
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"
#include "ZandEdit/ObjectEditor/ShapeCommands.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/ObjectEditor/Undo.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "platform/InputScript.h"
#include "platform/Presenter.h"
#include "platform/Controls.h"
#include "platform/Window.h"
#include "platform/kernel/Arena.h"
#include "views/Wires.h"

namespace edittest {

// Builds the setting for shape tests: the Object editor's global context is bound to the shell's
// pool and world, and one plain object is appended to that world. A test appends records with Add,
// then calls Wire, since Add makes no wires. Helpers that take an object use the member when given
// null; NewObject leaves that member alone, so a test that works on another object assigns it.
// Step, TypeField and RunScript feed the input queue in call order, ahead of the dialog that
// consumes it.
class ShapeOpsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        edit::ResetObjectEditorState();
        edit::ResetShapeOperations();
        edit::RegisterShapeOperations();
        edit::ObjectEditorContext& c = edit::EditorState().context;
        // The pool and the unchanged flag are bound by address, so what an operation writes
        // through the context shows up in edit::shell.
        c.worldPool = &edit::shell.worldPool;
        c.unchanged = &edit::shell.unchanged;
        c.applicationWindow = edit::shell.applicationWindow;
        world = edit::shell.world;
        object = NewObject(false, "Teapot");
    }
    void TearDown() override
    {
        // A budget of 0 lifts the limit, in case a test ended with one still set.
        kernel::ArenaSetBudget(0);
        // Covers every object in the world, those made by NewObject too, and must run while the
        // shell's world still exists.
        for (model::Node* n = world->objects.first.get(); n; n = n->next.get())
            views::FreeWires(static_cast<model::ObjectNode*>(n));
        edit::ResetShapeOperations();
        edit::ResetObjectEditorState();
        ShellTest::TearDown();
    }
    model::ObjectNode* NewObject(bool csg, const char* name)
    {
        model::Pool* pool = &edit::shell.worldPool;
        model::ObjectNode* o = csg ? model::AllocCSGObject(pool, 1, name) : model::AllocObject(pool, 1, name);
        EXPECT_NE(o, nullptr);
        model::MatIdentity(&o->matrix);
        model::ListAddTail(&world->objects, o);
        return o;
    }
    // The cast is unchecked: T has to fit the record's kind. The record goes into the member
    // object's list.
    template <typename T>
    T* Add(model::Node* record)
    {
        EXPECT_NE(record, nullptr);
        model::ListAddTail(&object->shapes, record);
        return static_cast<T*>(record);
    }
    // Wires made for every shape, active as the editor makes them.
    void Wire(model::ObjectNode* o = nullptr)
    {
        o = o ? o : object;
        // A failed ASSERT leaves only this helper; the test itself goes on.
        ASSERT_TRUE(views::AllocWires(o) && views::SizeWires(o));
        views::MakeWireEdges(o);
        views::MakeWirePoints(o);
    }
    model::ShapeNode* Shape(int i, model::ObjectNode* o = nullptr)
    {
        model::Node* n = (o ? o : object)->shapes.first.get();
        // An index past the end gives null, as n is tested first.
        while (n && i--)
            n = n->next.get();
        return static_cast<model::ShapeNode*>(n);
    }
    int Count(model::ObjectNode* o = nullptr)
    {
        int k = 0;
        for (model::Node* n = (o ? o : object)->shapes.first.get(); n; n = n->next.get())
            ++k;
        return k;
    }
    static void SetActive(model::ShapeNode* s, bool on)
    {
        model::Wire* w = model::GetWire(s);
        // Only the active bit changes, so the flags for edges and points survive.
        w->flags = on ? w->flags | edit::kShapeActive : w->flags & ~edit::kShapeActive;
    }
    // Focus on the field, its text selected, then the typed text.
    void TypeField(int dialog, int id, const std::string& text)
    {
        // Captured by value, because the step runs after this function has returned.
        Step([=] {
            win::HWND field = win::GetDlgItem(platform::FindDialogByTemplate(dialog), id);
            ASSERT_NE(field, nullptr) << "field " << id;
            win::SetFocus(field);
            win::SendMessageA(field, win::EM_SETSEL, 0, -1);
        });
        RunScript("type " + text + "\n");
    }
    static void Step(std::function<void()> step) { platform::QueueInputStep(std::move(step)); }
    static std::string FieldText(int dialog, int id)
    {
        char text[256] = "";
        win::GetDlgItemTextA(platform::FindDialogByTemplate(dialog), id, text, sizeof text);
        return text;
    }
    // The text a fill-text control of the newest dialog of the template shows.
    static std::string FillText(int dialog, int id)
    {
        win::HWND item = win::GetDlgItem(platform::FindDialogByTemplate(dialog), id);
        auto* text = reinterpret_cast<const char*>(win::GetWindowLongA(item, diag::WordOffset(diag::kWordSecond)));
        std::string shown = text ? text : "";
        // A text of blanks alone gives npos, and npos + 1 is 0, so all of it is erased.
        shown.erase(shown.find_last_not_of(' ') + 1);  // the control pads to its width
        return shown;
    }

    model::GlobalNode* world = nullptr;
    model::ObjectNode* object = nullptr;
};

// The tolerance is absolute for each component, so -41.667 may stand for -41.6667.
inline void ExpectVec(const model::Vec3& v, float x, float y, float z, float tolerance = 1e-3f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

} // namespace edittest
