// The Options dialog (modelling options) and the Copy Object dialog.
#include <cstdio>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "ZandRay/Trace.h"
#include "model/OptionTables.h"

namespace edit {

namespace {

// Message 502 is shown by both dialogs when their window cannot be opened.
constexpr int32_t kNoWindowText = 502;
constexpr int32_t kOptionsDialog = 216, kCopyDialog = 223;
// The freeze boxes are addressed as kFreezeX + i (2000 to 2002), where i is also the bit number in
// axisFreeze, so the three ids must stay consecutive.
constexpr int32_t kFreezeX = 2000, kGridActive = 2006, kGridMove = 2007, kGridRot = 2008, kObjectNames = 2009;
// Radio calls take the group in the upper 16 bits and the control id in the lower 16, which is why
// ids are ORed into kUnitGroup and masked out with 0xffff.
constexpr int32_t kUnitGroup = 0x11 << 16, kLoad = 133, kSave = 134;
constexpr int32_t kMoveX = 1900, kRotateX = 1903, kCopies = 1909, kClearMove = 1910, kClearRotation = 1911;
constexpr double kDegrees = 57.29577951308232, kRadians = 0.017453292519943295;

void EnableGridFields(diag::DiagInfo* d)
{
    auto set = diag::BGetCheck(d, kGridActive) ? diag::BEnable : diag::BDisable;
    set(d, kGridMove);
    set(d, kGridRot);
}

void FillOptions(diag::DiagInfo* d)
{
    const model::ProgramOptions& o = model::programOptions;
    for (int i = 0; i < 3; ++i)
        diag::BSetCheck(d, kFreezeX + i, (modelSettings.axisFreeze >> i) & 1);
    diag::BSetCheck(d, kGridActive, o.gridActive != 0);
    diag::BSetCheck(d, kObjectNames, o.objectNames != 0);
    // A stored unit outside the table is shown as entry 1; programOptions itself is not corrected
    // here.
    const int32_t unit = o.units >= 0 && o.units < kUnitCount ? o.units : 1;
    diag::BSetRadio(d, kUnitGroup | kUnits[unit].control);
    ShowNumberField(d, kGridMove, o.gridMove);
    ShowNumberField(d, kGridRot, o.gridRot);
    // Must follow the BSetCheck of kGridActive, because it reads that box back from the dialog.
    EnableGridFields(d);
}

// A grid value below the minimum length in force is raised to it, in the field too.
void CheckGridField(diag::DiagInfo* d, int32_t id, double* value)
{
    double v = *value;
    ReadNumberField(d, id, &v);
    // The limit is the one SetupWorld put in force: with a minimum of 0.001, a typed 0 becomes
    // 0.001 both in the field and in *value.
    const double minimum = ray::gRender.minimumDistance;
    if (v < minimum) {
        v = minimum;
        ShowNumberField(d, id, v);
    }
    *value = v;
}

void ApplyOptions(diag::DiagInfo* d)
{
    model::ProgramOptions& o = model::programOptions;
    CheckGridField(d, kGridMove, &o.gridMove);
    CheckGridField(d, kGridRot, &o.gridRot);
    // The subtraction turns a control id into a table index, so the controls in kUnits must be
    // numbered in table order: kUnits[0].control + 2 gives unit 2. A result outside the table
    // leaves the old unit.
    const int32_t unit = (diag::BGetRadio(d, kUnitGroup | kUnits[0].control) & 0xffff) - kUnits[0].control;
    if (unit >= 0 && unit < kUnitCount)
        o.units = unit;
    // Cleared first because the loop only ORs bits in: boxes 0 and 2 checked give 1 | 4 = 5.
    modelSettings.axisFreeze = 0;
    for (int i = 0; i < 3; ++i)
        modelSettings.axisFreeze |= (diag::BGetCheck(d, kFreezeX + i) ? 1 : 0) << i;
    o.objectNames = diag::BGetCheck(d, kObjectNames) ? 1 : 0;
    o.gridActive = diag::BGetCheck(d, kGridActive) ? 1 : 0;
    modelSettings.aspectFit = 1;
    MarkWorldChanged();
    ApplyGridOptions();
}

struct OptionsState {
    bool apply = false;
};

void OptionsEvent(diag::DiagInfo* d, int32_t command, void* user)
{
    auto* state = static_cast<OptionsState*>(user);
    model::ProgramOptions& o = model::programOptions;
    switch (command & 0xffff) {
    case kGridActive: EnableGridFields(d); break;
    case kGridMove: CheckGridField(d, kGridMove, &o.gridMove); break;
    case kGridRot: CheckGridField(d, kGridRot, &o.gridRot); break;
    case kLoad:
        model::LoadOptions("Quinx", model::kQuinxModelTable);
        FillOptions(d);
        // Loading has already replaced the options in memory, so OptionsDialog must apply them
        // even when the dialog ends with Cancel.
        state->apply = true;
        break;
    case kSave:
        // The dialog is applied first so that the saved options are those on screen.
        ApplyOptions(d);
        model::SaveOptions("Quinx", model::kQuinxModelTable);
        break;
    default: break;
    }
}

// Values of the last accepted copy, offered again at the next opening. The rotation is held in
// radians and only shown in degrees.
struct CopyValues {
    bool set = false;
    model::Vec3 move{50, 0, 0};
    model::Vec3 rotation{0, 0, 0};
    int32_t copies = 1;
};
CopyValues copyValues;

void CopyEvent(diag::DiagInfo* d, int32_t command, void*)
{
    // Zero stands for a command that is not a clear button and stops the loop at once. Only the
    // fields change here; copyValues waits for OK.
    const int32_t first = command == kClearMove ? kMoveX : command == kClearRotation ? kRotateX : 0;
    for (int i = 0; first && i < 3; ++i)
        diag::BSetText(d, first + i, "0.00");
}

} // namespace

int OptionsDialog(diag::DisplayInfo* owner, model::ModelOptions*)
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(owner, &d, kOptionsDialog)) {
        ShowMessage(owner, kNoWindowText, diag::kReqWarning);
        return 0;
    }
    FillOptions(&d);
    OptionsState state;
    if (RunDialog(&d, OptionsEvent, &state) || state.apply)
        ApplyOptions(&d);
    diag::CloseDiag(&d);
    // Recomputed however the dialog was left, since Load and Save can change the unit before a
    // Cancel.
    modelSettings.unitFactor = UnitFactor(model::programOptions.units);
    return 1;
}

