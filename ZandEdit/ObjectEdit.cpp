// The Object Edit dialog 231: name, HTML link, VRML text, auto-rotation,
// original position, combine, new objects and the entry into the Object
// editor; and the storing of an object's name shared by the object dialogs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/ObjectCommands.h"
#include "ZandEdit/ObjectLists.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"
#include "model/Constructors.h"
#include "model/OptionTables.h"
#include "model/RecordOps.h"
#include "model/Services.h"
#include "views/Wires.h"

namespace edit {

namespace {

constexpr int32_t kStringNoWindow = 502, kStringNew = 187, kStringEmpty = 636, kStringAutoRotate = 1843;
constexpr int32_t kQuestionOriginal = 707;
constexpr int32_t kCmdCancel = 104;
constexpr int32_t kFullObjectSize = static_cast<int32_t>(sizeof(model::ObjectNode));

// Bytes of the name area a record of this size holds (older records may end
// inside it).
int32_t NameArea(const model::ObjectNode* o)
{
    // A record that ends before the text offset gives 0 instead of a negative length.
    const int32_t area = o->size - model::kObjectTextOffset;
    return area < 0 ? 0 : area < model::kObjectNameSize ? area : model::kObjectNameSize;
}
// A shorter record may end before htmlLink, so this must hold before that field is read or
// written.
bool HasLinkArea(const model::ObjectNode* o) { return o->size >= kFullObjectSize; }

// A name inside the export folder (its path and a separator, then more)
// loses the folder and the separator. A sibling folder whose name starts
// like it, or the folder itself, is no name inside it.
const char* WithoutExportFolder(const char* name)
{
    // With the folder "C:/out/", n drops to 6: "C:/out/box" gives "box", while "C:/outer/box"
    // stays whole because name[6] is 'e'. An empty folder, or one of separators alone, changes
    // nothing. The result points into name and lives no longer than it.
    auto separator = [](char c) { return c == '/' || c == '\\'; };
    const char* folder = model::programOptions.convertPath;
    size_t n = std::strlen(folder);
    while (n && separator(folder[n - 1]))
        --n;
    if (!n || std::strncmp(name, folder, n) != 0 || !separator(name[n]) || !name[n + 1])
        return name;
    return name + n + 1;
}

// A 400-byte object of the same depth with the record's contents, in its
// place in the list; the old record stays in the pool. Null without memory.
model::ObjectNode* Enlarge(model::ListHead* list, model::ObjectNode* o)
{
    // The low 16 bits of an object's kind carry its depth.
    model::ObjectNode* big = model::AllocObject(&shell.worldPool, o->kind & 0xffff, "");
    if (!big)
        return nullptr;
    const auto header = static_cast<int32_t>(sizeof(model::Node));
    // The copy starts behind the Node header, so the new record keeps the header its allocation
    // gave it. Its length comes from the old record, which may be shorter than the new one.
    std::memcpy(reinterpret_cast<char*>(big) + header, reinterpret_cast<const char*>(o) + header,
                static_cast<size_t>(o->size - header));
    // The new record goes in behind the old one before that is removed, because the old one marks
    // the place.
    model::ListInsert(list, o, big);
    model::ListRemove(list, o);
    // The Scene editor's Undo follows the object into its new record.
    std::vector<model::Node*>& placed = SceneState().undoNodes;
    std::replace(placed.begin(), placed.end(), static_cast<model::Node*>(o), static_cast<model::Node*>(big));
    return big;
}

// State of one run of the dialog. shown is the object whose values the fields hold, null when
// there is none; changed gathers over the run and decides whether the wires are rebuilt.
struct EditState {
    diag::DiagInfo d{};
    ObjectListState* list = nullptr;
    model::ObjectNode* shown = nullptr;
    int32_t changed = 0;
};

void ShowAutoRotate(diag::DiagInfo* d, int32_t value)
{
    diag::BSetPos(d, kAutoRotateBar, value);
    char text[64];
    std::snprintf(text, sizeof text, diag::LoadText(kStringAutoRotate), static_cast<long>(value));
    diag::BSetText(d, kAutoRotateField, text);
}

void ShowObject(diag::DiagInfo* d, model::ObjectNode* o)
{
    static const int32_t kObjectControls[] = {kObjectNameField, kLinkField,    kCmdPlaceOriginal, kCmdCombine,
                                              kLinkActiveBox,   kVrmlTextBox, kCmdEditShapes};
    for (int32_t id : kObjectControls)
        o ? diag::BEnable(d, id) : diag::BDisable(d, id);
    // Only the object's own shapes count here, not those of its sub-objects.
    for (int32_t id : {kCmdColourInButton, kCmdTexturesButton})
        o && o->shapes.first ? diag::BEnable(d, id) : diag::BDisable(d, id);
    // The link text is shown only when the link is active and the record is long enough to hold
    // one.
    const bool link = o && (o->objectFlags & model::kObjectLinkActive) && HasLinkArea(o);
    diag::BSetText(d, kObjectNameField, o ? o->name : diag::LoadText(kStringEmpty));
    diag::BSetCheck(d, kLinkActiveBox, o && (o->objectFlags & model::kObjectLinkActive) ? 1 : 0);
    diag::BSetCheck(d, kVrmlTextBox, o && (o->objectFlags & model::kObjectText) ? 1 : 0);
    diag::BSetText(d, kLinkField, link ? o->htmlLink : "");
    ShowAutoRotate(d, o ? AutoRotate(o->objectFlags) : 0);
}

// Stores the fields into the shown object; it becomes the list's current one.
void StoreShown(EditState& s)
{
    if (!s.shown)
        return;
    // The shown object may lie in a sub-object list. Selecting it in the tree first makes
    // currentList the list that holds it, which ApplyObjectName needs if it has to replace the
    // record.
    SelectInTree(s.list, &shell.world->objects, s.shown);
    model::ObjectNode* stored =
        ApplyObjectName(&s.d, s.list->currentList, s.shown, &s.changed, kObjectNameField, 1);
    // The record was replaced by a larger one. The rows still carry the old address, so the list
    // is rebuilt along with the pointer.
    if (stored != s.shown) {
        s.shown = stored;
        SelectInList(s.list, stored, 0);
        ListRefresh(&s.d, s.list);
    }
}

void Show(EditState& s, model::ObjectNode* o)
{
    // This overwrites the fields, so callers that want to keep typed values run StoreShown first.
    s.shown = o;
    SelectInList(s.list, o, 1);
    ShowObject(&s.d, o);
}

void NewObjectAfterShown(EditState& s)
{
    if (model::ObjectNode* o = InsertNewObject(&s.d, s.list, s.shown, 0)) {
        Show(s, o);
        s.changed = 1;
    }
}

void OriginalPosition(EditState& s)
{
    if (!s.shown) {
        model::Beep();
        return;
    }
    if (diag::MonoDiag(s.d.owner, diag::LoadText(kQuestionOriginal), diag::kReqOkCancel)) {
        model::MatIdentity(&s.shown->matrix);
        s.changed = 1;
        MarkWorldChanged();
    }
}

void Combine(EditState& s)
{
    if (!s.shown) {
        model::Beep();
        return;
    }
    // The fields are stored first because combining may free records and Show then refills the
    // fields. Storing may also replace the record, so the object is selected again to get its list
    // and depth.
    StoreShown(s);
    SelectInTree(s.list, &shell.world->objects, s.shown);
    model::ObjectNode* result = CombineObject(s.list->depth, s.list->currentList, s.shown);
    s.shown = result;
    SelectInList(s.list, result, 0);
    ListRefresh(&s.d, s.list);
    Show(s, result);
    s.changed = 1;
}

void RebuildWires()
{
    // Wires are sized for the whole list before edges and points are filled in.
    model::ObjectNode* first = FirstObject(shell.world->objects);
    views::SizeWires(first);
    views::MakeWireEdges(first);
    views::MakeWirePoints(first);
}

} // namespace

model::ObjectNode* InsertNewObject(diag::DiagInfo* dialog, ObjectListState* state, model::ObjectNode* after,
                                   int32_t flags)
{
    model::ListHead* list = &shell.world->objects;
    // Without after, the object goes into the world's own list at depth 1.
    int32_t depth = 1;
    if (after && SelectInTree(state, list, after)) {
        list = state->currentList;
        depth = state->depth;
    }
    model::ObjectNode* o = NewObjectNode(depth, diag::LoadText(kStringNew));
    // The object is linked into a list only once its wires exist, so a failure can give everything
    // back without touching the world.
    if (!o || !views::AllocWires(o) || !views::SizeWires(o)) {
        if (o) {
            views::FreeWires(o);
            FreeNodes(&shell.worldPool, o);
        }
        model::Beep();
        return nullptr;
    }
    // Bits 8 to 15 are cleared and set to 100, which is 0x6400 in place. flags is only added by
    // OR, so font size bits in it would mix with that value.
    o->objectFlags = (o->objectFlags & ~(0xff << kFontSizeShift)) | (kNewFontSize << kFontSizeShift) | flags;
    model::SelectTree(o, 1);
    model::MatIdentity(&o->matrix);
    model::ListInsert(list, after, o);
    // Without after, currentList may still name a list chosen earlier, so it is set before the new
    // object is selected.
    state->currentList = list;
    SelectInList(state, o, 0);
    ListRefresh(dialog, state);
    MarkWorldChanged();
    return o;
}

int32_t AutoRotate(int32_t flags)
{
    // Sign extension of the three bits: 3 stays 3, 6 becomes 6 - 8 = -2, and 4 becomes -4.
    const int32_t bits = (flags >> kAutoRotateShift) & 7;
    return bits >= 4 ? bits - 8 : bits;
}

int32_t WithAutoRotate(int32_t flags, int32_t value)
{
    // The mask keeps the low three bits of the two's complement value, so -2 is stored as 6. A
    // value of 4 would read back as -4; only -4 to 3 survive the round trip.
    return (flags & ~(7 << kAutoRotateShift)) | ((value & 7) << kAutoRotateShift);
}

model::ObjectNode* ApplyObjectName(diag::DiagInfo* dialog, model::ListHead* list, model::ObjectNode* object,
                                   int32_t* changed, int32_t nameField, int withFlags)
{
    if (!object)
        return nullptr;
    char field[model::kObjectNameSize];
    diag::BGetText(dialog, nameField, field, sizeof field);
    const char* name = WithoutExportFolder(field);
    int32_t flags = object->objectFlags;
    if (withFlags)
        flags = (flags & ~(model::kObjectLinkActive | model::kObjectText)) |
                (diag::BGetCheck(dialog, kLinkActiveBox) ? model::kObjectLinkActive : 0) |
                (diag::BGetCheck(dialog, kVrmlTextBox) ? model::kObjectText : 0);
    const bool link = flags & model::kObjectLinkActive;
    // The comparison is >= because the terminator needs a byte too: an area of 10 holds 9
    // characters. Without memory for a larger record the old one stays, and the name is cut to its
    // area.
    if (static_cast<int32_t>(std::strlen(name)) >= NameArea(object) || (link && !HasLinkArea(object))) {
        if (model::ObjectNode* big = Enlarge(list, object))
            object = big;
        else
            model::Beep();
    }
    const int32_t area = NameArea(object);
    // Only the characters the area can hold are compared, so a tail that was cut off does not
    // count as a change.
    if (area > 0 && std::strncmp(object->name, name, static_cast<size_t>(area - 1)) != 0) {
        *changed = 1;
        MarkWorldChanged();
    }
    if (area > 0)
        model::CopyText(object->name, name, area);
    if (withFlags) {
        // Changed flags or link text mark the world but leave *changed alone, which reports the
        // name only.
        if (flags != object->objectFlags)
            MarkWorldChanged();
        object->objectFlags = flags;
        // An inactive link keeps its stored text. The size is tested again because the enlarging
        // above may have failed.
        if (link && HasLinkArea(object)) {
            char linkText[model::kLinkSize];
            diag::BGetText(dialog, kLinkField, linkText, sizeof linkText);
            if (std::strcmp(linkText, object->htmlLink) != 0)
                MarkWorldChanged();
            model::CopyText(object->htmlLink, linkText, sizeof object->htmlLink);
        }
    }
    return object;
}

int32_t ObjectEdit(diag::DiagInfo* dialog, EditShapesCallback callback)
{
    if (!shell.world)
        return 0;
    EditState s;
    s.list = &ListState(2);
    s.list->rowType = kRowsActive;
    s.list->nameField = kObjectNameField;
    s.list->pathField = 0;
    diag::ListInfo* lists[] = {&s.list->list};
    if (!diag::OpenDiag(shell.applicationWindow, &s.d, kObjectEditDialog, lists, 1)) {
        diag::MonoDiag(shell.applicationWindow, diag::LoadText(kStringNoWindow), diag::kReqWarning);
        return 0;
    }
    // The three-bit field holds -4..3; the bar's range ends a page below its maximum.
    diag::BSetRange(&s.d, kAutoRotateBar, -4, 4, 1);
    Show(s, ListRefresh(&s.d, s.list));
    model::ObjectNode* chosen = nullptr;
    for (bool done = false; !done;) {
        const int32_t command = diag::WaitDiag(&s.d);
        if (command == kObjectList) {
            diag::BGetList(&s.list->list, s.list->rows, command);
            const uintptr_t value = s.list->list.value;
            auto* selected = value == diag::kEmptyListValue ? nullptr : reinterpret_cast<model::ObjectNode*>(value);
            // The typed values go into the old object before the new one fills the fields.
            // StoreShown can replace only the shown record, so selected stays valid.
            if (selected != s.shown) {
                StoreShown(s);
                Show(s, selected);
            }
            continue;
        }
        switch (command) {
        case kObjectNameField:
            // The fields are shown again after storing because the stored name can differ from the
            // typed one, for instance by the export folder.
            StoreShown(s);
            ListRefresh(&s.d, s.list);
            ShowObject(&s.d, s.shown);
            break;
        case kCmdNewObjectButton:
            StoreShown(s);
            NewObjectAfterShown(s);
            break;
        case kCmdEditShapes:
            if (!s.shown)
                model::Beep();
            chosen = s.shown;
            done = true;
            break;
        case kCmdCancel: done = true; break;
        case kCmdPlaceOriginal: OriginalPosition(s); break;
        case kCmdCombine: Combine(s); break;
        case kVrmlTextBox:
            // A text object needs a font size; one that already has a nonzero size keeps it. The
            // box itself is read later, in ApplyObjectName.
            if (s.shown && !((s.shown->objectFlags >> kFontSizeShift) & 0xff))
                s.shown->objectFlags |= kNewFontSize << kFontSizeShift;
            s.changed = 1;
            break;
        case kLinkActiveBox: s.changed = 1; break;
        case kCmdColourInButton:
            ColourIn(shell.applicationWindow);
            s.changed = 1;
            break;
        case kCmdTexturesButton:
            TexturesIn(shell.applicationWindow);
            s.changed = 1;
            break;
        case kAutoRotateBar:
            if (s.shown) {
                const int32_t value = diag::BGetPos(&s.d, kAutoRotateBar);
                // The bar's value goes into the flags at once, since ApplyObjectName does not read
                // the bar and carries these bits over unchanged.
                s.shown->objectFlags = WithAutoRotate(s.shown->objectFlags, value);
                ShowAutoRotate(&s.d, value);
                s.changed = 1;
                MarkWorldChanged();
            }
            break;
        default: break;
        }
    }
    // This runs on every way out of the loop, Cancel included; the dialog works on the world's own
    // objects, not on copies.
    StoreShown(s);
    model::ClearWireDrawn(FirstObject(shell.world->objects));
    diag::CloseDiag(&s.d);
    if (s.changed)
        RebuildWires();
    // chosen only tells that the Object editor was asked for. The callback gets s.shown, because
    // the storing above may have put a new record in place of the chosen one.
    if (!chosen || !callback)
        return s.changed;
    callback(dialog, s.list->currentList, s.shown);
    // The wires are rebuilt and 1 is returned whatever the editor reports.
    RebuildWires();
    return 1;
}

} // namespace edit
