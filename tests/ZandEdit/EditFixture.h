// Fixture of the editor dialog tests: a clean window system with the
// program's resources and an application window as owner, a world pool for
// the shapes, and input steps that act on the dialog the code under test
// has open (the steps run whenever its loop waits for input).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ZandDiag/Dialog.h"
#include "model/Pool.h"
#include "model/Records.h"

namespace edittest {

class EditTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Input steps, run in order while the dialog of template id is open.
    static void Step(std::function<void()> step);
    // Selects the field's text, types text over it and leaves with Tab.
    static void Type(int dialog, int id, const std::string& text);
    static void Click(int dialog, int id);
    static void Press(int virtualKey);
    // Reads the field's text into out when the step runs.
    static void Look(int dialog, int id, std::string* out);
    static std::string FieldText(int dialog, int id);
    static win::HWND Dialog(int id);

    diag::DisplayInfo* owner = nullptr;
    model::Pool pool;
};

// The record's bytes, for exact comparisons.
inline std::vector<unsigned char> Bytes(const void* record, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(record);
    return {p, p + size};
}

// A shape of the object, with its wire made and sized.
void GiveWire(model::ShapeNode* shape, model::ObjectNode** object, model::Pool* pool);

} // namespace edittest
