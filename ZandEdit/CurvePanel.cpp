/*
 * Carries out the commands of a curve header's controls on the curve itself and refreshes the
 * controls afterwards. WaitSplineCommand delivers a command, SingleCurveCommand takes insertion
 * and the point file and passes the rest to CurveCommand. The result tells the dialog loop what it
 * must show again: a moved index, a changed structure, or nothing.
 */
#include "ZandEdit/CurvePanel.h"

#include <algorithm>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/ControlPoints.h"
#include "ZandEdit/Knots.h"
#include "ZandEdit/ShapeFields.h"
#include "ZandEdit/TestBasis.h"
#include "model/Services.h"

namespace edit {

using model::SplineCurve;

void ShowCurveFields(diag::DiagInfo* d, const CurveControls& ids, const SplineCurve* c)
{
    // An empty curve still gets the range 1..1, since the upper limit never drops below the lower
    // one.
    diag::BSetRange(d, ids.index, 1, std::max(1, c->count), 0);
    diag::BSetRange(d, ids.degree, 1, model::kMaxSplineDegree, 0);
    diag::BSetPos(d, ids.degree, c->degree);
}

int32_t CurveIndex(diag::DiagInfo* d, const CurveControls& ids, const SplineCurve* c)
{
    // std::clamp needs its upper limit to be at least the lower one, hence the max. An empty curve
    // gives 1, so the result alone doesn't prove that a point exists.
    return std::clamp(diag::BGetPos(d, ids.index), 1, std::max(1, c->count));
}

CurveCommandResult CurveCommand(diag::DisplayInfo* owner, diag::DiagInfo* d, const CurveControls& ids,
                                SplineCurve* c, int32_t command)
{
    using R = CurveCommandResult;
    if (command == ids.up || command == ids.down) {
        // The step starts from the limited index: with 7 points and 99 in the field, down gives 6,
        // not 98.
        diag::BSetPos(d, ids.index, CurveIndex(d, ids, c) + (command == ids.up ? 1 : -1));
        return R::IndexMoved;
    }
    if (command == ids.index)
        return R::IndexMoved;
    int ok;
    if (command == ids.bezier) {
        ok = model::BezierKnots(c);
    } else if (command == ids.degree) {
        // A refused degree is replaced in the field by the curve's own, because the failure path
        // below returns before ShowCurveFields could do it.
        ok = model::SetSplineDegree(c, diag::BGetPos(d, ids.degree));
        if (!ok)
            diag::BSetPos(d, ids.degree, c->degree);
    } else if (command == ids.uniform) {
        // A closed curve keeps its uniform knots as they are; an open one must also be clamped,
        // and a failure of either step counts as a failure of the command.
        ok = model::UniformKnots(c, c->degree, c->count, c->closed) && (c->closed || model::ClampKnots(c));
    } else if (command == ids.node) {
        ok = NodeVectorChange(owner, c);
    } else if (command == ids.test) {
        TestBasis(diag::BDisplay(d, kTestDisplayControl), c);
        return R::Done;
    } else {
        return R::NotMine;
    }
    if (!ok) {
        model::Beep();
        return R::Done;
    }
    // Knot and degree commands can change what the header shows, so its fields are refreshed
    // before the caller hears of the change.
    ShowCurveFields(d, ids, c);
    return R::StructureChanged;
}

CurveCommandResult SingleCurveCommand(diag::DisplayInfo* owner, diag::DiagInfo* d, SplineCurve* c, int four,
                                      int32_t command, int32_t* worldUnchanged)
{
    using R = CurveCommandResult;
    if (command == kFirstCurveControls.insert) {
        // When nothing was inserted the header stays as it is, and Done tells the caller that
        // there is no new structure to show.
        if (!InsertCurveNode(owner, c, four, worldUnchanged))
            return R::Done;
        ShowCurveFields(d, kFirstCurveControls, c);
        return R::StructureChanged;
    }
    if (command == kWritePointsCommand) {
        if (!WriteControlPoints(owner, c, nullptr, four))
            model::Beep();
        return R::Done;
    }
    return CurveCommand(owner, d, kFirstCurveControls, c, command);
}

int32_t WaitSplineCommand(diag::DiagInfo* d)
{
    for (;;) {
        const int32_t command = diag::WaitDiag(d);
        // Zero is this function's own answer for the end of the dialog, so a zero from WaitDiag is
        // waited out and not passed on.
        if (!command)
            continue;
        if (command == kDialogOk || command == d->returnId || command == d->cancelId || command == d->closeId)
            return 0;
        return command;
    }
}

} // namespace edit
