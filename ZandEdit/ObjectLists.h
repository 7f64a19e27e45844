// The world's objects in the list gadgets of the Scene editor's dialogs: the
// state of such a list with its rows and path, counting, activating and freeing
// objects, and the Hierarchy dialog that moves objects between groups.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/Lists.h"
#include "model/Pool.h"
#include "model/Records.h"

namespace edit {

// Row types: which objects of the world a list shows.
inline constexpr int32_t kRowsActive = 1;  // IsNodeActive
inline constexpr int32_t kRowsText = 2;    // text objects
inline constexpr int32_t kRowsMarked = 3;  // marked objects

// Widest path text of a list's path field, and the group texts of Hierarchy.
inline constexpr size_t kPathTextWidth = 30;

// One level of a list's path: the object entered from the level above (null
// for the root "World") and the object list of the level. An arena block of
// the row pool.
struct ListLevel {
    model::Node node;
    model::ObjectNode* object;
    model::ListHead* list;
    char name[model::kObjectNameSize];
};

struct ObjectListState {
    model::ListHead path{0, nullptr, nullptr};  // ListLevel entries from the root
    model::ListHead* currentList = nullptr;     // the object list shown and edited
    model::ObjectNode* currentObject = nullptr;
    model::ListHead rowList{0, nullptr, nullptr};  // the rows (values: their objects)
    diag::NameEntry* rows = nullptr;               // first row
    diag::ListInfo list{};                         // the dialog's list box
    int32_t nameField = 0;  // edit field of the current object's name, or 0
    int32_t pathField = 0;  // field of the path text, or 0
    int32_t depth = 0;      // number of levels (SelectInTree: the object's depth)
    int32_t rowType = kRowsActive;
    char levelName[model::kObjectNameSize] = "";
};

// The three states of the program's run (index 0..2); the object dialogs use
// the third.
ObjectListState& ListState(int index);
// The pool of every state's rows and levels.
model::Pool* RowPool();

// ClearObjectLists, then ResetListState of each state (the Scene editor's
// start).
void InitObjectLists();
// Empties the three states and the Hierarchy dialog's rows and frees their
// pools.
void ClearObjectLists();
// Frees the state's levels and rows and starts again at the root level
// "World" (the world's objects, its first object current, depth 1).
void ResetListState(ObjectListState* state);
// Pushes a level entered from object (null: the root, the world's objects):
// its list becomes current with its first object.
void PushListLevel(ObjectListState* state, model::ObjectNode* object);
// The level names joined by "/", cut to kPathTextWidth characters.
const char* ListPathText(const ObjectListState* state, char* out, size_t size);

// Searches list and, depth first, every sub-object list for object; found, its
// list and the object become current and the depth its own (low 16 bits of the
// kind). The depth, 0 when not found.
int32_t SelectInTree(ObjectListState* state, model::ListHead* list, model::ObjectNode* object);
// Rebuilds the rows and fills the gadget with the current object selected
// (kept when it is a row, else the first row's; for text rows the first marked
// text object); writes the name and path fields. The current object.
model::ObjectNode* ListRefresh(diag::DiagInfo* dialog, ObjectListState* state);
// After an edit of the current list: renumbers its depths from the state's
// depth, rebuilds the rows, fills the gadget and the name field.
void ListRefreshLevel(diag::DiagInfo* dialog, ObjectListState* state);
// Makes object current; with select set the gadget selects its row too.
void SelectInList(ObjectListState* state, model::ObjectNode* object, int select);

// The text of an object's row: " ", S/C/?/blank by its shape list, O/blank
// for sub-objects, three blanks and the name.
void ObjectRowText(const model::ObjectNode* object, char* out, size_t size);
// Frees the rows of rows (oldRows its first) one by one and appends a row for
// every object of the world of the row type, depth first. firstMarkedText, when
// given, receives the first marked text object met. The first row.
diag::NameEntry* BuildObjectRows(model::ListHead* rows, diag::NameEntry* oldRows, int32_t rowType,
                                 model::ObjectNode** firstMarkedText = nullptr);

// Counts the world's objects (sub-objects included): marked ones, and among
// them those that have shapes or are text objects. The marked count.
int32_t CountActiveObjects(model::GlobalNode* world, int32_t* marked, int32_t* withContent);
// Sets or clears the marked flag, and clears the drawn flag, of the object's
// wire, its shapes' wires and all its sub-objects'.
void SetObjectActive(model::ObjectNode* object, int on);

// Before the object's subtree is freed: every state that points into it (a
// row, its current object or list, a level) starts again at the root.
void ForgetObjectLists(model::ObjectNode* subtree);
// Frees the Hierarchy dialog's rows and forgets its groups.
void ClearHierarchyRows();

// Frees the chain from first on, each node after its child lists' chains.
void FreeNodes(model::Pool* pool, model::Node* first);

// Dialog 235: moving objects between groups, (de)activating, new, delete,
// combine. 1, or 0 when the dialog cannot open.
int HierarchyDiag(diag::DiagInfo* dialog);

// The Hierarchy dialog's pieces.
// Group rows: the world's objects named by the project, then every object
// with sub-objects (or whose sub-object list is the left or right group) as
// "parent/name", shortened; values are the sub-object lists.
diag::NameEntry* BuildGroupRows(model::ListHead* rows, model::Pool* pool, model::GlobalNode* world,
                                const model::ListHead* left, const model::ListHead* right);
// A text of kPathTextWidth or more characters becomes ".." and its tail from
// the first '/' at position 2 or later behind which fewer than kPathTextWidth
// characters remain; without such a '/' it stays. In place.
char* ShortenGroupPath(char* text);
// One row per object of the group: "A" marked or "-", three blanks, the name.
diag::NameEntry* BuildMemberRows(model::ListHead* rows, model::Pool* pool, model::ListHead* group);
// The group row whose value is group, or the row of an object whose
// sub-object list holds group somewhere below; null when none.
diag::NameEntry* FindGroupRow(diag::NameEntry* rows, const model::ListHead* group);

} // namespace edit
