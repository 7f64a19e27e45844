// The seven transform dialogs (255-261): typed values about the mark, one
// matrix from them, and Copy, Move or Cancel.

#include "ZandDiag/Dialog.h"
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/DialogFields.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "model/Services.h"

namespace edit {

namespace {

// Pi / 180: the dialogs and settings hold degrees, the matrix calls take radians. 90 degrees
// become about 1.5708.
inline constexpr double kDegree = 0.017453292519943295;

// Control ids of the dialogs.
inline constexpr int32_t kCopyButton = 4900;
inline constexpr int32_t kMoveButton = 4901;
inline constexpr int32_t kCancelButton = 104;
inline constexpr int32_t kDeleteButton = 119;
inline constexpr int32_t kCopiesField = 4902;
// The ids ending in Fields are the first of three in a row for x, y and z, here 4903, 4904 and
// 4905.
inline constexpr int32_t kBaseFields = 4903;       // the mark, or the axis base
inline constexpr int32_t kDirectionFields = 4906;  // axis direction, or plane direction 1
inline constexpr int32_t kPlane2Fields = 4909;
inline constexpr int32_t kMoveFields = 4912;
inline constexpr int32_t kStretchFields = 4915;
inline constexpr int32_t kNumberField = 4918;      // axis angle or mirror factor
inline constexpr int32_t kAngleFields = 4919;

// Binds three consecutive number fields to the x, y and z of one vector.
struct TripleField {
    int32_t firstId;
    Vec3* value;
};

// The fields of one dialog over the settings they show.
struct DialogFields {
    // Stays 0 for an unknown type, which TransformDiag takes as the sign to refuse.
    int32_t resource = 0;
    bool copies = false;  // copies field and Delete button
    TripleField triples[3] = {};
    int32_t tripleCount = 0;
    double* number = nullptr;  // field 4918
};

// The pointers lead straight into the editor's state, so ReadFields changes the settings
// themselves and not a copy of them.
DialogFields FieldsOf(int32_t type)
{
    ObjectEditorState& s = EditorState();
    TransformSettings& t = s.transform;
    Vec3* mark = &s.settings.mark;
    switch (type) {
    case kMove: return {255, true, {{kMoveFields, &t.move}}, 1, nullptr};
    case kScale: return {256, true, {{kBaseFields, mark}, {kStretchFields, &t.stretching}}, 2, nullptr};
    case kRotatePoint: return {257, true, {{kBaseFields, mark}, {kAngleFields, &t.angles}}, 2, nullptr};
    case kRotateAxis:
        return {258, true, {{kBaseFields, &t.axisBase}, {kDirectionFields, &t.axisDirection}}, 2, &t.axisAngle};
    case kMirrorPoint: return {259, false, {{kBaseFields, mark}}, 1, &t.mirrorFactor};
    case kMirrorAxis:
        return {260, false, {{kBaseFields, &t.axisBase}, {kDirectionFields, &t.axisDirection}}, 2, &t.mirrorFactor};
    case kMirrorPlane:
        return {261, false, {{kBaseFields, mark}, {kDirectionFields, &t.plane1}, {kPlane2Fields, &t.plane2}}, 3,
                &t.mirrorFactor};
    default: return {};
    }
}

void ShowFields(diag::DiagInfo* d, const DialogFields& f)
{
    if (f.copies) {
        diag::BSetRange(d, kCopiesField, 0, kMaxCopies, 0);
        diag::BSetPos(d, kCopiesField, EditorState().transform.copies);
    }
    for (int32_t i = 0; i < f.tripleCount; ++i) {
        // Walks from x to y and z by index, which needs the three floats of Vec3 to lie next to
        // each other in that order. ReadFields relies on the same layout.
        const float* v = &f.triples[i].value->x;
        for (int32_t a = 0; a < 3; ++a)
            ShowNumberField(d, f.triples[i].firstId + a, v[a]);
    }
    if (f.number)
        ShowNumberField(d, kNumberField, *f.number, "% 3.2lf");
}

void ReadFields(diag::DiagInfo* d, const DialogFields& f)
{
    // The settings are overwritten before the matrix is tried, so values that give no usable
    // matrix are still kept in the settings.
    for (int32_t i = 0; i < f.tripleCount; ++i) {
        float* v = &f.triples[i].value->x;
        for (int32_t a = 0; a < 3; ++a)
            ReadNumberField(d, f.triples[i].firstId + a, v + a);
    }
    if (f.number)
        ReadPreciseField(d, kNumberField, f.number);
}

// Delete: copies 1 and the dialog's own values at their first values.
void ResetOwnValues(int32_t type)
{
    TransformSettings& t = EditorState().transform;
    // A default-constructed set supplies the first values. The mark, the axis and its direction
    // are left alone, as other dialogs share them. The mirror types need no case, because
    // TransformDiag calls this just for dialogs with a copies field.
    const TransformSettings first;
    t.copies = 1;
    switch (type) {
    case kMove: t.move = first.move; break;
    case kScale: t.stretching = first.stretching; break;
    case kRotatePoint: t.angles = first.angles; break;
    case kRotateAxis: t.axisAngle = 0; break;
    default: break;
    }
}

// Copy or Move pressed: the result, with m built, or 0.
int32_t Finish(diag::DiagInfo* d, const DialogFields& f, int32_t type, int32_t button, Mat4* m)
{
    ObjectEditorState& s = EditorState();
    if (f.copies) {
        s.transform.copies = diag::BGetPos(d, kCopiesField);
        // A count of 0 ends the dialog as cancelled, even for Move and before the other fields are
        // read. It is stored as 1 because TransformDefaults takes a count of 0 as unused settings
        // and would reset them all.
        if (s.transform.copies <= 0) {
            s.transform.copies = 1;
            return kTransformCancelled;
        }
    } else if (button == kCopyButton) {
        // The mirror dialogs have no copies field. Without this, a count of 5 left by the Move
        // dialog would make five mirror copies.
        s.transform.copies = 1;
    }
    ReadFields(d, f);
    if (!BuildTransformMatrix(type, m)) {
        model::Beep();
        return kTransformCancelled;
    }
    // The typed axis base becomes the mark; otherwise the next TransformDefaults would replace it
    // with the old mark.
    if (type == kRotateAxis || type == kMirrorAxis)
        s.settings.mark = s.transform.axisBase;
    return button == kCopyButton ? kTransformCopy : kTransformMove;
}

} // namespace

// Works in r and writes m at the end, so the caller's matrix is unchanged when 0 is returned.
int BuildTransformMatrix(int32_t type, Mat4* m)
{
    const ObjectEditorState& s = EditorState();
    const TransformSettings& t = s.transform;
    const Vec3& mark = s.settings.mark;
    const model::Axis axis = {t.axisBase, t.axisDirection};
    Mat4 r;
    bool built = true;
    switch (type) {
    case kMove: model::MatTranslate(nullptr, &r, t.move); break;
    case kScale: model::MatScaleAt(nullptr, &r, mark, t.stretching); break;
    case kRotatePoint:
        // The turns are added up in r in the fixed order X, Y, Z about the mark. Rotations about
        // different axes do not commute, so another order would give another result for the same
        // angles.
        model::MatRotateX(nullptr, &r, mark, t.angles.x * kDegree);
        model::MatRotateY(&r, &r, mark, t.angles.y * kDegree);
        model::MatRotateZ(&r, &r, mark, t.angles.z * kDegree);
        break;
    case kRotateAxis: built = model::MatRotateAxis(nullptr, &r, axis, t.axisAngle * kDegree); break;
    case kMirrorPoint: model::MatMirrorPoint(nullptr, &r, mark, t.mirrorFactor); break;
    case kMirrorAxis: built = model::MatMirrorAxis(nullptr, &r, axis, t.mirrorFactor); break;
    case kMirrorPlane: built = model::MatMirrorPlane(nullptr, &r, mark, t.plane1, t.plane2, t.mirrorFactor); break;
    default: built = false; break;
    }
    Mat4 inverse;
    // The tests run from left to right, so r is not looked at when no matrix was built. The
    // inverse is thrown away here, but Undo needs one to exist. A stretching of (1, 0, 1), for
    // example, flattens the shapes and is refused.
    if (!built || !model::MatIsFinite(&r) || !model::MatInvert(&r, &inverse))
        return 0;
    *m = r;
    return 1;
}

int32_t TransformDiag(diag::DisplayInfo* window, Mat4* m, int32_t type)
{
    // Has to come before ShowFields, which displays the settings prepared here.
    TransformDefaults();
    const DialogFields f = FieldsOf(type);
    if (!f.resource) {
        model::Beep();
        return kTransformCancelled;
    }
    diag::DiagInfo d{};
    if (!diag::OpenDiag(window, &d, f.resource))
        return kTransformCancelled;
    ShowFields(&d, f);
    // The three results are 0 to 2, so a negative value means that the dialog stays open. Delete
    // leaves it negative and shows the fields again; commands not handled below are ignored.
    int32_t result = -1;
    while (result < 0) {
        const int32_t command = diag::WaitDiag(&d);
        if (command == kCancelButton) {
            result = kTransformCancelled;
        } else if (command == kCopyButton || command == kMoveButton) {
            result = Finish(&d, f, type, command, m);
        } else if (command == kDeleteButton && f.copies) {
            ResetOwnValues(type);
            ShowFields(&d, f);
        }
    }
    // Reached from Cancel, Copy and Move alike, also when Finish refused the values, so the opened
    // dialog is closed on each way out of the loop.
    diag::CloseDiag(&d);
    return result;
}

} // namespace edit