int CopyObjectDialog(diag::DisplayInfo* owner, model::Vec3* move, model::Vec3* rotation, int32_t* copies)
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(owner, &d, kCopyDialog)) {
        ShowMessage(owner, kNoWindowText, diag::kReqWarning);
        return 0;
    }
    // The first opening proposes the width of the active objects as the x offset: a box from -500
    // to 500 gives 1000, which puts the copy edge to edge with its source. Without a box the 50
    // stays.
    if (!copyValues.set) {
        float min[3], max[3];
        copyValues.move = {50, 0, 0};
        if (shell.world && ActiveObjectsBox(shell.world, min, max))
            copyValues.move.x = max[0] - min[0];
        copyValues.set = true;
    }
    // Indexing from x relies on x, y and z being three adjacent floats in Vec3.
    const float* m = &copyValues.move.x;
    const float* r = &copyValues.rotation.x;
    for (int i = 0; i < 3; ++i) {
        ShowNumberField(&d, kMoveX + i, m[i]);
        ShowNumberField(&d, kRotateX + i, r[i] * kDegrees);
    }
    diag::BSetRange(&d, kCopies, 0, 100, 0);
    diag::BSetPos(&d, kCopies, copyValues.copies);
    const int ok = RunDialog(&d, CopyEvent, nullptr);
    if (ok) {
        copyValues.copies = diag::BGetPos(&d, kCopies);
        float* mv = &copyValues.move.x;
        float* rv = &copyValues.rotation.x;
        for (int i = 0; i < 3; ++i) {
            // Starts from the stored value, and the result is written back only if the field could
            // be read, so an unreadable field keeps its old number.
            double v = mv[i];
            if (ReadNumberField(&d, kMoveX + i, &v))
                mv[i] = static_cast<float>(v);
            v = rv[i] * kDegrees;
            if (ReadNumberField(&d, kRotateX + i, &v))
                rv[i] = static_cast<float>(v * kRadians);
        }
    }
    diag::CloseDiag(&d);
    // The caller's variables are written only after OK; Cancel leaves them as they were.
    if (ok) {
        *move = copyValues.move;
        *rotation = copyValues.rotation;
        *copies = copyValues.copies;
    }
    return ok;
}

} // namespace edit
