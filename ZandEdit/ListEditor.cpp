// The type chooser (dialog 207) and the generic list editor (dialog 202).
#include "ZandDiag/Dialog.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/Animation.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "ZandEdit/TypeTable.h"
#include "model/Services.h"

namespace edit {

namespace {

constexpr int32_t kChooserDialog = 207, kListEditorDialog = 202;
constexpr int32_t kNoWindowText = 502, kNotSupportedText = 504;
constexpr int32_t kList = 1150, kOk = 100, kCancel = 104;
constexpr int32_t kStart = 1100, kUp = 1101, kDown = 1102, kEnd = 1103, kChange = 1104, kDelete = 1105,
                  kNew = 1106;
constexpr int32_t kKeyUp = 35, kKeyDown = 36;

// List entries carry the node's address as their value; the empty value stands for no selection.
model::Node* Selected(const diag::ListInfo& info)
{
    return info.value == diag::kEmptyListValue ? nullptr : reinterpret_cast<model::Node*>(info.value);
}

// entries mirrors list for the dialog and must be rebuilt through Show after every change of the
// list. result turns 1 with the first change and is what ListEditor returns.
struct ListEditorState {
    diag::DisplayInfo* owner;
    model::ListHead* list;
    diag::DiagInfo dialog{};
    diag::ListInfo info{};
    diag::NameEntry* entries = nullptr;
    int32_t result = 0;

    bool Open()
    {
        diag::ListInfo* lists[] = {&info};
        // The structure is cleared because Open runs again after the Change command closed the
        // dialog.
        dialog = {};
        return diag::OpenDiag(owner, &dialog, kListEditorDialog, lists, 1) != 0;
    }
    void Show(model::Node* selected)
    {
        entries = ListNodes(list, entries);
        diag::BSetList(&info, entries, reinterpret_cast<uintptr_t>(selected));
    }
    void Changed(model::Node* selected)
    {
        Show(selected);
        MarkWorldChanged();
        result = 1;
    }
    // Moves s to stand behind predecessor (at the head for null).
    void Move(model::Node* s, model::Node* predecessor)
    {
        // predecessor must not be s itself, since s is out of the list when the insertion looks
        // for it.
        model::ListRemove(list, s);
        model::ListInsert(list, predecessor, s);
        Changed(s);
    }
    // Runs one command; false when the editor ends.
    bool Command(int32_t command, model::Node* s)
    {
        switch (command) {
        case kStart:
            // The test keeps a node already at the head from marking the world changed.
            if (s && s->previous)
                Move(s, nullptr);
            break;
        case kUp:
            // In A B C, moving C up puts it behind A; moving B up gives a null predecessor and so
            // the head.
            if (s && s->previous)
                Move(s, s->previous->previous);
            break;
        case kDown:
            if (s && s->next)
                Move(s, s->next);
            break;
        case kEnd:
            // s->next also ensures that list->last is another node than s.
            if (s && s->next)
                Move(s, list->last);
            break;
        case kChange:
            if (!s)
                break;
            // The list dialog is closed while the node's own editor runs and opened anew
            // afterwards; if that fails the editor ends. result becomes 1 whatever EditByType did.
            diag::CloseDiag(&dialog);
            EditByType(owner, FindType(s->kind), s);
            result = 1;
            if (!Open())
                return false;
            Show(s);
            break;
        case kDelete:
            if (s) {
                // Runs while s is still in the list. The neighbour to select, the previous one or
                // else the next, is also taken before ListRemove unlinks s.
                AnimNodeLeaves(shell.world, list, s);
                model::Node* next = s->previous ? s->previous.get() : s->next.get();
                model::ListRemove(list, s);
                Changed(next);
            }
            break;
        case kNew:
            // A cancelled choice gives null. The new node goes behind the selected one, and a node
            // of another class is not inserted.
            if (model::Node* n = ChooseAndCreate(owner, list->listClass);
                n && model::KindClass(n->kind) == list->listClass) {
                model::ListInsert(list, s, n);
                Changed(n);
            }
            break;
        case kOk: return false;
        default: break;
        }
        return true;
    }
    // Moves the selection, never the nodes; at either end it stays.
    void Key(int32_t code, int32_t command, model::Node* s)
    {
        if (code != kKeyUp && code != kKeyDown)
            return;
        // The list box moves its own selection when it has the focus.
        if (command == kList)
            return;
        if (!s) {
            model::Beep();
            return;
        }
        model::Node* to = code == kKeyUp ? s->previous.get() : s->next.get();
        if (to)
            diag::BSetList(&info, entries, reinterpret_cast<uintptr_t>(to));
    }
};

} // namespace

// Returns null on cancel, on OK without a selection, and after a message when no type fits the
// class or the dialog does not open. The entry values are TypeRecord pointers, passed on to
// CreateByType.
model::Node* ChooseAndCreate(diag::DisplayInfo* owner, int32_t listClass)
{
    diag::NameEntry* entries = ListTypeRecords(listClass, nullptr);
    if (!entries) {
        ShowMessage(owner, kNotSupportedText, diag::kReqInfo);
        return nullptr;
    }
    diag::ListInfo info{};
    diag::ListInfo* lists[] = {&info};
    diag::DiagInfo dialog{};
    if (!diag::OpenDiag(owner, &dialog, kChooserDialog, lists, 1)) {
        ShowMessage(owner, kNoWindowText, diag::kReqWarning);
        FreeTypeList(entries);
        return nullptr;
    }
    diag::BSetList(&info, entries, entries->value);
    model::Node* created = nullptr;
    for (;;) {
        const int32_t command = diag::WaitDiag(&dialog);
        diag::BGetList(&info, entries, command);
        if (command == kOk) {
            if (info.value != diag::kEmptyListValue)
                created = CreateByType(owner, reinterpret_cast<const TypeRecord*>(info.value));
            break;
        }
        if (command == kCancel)
            break;
    }
    diag::CloseDiag(&dialog);
    FreeTypeList(entries);
    return created;
}

int32_t ListEditor(diag::DisplayInfo* owner, model::ListHead* list)
{
    ListEditorState state{owner, list};
    state.entries = ListNodes(list, nullptr);
    if (!state.Open()) {
        ShowMessage(owner, kNoWindowText, diag::kReqWarning);
        FreeTypeList(state.entries);
        return 0;
    }
    state.Show(list->first);
    for (;;) {
        const int32_t command = diag::WaitDiag(&state.dialog);
        const int32_t eventClass = diag::GetEventClass(&state.dialog);
        const int32_t code = diag::GetEventCode(&state.dialog);
        diag::BGetList(&state.info, state.entries, command);
        // Read before Key can move the selection, so a command in the same event acts on the node
        // selected until then.
        model::Node* s = Selected(state.info);
        if (eventClass == diag::kEventKey)
            state.Key(code, command, s);
        if (!state.Command(command, s))
            break;
    }
    diag::CloseDiag(&state.dialog);
    FreeTypeList(state.entries);
    currentAnimation = nullptr;
    return state.result;
}

} // namespace edit
