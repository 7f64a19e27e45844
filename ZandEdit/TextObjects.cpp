// Text objects: the Text Object Edit dialog 232 with the font fields of each
// text object, and the letters of a text object made from a font's glyphs.
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/ObjectCommands.h"
#include "ZandEdit/ObjectLists.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "convert/TextObject.h"
#include "model/RecordOps.h"
#include "model/Services.h"
#include "views/Wires.h"

namespace edit {

namespace {

constexpr int32_t kStringNoWindow = 502, kStringEmpty = 636;
constexpr int32_t kCmdDone = 100;
constexpr int32_t kMinFontSize = 8, kMaxFontSize = 255, kEmptyFontSize = 50;
constexpr int32_t kFontFamilies = 3;
// Clipped, projected, points built and drawn: the letters are made and drawn anew.
constexpr int32_t kWireRedraw = model::kWireClipped | model::kWireProjected | model::kWirePoints | model::kWireDrawn;

// The list state is shared and outlives the dialog, so TextObjectEdit sets its row type and fields
// anew each time it opens.
ObjectListState* TextList() { return &ListState(2); }

int32_t FontSize(int32_t flags) { return (flags >> kFontSizeShift) & 0xff; }
// Two bits can hold 3, but there are only three families (0 to 2); the callers check against
// kFontFamilies and fall back to 0.
int32_t FontFamily(int32_t flags) { return (flags >> kFontFamilyShift) & 3; }

void ShowName(diag::DiagInfo* d, const model::ObjectNode* o)
{
    diag::BSetText(d, kObjectNameField, o ? o->name : diag::LoadText(kStringEmpty));
}

// Stores the fields into the shown object; returns the record now shown (the
// name may have moved it into a larger one).
model::ObjectNode* StoreFields(diag::DiagInfo* d, model::ObjectNode* shown, int32_t* changed)
{
    if (!shown)
        return nullptr;
    if (TextObjectFields(d, shown, 0))
        *changed = 1;
    // TextObjectFields has selected the record in the list state, so currentObject is the valid
    // pointer even after a move. Callers that go on with the object must take this result in place
    // of their old pointer.
    return TextList()->currentObject;
}

} // namespace

// With show set, fills the dialog from the object; otherwise stores the dialog into it. The result
// of storing is what ApplyObjectName noted about the name; the font fields do not enter into it.
// Storing marks the world changed in either case.
int32_t TextObjectFields(diag::DiagInfo* dialog, model::ObjectNode* object, int show)
{
    if (show) {
        // Without an object the fields show flags of 0: the first family, the empty font size, all
        // boxes off and the name field disabled.
        const int32_t flags = object ? object->objectFlags : 0;
        const int32_t family = FontFamily(flags);
        diag::BSetRadio(dialog, kFontFamilyRadio | (kFontSerif + (family < kFontFamilies ? family : 0)));
        diag::BSetPos(dialog, kFontSizeField, object ? FontSize(flags) : kEmptyFontSize);
        diag::BSetCheck(dialog, kVrmlTextBox, (flags & model::kObjectText) ? 1 : 0);
        diag::BSetCheck(dialog, kBoldBox, (flags & model::kObjectBold) ? 1 : 0);
        diag::BSetCheck(dialog, kItalicBox, (flags & model::kObjectItalic) ? 1 : 0);
        object ? diag::BEnable(dialog, kObjectNameField) : diag::BDisable(dialog, kObjectNameField);
        return 0;
    }
    if (!object)
        return 0;
    ObjectListState* state = TextList();
    // Must come first: it makes state->currentList the list that holds the object, which
    // ApplyObjectName is given next.
    SelectInTree(state, &shell.world->objects, object);
    int32_t changed = 0;
    // The record may have been replaced here, so everything below works on the returned pointer.
    object = ApplyObjectName(dialog, state->currentList, object, &changed, kObjectNameField, 0);
    SelectInList(state, object, 0);
    const int32_t family = (diag::BGetRadio(dialog, kFontFamilyRadio | kFontSerif) & 0xffff) - kFontSerif;
    // Only the bits this dialog owns are cleared and set again; the object's other flags pass
    // through.
    int32_t flags = object->objectFlags & ~((0xff << kFontSizeShift) | (3 << kFontFamilyShift) |
                                            model::kObjectText | model::kObjectBold | model::kObjectItalic);
    // The size must fit eight bits, or it would spill into neighbouring flags. The range 8 to 255
    // set in TextObjectEdit ensures that.
    flags |= diag::BGetPos(dialog, kFontSizeField) << kFontSizeShift;
    flags |= (family >= 0 && family < kFontFamilies ? family : 0) << kFontFamilyShift;
    flags |= diag::BGetCheck(dialog, kVrmlTextBox) ? model::kObjectText : 0;
    flags |= diag::BGetCheck(dialog, kBoldBox) ? model::kObjectBold : 0;
    flags |= diag::BGetCheck(dialog, kItalicBox) ? model::kObjectItalic : 0;
    object->objectFlags = flags;
    if (model::Wire* w = object->wire.get())
        w->flags &= ~kWireRedraw;
    MarkWorldChanged();
    return changed;
}

// Turns the object's name into letter sub-objects in a font the user picks. Returns 1 on success;
// 0 without an object, when no font is chosen, or when no letters with wires result. Only success
// clears the text flag.
int TextToShapes(diag::DiagInfo* dialog, model::ObjectNode* object)
{
    if (!object)
        return 0;
    diag::FontOutlineSet* font = diag::FontRequester(shell.applicationWindow);
    if (!font)
        return 0;
    model::SelectTree(object, 0);
    // The last sub-object before building marks the seam: what follows it afterwards is the new
    // letters. With no earlier sub-objects, the letters start at the head of the list.
    auto* before = static_cast<model::ObjectNode*>(object->subObjects.last.get());
    convert::BuildTextObject(font, &shell.worldPool, object, object->name);
    model::ObjectNode* letters = before ? NextObject(before) : FirstObject(object->subObjects);
    int result = 0;
    if (letters && views::AllocWires(letters) && views::SizeWires(letters)) {
        object->objectFlags &= ~model::kObjectText;
        model::SelectTree(FirstObject(shell.world->objects), 0);
        model::SelectTree(FirstObject(object->subObjects), 1);
        ObjectListState* state = TextList();
        SelectInTree(state, &shell.world->objects, object);
        ListRefresh(dialog, state);
        // Keeps the box in step with the cleared flag, since TextObjectFields sets the flag from
        // the box whenever it stores.
        diag::BSetCheck(dialog, kVrmlTextBox, 0);
        MarkWorldChanged();
        result = 1;
    } else if (letters) {
        // No wires for the letters: they go again and the text object stays.
        if (before)
            before->next = nullptr, object->subObjects.last = before;
        else
            model::ListInit(&object->subObjects);
        // The letters are already unlinked, so the object no longer reaches them. Their wires go
        // before the nodes that hold them.
        views::FreeWires(letters);
        FreeNodes(&shell.worldPool, letters);
        model::Beep();
    }
    // A copy, so the matrix stays the same throughout even if the object's own is changed on the
    // way.
    const model::Mat4 placement = *model::ObjectMatrix(object);
    model::TransformMarked(object, &placement);
    diag::FreeFontOutlineSet(font);
    return result;
}

int32_t TextObjectEdit(diag::DisplayInfo* owner)
{
    if (!shell.world)
        return 0;
    ObjectListState* state = TextList();
    state->rowType = kRowsText;
    state->nameField = kObjectNameField;
    state->pathField = 0;
    diag::DiagInfo d{};
    diag::ListInfo* lists[] = {&state->list};
    if (!diag::OpenDiag(owner, &d, kTextObjectDialog, lists, 1)) {
        diag::MonoDiag(owner, diag::LoadText(kStringNoWindow), diag::kReqWarning);
        return 0;
    }
    diag::BSetRange(&d, kFontSizeField, kMinFontSize, kMaxFontSize, 0);
    model::ObjectNode* shown = ListRefresh(&d, state);
    TextObjectFields(&d, shown, 1);
    int32_t changed = 0;
    // Old marks are cleared only before the first insertion, so marks set during this dialog are
    // not wiped by later ones.
    bool marksCleared = false;
    for (bool done = false; !done;) {
        const int32_t command = diag::WaitDiag(&d);
        switch (command) {
        case kObjectList: {
            diag::BGetList(&state->list, state->rows, command);
            const uintptr_t value = state->list.value;
            auto* selected = value == diag::kEmptyListValue ? nullptr : reinterpret_cast<model::ObjectNode*>(value);
            // Picking the shown row again does nothing. Otherwise the fields go into the old
            // object first, because showing the new one overwrites them.
            if (selected != shown) {
                StoreFields(&d, shown, &changed);
                shown = selected;
                SelectInList(state, shown, 0);
                TextObjectFields(&d, shown, 1);
                ShowName(&d, shown);
            }
            break;
        }
        case kObjectNameField:
            // Applies the name alone, then refreshes the list so its row shows the new text.
            if (shown) {
                SelectInTree(state, &shell.world->objects, shown);
                shown = ApplyObjectName(&d, state->currentList, shown, &changed, kObjectNameField, 0);
                SelectInList(state, shown, 0);
                ListRefresh(&d, state);
            }
            break;
        case kCmdNewObjectButton: {
            shown = StoreFields(&d, shown, &changed);
            if (!marksCleared) {
                model::SelectTree(FirstObject(shell.world->objects), 0);
                marksCleared = true;
            }
            if (model::ObjectNode* o = InsertNewObject(&d, state, shown, model::kObjectText)) {
                shown = o;
                TextObjectFields(&d, shown, 1);
                ShowName(&d, shown);
                changed = 1;
            }
            break;
        }
        case kCmdAsObject:
            // Storing first matters: the letters are built from the object's name, which must be
            // the one now in the field.
            shown = StoreFields(&d, shown, &changed);
            if (TextToShapes(&d, shown)) {
                // No longer a text object: the list shows what is left of them.
                shown = state->currentObject;
                changed = 1;
                ColourIn(owner);
                done = true;
            }
            break;
        case kCmdDone: done = true; break;
        default: break;
        }
    }
    // Catches edits not stored yet. It reads the dialog's fields, so it must run before CloseDiag.
    shown = StoreFields(&d, shown, &changed);
    diag::CloseDiag(&d);
    SelectInList(state, shown, 0);
    // The wires of the whole world are sized first, then given their edges and points.
    if (changed) {
        model::ObjectNode* first = FirstObject(shell.world->objects);
        views::SizeWires(first);
        views::MakeWireEdges(first);
        views::MakeWirePoints(first);
    }
    return changed;
}

} // namespace edit
