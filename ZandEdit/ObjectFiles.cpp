// Object files: Load Object (native and trueSpace files placed on the mark),
// Save Object with its thumbnail (dialog 229) and Replace Object (dialog 230).
#include <cstring>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/Browsers.h"
#include "ZandEdit/ObjectCommands.h"
#include "ZandEdit/ObjectLists.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "ZandRay/Render.h"
#include "model/Constructors.h"
#include "model/OptionTables.h"
#include "model/RecordOps.h"
#include "views/Wires.h"

namespace edit {

namespace {

constexpr int32_t kStringNoWindow = 502;
constexpr int32_t kStringLoadTitle = 606, kStringSaveTitle = 607, kStringReplaceTitle = 608;
constexpr int32_t kStringCobFailed = 681, kStringNothingSelected = 686;
constexpr int32_t kLoadBrowser = 233, kReplaceBrowser = 234;
constexpr int32_t kCmdCancel = 104;

// A title of the string table in a buffer of its own (the browsers load texts
// of their own).
struct Title {
    char text[64];
    explicit Title(int32_t id) { model::CopyText(text, diag::LoadText(id), sizeof text); }
};

// The object browser on the objects folder with the object filters; the path
// chosen (the kept object-name buffer takes its file name) or null.
const char* BrowseObjects(int32_t titleId, int32_t dialogId)
{
    int32_t size = 0;
    const model::FileFilter* filters = FileFilterTable(kObjectLoadFilter, &size);
    SetBrowserFilter(filters, size);
    char folder[model::kPathMax];
    model::CopyPath(folder, model::programOptions.objectPath);
    const Title title(titleId);
    return ObjectBrowser(shell.applicationWindow, title.text, folder, shell.objectFileName, &ListState(2), dialogId,
                         1, sizeof folder, sizeof shell.objectFileName);
}

// Loads the file at path (a trueSpace file by its extension) with the loaded
// objects marked alone; null after the failure was reported.
model::ObjectNode* LoadAnyObject(const char* path, int32_t depth, bool* trueSpace)
{
    *trueSpace = IsTrueSpacePath(path);
    model::ObjectNode* first = *trueSpace ? ImportCOB(path) : LoadObjectFile(path, depth > 0 ? depth : 1);
    if (!first && *trueSpace)
        diag::MonoDiag(shell.applicationWindow, diag::LoadText(kStringCobFailed), diag::kReqWarning);
    return first;
}

// Links the loaded chain into list after predecessor (at the head for null).
void InsertChain(model::ListHead* list, model::Node* predecessor, model::ObjectNode* first)
{
    for (model::ObjectNode* o = first; o;) {
        model::ObjectNode* next = NextObject(o);
        model::ListInsert(list, predecessor, o);
        predecessor = o;
        o = next;
    }
}

// The list loop of dialogs 229 and 230: every selection in the list makes its
// object current. Returns the command that ended it (one of ends).
int32_t WaitForCommand(diag::DiagInfo* d, ObjectListState* state, int32_t end)
{
    for (;;) {
        const int32_t command = diag::WaitDiag(d);
        if (command == kObjectList) {
            diag::BGetList(&state->list, state->rows, command);
            const uintptr_t value = state->list.value;
            SelectInList(state, value == diag::kEmptyListValue ? nullptr : reinterpret_cast<model::ObjectNode*>(value),
                         0);
        }
        if (command == end || command == kCmdCancel)
            return command;
    }
}

enum class ListDialog { kNoRows, kNoWindow, kOpen };

// Dialog id with the third list state showing the objects of the row type:
// without a row string 686, when the dialog does not open string 502.
ListDialog OpenObjectList(diag::DiagInfo* d, int32_t id, int32_t rowType)
{
    ObjectListState* state = &ListState(2);
    state->rowType = rowType;
    state->nameField = 0;
    state->pathField = kObjectPathField;
    state->rows = BuildObjectRows(&state->rowList, state->rows, rowType);
    if (!state->rows) {
        diag::MonoDiag(shell.applicationWindow, diag::LoadText(kStringNothingSelected), diag::kReqInfo);
        return ListDialog::kNoRows;
    }
    diag::ListInfo* lists[] = {&state->list};
    if (!diag::OpenDiag(shell.applicationWindow, d, id, lists, 1)) {
        diag::MonoDiag(shell.applicationWindow, diag::LoadText(kStringNoWindow), diag::kReqWarning);
        return ListDialog::kNoWindow;
    }
    ListRefresh(d, state);
    return ListDialog::kOpen;
}

// The base centre of the active objects (the point is left alone without one).
model::Vec3 BaseCentre(model::Vec3 start)
{
    GetWorldCenter(shell.world, &start);
    return start;
}

// Replaces the current object of the state by the objects of the file at path,
// at its place in its list and its base centre. false when nothing was loaded.
bool ReplaceCurrent(diag::DiagInfo* d, ObjectListState* state, const char* path)
{
    model::GlobalNode* world = shell.world;
    model::ObjectNode* old = state->currentObject;
    SelectInTree(state, &world->objects, old);
    model::ListHead* list = state->currentList;
    const int32_t depth = state->depth > 0 ? state->depth : 1;
    bool trueSpace = false;
    model::ObjectNode* first = LoadAnyObject(path, depth, &trueSpace);
    if (!first)
        return false;
    // The loaded objects are not linked yet: the world's only active object is
    // the old one while its point is taken.
    model::SelectTree(FirstObject(world->objects), 0);
    SetObjectActive(old, 1);
    const model::Vec3 target = BaseCentre(modelSettings.positionMark);
    model::Node* predecessor = old->previous;
    ForgetObjectLists(old);  // may start the state again at the root
    model::ListRemove(list, old);
    views::FreeWires(old);
    FreeNodes(&shell.worldPool, old);
    InsertChain(list, predecessor, first);
    model::SetObjectDepths(FirstObject(*list), depth);
    views::MakeWireEdges(FirstObject(world->objects));
    views::MakeWirePoints(FirstObject(world->objects));
    state->currentList = list;
    SelectInList(state, first, 0);
    ListRefresh(d, state);
    PlaceLoadedObjects(FirstObject(world->objects), target, trueSpace);
    MarkWorldChanged();
    return true;
}

} // namespace

bool IsTrueSpacePath(const char* path)
{
    const size_t n = path ? std::strlen(path) : 0;
    return n >= 4 && model::StrCaseCmp(path + n - 4, ".cob") == 0;
}

void PlaceLoadedObjects(model::ObjectNode* first, const model::Vec3& target, bool trueSpace)
{
    const model::Vec3 c = BaseCentre(target);
    model::Mat4 m;
    model::MatTranslate(nullptr, &m, {target.x - c.x, target.y - c.y, target.z - c.z});
    // trueSpace files are in their own units and axes: turned and scaled
    // about the point where they are placed.
    if (trueSpace)
        model::MatScaleAt(&m, &m, target, {-50, -50, 50});
    model::TransformMarked(first, &m);
    views::MakeWirePoints(first);
}

int32_t LoadObject(diag::DiagInfo*)
{
    model::GlobalNode* world = shell.world;
    if (!world)
        return 0;
    const char* chosen = BrowseObjects(kStringLoadTitle, kLoadBrowser);
    if (!chosen)
        return 0;
    char path[model::kPathMax];
    model::CopyPath(path, chosen);
    bool trueSpace = false;
    model::ObjectNode* first = LoadAnyObject(path, ListState(2).depth, &trueSpace);
    if (!first)
        return 0;
    InsertChain(&world->objects, world->objects.last, first);
    SelectInTree(&ListState(0), &world->objects, first);
    model::ClearWireDrawn(FirstObject(world->objects));
    PlaceLoadedObjects(FirstObject(world->objects), modelSettings.positionMark, trueSpace);
    MarkWorldChanged();
    return 1;
}

int32_t SaveObject(diag::DiagInfo*)
{
    model::GlobalNode* world = shell.world;
    ObjectListState* state = &ListState(2);
    diag::DiagInfo d{};
    if (!world || OpenObjectList(&d, kSaveObjectDialog, kRowsMarked) != ListDialog::kOpen)
        return 0;
    const int32_t command = WaitForCommand(&d, state, kCmdSaveObjectButton);
    diag::CloseDiag(&d);
    model::ObjectNode* object = state->currentObject;
    SelectInList(state, object, 0);
    if (!object || command == kCmdCancel)
        return 1;
    model::CopyPath(shell.objectFileName, object->name);
    UseFileFilter(kObjectSaveFilter);
    char folder[model::kPathMax];
    model::CopyPath(folder, model::programOptions.objectPath);
    const Title title(kStringSaveTitle);
    const char* chosen = diag::SaveRequester(shell.applicationWindow, title.text, folder, shell.objectFileName, 0);
    if (!chosen)
        return 1;
    char path[model::kPathMax];
    model::CopyPath(path, chosen);
    model::SetObjectDepths(FirstObject(world->objects), 1);
    // A failed save has been reported; it gets no thumbnail.
    if (!SaveNodeFile(path, nullptr, object))
        return 0;
    ray::SaveObjectPicture(world, object, nullptr, path);
    return 1;
}

int32_t ReplaceObject(diag::DiagInfo*)
{
    model::GlobalNode* world = shell.world;
    ObjectListState* state = &ListState(2);
    diag::DiagInfo d{};
    const ListDialog open = world ? OpenObjectList(&d, kReplaceObjectDialog, kRowsActive) : ListDialog::kNoRows;
    if (open != ListDialog::kOpen)
        return open == ListDialog::kNoWindow ? 1 : 0;
    int32_t result = 0;
    while (!result && WaitForCommand(&d, state, kCmdReplaceButton) != kCmdCancel) {
        model::ObjectNode* selected = state->currentObject;
        if (!selected)
            continue;
        model::CopyPath(shell.objectFileName, selected->name);
        const char* chosen = BrowseObjects(kStringReplaceTitle, kReplaceBrowser);
        if (!chosen)
            continue;
        char path[model::kPathMax];
        model::CopyPath(path, chosen);
        result = ReplaceCurrent(&d, state, path) ? 1 : 0;
    }
    model::ClearWireDrawn(FirstObject(world->objects));
    diag::CloseDiag(&d);
    SelectInList(state, state->currentObject, 0);
    return result;
}

} // namespace edit
