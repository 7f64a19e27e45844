// Text objects from the Scene editor's Create Text: a new text object with
// its font fields, and its letters made from a real font's glyphs.
#include <cstring>

#include "ObjectSession.h"
#include "ZandDiag/Requesters.h"
#include "platform/FontDialog.h"

namespace edittest {

namespace {

constexpr int kText = 232;

// Runs Create Text sessions with queued answers in place of the font and colour dialogs. The
// requester and the dialog queue are reset first, so a test doesn't start with what an earlier one
// left.
class TextObjects : public ObjectSession {
protected:
    void SetUp() override
    {
        ObjectSession::SetUp();
        diag::ResetFontRequester();
        platform::ResetFontDialogs();
    }
    void TearDown() override
    {
        diag::ResetFontRequester();
        ObjectSession::TearDown();
    }
    // Queues one chosen font for the next font dialog. The face name must fit lfFaceName, which
    // holds 32 bytes with its terminator. A negative lfHeight asks for a character height, not a
    // cell height.
    static void AnswerFont(const char* face)
    {
        win::LOGFONTA font{};
        font.lfHeight = -40;
        std::strcpy(font.lfFaceName, face);
        platform::QueueFontAnswer(font);
    }
    // Looks the name up in the shell's current world; the tests check the result for null.
    static model::ObjectNode* Find(const char* name)
    {
        return model::FindObjectByName(edit::FirstObject(edit::shell.world->objects), name);
    }
};

TEST_F(TextObjects, NewTextObjectKeepsItsFontFieldsAndBecomesLettersOfRealGlyphs)
{
    Mark(left);
    Menu('O', 'T');
    // Checks inside Step take place at this point of the session that Run plays, so the name field
    // is tested before New is pressed.
    Step([] { EXPECT_FALSE(ControlEnabled(kText, edit::kObjectNameField)); });
    Control(kText, edit::kCmdNewObjectButton);
    Step([&] {
        EXPECT_FALSE(Marked(left));  // the first New clears every mark
        EXPECT_EQ(Text(kText, edit::kObjectNameField), "New");
        EXPECT_EQ(Text(kText, edit::kFontSizeField), "100");
    });
    Retype(kText, edit::kObjectNameField, "Hi");
    Control(kText, edit::kFontSerif + 1);  // Sans Serif
    Control(kText, edit::kBoldBox);
    Retype(kText, edit::kFontSizeField, "300");
    // Both answers must be queued before the As Object button opens the dialogs.
    Step([] {
        AnswerFont("DejaVu Sans");
        platform::QueueColorAnswer(win::RGB(0, 255, 0));
    });
    Control(kText, edit::kCmdAsObject);
    EXPECT_EQ(Run(), edit::kCmdExit);

    model::ObjectNode* text = Find("Hi");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->objectFlags & model::kObjectText, 0);  // now letters
    // Bits 4 and 5 hold the font family: Sans Serif is button kFontSerif + 1 and is stored as 1.
    // Bits 8 to 15 hold the size, so the typed 300 ends as 255.
    EXPECT_EQ((text->objectFlags >> 4) & 3, 1);
    EXPECT_TRUE(text->objectFlags & model::kObjectBold);
    EXPECT_EQ((text->objectFlags >> 8) & 0xff, 255);  // the field keeps to 8..255
    EXPECT_FALSE(Marked(left));
    // One sub-object for each letter of "Hi".
    EXPECT_EQ(Count(&text->subObjects), 2);
    for (model::ObjectNode* letter = edit::FirstObject(text->subObjects); letter; letter = edit::NextObject(letter)) {
        EXPECT_TRUE(Marked(letter));
        ASSERT_NE(edit::FirstShape(letter), nullptr);
        for (model::ShapeNode* s = edit::FirstShape(letter); s; s = edit::NextShape(s)) {
            ASSERT_NE(s->wire.get(), nullptr);
            EXPECT_GT(s->wire->pointCount, 0);
            ASSERT_NE(s->materials.first.get(), nullptr);  // coloured in
            const auto* m = static_cast<model::Material*>(s->materials.first.get());
            EXPECT_EQ(m->kind, model::kKindMaterial);
            // The queued colour has green 255, which becomes 1.0 in the material.
            EXPECT_FLOAT_EQ(m->diffuse.green, 1);
        }
    }
    EXPECT_EQ(edit::shell.unchanged, 0);
}

TEST_F(TextObjects, CancelledFontLeavesTheTextObject)
{
    Menu('O', 'T');
    Control(kText, edit::kCmdNewObjectButton);
    // An empty optional stands for a cancelled font dialog.
    Step([] { platform::QueueFontAnswer(std::nullopt); });
    Control(kText, edit::kCmdAsObject);
    Control(kText, 100);
    EXPECT_EQ(Run(), edit::kCmdExit);
    model::ObjectNode* text = Find("New");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->objectFlags & model::kObjectText);
    EXPECT_EQ(text->subObjects.first.get(), nullptr);
    // No colour answer was queued, so a colour dialog opened after the cancelled font would be
    // counted here.
    EXPECT_EQ(platform::UnansweredColorDialogs(), 0);
}

} // namespace

} // namespace edittest
