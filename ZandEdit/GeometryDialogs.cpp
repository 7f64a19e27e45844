/*
 * Edits a shape record in place through a modal dialog and puts its bytes back on Cancel. The four
 * Edit functions check the record and pass the address of its first vector to RunGeometryDialog,
 * which treats the vectors as one flat block of floats and hands field commands to SolidCommand or
 * TorusCommand. Vector fields go through ShowVectorFields and ReadVectorFields, which convert
 * between vectors and end points by the shared gVectorMode and note end points in gEndPoints.
 * Typed text therefore has to be read before the mode changes.
 */
#include "ZandEdit/GeometryDialogs.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/ShapeFields.h"
#include "model/Services.h"

namespace edit {

namespace {

using model::Vec3;

int32_t gVectorMode = 1;
// Indexed like the geometry block. Entries 0 to 2 stand for the point itself and stay 0, since
// only k >= 3 is stored.
float gEndPoints[12];

constexpr uint32_t kPositionMask = 0x7;
// A radio command carries the group in its high half and the button in its low half: 16 << 16 |
// 3000 is 1051576.
constexpr int32_t kDirectionRadio = kVectorModeGroup << 16 | kRadioDirection;
constexpr int32_t kPositionRadio = kVectorModeGroup << 16 | kRadioPosition;

// The point owns bits 0 to 2, so directions 0, 1 and 2 get the masks 0x38, 0x1c0 and 0xe00.
uint32_t DirectionMask(int d) { return kPositionMask << (3 * (d + 1)); }
Vec3* Direction(float* g, int d) { return reinterpret_cast<Vec3*>(g + 3 * (d + 1)); }

// A dialog's template, the bytes of the record it backs up, its directions.
struct GeometryKind {
    int32_t resourceId;
    uint32_t backupSize;
    int directions;
};
constexpr GeometryKind kSphereKind{245, sizeof(model::SphereShape), 1};
constexpr GeometryKind kFlatKind{246, sizeof(model::FlatShape), 2};
constexpr GeometryKind kSolidKind{247, sizeof(model::SolidShape), 3};
constexpr GeometryKind kTorusKind{248, sizeof(model::TorusShape), 3};
// Sizes the backup buffer in RunGeometryDialog, so it must be no smaller than any backupSize
// above.
constexpr uint32_t kMaxBackup = sizeof(model::TorusShape);

// A shape of one of the numbers (plain, or CSG when allowed) whose record
// holds at least size bytes.
bool IsShapeOf(const model::Node* n, std::initializer_list<int32_t> numbers, bool csg, uint32_t size)
{
    // The sign is tested before the cast; a negative size would turn into a huge unsigned one and
    // pass.
    if (!n || n->size < 0 || static_cast<uint32_t>(n->size) < size)
        return false;
    const int32_t c = model::KindClass(n->kind);
    if (c != model::kClassShape && !(csg && c == model::kClassCSGShape))
        return false;
    for (int32_t number : numbers)
        if ((n->kind & 0xffff) == number)
            return true;
    return false;
}

void ShowLength(diag::DiagInfo* dialog, float* g, int d)
{
    ShowNumberField(dialog, kFirstLengthField + d, model::VecLength(*Direction(g, d)));
}

void ShowLengths(diag::DiagInfo* dialog, float* g, int directions)
{
    for (int d = 0; d < directions; ++d)
        ShowLength(dialog, g, d);
}

// A field of the block read alone and shown again (a text that was no number
// shows the value kept).
void ReadOneField(diag::DiagInfo* dialog, float* g, int k)
{
    ReadVectorFields(dialog, g, 1u << k);
    ShowVectorFields(dialog, g, 1u << k);
}

// Sphere, flat area and solid: a typed field or length.
void SolidCommand(diag::DiagInfo* dialog, float* g, int directions, int32_t command)
{
    // Field 3007 gives k = 5, a component of direction 5 / 3 - 1 = 0, whose length is then shown
    // again. A sphere accepts k up to 5, a solid up to 11.
    const int k = command - kFirstVectorField;
    if (k >= 0 && k < 3 + 3 * directions) {
        ReadOneField(dialog, g, k);
        if (k >= 3)
            ShowLength(dialog, g, k / 3 - 1);
        return;
    }
    const int d = command - kFirstLengthField;
    if (d < 0 || d >= directions)
        return;
    Vec3* v = Direction(g, d);
    float length = static_cast<float>(model::VecLength(*v));
    if (ReadNumberField(dialog, command, &length)) {
        // A negative length is accepted and turns the vector round: -2 on (0, 0, 1) gives (0, 0,
        // -2), and the length field then shows 2.
        if (std::fabs(length) >= kMinVectorLength)
            SetVectorLength(v, v, length);
        else
            model::Beep();  // a zero length would leave no direction to scale back
    }
    // Shown again in every case, so a rejected text is replaced by the values in force.
    ShowVectorFields(dialog, g, DirectionMask(d));
    ShowLength(dialog, g, d);
}

// The torus: directions 1 and 2 have the ring radius as length, direction 3
// the tube radius; the radius fields and the directions follow each other.
void OpenTorus(diag::DiagInfo* dialog, float* g, const model::TorusShape* torus)
{
    ShowNumberField(dialog, kRingRadiusField, torus->ringRadius);
    ShowNumberField(dialog, kTubeRadiusField, torus->tubeRadius);
    const float radius[3] = {torus->ringRadius, torus->ringRadius, torus->tubeRadius};
    // A radius near zero leaves its direction as stored, because scaling by it would lose the
    // direction for good.
    for (int d = 0; d < 3; ++d)
        if (std::fabs(radius[d]) >= kMinVectorLength)
            SetVectorLength(Direction(g, d), Direction(g, d), radius[d]);
}

void TorusCommand(diag::DiagInfo* dialog, float* g, int32_t command)
{
    const int k = command - kFirstVectorField;
    if (k >= 0 && k < 3) {
        ReadOneField(dialog, g, k);
    } else if (k >= 3 && k < 12) {
        const int d = k / 3 - 1;
        // Clearing the last non-zero component would leave a zero vector, so the old one is kept
        // to be put back before the field is shown again.
        const Vec3 old = *Direction(g, d);
        ReadVectorFields(dialog, g, 1u << k);
        const double length = model::VecLength(*Direction(g, d));
        if (length < kMinVectorLength) {  // a radius of 0: refused
            *Direction(g, d) = old;
            model::Beep();
        }
        ShowVectorFields(dialog, g, 1u << k);
        if (length < kMinVectorLength)
            return;
        // Directions 0 and 1 share the ring radius. Typing a component that makes direction 0 five
        // long also scales direction 1 to 5 and shows 5 as the ring radius.
        if (d < 2) {
            Vec3* other = Direction(g, 1 - d);
            SetVectorLength(other, other, length);
            ShowVectorFields(dialog, g, DirectionMask(1 - d));
            ShowNumberField(dialog, kRingRadiusField, length);
        } else {
            ShowNumberField(dialog, kTubeRadiusField, length);
        }
    } else if (command == kRingRadiusField || command == kTubeRadiusField) {
        const bool ring = command == kRingRadiusField;
        const int first = ring ? 0 : 2, last = ring ? 1 : 2;
        // Starts from the current length, so a field that cannot be read falls through to the last
        // line and shows that length again. Unlike the lengths of the other shapes, a negative
        // radius is refused.
        float radius = static_cast<float>(model::VecLength(*Direction(g, first)));
        if (ReadNumberField(dialog, command, &radius)) {
            if (radius >= kMinVectorLength) {
                for (int d = first; d <= last; ++d)
                    SetVectorLength(Direction(g, d), Direction(g, d), radius);
                ShowVectorFields(dialog, g, ring ? DirectionMask(0) | DirectionMask(1) : DirectionMask(2));
            } else {
                model::Beep();
                radius = static_cast<float>(model::VecLength(*Direction(g, first)));
            }
        }
        ShowNumberField(dialog, command, radius);
    }
}

// OK on the torus: the radii from their own fields (a radius field that is no
// positive number keeps the stored radius), the directions back to unit length.
void CloseTorus(diag::DiagInfo* dialog, float* g, model::TorusShape* torus)
{
    // The record's radii are written only here. A radius changed by typing a direction arrives
    // through its field, which TorusCommand keeps in step.
    float ring = torus->ringRadius, tube = torus->tubeRadius;
    if (ReadNumberField(dialog, kRingRadiusField, &ring) && ring >= kMinVectorLength)
        torus->ringRadius = ring;
    if (ReadNumberField(dialog, kTubeRadiusField, &tube) && tube >= kMinVectorLength)
        torus->tubeRadius = tube;
    for (int d = 0; d < 3; ++d)
        SetVectorLength(Direction(g, d), Direction(g, d), 1.0);
}

int RunGeometryDialog(diag::DisplayInfo* owner, model::Node* shape, const GeometryKind& kind, float* g,
                      model::TorusShape* torus)
{
    unsigned char backup[kMaxBackup];
    // Taken before OpenTorus stretches the directions to the radii, so Cancel also undoes that.
    // The copy starts at the node itself, so its kind and size are covered too.
    std::memcpy(backup, shape, kind.backupSize);
    diag::DiagInfo dialog{};
    if (!diag::OpenDiag(owner, &dialog, kind.resourceId))
        return 0;
    // One bit per float in use: 0x3f for one direction, 0x1ff for two, 0xfff for three.
    const uint32_t all = (1u << (3 + 3 * kind.directions)) - 1;
    diag::BSetRadio(&dialog, gVectorMode ? kDirectionRadio : kPositionRadio);
    // Has to come before the vector fields are shown, since OpenTorus rescales the directions they
    // display.
    if (torus)
        OpenTorus(&dialog, g, torus);
    else
        ShowLengths(&dialog, g, kind.directions);
    ShowVectorFields(&dialog, g, all);
    int result = -1;
    while (result < 0) {
        const int32_t command = diag::WaitDiag(&dialog);
        // Skipped before the comparisons, as a dialog id that is 0 would otherwise match it.
        if (!command)
            continue;
        if (command == kDialogOk || command == dialog.returnId) {
            // Reads every field, so a text whose own command has not been handled still counts.
            ReadVectorFields(&dialog, g, all);
            if (torus)
                CloseTorus(&dialog, g, torus);
            // The wire follows the record only on OK; edits made inside the loop do not refresh
            // it, so Cancel has nothing to redo.
            RefreshWirePoints(shape);
            result = 1;
        } else if (command == kDialogCancel || command == dialog.cancelId || command == dialog.closeId) {
            std::memcpy(shape, backup, kind.backupSize);
            result = 0;
        } else if (command == kDirectionRadio || command == kPositionRadio) {
            // The texts still on screen belong to the old mode, so they are read before
            // gVectorMode changes. Read afterwards, an end point would be taken for a vector.
            ReadVectorFields(&dialog, g, all);
            gVectorMode = diag::BGetRadio(&dialog, kRadioDirection) == kDirectionRadio;
            // The point reads the same in both modes, so its three fields are left out.
            ShowVectorFields(&dialog, g, all & ~kPositionMask);
            if (!torus)
                ShowLengths(&dialog, g, kind.directions);
        } else if (torus) {
            TorusCommand(&dialog, g, command);
        } else {
            SolidCommand(&dialog, g, kind.directions, command);
        }
    }
    diag::CloseDiag(&dialog);
    return result;
}

} // namespace

int32_t VectorMode() { return gVectorMode; }
void SetVectorMode(int32_t direction) { gVectorMode = direction ? 1 : 0; }

void ResetGeometryDialogs()
{
    gVectorMode = 1;
    std::memset(gEndPoints, 0, sizeof gEndPoints);
}

float VectorEndPoint(int32_t k) { return k >= 0 && k < 12 ? gEndPoints[k] : 0.0f; }

void ShowVectorFields(diag::DiagInfo* dialog, const float* g, uint32_t mask)
{
    for (int k = 0; k < 12; ++k) {
        if (!(mask & 1u << k))
            continue;
        double shown = g[k];
        if (k >= 3) {
            // The end point is noted in both modes, though only Position mode shows it: point 1
            // and component 3 give 4.
            const float end = g[k] + g[k % 3];
            gEndPoints[k] = end;
            if (!gVectorMode)
                shown = end;
        }
        ShowNumberField(dialog, kFirstVectorField + k, shown);
    }
}

void ReadVectorFields(diag::DiagInfo* dialog, float* g, uint32_t mask)
{
    for (int k = 0; k < 12; ++k) {
        float v;
        if (!(mask & 1u << k) || !ReadNumberField(dialog, kFirstVectorField + k, &v))
            continue;
        if (k < 3) {
            g[k] = v;
            continue;
        }
        // The point's fields come first in the loop, so p already holds a position typed in the
        // same pass. In Position mode, point 1 and text 4 give the component 3.
        const float p = g[k % 3];
        const float value = gVectorMode ? v : v - p;
        // Block and end-point buffer change together or not at all; an overflow to infinity leaves
        // both as they were.
        if (!std::isfinite(value) || !std::isfinite(v + p))
            continue;
        g[k] = value;
        gEndPoints[k] = gVectorMode ? v + p : v;
    }
}

void SetVectorLength(const Vec3* in, Vec3* out, double length)
{
    // The factor is kept in double and the result in a local until the end: (3, 0, 4) scaled to 10
    // has l = 5 and f = 2, giving (6, 0, 8).
    const double l = model::VecLength(*in);
    Vec3 scaled = *in;
    if (l >= kMinVectorLength) {
        const double f = length / l;
        scaled = {static_cast<float>(in->x * f), static_cast<float>(in->y * f), static_cast<float>(in->z * f)};
        if (!std::isfinite(scaled.x) || !std::isfinite(scaled.y) || !std::isfinite(scaled.z))
            scaled = *in;
    }
    *out = scaled;
}

int EditSphere(diag::DisplayInfo* owner, model::Node* shape)
{
    if (!IsShapeOf(shape, {model::kShapeSphere}, true, kSphereKind.backupSize))
        return 0;
    auto* s = static_cast<model::SphereShape*>(shape);
    // The centre starts the block, so the record must hold its direction directly behind it as
    // consecutive floats.
    return RunGeometryDialog(owner, shape, kSphereKind, &s->centre.x, nullptr);
}

int EditFlatArea(diag::DisplayInfo* owner, model::Node* shape)
{
    if (!IsShapeOf(shape, {model::kShapeArea, model::kShapeDisk}, false, kFlatKind.backupSize))
        return 0;
    auto* s = static_cast<model::FlatShape*>(shape);
    return RunGeometryDialog(owner, shape, kFlatKind, &s->base.x, nullptr);
}

int EditSolid(diag::DisplayInfo* owner, model::Node* shape)
{
    if (!IsShapeOf(shape, {model::kShapeCylinder, model::kShapeCone, model::kShapeEllipsoid, model::kShapeBox},
                   true, kSolidKind.backupSize))
        return 0;
    auto* s = static_cast<model::SolidShape*>(shape);
    return RunGeometryDialog(owner, shape, kSolidKind, &s->base.x, nullptr);
}

int EditTorus(diag::DisplayInfo* owner, model::Node* shape)
{
    if (!IsShapeOf(shape, {model::kShapeTorus}, true, kTorusKind.backupSize))
        return 0;
    auto* s = static_cast<model::TorusShape*>(shape);
    // The record goes in twice, as the float block and as the torus, whose non-null pointer
    // selects the radius handling.
    return RunGeometryDialog(owner, shape, kTorusKind, &s->base.x, s);
}

} // namespace edit
