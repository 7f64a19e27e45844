// Fixture of the editor tests: a clean window system with the program's
// resources and an application window as owner, an empty world in the shell,
// a pool of the test's own for loose records, and input steps and script
// lines played into the dialogs the code under test opens (they run whenever
// its loop waits for input).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ZandDiag/Dialog.h"
#include "ZandDiag/Display.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/Quinx.h"
#include "model/Constructors.h"
#include "model/Log.h"
#include "model/Pool.h"
#include "model/Records.h"
#include "platform/ColorDialog.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "platform/ResourceTables.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "resources/Resources.h"

namespace editres {
const platform::ResourceModule& EditTestResources();
}

namespace edittest {

win::HWND Dialog(int templateId);
win::HWND Item(int templateId, int id);

class EditTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Input steps, run in order while the dialog of template id is open.
    static void Step(std::function<void()> step);
    // Queues script lines of the input script language.
    static void Script(const std::string& text);
    // Selects the field's text, types text over it and leaves with Tab.
    static void Type(int dialog, int id, const std::string& text);
    static void Click(int dialog, int id);
    static void Press(int virtualKey);
    // Reads the field's text into out when the step runs.
    static void Look(int dialog, int id, std::string* out);
    static std::string FieldText(int dialog, int id);
    static std::string ControlText(int dialog, int id) { return FieldText(dialog, id); }
    static win::HWND Dialog(int id) { return edittest::Dialog(id); }
    // The texts of the message boxes shown so far.
    static std::vector<std::string> BoxTexts();

    diag::DisplayInfo* owner = nullptr;
    model::Pool pool;
    model::GlobalNode* world = nullptr;
    std::string logPath;
};

// The record's bytes, for exact comparisons.
inline std::vector<unsigned char> Bytes(const void* record, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(record);
    return {p, p + size};
}

// A shape of the object, with its wire made and sized.
void GiveWire(model::ShapeNode* shape, model::ObjectNode** object, model::Pool* pool);

// Replaces the text of a field as a user does: focus, select all, type, Tab
// (leaving the field gives its command).
void TypeInto(int templateId, int id, const std::string& text, bool leave = true);
// A scroll of the bar as its arrows and page areas send it.
void ScrollBar(int templateId, int id, int code);
int ListSelection(int templateId, int id);
int ListCount(int templateId, int id);

} // namespace edittest
