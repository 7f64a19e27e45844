/*
 * Maps a node's kind code to its name, its creator and its edit dialog, so callers can create,
 * edit and list nodes without knowing their types. FindType and FindTypeClass look up a row in one
 * static table and fill in its name on the way; CreateByType and EditByType then call the row's
 * handlers. A failed search ends on the closing row of kind 0, which has no handlers, so it needs
 * no null check. The two list functions build entries for list gadgets from one shared pool.
 */
#include "ZandEdit/TypeTable.h"

#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/AnimationDialogs.h"
#include "ZandEdit/Bumps.h"
#include "ZandEdit/CutOuts.h"
#include "ZandEdit/GeometryDialogs.h"
#include "ZandEdit/NewLights.h"
#include "ZandEdit/ObjectEditor/MaterialEditor.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneSettings.h"
#include "ZandEdit/ShellInternal.h"
#include "model/Constructors.h"

namespace edit {

model::Animation* currentAnimation = nullptr;

namespace {

constexpr int32_t kEmptyText = 636, kUnknownText = 637;
constexpr int32_t kCannotModifyText = 524, kCannotLayOutText = 525;
constexpr int32_t kEntryTextMax = 99;

// Adapters from the table's handler types to the handlers' own signatures.
template <model::Node* (*New)()>
model::Node* Create(diag::DisplayInfo*, const TypeRecord*)
{
    // Drops both arguments, for constructors that need neither the window nor the row.
    return New();
}

// The cast is unchecked: it relies on the row being the one for the node's kind, so Record must
// match the kind in each row that uses this.
template <typename Record, int (*Dialog)(diag::DisplayInfo*, Record*)>
int32_t Edit(diag::DisplayInfo* owner, model::Node* node)
{
    return Dialog(owner, static_cast<Record*>(node));
}

// A function given to Create must have exactly the type Node* (*)(). These wrappers provide it,
// converting the constructor's returned pointer to Node*.
model::Node* NewPoint() { return NewPointLight(); }
// Within the table, the plain name would be ambiguous or mean this one, so the row for the flat
// area writes edit::NewArea to reach the creator declared directly in edit.
model::Node* NewArea() { return NewAreaLight(); }
model::Node* NewSpot() { return NewSpotLight(); }
model::Node* NewFog() { return NewNebular(); }
model::Node* NewLimits() { return NewSuperSampling(); }

// Rows of one class stand together; the table is not sorted by kind.
TypeRecord rows[kTypeRowCount + 1] = {
    {0x00010001, nullptr, nullptr, "Punkt"},
    {0x00020001, nullptr, nullptr, "Dreieck"},
    {0x00020002, nullptr, nullptr, "Dreiecksreferenz"},
    {0x28000001, EditBump, NewNoiseBump, nullptr},
    {0x28000002, EditBump, NewMarbleBump, nullptr},
    {0x28000003, EditBumpTexture, NewBumpMapping, nullptr},
    {0x28000004, EditWaterSurface, NewWaterArea, nullptr},
    {0x30000001, EditRectangleCutOut, CreateCutOut<1, 0>, nullptr},
    {0x30000002, EditCircleCutOut, CreateCutOut<2, 0>, nullptr},
    {0x30000004, EditSegmentCutOut, CreateCutOut<4, 0>, nullptr},
    {0x30000005, EditPolygonCutOut, CreateCutOut<5, 0>, nullptr},
    {0x30000006, EditPolygonCutOut, CreateCutOut<6, 0>, nullptr},
    {0x30000007, EditTextureCutOut, CreateCutOut<7, 0>, nullptr},
    {0x30000008, EditTextureWrapCutOut, CreateCutOut<8, 0>, nullptr},
    {0x30000009, EditEllipseCutOut, CreateCutOut<9, 0>, nullptr},
    {0x30004001, EditRectangleCutOut, CreateCutOut<1, model::kConditionAnd>, nullptr},
    {0x30004002, EditCircleCutOut, CreateCutOut<2, model::kConditionAnd>, nullptr},
    {0x30004004, EditSegmentCutOut, CreateCutOut<4, model::kConditionAnd>, nullptr},
    {0x30004005, EditPolygonCutOut, CreateCutOut<5, model::kConditionAnd>, nullptr},
    {0x30004006, EditPolygonCutOut, CreateCutOut<6, model::kConditionAnd>, nullptr},
    {0x30004007, EditTextureCutOut, CreateCutOut<7, model::kConditionAnd>, nullptr},
    {0x30004008, EditTextureWrapCutOut, CreateCutOut<8, model::kConditionAnd>, nullptr},
    {0x30004009, EditEllipseCutOut, CreateCutOut<9, model::kConditionAnd>, nullptr},
    {0x30008001, EditRectangleCutOut, CreateCutOut<1, model::kConditionNot>, nullptr},
    {0x30008002, EditCircleCutOut, CreateCutOut<2, model::kConditionNot>, nullptr},
    {0x30008004, EditSegmentCutOut, CreateCutOut<4, model::kConditionNot>, nullptr},
    {0x30008005, EditPolygonCutOut, CreateCutOut<5, model::kConditionNot>, nullptr},
    {0x30008006, EditPolygonCutOut, CreateCutOut<6, model::kConditionNot>, nullptr},
    {0x30008007, EditTextureCutOut, CreateCutOut<7, model::kConditionNot>, nullptr},
    {0x30008008, EditTextureWrapCutOut, CreateCutOut<8, model::kConditionNot>, nullptr},
    {0x30008009, EditEllipseCutOut, CreateCutOut<9, model::kConditionNot>, nullptr},
    {0x3000c001, EditRectangleCutOut, CreateCutOut<1, model::kConditionAndNot>, nullptr},
    {0x3000c002, EditCircleCutOut, CreateCutOut<2, model::kConditionAndNot>, nullptr},
    {0x3000c004, EditSegmentCutOut, CreateCutOut<4, model::kConditionAndNot>, nullptr},
    {0x3000c005, EditPolygonCutOut, CreateCutOut<5, model::kConditionAndNot>, nullptr},
    {0x3000c006, EditPolygonCutOut, CreateCutOut<6, model::kConditionAndNot>, nullptr},
    {0x3000c007, EditTextureCutOut, CreateCutOut<7, model::kConditionAndNot>, nullptr},
    {0x3000c008, EditTextureWrapCutOut, CreateCutOut<8, model::kConditionAndNot>, nullptr},
    {0x3000c009, EditEllipseCutOut, CreateCutOut<9, model::kConditionAndNot>, nullptr},
    {0x20000001, nullptr, nullptr, nullptr},
    {0x40000001, nullptr, NewMaterial, nullptr},
    {0x40000002, EditTexture, NewTexture, nullptr},
    {0x40000004, EditTextureWrap, NewTextureWrap, nullptr},
    {0x50000001, EditFlatArea, edit::NewArea, nullptr},  // not the area light's creator above
    {0x5000000a, EditFlatArea, NewDisk, nullptr},
    {0x50000002, EditSphere, NewSphere, nullptr},
    {0x50000003, EditSolid, NewCylinder, nullptr},
    {0x50000004, EditSolid, NewCone, nullptr},
    {0x50000005, EditSolid, NewEllipsoid, nullptr},
    {0x50000006, EditSolid, NewBox, nullptr},
    {0x50000007, EditTorus, NewTorus, nullptr},
    {0x50000008, nullptr, NewTriangleGrid, nullptr},
    {0x5000000b, nullptr, nullptr, nullptr},
    {0x5000000c, EditSplineProfile, NewSplineRotation, nullptr},
    {0x5000000d, EditSplineNet, NewSplineArea, nullptr},
    {0x5000000e, EditSplineNet, NewSplineCylinder, nullptr},
    {0x5000000f, EditSplineNet, NewSplineRing, nullptr},
    {0x50000009, nullptr, nullptr, nullptr},
    {0x50500002, EditSphere, NewCSGSphere, nullptr},
    {0x50500003, EditSolid, NewCSGCylinder, nullptr},
    {0x50500004, EditSolid, NewCSGCone, nullptr},
    {0x50500005, EditSolid, NewCSGEllipsoid, nullptr},
    {0x50500006, EditSolid, NewCSGBox, nullptr},
    {0x50500007, EditTorus, NewCSGTorus, nullptr},
    {0x60000000, nullptr, nullptr, nullptr},
    {0x72000002, nullptr, Create<NewPoint>, nullptr},
    {0x72000001, nullptr, Create<NewArea>, nullptr},
    {0x72000003, nullptr, Create<NewSpot>, nullptr},
    {0x75000001, Edit<model::TrackNode, TrackDialog>, Create<NewMoveTrack>, nullptr},
    {0x75000002, Edit<model::TrackNode, TrackDialog>, Create<NewRotateTrack>, nullptr},
    {0x75000003, Edit<model::TrackNode, TrackDialog>, Create<NewScaleTrack>, nullptr},
    {0x7f000001, Edit<model::SuperSampling, SuperSampleDialog>, Create<NewLimits>, nullptr},
    {0x7f000002, Edit<model::Nebular, FogDialog>, Create<NewFog>, nullptr},
    {0x7f000003, nullptr, nullptr, nullptr},
    {0x7f000004, Edit<model::ModelOptions, OptionsDialog>, nullptr, nullptr},
    {0x7f000005, Edit<model::Animation, AnimOptionsDialog>, nullptr, nullptr},
    {0x7ff01001, nullptr, nullptr, nullptr},
    {0x7ff01002, nullptr, nullptr, nullptr},
    {0x7ff02001, nullptr, nullptr, nullptr},
    {0x7ff02002, nullptr, nullptr, nullptr},
    {0x7ff01002, nullptr, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
};

// Strings of the table kept apart from LoadText's buffer, which every call
// overwrites.
char emptyName[kEntryTextMax + 1], unknownName[kEntryTextMax + 1];

// Copies the string into one of the static buffers above, so the returned pointer stays valid
// after later LoadText calls.
const char* Text(char* copy, int32_t id)
{
    model::CopyText(copy, diag::LoadText(id), kEntryTextMax + 1);
    return copy;
}

// Sets the name anew on each lookup, replacing any text given in the table. A kind without a name,
// and the closing row, get the unknown text, so the name is not null afterwards.
TypeRecord* Named(TypeRecord* row)
{
    const char* name = row->kind ? model::TypeName(row->kind) : nullptr;
    row->name = name ? name : Text(unknownName, kUnknownText);
    return row;
}

// Both list functions allocate from this pool, which is why FreeTypeList can release either kind
// of list.
model::Pool typeListPool;

diag::NameEntry* Add(model::ListHead* list, const void* value, const char* text)
{
    // Cut to the 99 characters an entry may show, plus the terminator.
    char cut[kEntryTextMax + 1];
    model::CopyText(cut, text, kEntryTextMax + 1);
    return diag::ListAddName(list, &typeListPool, reinterpret_cast<uintptr_t>(value), cut);
}

} // namespace

// Gives the bare table: names are filled in only by a lookup or listing, so a row read from here
// can still have a null name. TypeRecordName allows for that.
TypeRecord* TypeRows() { return rows; }

// The whole code must match. 0x30000001, 0x30004001, 0x30008001 and 0x3000c001 are four rows that
// share one dialog but have different creators. An unknown kind, or 0, gives the closing row.
TypeRecord* FindType(model::KindCode kind)
{
    TypeRecord* row = rows;
    while (row->kind && row->kind != kind)
        ++row;
    return Named(row);
}

TypeRecord* FindTypeClass(int32_t listClass)
{
    // Drops the low 16 bits and the top bit, so any kind of a class leads to the class's start:
    // 0x30004005 becomes 0x30000000, and the first row not below it is 0x30000001.
    const uint32_t lowest = static_cast<uint32_t>(listClass) & 0x7fff0000u;
    TypeRecord* row = rows;
    // Compared as unsigned, and in table order: the first row at or above the limit wins, even if
    // it belongs to another class. ListTypeRecords therefore checks the class itself.
    while (row->kind && static_cast<uint32_t>(row->kind) < lowest)
        ++row;
    return Named(row);
}

// A null row gives the empty text and a row not yet named the unknown text, so the result can be
// shown without a check.
const char* TypeRecordName(const TypeRecord* row)
{
    if (!row)
        return Text(emptyName, kEmptyText);
    return row->name ? row->name : Text(unknownName, kUnknownText);
}

// Asks for the name by kind directly, without searching the table or changing a row.
const char* NodeTypeName(const model::Node* node)
{
    if (!node)
        return Text(emptyName, kEmptyText);
    const char* name = model::TypeName(node->kind);
    return name ? name : Text(unknownName, kUnknownText);
}

// Without a row or a creator, the user gets a message and the result is null. A null from the
// creator itself is passed on with no message here. The row goes along so that a creator can read
// its kind.
model::Node* CreateByType(diag::DisplayInfo* owner, const TypeRecord* row)
{
    if (!row || !row->create) {
        ShowMessage(owner, kCannotLayOutText, diag::kReqInfo);
        return nullptr;
    }
    return row->create(owner, row);
}

// The result is the dialog's own, or 0 after the message when the kind has no editor; a caller
// cannot tell a 0 from the dialog apart from that. The node must be of the row's kind, because the
// handlers may cast it.
int32_t EditByType(diag::DisplayInfo* owner, const TypeRecord* row, model::Node* node)
{
    if (!row || !row->edit) {
        ShowMessage(owner, kCannotModifyText, diag::kReqInfo);
        return 0;
    }
    return row->edit(owner, node);
}

// Takes only lists made by the two functions below, since the entries go back to their pool. Null
// is an empty list.
void FreeTypeList(diag::NameEntry* list)
{
    while (list) {
        // The link is read before the entry is freed. The cast back from node to entry relies on
        // node being the entry's first member.
        auto* next = reinterpret_cast<diag::NameEntry*>(list->node.next.get());
        model::MemFree(&typeListPool, list);
        list = next;
    }
}

// Frees the previous list first, so the caller must drop it and keep the result instead. Each
// entry's value is the address of its row, which stays valid because the table is static. A class
// without rows gives null.
diag::NameEntry* ListTypeRecords(int32_t listClass, diag::NameEntry* previous)
{
    FreeTypeList(previous);
    model::ListHead list{0, nullptr, nullptr};
    diag::NameEntry* first = nullptr;
    // Stops at the first row of another class, which works because rows of one class stand
    // together. The closing row ends the last class.
    for (TypeRecord* row = FindTypeClass(listClass);
         row->kind && model::KindClass(row->kind) == model::KindClass(listClass); ++row) {
        Named(row);
        first = Add(&list, row, row->name);
    }
    return first;
}

// Like ListTypeRecords, it frees the previous list first. The entries point to the nodes without
// owning them, so the list must be made anew when a node is deleted or replaced. A null or empty
// list gives null.
diag::NameEntry* ListNodes(const model::ListHead* list, diag::NameEntry* previous)
{
    FreeTypeList(previous);
    model::ListHead entries{0, nullptr, nullptr};
    diag::NameEntry* first = nullptr;
    for (model::Node* n = list ? list->first.get() : nullptr; n; n = n->next)
        first = Add(&entries, n, NodeTypeName(n));
    return first;
}

} // namespace edit
