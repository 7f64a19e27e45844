// The node-type table: every editable kind with its edit handler, create
// handler and display name, the generic create and edit through it, the type
// lists that list gadgets show, the type chooser and the list editor.
#pragma once

#include <cstdint>

#include "ZandDiag/DisplayInfo.h"
#include "ZandDiag/Lists.h"
#include "model/Records.h"

namespace edit {

struct TypeRecord;
// Edits the node in its dialog; nonzero when it was changed.
using EditHandler = int32_t (*)(diag::DisplayInfo* owner, model::Node* node);
// A new record of the row's kind from the world pool, or null.
using CreateHandler = model::Node* (*)(diag::DisplayInfo* owner, const TypeRecord* row);

struct TypeRecord {
    model::KindCode kind;  // 0 in the closing row
    EditHandler edit;      // null: the kind cannot be edited (string 524)
    CreateHandler create;  // null: the kind cannot be created (string 525)
    const char* name;      // display name, set at every look-up
};

inline constexpr int32_t kTypeRowCount = 81;
// The rows in table order, followed by the closing row.
TypeRecord* TypeRows();

// The row of exactly this kind, else the closing row; its name is refreshed.
TypeRecord* FindType(model::KindCode kind);
// The first row, in table order, whose kind is not below listClass & 0x7fff0000
// (else the closing row); its name is refreshed.
TypeRecord* FindTypeClass(int32_t listClass);
// The row's display name: "<empty>" for no row, "<unknown>" for a kind without one.
const char* TypeRecordName(const TypeRecord* row);
// The kind name of the node, "<empty>" for no node.
const char* NodeTypeName(const model::Node* node);

// The row's create handler; without one string 525 and null.
model::Node* CreateByType(diag::DisplayInfo* owner, const TypeRecord* row);
// The row's edit handler; without one string 524 and 0.
int32_t EditByType(diag::DisplayInfo* owner, const TypeRecord* row, model::Node* node);

// Type lists (entries from one module pool, at most 99 characters of text).
// Each build frees the previous list first; null when nothing is listed.
// The rows of the class that stand together from FindTypeClass(listClass) on
// (values: TypeRecord pointers).
diag::NameEntry* ListTypeRecords(int32_t listClass, diag::NameEntry* previous);
// One entry per node of the list with its kind's name, as NodeTypeName gives
// it (values: nodes).
diag::NameEntry* ListNodes(const model::ListHead* list, diag::NameEntry* previous);
void FreeTypeList(diag::NameEntry* list);

// The type chooser (dialog 207): a new node of a kind of the class, or null.
model::Node* ChooseAndCreate(diag::DisplayInfo* owner, int32_t listClass);
// The list editor (dialog 202) on a child list; 1 when the list or a node changed.
int32_t ListEditor(diag::DisplayInfo* owner, model::ListHead* list);

// The animation record an animation editor works on (read by the track
// dialog); no window sets it, and the list editor clears it when it ends.
extern model::Animation* currentAnimation;

} // namespace edit
