// The combination of a CSG object's shapes: each shape's mode (or, and,
// and-not) and the order of the shapes, edited in dialog 240.
#include <cstdio>
#include <cstring>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/ObjectEditor/ShapeOpsInternal.h"
#include "ZandEdit/ShellInternal.h"
#include "model/Services.h"

namespace edit {

namespace {

constexpr int32_t kOk = 100, kList = 4750;
constexpr int32_t kStart = 4703, kUp = 4704, kDown = 4705, kEnd = 4706;
constexpr int32_t kEmptyObjectText = 647, kNoCSGObjectText = 648;
constexpr int32_t kRowTextMax = 127;

// The rows of the list and the pool that holds them. There is one set for the whole module, so
// building new rows ends the life of the former ones.
model::Pool gRowPool;
model::ListHead gRowList = {0, nullptr, nullptr};

// The shape's CSG mode field, or null for kinds that have none.
int32_t* ModeField(ShapeNode* shape)
{
    // Each record type has its own mode field, so the shape number picks the cast. The CSG test
    // must come before the casts, which would otherwise read a plain shape as a CSG record.
    if (!shape || !IsCSGKind(shape->kind))
        return nullptr;
    const int32_t n = shape->kind & 0xffff;
    if (n == model::kShapeSphere)
        return &static_cast<model::CSGSphereShape*>(shape)->csgMode;
    if (IsSolidNumber(n))
        return &static_cast<model::CSGSolidShape*>(shape)->csgMode;
    if (n == model::kShapeTorus)
        return &static_cast<model::CSGTorusShape*>(shape)->csgMode;
    return nullptr;
}

// All three texts are three characters wide, "Or " by its trailing space; CSGModeRows relies on
// this when it rewrites rows in place.
const char* ModeText(int32_t mode) { return mode == kCSGAnd ? "And" : mode == kCSGAndNot ? "Sub" : "Or "; }

void RowText(char* out, size_t size, int32_t number, ShapeNode* shape)
{
    std::snprintf(out, size, "%2ld %s %s", static_cast<long>(number), ModeText(CSGMode(nullptr, shape, 0, 0)),
                  NodeTypeName(shape));
}

ShapeNode* Selected(const diag::ListInfo& info)
{
    return info.value == diag::kEmptyListValue ? nullptr : reinterpret_cast<ShapeNode*>(info.value);
}

} // namespace

int32_t CSGMode(diag::DiagInfo* dialog, ShapeNode* shape, int32_t value, int32_t set)
{
    int32_t* field = ModeField(shape);
    // With set, the value is stored if the shape has a mode field, and it is returned either way;
    // the radio buttons are not touched.
    if (set) {
        if (field)
            *field = value;
        return value;
    }
    // A missing field or an unknown stored value reads as Or; the stored value itself is not
    // corrected.
    const int32_t stored = field ? *field : kCSGOr;
    const int32_t mode = stored == kCSGAnd || stored == kCSGAndNot ? stored : kCSGOr;
    if (dialog)
        diag::BSetRadio(dialog, mode == kCSGAnd ? kCSGAndRadio : mode == kCSGAndNot ? kCSGAndNotRadio : kCSGOrRadio);
    return mode;
}

void FreeCSGModeRows()
{
    // Pool and list head are reset together, as the head would otherwise point to freed entries.
    model::MemFreeAll(&gRowPool);
    gRowList = {0, nullptr, nullptr};
}

diag::NameEntry* CSGModeRows(ObjectNode* object, diag::NameEntry* rows)
{
    char text[kRowTextMax + 1];
    int32_t number = 1;
    if (rows) {
        // Same shapes, same order: each text keeps its length, so it is
        // rewritten within its own entry.
        diag::NameEntry* row = rows;
        for (model::Node* n = object->shapes.first.get(); n && row; n = n->next.get(), ++number) {
            RowText(text, sizeof text, number, static_cast<ShapeNode*>(n));
            // The old length plus the terminator is the limit, so a longer text would be cut
            // rather than run past its entry.
            std::snprintf(row->text, std::strlen(row->text) + 1, "%s", text);
            // The link leads to the node inside the next entry, so this cast needs node to be the
            // first member of NameEntry.
            row = reinterpret_cast<diag::NameEntry*>(row->node.next.get());
        }
        return rows;
    }
    FreeCSGModeRows();
    diag::NameEntry* first = nullptr;
    for (model::Node* n = object->shapes.first.get(); n; n = n->next.get(), ++number) {
        RowText(text, sizeof text, number, static_cast<ShapeNode*>(n));
        // The shape's address is the row's value, which Selected turns back into the shape.
        first = diag::ListAddName(&gRowList, &gRowPool, reinterpret_cast<uintptr_t>(n), text);
    }
    return first;
}

ShapeNode* EditCSGMode(diag::DisplayInfo* window, ObjectNode* object)
{
    if (model::KindClass(object->shapes.listClass) != model::kClassCSGShape) {
        ShowMessage(window, kNoCSGObjectText, diag::kReqInfo);
        return nullptr;
    }
    if (!object->shapes.first) {
        ShowMessage(window, kEmptyObjectText, diag::kReqInfo);
        return nullptr;
    }
    diag::ListInfo info{};
    diag::ListInfo* lists[] = {&info};
    diag::DiagInfo d{};
    if (!diag::OpenDiag(window, &d, kCSGModeDialog, lists, 1))
        return nullptr;
    model::ListHead* shapes = &object->shapes;
    diag::NameEntry* rows = CSGModeRows(object, nullptr);
    auto* selected = static_cast<ShapeNode*>(shapes->first.get());
    diag::BSetList(&info, rows, reinterpret_cast<uintptr_t>(selected));
    CSGMode(&d, selected, 0, 0);
    // Moves the selected shape behind predecessor (to the head for null).
    auto move = [&](model::Node* predecessor) {
        // The predecessor must be another shape than the selected one, which is out of the list
        // when the insertion happens. Numbers and order change, so the rows are rebuilt and the
        // list gets the new ones.
        model::ListRemove(shapes, selected);
        model::ListInsert(shapes, predecessor, selected);
        rows = CSGModeRows(object, nullptr);
        diag::BSetList(&info, rows, reinterpret_cast<uintptr_t>(selected));
        MarkEditedWorldChanged();
    };
    for (;;) {
        const int32_t command = diag::WaitDiag(&d);
        diag::BGetList(&info, rows, command);
        // When the list reports no selection, the former shape stays selected.
        if (ShapeNode* now = Selected(info); now && now != selected) {
            selected = now;
            CSGMode(&d, selected, 0, 0);
        }
        if (command == kOk)
            break;
        if (!selected)
            continue;
        switch (command) {
        case kStart:
            if (selected->previous)
                move(nullptr);
            break;
        case kEnd:
            // A next shape exists, so the last one is not the selected shape itself.
            if (selected->next)
                move(shapes->last.get());
            break;
        case kUp:
            // In A B C with C selected, C goes behind A and gives A C B. With B selected, the
            // predecessor is null and B becomes the head.
            if (selected->previous)
                move(selected->previous->previous.get());
            else
                model::Beep();
            break;
        case kDown:
            // In A B C with A selected, A goes behind B and gives B A C.
            if (selected->next)
                move(selected->next.get());
            else
                model::Beep();
            break;
        case kCSGOrRadio:
        case kCSGAndRadio:
        case kCSGAndNotRadio:
            CSGMode(nullptr, selected, command == kCSGAndRadio ? kCSGAnd : command == kCSGAndNotRadio ? kCSGAndNot : kCSGOr,
                    1);
            // A mode change keeps count and order, so the texts are rewritten in the same entries
            // and the list needs only an update.
            CSGModeRows(object, rows);
            diag::BUpdateList(&info, rows);
            MarkEditedWorldChanged();
            break;
        default: break;
        }
    }
    // The dialog closes before the rows it lists are freed. The result is the shape itself, not a
    // row, so it outlives them.
    diag::CloseDiag(&d);
    FreeCSGModeRows();
    return selected;
}

} // namespace edit
