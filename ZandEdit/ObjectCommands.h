// The Scene editor's commands on whole objects: colouring and texturing the
// active objects, object files with thumbnails and trueSpace import, the
// Object Edit and Text Object Edit dialogs, combining and new objects.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/Records.h"

namespace edit {

struct ObjectListState;

inline constexpr int32_t kSaveObjectDialog = 229;
inline constexpr int32_t kReplaceObjectDialog = 230;
inline constexpr int32_t kObjectEditDialog = 231;
inline constexpr int32_t kTextObjectDialog = 232;

// Controls of the object dialogs.
inline constexpr int32_t kObjectList = 1870;
inline constexpr int32_t kObjectNameField = 1802;
inline constexpr int32_t kObjectPathField = 1804;
inline constexpr int32_t kCmdSaveObjectButton = 1818;
inline constexpr int32_t kCmdReplaceButton = 1820;
inline constexpr int32_t kCmdNewObjectButton = 1828;
inline constexpr int32_t kCmdEditShapes = 1830;
inline constexpr int32_t kCmdPlaceOriginal = 1832;
inline constexpr int32_t kCmdCombine = 1834;
inline constexpr int32_t kLinkActiveBox = 1836;
inline constexpr int32_t kVrmlTextBox = 1837;
inline constexpr int32_t kLinkField = 1838;
inline constexpr int32_t kCmdAsObject = 1839;
inline constexpr int32_t kCmdColourInButton = 1841;
inline constexpr int32_t kCmdTexturesButton = 1842;
inline constexpr int32_t kAutoRotateBar = 1843;
inline constexpr int32_t kAutoRotateField = 1844;
inline constexpr int32_t kFontFamilyRadio = 0x1d << 16;  // | 6100 Serif, 6101 Sans Serif, 6102 Typewriter
inline constexpr int32_t kFontSerif = 6100;
inline constexpr int32_t kBoldBox = 6103;
inline constexpr int32_t kItalicBox = 6105;
inline constexpr int32_t kFontSizeField = 6106;

// Scene editor commands routed here.
inline constexpr int32_t kCmdLoadObject = 1732;
inline constexpr int32_t kCmdSaveObject = 1733;
inline constexpr int32_t kCmdReplaceObject = 1734;
inline constexpr int32_t kCmdCreateText = 1739;
inline constexpr int32_t kCmdColourIn = 1741;
inline constexpr int32_t kCmdTextures = 1742;

// What the Scene editor does after one of its object commands.
inline constexpr int32_t kRedrawScene = 1;      // layers cleared, view redrawn
inline constexpr int32_t kRefreshCommands = 2;  // objects came or went: commands enabled anew
// Carries out the Scene editor's object command (the commands above and the
// Object editor radio); the kRedrawScene and kRefreshCommands bits it needs.
int32_t SceneObjectCommand(diag::DiagInfo* dialog, int32_t command);

// Object flags beyond the four of model/Records.h: font family bits 4-5, font
// size bits 8-15, auto-rotate a 3-bit two's complement number in bits 16-18.
inline constexpr int32_t kFontSizeShift = 8;
inline constexpr int32_t kFontFamilyShift = 4;
inline constexpr int32_t kAutoRotateShift = 16;
inline constexpr int32_t kNewFontSize = 100;
int32_t AutoRotate(int32_t flags);
int32_t WithAutoRotate(int32_t flags, int32_t value);

// Colour in: the colour chooser on the colour kept for the run, then every
// shape of every marked object gets one plain Material of it in place of its
// materials. Cancel in the chooser changes nothing.
void ColourIn(diag::DisplayInfo* owner);
// Textures: the texture selection on the picture name kept for the run, then
// every shape of every marked object gets one Texture of it, fitted to the
// shape. Cancel in the selection changes nothing.
void TexturesIn(diag::DisplayInfo* owner);
// The walks of the two: every object of the list and, marked or not, its
// sub-objects; the shapes of the marked ones lose their materials and get the
// new one. A shape keeps its materials when there is no memory for the new one.
void ColourInShapes(model::ListHead* list, const model::ColorRecord* colour);
void TextureInShapes(model::ListHead* list, const char* name);

// Load Object, Save Object (dialog 229) and Replace Object (dialog 230): 1 when
// the world changed and must be redrawn (Save Object: 1 after the dialog ran
// and the object was saved), 0 otherwise.
int32_t LoadObject(diag::DiagInfo* dialog);
int32_t SaveObject(diag::DiagInfo* dialog);
int32_t ReplaceObject(diag::DiagInfo* dialog);
// 1 for a path whose last four characters are ".cob" in any case.
bool IsTrueSpacePath(const char* path);
// Places the marked objects from first on with their base centre on target;
// trueSpace objects are also turned and scaled by (-50, -50, 50) about target.
void PlaceLoadedObjects(model::ObjectNode* first, const model::Vec3& target, bool trueSpace);

// Runs the Object editor on a private copy of the object and writes the copy
// back over it; the object keeps its links, kind, size, text offset and
// sub-objects.
void EditObjectCopy(model::ObjectNode* object);
// Runs the Object editor on one object of a list (EditObjectShapes).
using EditShapesCallback = int (*)(diag::DiagInfo* dialog, model::ListHead* list, model::ObjectNode* object);
// Dialog 231; 1 when something changed.
int32_t ObjectEdit(diag::DiagInfo* dialog, EditShapesCallback callback);
// Stores name field nameField (and with withFlags the link boxes and field)
// into the object; *changed is set when the name differs. A record too small
// for the name or an active link is replaced in the list by a 400-byte copy.
// Returns the record now in the list.
model::ObjectNode* ApplyObjectName(diag::DiagInfo* dialog, model::ListHead* list, model::ObjectNode* object,
                                   int32_t* changed, int32_t nameField, int withFlags);

// Splits an object with sub-objects into at most one shape object and one CSG
// object holding all the shapes of its subtree; the sub-objects are freed.
// Returns the object to show as current: never a freed one.
model::ObjectNode* CombineObject(int32_t depth, model::ListHead* list, model::ObjectNode* object);
// Moves every shape of the sub-objects (depth first) into the shape object or,
// for constructive shapes, into the CSG object.
void MoveShapesByClass(model::ListHead* subObjects, model::ObjectNode* shapeObject, model::ObjectNode* csgObject);

// Dialog 232; 1 when something changed.
int32_t TextObjectEdit(diag::DisplayInfo* owner);
// show 1: the object's font fields into the dialog; 0: the fields into the
// object (its name too). Returns whether the name changed.
int32_t TextObjectFields(diag::DiagInfo* dialog, model::ObjectNode* object, int show);
// Turns a text object into letter shapes of the font the user chooses; 1 on
// success.
int TextToShapes(diag::DiagInfo* dialog, model::ObjectNode* object);

// A new object record of the world pool (not linked, no wires).
model::ObjectNode* NewObjectNode(int32_t depth, const char* name);
// A new object "New" of the dialogs with its wires, marked, font size 100 and
// flags, after `after` in its list (at the head of the world's objects without
// one); it becomes the state's current object and the list is refreshed. Null,
// with a beep, without memory.
model::ObjectNode* InsertNewObject(diag::DiagInfo* dialog, ObjectListState* state, model::ObjectNode* after,
                                   int32_t flags);

} // namespace edit
