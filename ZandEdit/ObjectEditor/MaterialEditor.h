// The material editor (dialog 263) on a shape's material list: one working
// record with the layout of a Material carries the selected material's
// colours, surface values and swap flags; the per-kind templates new
// materials start from; the copies every shape holds while the dialog is open
// (for Cancel and Undo); the sorted list rows; the create and edit handlers of
// the material rows of the node-type table; and the loading of a material file
// onto the active or all shapes.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "ZandDiag/Lists.h"
#include "ZandEdit/TypeTable.h"
#include "model/Records.h"

namespace edit {

inline constexpr int32_t kMaterialDialog = 263;

// Controls of dialog 263.
enum MaterialControl : int32_t {
    kMaterialList = 1150,
    kMaterialKinds = 1175,
    kAmbientBox = 400,
    kDiffuseBox = 401,
    kSpecularBox = 402,
    kAmbientButton = 2208,
    kDiffuseButton = 2209,
    kSpecularButton = 2210,
    kExponentSlider = 2203,
    kExponentField = 2207,
    kXSwapBox = 2220,
    kYSwapBox = 2221,
    kMaterialChange = 1104,
    kMaterialDelete = 1105,
    kMaterialNew = 1106,
    kMaterialLoad = 1107,
    kMaterialSave = 1108,
    kMaterialsOnAll = 2218,
    kMaterialUndo = 2219,
    kTestMaterial = 1110,
    kTestObject = 1111,
    kMaterialDisplay = 2217,
};

// Enable mask bits of the working record's controls.
inline constexpr int32_t kEnableAmbient = 0x10;
inline constexpr int32_t kEnableDiffuse = 0x20;
inline constexpr int32_t kEnableSpecular = 0x40;
inline constexpr int32_t kEnableSwaps = 0x100;

// Mirror flags of the materials.
inline constexpr int32_t kXSwapFlag = 0x4;
inline constexpr int32_t kYSwapFlag = 0x8;

inline constexpr double kMinExponent = 10.0, kMaxExponent = 100000.0;

// The dialog on shape (of object); the camera is the one the object test
// preview uses. 1 when the shape's material list was changed by New, Delete or
// Load, else 0.
int MaterialDialog(diag::DisplayInfo* owner, model::ObjectNode* object, model::ShapeNode* shape,
                   const model::Vec3* eye, const model::Vec3* viewPoint, const model::Vec3* right,
                   const model::Vec3* up);

// The material's values into the working record by its kind (the work's kind
// becomes the material's; 0 for none); returns the kind's enable mask, 0 for a
// kind the editor does not know.
int32_t LoadWorking(model::Material* work, const model::Node* material);
// The working record back into the material (exponent clamped to
// kMinExponent .. kMaxExponent) and the material into its kind's template.
void StoreWorking(model::Material* work, model::Node* material);
// Shows the working record in dialog 263 and enables its controls by mask.
void ShowWorking(diag::DiagInfo* dialog, const model::Material* work, int32_t mask);

// Per shape of the object (in shape order) the material list it has; each shape
// gets a fresh copy of its list. Null (shapes unchanged) when out of memory.
model::ListHead* SaveAllMaterials(model::ObjectNode* object);
// Gives every shape a fresh copy of the list it had at SaveAllMaterials, its
// present materials freed. A shape whose copy cannot be made keeps its present
// list; 0 then.
int RestoreAllMaterials(const model::ListHead* backup, model::ObjectNode* object);
// Frees the materials held in the backup and empties the editor's pool.
void FreeMaterialBackup(model::ListHead* backup, model::ObjectNode* object);
// Every other unprotected shape gets a copy of shape's materials in place of
// its own; protected shapes keep theirs. 0 when a copy could not be made (that
// shape keeps its list).
int MaterialsToAll(model::ShapeNode* shape, model::ObjectNode* object);

// The list rows of the materials from the editor's pool, sorted without regard
// to case; the previous rows are freed first. Null for an empty list.
diag::NameEntry* MaterialRows(const model::ListHead* materials, diag::NameEntry* previous);
// The row text of a material: its kind's name, for a Texture followed by part
// of its picture name in brackets. text holds at least kMaterialRowText + 1 bytes.
inline constexpr int32_t kMaterialRowText = 99;
void MaterialRowText(const model::Node* material, char* text);

// Fits the shape's texture and draws the material test scene with the list
// into the dialog's display.
void MaterialTestPreview(diag::DiagInfo* dialog, const model::ListHead* materials, model::ShapeNode* shape);

// Loads a material file (asked for) onto every active shape, or with all set
// onto every shape; each shape gets its own copy. 1 on success, 0 when
// cancelled or a load failed (the shapes done so far keep the file's list).
int LoadShapeMaterial(model::ObjectNode* object, int all);

// Create handlers of the node-type table: a new record of the kind from the
// world pool with the values of its template, or null.
model::Node* NewMaterial(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewTexture(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewTextureWrap(diag::DisplayInfo* owner, const TypeRecord* row);

// Edit handlers: the picture of a Texture or Texture wrap chosen in the
// texture chooser (a cancelled choice keeps it); always 1.
int32_t EditTexture(diag::DisplayInfo* owner, model::Node* record);
int32_t EditTextureWrap(diag::DisplayInfo* owner, model::Node* record);

// Gives every material template its first values (tests; the program keeps
// the templates for the run).
void ResetMaterialTemplates();

// Registers the Material command (2119) and the loading of material files onto
// the active (2804) and all (2805) shapes with the Object editor.
void RegisterMaterialCommands();

} // namespace edit
