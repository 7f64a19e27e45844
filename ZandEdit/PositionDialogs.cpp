/*
 * Runs small modal dialogs that edit a vector in the caller's memory. Each one opens its window,
 * fills the component fields, loops in RunSmallDialog until OK or Cancel, and reads the fields
 * back only after OK, so Cancel leaves the caller's vector alone. The direction dialog also keeps
 * a working copy, through which the components and the length update each other while it is open.
 */
#include "ZandEdit/PositionDialogs.h"

#include <cmath>
#include <cstdio>

#include "ZandDiag/Dialog.h"
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/DialogFields.h"
#include "ZandEdit/Quinx.h"
#include "model/Services.h"
#include "views/EditorView.h"

namespace edit {

namespace {

constexpr int32_t kOk = 100, kCancel = 104;
// The length id directly follows the z field, 4202, so DirectionDialog can use it as the end of
// the component range.
constexpr int32_t kFieldX = 4200, kFieldLength = 4203;

void ShowVector(diag::DiagInfo* d, const model::Vec3& v)
{
    ShowNumberField(d, kFieldX, v.x, "% 3.2f");
    ShowNumberField(d, kFieldX + 1, v.y, "% 3.2f");
    ShowNumberField(d, kFieldX + 2, v.z, "% 3.2f");
}

void ReadVector(diag::DiagInfo* d, model::Vec3* v)
{
    ReadNumberField(d, kFieldX, &v->x);
    ReadNumberField(d, kFieldX + 1, &v->y);
    ReadNumberField(d, kFieldX + 2, &v->z);
}

// Runs the dialog until OK or Cancel; onCommand sees every other command.
template <typename F>
int32_t RunSmallDialog(diag::DiagInfo* d, F&& onCommand)
{
    for (;;) {
        const int32_t c = diag::WaitDiag(d);
        if (c == kOk || c == kCancel)
            return c;
        if (c)
            onCommand(c);
    }
}

} // namespace

int PositionDialog(model::Vec3* point, int mark)
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(shell.applicationWindow, &d, mark ? 203 : 204)) {
        model::Beep();
        return 0;
    }
    ShowVector(&d, *point);
    // No command needs handling while the dialog is open; the fields are read once, after OK.
    const int32_t c = RunSmallDialog(&d, [](int32_t) {});
    if (c == kOk)
        ReadVector(&d, point);
    diag::CloseDiag(&d);
    return c == kOk;
}

int PositionMarkDialog(model::Vec3* point)
{
    const int ok = PositionDialog(point, 1);
    if (ok)
        views::InvalidateAxisCross();
    return ok;
}

int PositionHandlesDialog(model::Vec3* point) { return PositionDialog(point, 0); }

int DirectionDialog(model::Vec3* vector)
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(shell.applicationWindow, &d, 205)) {
        model::Beep();
        return 0;
    }
    model::Vec3 work = *vector;
    ShowVector(&d, work);
    ShowNumberField(&d, kFieldLength, model::VecLength(work), "% 3.2lf");
    const int32_t c = RunSmallDialog(&d, [&](int32_t id) {
        if (id >= kFieldX && id < kFieldLength) {
            ReadVector(&d, &work);
            ShowNumberField(&d, kFieldLength, model::VecLength(work), "% 3.2lf");
        } else if (id == kFieldLength) {
            double l;
            // Text that is not a number is ignored and leaves the vector unchanged.
            if (std::sscanf(diag::BGetText(&d, kFieldLength, nullptr, 0), "%lf", &l) != 1)
                return;
            const double now = model::VecLength(work);
            // A zero length makes this infinite or NaN, which the test below catches before f is
            // used. For (3, 0, 4) with 10 typed, f is 10 / 5 = 2 and the vector becomes (6, 0, 8).
            const double f = l / now;
            if (!(now > 0) || !std::isfinite(f)) {
                // A zero vector has no direction to scale.
                model::Beep();
                ShowNumberField(&d, kFieldLength, now, "% 3.2lf");
                return;
            }
            work = {static_cast<float>(work.x * f), static_cast<float>(work.y * f), static_cast<float>(work.z * f)};
            ShowVector(&d, work);
        }
    });
    // The result comes from the component fields, not from the working copy.
    if (c == kOk)
        ReadVector(&d, vector);
    diag::CloseDiag(&d);
    return c == kOk;
}

} // namespace edit
