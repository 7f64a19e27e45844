// The bump editors: shared templates, reciprocal scales, Cancel and the list load.
#include <fstream>
#include <string>

#include "DialogScript.h"
#include "ShellFixture.h"
#include "ZandEdit/Bumps.h"
#include "ZandEdit/CutOuts.h"
#include "model/ChunkFile.h"
#include "model/Constructors.h"

namespace {

using edittest::ShellTest;

using edittest::Click;
using edittest::Type;

// The templates, the measurement mode and the edited shape are kept by the editors between calls,
// so each test starts by resetting them. Otherwise the values edited in one test would become the
// defaults seen by the next.
class BumpTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        edit::ResetBumpTemplates();
        edit::SetBumpMeasurement(0);
        edit::SetEditedShape(nullptr);
    }
    void TearDown() override
    {
        // The edited shape may come from the shell's world pool, so the reference is dropped
        // before the base class takes the shell down.
        edit::SetEditedShape(nullptr);
        ShellTest::TearDown();
    }
    diag::DisplayInfo* Owner() { return edit::shell.applicationWindow; }
};

TEST_F(BumpTest, NewBumpsStartFromTheirTemplates)
{
    // The pointer comes back as a plain node; the cast is justified by the kind checked below.
    auto* noise = static_cast<model::NoiseBump*>(edit::NewNoiseBump(nullptr, nullptr));
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->kind, model::kKindNoiseBump);
    EXPECT_EQ(noise->size, 40);
    EXPECT_FLOAT_EQ(noise->stretch.x, 2);
    EXPECT_FLOAT_EQ(noise->bumpSize, 1);
    auto* map = static_cast<model::BumpMapping*>(edit::NewBumpMapping(nullptr, nullptr));
    EXPECT_EQ(map->size, 156);
    EXPECT_EQ(map->textOffset, 60);
    EXPECT_FLOAT_EQ(map->yStart, 1);
    EXPECT_FLOAT_EQ(map->yStretch, -1);
    EXPECT_EQ(map->fieldsX, 1);
    auto* water = static_cast<model::WaterArea*>(edit::NewWaterArea(nullptr, nullptr));
    EXPECT_EQ(water->objectReference, 1);
    // Stored as a reciprocal: 0.00625 is 1 / 160.
    EXPECT_FLOAT_EQ(water->pointScale.z, 0.00625f);
    EXPECT_FLOAT_EQ(water->stretch, 0.3f);

    // Noise and Marble share one template: the edited noise values carry over.
    RunScript(Type(271, 3402, "7.5") + Type(271, 3400, "0.25") + Click(271, 100));
    ASSERT_EQ(edit::EditBump(Owner(), noise), 1);
    EXPECT_FLOAT_EQ(noise->stretch.y, 7.5f);
    // Marble is created after the noise editor was closed with OK, which copied the edited record
    // to the common template. It differs in its kind but starts with the 7.5 and 0.25 typed for
    // noise.
    auto* marble = static_cast<model::NoiseBump*>(edit::NewMarbleBump(nullptr, nullptr));
    EXPECT_EQ(marble->kind, model::kKindMarbleBump);
    EXPECT_FLOAT_EQ(marble->stretch.y, 7.5f);
    EXPECT_FLOAT_EQ(marble->bumpSize, 0.25f);
    EXPECT_EQ(edit::EditBump(Owner(), water), 0);  // not its kind
}

TEST_F(BumpTest, WaterScalesAreShownAndReadAsReciprocals)
{
    auto* water = static_cast<model::WaterArea*>(edit::NewWaterArea(nullptr, nullptr));
    // 0.00625 shows 160.00; typing 80 stores 0.0125; 0 and text are refused.
    const int beeps = kernel::BeepCount();
    // 80 is stored as 1 / 80 = 0.0125. Zero has no reciprocal and "abc" is no number, so both
    // fields keep 0.00625 and each causes one beep.
    RunScript(Type(273, 5100, "80") + Type(273, 5101, "0") + Type(273, 5102, "abc") + Click(273, 5104) +
              Click(273, 100));
    ASSERT_EQ(edit::EditWaterSurface(Owner(), water), 1);
    EXPECT_FLOAT_EQ(water->pointScale.x, 0.0125f);
    EXPECT_FLOAT_EQ(water->pointScale.y, 0.00625f);
    EXPECT_FLOAT_EQ(water->pointScale.z, 0.00625f);
    EXPECT_EQ(kernel::BeepCount(), beeps + 2);
    // The field is inverted: a new water area holds 1, meaning off, and the click turns it to 0.
    EXPECT_EQ(water->objectReference, 0);  // Objectbezug switched on
    EXPECT_EQ(edit::shell.unchanged, 0);

    // Cancel reads nothing, and the record as it is becomes the template.
    edit::shell.unchanged = 1;
    // Changed in the record directly, not through the dialog, so it can be told apart from the 9
    // typed below.
    water->stretch = 0.75f;
    RunScript(Type(273, 5103, "9") + Click(273, 104));
    // The result is 1 even after Cancel; it says that the record was of the right kind, not that
    // anything changed. The changed state shows in shell.unchanged, which stays 1.
    ASSERT_EQ(edit::EditWaterSurface(Owner(), water), 1);
    EXPECT_FLOAT_EQ(water->stretch, 0.75f);
    EXPECT_EQ(edit::shell.unchanged, 1);
    auto* next = static_cast<model::WaterArea*>(edit::NewWaterArea(nullptr, nullptr));
    // The template took over the record's own 0.75, not the discarded 9.
    EXPECT_FLOAT_EQ(next->stretch, 0.75f);
    EXPECT_FLOAT_EQ(next->pointScale.x, 0.0125f);
    EXPECT_EQ(next->objectReference, 0);
}

