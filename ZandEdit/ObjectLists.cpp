// The object-list states of the Scene editor's dialogs: levels, rows, the
// gadget and its fields; counting, activating and freeing objects.
#include "ZandEdit/ObjectLists.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"
#include "model/Constructors.h"
#include "model/Node.h"
#include "model/RecordOps.h"

namespace edit {

namespace {

// Keeps the list boxes of dialogs in step with the world's tree of objects. A state holds a path
// of levels and a chain of rows, both allocated from one shared pool, while the objects they point
// at belong to the world. A reset pushes the root level; a refresh then rebuilds the rows by
// walking the tree, settles the current object and fills the gadget. Rows and levels hold bare
// addresses, so ForgetObjectLists has to run before FreeNodes releases an object they may name.
constexpr int32_t kStringEmpty = 636;
constexpr int kStateCount = 3;

ObjectListState gStates[kStateCount];
model::Pool gRowPool;

// The cast from list node to row holds only while the node sits at the very start of NameEntry.
diag::NameEntry* FirstRow(const model::ListHead& rows) { return reinterpret_cast<diag::NameEntry*>(rows.first.get()); }
diag::NameEntry* NextRow(const diag::NameEntry* e) { return reinterpret_cast<diag::NameEntry*>(e->node.next.get()); }

// Reads each successor before its node is freed, then leaves the head empty so that it can be
// filled again at once.
void FreeChain(model::ListHead* head)
{
    for (model::Node* n = head->first; n;) {
        model::Node* next = n->next;
        model::MemFree(&gRowPool, n);
        n = next;
    }
    model::ListInit(head);
}

// Compares addresses only and never reads through object, so a pointer that no longer belongs to a
// row is simply not found.
bool IsRow(const ObjectListState* state, const model::ObjectNode* object)
{
    for (diag::NameEntry* e = state->rows; e; e = NextRow(e))
        if (e->value == reinterpret_cast<uintptr_t>(object))
            return true;
    return false;
}

model::ObjectNode* RowObject(const diag::NameEntry* e)
{
    return e ? reinterpret_cast<model::ObjectNode*>(e->value) : nullptr;
}

void ShowName(diag::DiagInfo* dialog, const ObjectListState* state)
{
    if (dialog && state->nameField)
        diag::BSetText(dialog, state->nameField,
                       state->currentObject ? state->currentObject->name : diag::LoadText(kStringEmpty));
}

// A row type outside the three known ones matches no object and so gives an empty list.
bool WantsRow(model::ObjectNode* o, int32_t rowType)
{
    switch (rowType) {
    case kRowsActive: return IsNodeActive(o) != 0;
    case kRowsText: return (o->objectFlags & model::kObjectText) != 0;
    case kRowsMarked: return IsMarked(o->wire.get());
    default: return false;
    }
}

// Appends a parent's row before those of its sub-objects, and descends even when the parent itself
// gets no row. The first marked text is kept only while *firstMarkedText is null, so the caller
// must clear it beforehand.
void AddRows(model::ListHead* rows, model::ObjectNode* first, int32_t rowType, model::ObjectNode** firstMarkedText)
{
    for (model::ObjectNode* o = first; o; o = NextObject(o)) {
        if (WantsRow(o, rowType)) {
            // The eight extra bytes cover the six characters ObjectRowText puts before the name.
            char text[model::kObjectNameSize + 8];
            ObjectRowText(o, text, sizeof text);
            diag::ListAddName(rows, &gRowPool, reinterpret_cast<uintptr_t>(o), text);
            if (rowType == kRowsText && firstMarkedText && !*firstMarkedText && IsMarked(o->wire.get()))
                *firstMarkedText = o;
        }
        AddRows(rows, FirstObject(o->subObjects), rowType, firstMarkedText);
    }
}

// Adds to the caller's counters, which must start at zero. Marked objects below an unmarked parent
// count too.
void Count(model::ObjectNode* first, int32_t* marked, int32_t* withContent)
{
    for (model::ObjectNode* o = first; o; o = NextObject(o)) {
        if (IsMarked(o->wire.get())) {
            ++*marked;
            if (o->shapes.first || (o->objectFlags & model::kObjectText))
                ++*withContent;
        }
        Count(FirstObject(o->subObjects), marked, withContent);
    }
}

// True when p is an object of the subtree or one of its sub-object lists.
bool InSubtree(const model::ObjectNode* root, const void* p)
{
    if (p == root || p == &root->subObjects)
        return true;
    for (model::ObjectNode* o = FirstObject(root->subObjects); o; o = NextObject(o))
        if (InSubtree(o, p))
            return true;
    return false;
}

// The lists are tested as well as the objects, because a state can stand in an empty group: its
// current object is then null, but its list still lies inside the subtree.
bool PointsInto(const ObjectListState& s, const model::ObjectNode* subtree)
{
    if (InSubtree(subtree, s.currentObject) || InSubtree(subtree, s.currentList))
        return true;
    for (diag::NameEntry* e = s.rows; e; e = NextRow(e))
        if (InSubtree(subtree, reinterpret_cast<const void*>(e->value)))
            return true;
    for (model::Node* n = s.path.first; n; n = n->next) {
        const auto* level = reinterpret_cast<const ListLevel*>(n);
        if (InSubtree(subtree, level->object) || InSubtree(subtree, level->list))
            return true;
    }
    return false;
}

} // namespace

// The subtree must still be intact here, since the test walks down through it. A state that is
// reset has no rows until its next refresh.
void ForgetObjectLists(model::ObjectNode* subtree)
{
    for (ObjectListState& s : gStates)
        if (PointsInto(s, subtree))
            ResetListState(&s);
}

// An index outside 0 to 2 gives the first state: ListState(3) is ListState(0).
ObjectListState& ListState(int index) { return gStates[index < 0 || index >= kStateCount ? 0 : index]; }
model::Pool* RowPool() { return &gRowPool; }

void ClearObjectLists()
{
    // The heads are only emptied, not freed node by node, because MemFreeAll below releases all
    // rows and levels together.
    for (ObjectListState& s : gStates) {
        model::ListInit(&s.path);
        model::ListInit(&s.rowList);
        s.rows = nullptr;
        s.currentList = nullptr;
        s.currentObject = nullptr;
        s.depth = 0;
        s.levelName[0] = '\0';
        s.list.first = nullptr;
    }
    model::MemFreeAll(&gRowPool);
    ClearHierarchyRows();
}

void InitObjectLists()
{
    // Clearing first leaves the chains empty, so the resets find nothing from the released pool to
    // free a second time.
    ClearObjectLists();
    for (ObjectListState& s : gStates)
        ResetListState(&s);
}

void ResetListState(ObjectListState* state)
{
    FreeChain(&state->path);
    FreeChain(&state->rowList);
    state->rows = nullptr;
    state->list.first = nullptr;
    state->currentList = nullptr;
    state->currentObject = nullptr;
    // Must be 0 before the push, which counts the root level and makes it 1. Without a world the
    // push does nothing and the depth stays 0.
    state->depth = 0;
    PushListLevel(state, nullptr);
}

void PushListLevel(ObjectListState* state, model::ObjectNode* object)
{
    model::ListHead* list = object ? &object->subObjects : shell.world ? &shell.world->objects : nullptr;
    auto* level = static_cast<ListLevel*>(model::MemAlloc(&gRowPool, sizeof(ListLevel)));
    // Without memory or a list to enter, the state keeps its former level, list and depth.
    if (!level || !list) {
        model::MemFree(&gRowPool, level);
        return;
    }
    model::InitNode(&level->node, 0, sizeof(ListLevel));
    level->object = object;
    level->list = list;
    model::CopyText(level->name, object ? object->name : "World", sizeof level->name);
    model::ListAddTail(&state->path, &level->node);
    model::CopyText(state->levelName, level->name, sizeof state->levelName);
    state->currentList = list;
    state->currentObject = FirstObject(*list);
    ++state->depth;
}

const char* ListPathText(const ObjectListState* state, char* out, size_t size)
{
    if (!size)
        return out;
    out[0] = '\0';
    // Leaves room for the terminator: a buffer of 31 bytes gives a limit of 30, one of 10 bytes a
    // limit of 9.
    const size_t limit = size - 1 < kPathTextWidth ? size - 1 : kPathTextWidth;
    size_t length = 0;
    for (model::Node* n = state->path.first; n && length < limit; n = n->next) {
        const char* name = reinterpret_cast<ListLevel*>(n)->name;
        // Every level but the root is preceded by a slash, so "World" and a group "Car" give
        // "World/Car". The slash counts towards the limit too.
        if (n != state->path.first.get())
            out[length++] = '/';
        for (; *name && length < limit; ++name)
            out[length++] = *name;
    }
    out[length < limit ? length : limit] = '\0';
    return out;
}

// Writes to the state only on a match, and leaves the path's levels as they were. Since 0 means
// not found, the objects' depths must be numbered from 1 for the result to be reliable.
int32_t SelectInTree(ObjectListState* state, model::ListHead* list, model::ObjectNode* object)
{
    for (model::ObjectNode* o = FirstObject(*list); o; o = NextObject(o)) {
        if (o == object) {
            state->currentList = list;
            state->currentObject = o;
            state->depth = o->kind & 0xffff;
            return state->depth;
        }
        if (const int32_t depth = SelectInTree(state, &o->subObjects, object))
            return depth;
    }
    return 0;
}

model::ObjectNode* ListRefresh(diag::DiagInfo* dialog, ObjectListState* state)
{
    model::ObjectNode* firstMarkedText = nullptr;
    state->rows = BuildObjectRows(&state->rowList, state->rows, state->rowType, &firstMarkedText);
    // Replaces the former choice even when no text object is marked; the null then falls through
    // to the first row below.
    if (state->rowType == kRowsText)
        state->currentObject = firstMarkedText;
    // An object that was unmarked or removed since the last refresh has no row any more, so the
    // first row's object takes over, or null when the list is empty.
    if (!state->currentObject || !IsRow(state, state->currentObject))
        state->currentObject = RowObject(state->rows);
    diag::BSetList(&state->list, state->rows, reinterpret_cast<uintptr_t>(state->currentObject));
    ShowName(dialog, state);
    if (dialog && state->pathField) {
        char path[kPathTextWidth + 1];
        diag::BSetText(dialog, state->pathField, ListPathText(state, path, sizeof path));
    }
    return state->currentObject;
}

// Unlike ListRefresh, keeps a current object that has no row, and leaves the path field alone.
void ListRefreshLevel(diag::DiagInfo* dialog, ObjectListState* state)
{
    if (state->currentList)
        model::SetObjectDepths(FirstObject(*state->currentList), state->depth);
    state->rows = BuildObjectRows(&state->rowList, state->rows, state->rowType);
    if (!state->currentObject)
        state->currentObject = RowObject(state->rows);
    diag::BSetList(&state->list, state->rows, reinterpret_cast<uintptr_t>(state->currentObject));
    ShowName(dialog, state);
}

// With select 0 the gadget is not touched, which suits a caller such as WaitForCommand where the
// list box itself reported the choice. Nothing checks that object has a row.
void SelectInList(ObjectListState* state, model::ObjectNode* object, int select)
{
    state->currentObject = object;
    if (select)
        diag::BSetListSel(&state->list, state->rows, reinterpret_cast<uintptr_t>(object));
}

// An object "Lamp" with shapes of class kClassShape and with sub-objects gives " SO   Lamp". The
// question mark stands for a filled shape list of some other class.
void ObjectRowText(const model::ObjectNode* object, char* out, size_t size)
{
    char shapes = ' ';
    if (object->shapes.first)
        shapes = object->shapes.listClass == model::kClassShape      ? 'S'
                 : object->shapes.listClass == model::kClassCSGShape ? 'C'
                                                                     : '?';
    char name[model::kObjectNameSize];
    model::CopyText(name, object->name, sizeof name);
    std::snprintf(out, size, " %c%c   %s", shapes, object->subObjects.first ? 'O' : ' ', name);
}

// The old rows must come from the row pool and be linked in rows. Afterwards pointers to them are
// dead, so callers store the returned first row, null when nothing matched.
diag::NameEntry* BuildObjectRows(model::ListHead* rows, diag::NameEntry* oldRows, int32_t rowType,
                                 model::ObjectNode** firstMarkedText)
{
    for (diag::NameEntry* e = oldRows; e;) {
        diag::NameEntry* next = NextRow(e);
        model::ListRemove(rows, &e->node);
        model::MemFree(&gRowPool, e);
        e = next;
    }
    FreeChain(rows);  // rows the caller no longer pointed at
    if (shell.world)
        AddRows(rows, FirstObject(shell.world->objects), rowType, firstMarkedText);
    return FirstRow(*rows);
}

// Either counter may be null; without a world both counts are 0.
int32_t CountActiveObjects(model::GlobalNode* world, int32_t* marked, int32_t* withContent)
{
    int32_t m = 0, c = 0;
    if (world)
        Count(FirstObject(world->objects), &m, &c);
    if (marked)
        *marked = m;
    if (withContent)
        *withContent = c;
    return m;
}

void SetObjectActive(model::ObjectNode* object, int on)
{
    auto set = [on](model::Wire* w) {
        // The drawn flag is cleared whether the object is switched on or off; the other flags keep
        // their values.
        if (w)
            w->flags = (on ? w->flags | model::kWireMarked : w->flags & ~model::kWireMarked) & ~model::kWireDrawn;
    };
    set(object->wire.get());
    for (model::ShapeNode* s = FirstShape(object); s; s = NextShape(s))
        set(s->wire.get());
    model::SelectTree(FirstObject(object->subObjects), on);
}

// Follows the chain to its end, so a caller that wants a single node freed must pass one without a
// successor. The list head that held the chain is not updated: ReplaceMaterials empties it before
// calling here.
void FreeNodes(model::Pool* pool, model::Node* first)
{
    std::vector<model::Node*>& placed = SceneState().undoNodes;
    while (first) {
        model::Node* next = first->next;
        // Children go first, while the node holding their list heads still exists.
        model::ForEachChildHead(first, [pool](model::ListHead* head) { FreeNodes(pool, head->first.get()); });
        // The Scene editor's Undo finds its objects by address: a freed one
        // is dropped, so a record made later in its place is never moved.
        if (!placed.empty())
            std::erase(placed, first);
        model::MemFree(pool, first);
        first = next;
    }
}

} // namespace edit
