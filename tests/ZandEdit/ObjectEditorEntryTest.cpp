// Entering and leaving the Object editor from the world: the edited copy
// written back over the object, New Object opening the editor on itself, and
// Split placing its second object after the edited one in the world.
#include <cstring>
#include <fstream>
#include <sstream>

#include "ObjectSession.h"
#include "ZandEdit/ObjectCommands.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/SceneEditor.h"
#include "model/Constructors.h"
#include "platform/kernel/CommonDialogs.h"
#include "tests/convert/ConvertTestUtil.h"

namespace edittest {

namespace {

constexpr int kObjectEditorDialog = 238, kSceneRadio = 803;

class ObjectEditorEntry : public ObjectSession {
protected:
    void SetUp() override
    {
        ObjectSession::SetUp();
        edit::RegisterShapeOperations();  // as the program does at start-up
    }
    // Leaves the Object editor by its Scene editor button.
    void Leave() { Control(kObjectEditorDialog, kSceneRadio); }
};

TEST_F(ObjectEditorEntry, RoundTripKeepsMatrixLinksAndSubObjects)
{
    struct Case {
        const char* name;
        model::Mat4 matrix, after;
    };
    const Case cases[] = {
        {"moved and scaled", {{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 10, -20, 5, 1}},
         {{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 10, -20, 5, 1}}},
        // The editor cannot enter a singular frame: the shapes stay as they
        // are and the object gets the identity.
        {"singular (flat in z)", {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
         {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}},
        {"never set (zero)", {}, {}},
    };
    model::ObjectNode* sub = Sphere({1, 2, 3}, "Sub", &left->subObjects, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        left->matrix = c.matrix;
        const model::ObjectNode before = *left;
        const model::Vec3 centre = Centre(left);
        Leave();
        edit::EditObjectCopy(left);
        EXPECT_EQ(platform::PendingInputSteps(), 0u);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(left->matrix.m[k], c.after.m[k]) << k;
        EXPECT_EQ(left->next.get(), before.next.get());
        EXPECT_EQ(left->previous.get(), before.previous.get());
        EXPECT_EQ(left->kind, before.kind);
        EXPECT_EQ(left->size, before.size);
        EXPECT_EQ(left->subObjects.first.get(), sub);
        EXPECT_EQ(left->shapes.first.get(), before.shapes.first.get());
        EXPECT_STREQ(left->name, "Left");
        EXPECT_NEAR(Centre(left).x, centre.x, 1e-3);
        EXPECT_NEAR(Centre(left).y, centre.y, 1e-3);
        EXPECT_NEAR(Centre(left).z, centre.z, 1e-3);
    }
    EXPECT_EQ(edit::NextObject(left), right);
}

TEST_F(ObjectEditorEntry, NewObjectOpensTheObjectEditorOnItAndComesBack)
{
    bool editorOpen = false;
    Menu('O', 'N');
    Step([&] { editorOpen = platform::FindDialogByTemplate(kObjectEditorDialog) != nullptr; });
    Leave();
    EXPECT_EQ(Run(), edit::kCmdExit);
    EXPECT_TRUE(editorOpen);
    ASSERT_EQ(Count(&edit::shell.world->objects), 4);
    model::ObjectNode* made = edit::NextObject(right);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->name, "New");
    EXPECT_EQ(made->next.get(), nullptr);
}

TEST_F(ObjectEditorEntry, OkInObjectEditPlacesSplitPartsAfterTheEditedObject)
{
    Mark(left);
    Menu('E', 'O');
    Control(231, 1830);  // OK: the Object editor on Left
    model::ObjectNode* part = nullptr;
    int inserted = -1;
    Step([&] {
        part = model::AllocObject(&edit::shell.worldPool, 1, "Part");
        inserted = edit::InsertAfterEdited(part);
    });
    Leave();
    EXPECT_EQ(Run(), edit::kCmdExit);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(edit::NextObject(left), part);
    EXPECT_EQ(edit::NextObject(part), right);
    // Outside the editor there is no edited object.
    model::ObjectNode* stray = model::AllocObject(&edit::shell.worldPool, 1, "Stray");
    EXPECT_EQ(edit::InsertAfterEdited(stray), 0);
    model::MemFree(&edit::shell.worldPool, stray);
}

// Edit > Cut out on the current shape: Cancel keeps its empty list, OK folds
// it into one rectangle.
TEST_F(ObjectEditorEntry, CutOutCommandOpensCutOutOfShapeOnTheCurrentShape)
{
    const model::ListHead& conditions = edit::FirstShape(left)->conditions;
    size_t afterCancel = 99;
    Menu('E', 'C');
    Control(282, 104);
    Step([&] { afterCancel = conditions.first ? 1 : 0; });
    Menu('E', 'C');
    Control(282, 100);
    Leave();
    edit::EditObjectCopy(left);
    EXPECT_EQ(afterCancel, 0u);
    ASSERT_NE(conditions.first.get(), nullptr);
    EXPECT_EQ(conditions.first->next.get(), nullptr);
    EXPECT_EQ(model::KindClass(conditions.first->kind), 0x30000000);
}

// File > LaTeX Output of the edited ball: the picture compiles in a document
// and draws the ball's wire as lines.
TEST_F(ObjectEditorEntry, LatexOutputOfTheEditedObjectCompiles)
{
    const std::string tex = dir / "Left.tex";
    Menu('F', 'L');
    Step([tex] { kernel::QueueFileDialogAnswer(tex.c_str()); });
    Control(284, 100);
    Leave();
    edit::EditObjectCopy(left);
    std::stringstream text;
    text << std::ifstream(tex).rdbuf();
    const std::string picture = text.str();
    ASSERT_NE(picture.find("\\begin{picture}"), std::string::npos) << picture;
    size_t lines = 0;
    for (size_t at = picture.find("\\line"); at != std::string::npos; at = picture.find("\\line", at + 1))
        ++lines;
    EXPECT_GT(lines, 20u);
    std::ofstream(dir / "doc.tex") << "\\documentclass{article}\\usepackage{pict2e}\\usepackage{epic}"
                                      "\\begin{document}\\input{Left.tex}\\end{document}\n";
    const converttest::ToolRun r = converttest::RunTool(
        "cd '" + dir.str() + "' && pdflatex -interaction=nonstopmode -halt-on-error doc.tex", dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    EXPECT_GT(std::filesystem::file_size(dir / "doc.pdf"), 1000u);
}

} // namespace

} // namespace edittest