TEST_F(BumpTest, BumpTextureMeasuresAgainstTheEditedShape)
{
    auto* box = model::AllocSolidShape(&edit::shell.worldPool, model::kShapeBox);
    // The two directions have the lengths 40 and 20, the units for x and y once the measurement is
    // switched on.
    box->direction1 = {40, 0, 0};
    box->direction2 = {0, 20, 0};
    edit::SetEditedShape(box);
    auto* map = static_cast<model::BumpMapping*>(edit::NewBumpMapping(nullptr, nullptr));
    // Off: as stored; the toggle switches to the box's lengths for the fields after it.
    RunScript(Type(272, 3501, "0.5") + Click(272, 3511) + Type(272, 3503, "10") + Type(272, 3502, "5") +
              Type(272, 3505, "-3") + Type(272, 3500, "2") + Type(272, 3509, "waves.gif") + Click(272, 100));
    ASSERT_EQ(edit::EditBumpTexture(Owner(), map), 1);
    EXPECT_FLOAT_EQ(map->xStart, 0.5f);
    EXPECT_FLOAT_EQ(map->xStretch, 0.25f);
    EXPECT_FLOAT_EQ(map->yStart, 0.25f);
    EXPECT_EQ(map->fieldsX, 0);  // kept in 0..1000
    EXPECT_FLOAT_EQ(map->bumpSize, 2);
    EXPECT_STREQ(map->pictureName, "waves.gif");
    auto* next = static_cast<model::BumpMapping*>(edit::NewBumpMapping(nullptr, nullptr));
    EXPECT_FLOAT_EQ(next->xStretch, 0.25f);
    EXPECT_STREQ(next->pictureName, "waves.gif");
}

TEST_F(BumpTest, BumpListLoadForAllShapesReplacesInactiveOnesToo)
{
    auto* source = model::AllocFlatShape(&edit::shell.worldPool, model::kShapeArea);
    // The file holds a single water area, so a loaded list is easily told from the noise bump
    // placed below.
    model::ListAddTail(&source->bumps, edit::NewWaterArea(nullptr, nullptr));
    const std::string path = dir / "sea.zbd";
    ASSERT_EQ(model::SaveChunkFile(path.c_str(), &source->bumps, nullptr), 0);
    auto* o = model::AllocObject(&edit::shell.worldPool, 1, "Sea");
    auto* active = model::AllocFlatShape(&edit::shell.worldPool, model::kShapeArea);
    auto* inactive = model::AllocFlatShape(&edit::shell.worldPool, model::kShapeArea);
    model::ListAddTail(&o->shapes, active);
    model::ListAddTail(&o->shapes, inactive);
    // A shape with a wire that is not marked active counts as inactive, while one without a wire,
    // like the other shape, counts as active.
    inactive->wire = static_cast<model::Wire*>(model::MemAlloc(&edit::shell.worldPool, sizeof(model::Wire)));
    model::ListAddTail(&inactive->bumps, edit::NewNoiseBump(nullptr, nullptr));
    kernel::QueueFileDialogAnswer(path.c_str());
    // With 0 only the active shape receives the list; the 1 further down includes the inactive
    // one.
    ASSERT_EQ(edit::LoadBumpsForShapes(o, 0), 1);
    EXPECT_EQ(active->bumps.first.get()->kind, model::kKindWaterArea);
    EXPECT_EQ(inactive->bumps.first.get()->kind, model::kKindNoiseBump);
    kernel::QueueFileDialogAnswer(path.c_str());
    ASSERT_EQ(edit::LoadBumpsForShapes(o, 1), 1);
    EXPECT_EQ(inactive->bumps.first.get()->kind, model::kKindWaterArea);
    // First and last are the same node, so the loaded list replaced the noise bump and was not
    // appended to it.
    EXPECT_EQ(inactive->bumps.first.get(), inactive->bumps.last.get());
    // A truncated file fails with the load's message and changes nothing.
    const std::string bad = dir / "cut.zbd";
    {
        std::string bytes = testing_files::ReadAll(path);
        // The unnamed stream is closed at the end of this statement, so the half file is complete
        // on disk before it is loaded.
        std::ofstream(bad, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    model::Node* kept = active->bumps.first.get();
    kernel::QueueFileDialogAnswer(bad.c_str());
    // The failed load shows a message box, so its answer must be queued before the call.
    platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::LoadBumpsForShapes(o, 1), 0);
    // The same node, not just an equal one: the old list may be released only after the new one
    // has been read in full.
    EXPECT_EQ(active->bumps.first.get(), kept);
    EXPECT_FALSE(BoxTexts().empty());
}

} // namespace
