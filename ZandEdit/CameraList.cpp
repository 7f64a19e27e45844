// The world's camera positions: the current one, new and sorted records.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ZandDiag/Dialog.h"
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/CameraEditor.h"
#include "ZandEdit/Quinx.h"
#include "model/Constructors.h"
#include "model/Services.h"

namespace edit {

namespace {

constexpr int32_t kStringStandardView = 679;
constexpr int32_t kNameField = 1021;

// Must hold before a node of the specials list is cast to CameraPosition.
bool IsCamera(const model::Node* n) { return n->kind == model::kKindCameraPosition; }

// The name typed in dialog 220 (cut to the record's name area); false after
// Cancel or when the dialog cannot open.
bool AskName(char* name, size_t size)
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(shell.applicationWindow, &d, kNewCameraDialog))
        return false;
    diag::BSetText(&d, kNameField, name);
    int32_t c;
    // Other controls of the dialog keep the loop going; only 100 (accept) and 104 end it. The text
    // is read before the dialog closes, and name is untouched unless 100 came.
    do
        c = diag::WaitDiag(&d);
    while (c != 100 && c != 104);
    if (c == 100)
        diag::BGetText(&d, kNameField, name, size);
    diag::CloseDiag(&d);
    return c == 100;
}

} // namespace

void CameraFromRecord(model::GlobalNode* world, const model::CameraPosition* r)
{
    // Copies the same four vectors as CameraToRecord in the other direction; a field added to one
    // belongs in the other as well.
    world->cameraRight = r->right;
    world->cameraUp = r->up;
    world->eye = r->eye;
    world->viewPoint = r->viewPoint;
}

void CameraToRecord(const model::GlobalNode* world, model::CameraPosition* r)
{
    r->right = world->cameraRight;
    r->up = world->cameraUp;
    r->eye = world->eye;
    r->viewPoint = world->viewPoint;
}

void StoreCurrentCamera(model::GlobalNode* world)
{
    if (CameraState().current)
        CameraToRecord(world, CameraState().current);
}

void LoadCurrentCamera(model::GlobalNode* world)
{
    if (CameraState().current)
        CameraFromRecord(world, CameraState().current);
}

// Only lets go of the pointer; the record itself is not freed here.
void ResetCurrentCamera() { CameraState().current = nullptr; }
void ResetCameraCounter() { CameraState().counter = 1; }

model::CameraPosition* NewCamera(model::GlobalNode* world, int ask)
{
    CameraEditorState& s = CameraState();
    char name[model::kCameraNameSize];
    char suffix[24];
    // The counter moves on even when the dialog is cancelled or the allocation fails, so a number
    // can be skipped but does not come twice before a reset.
    std::snprintf(suffix, sizeof suffix, "_%ld", static_cast<long>(s.counter++));
    // The project name up to its first '.', cut so that the number still fits.
    const char* project = ProjectName();
    // For project "house.zan" and counter 3 the base is the 5 characters before the dot and the
    // name "house_3". One byte is kept for the terminator.
    const size_t base = std::min(std::strcspn(project, "."), sizeof name - 1 - std::strlen(suffix));
    std::snprintf(name, sizeof name, "%.*s%s", static_cast<int>(base), project, suffix);
    if (ask && !AskName(name, sizeof name))
        return nullptr;
    model::CameraPosition* r = model::AllocCameraPosition(&shell.worldPool, name);
    if (!r)
        return nullptr;
    // The record is filled before it joins the list. It does not become the current camera here;
    // that is left to the caller.
    CameraToRecord(world, r);
    r->cameraFlags = 3;
    model::ListAddTail(&world->specials, r);
    return r;
}

void InitCameraList(model::GlobalNode* world)
{
    CameraEditorState& s = CameraState();
    if (s.current)
        return;
    for (model::Node* n = world->specials.first; n; n = n->next)
        if (IsCamera(n)) {
            // An existing record wins over the world camera, which is overwritten by the first one
            // in list order. Without any record the copy goes the other way, from the world camera
            // into a new one.
            s.current = static_cast<model::CameraPosition*>(n);
            CameraFromRecord(world, s.current);
            return;
        }
    s.current = NewCamera(world, 0);
    // Replaces the numbered name, though the counter has already advanced. If no record could be
    // made, current stays null, which StoreCurrentCamera and LoadCurrentCamera accept.
    if (s.current)
        model::CopyText(s.current->name, diag::LoadText(kStringStandardView), model::kCameraNameSize);
}

int32_t CameraRecords(model::GlobalNode* world, model::CameraPosition** out, int32_t capacity)
{
    int32_t n = 0;
    // Stops at capacity before sorting, so a short array gets the first cameras in list order, not
    // the first by name.
    for (model::Node* r = world->specials.first; r && n < capacity; r = r->next)
        if (IsCamera(r))
            out[n++] = static_cast<model::CameraPosition*>(r);
    // A stable sort keeps cameras whose names differ only in case in their list order.
    std::stable_sort(out, out + n, [](const model::CameraPosition* a, const model::CameraPosition* b) {
        char x[model::kCameraNameSize], y[model::kCameraNameSize];
        model::CopyText(x, a->name, sizeof x);
        model::CopyText(y, b->name, sizeof y);
        return model::StrCmpNoCase(x, y) < 0;
    });
    return n;
}

} // namespace edit
