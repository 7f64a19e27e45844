// The project layer: the current world in its pool, the default world, loading
// and saving scene files, object files and typed files, and the messages of
// failed file operations.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "ZandRay/Trace.h"
#include "convert/Cob.h"
#include "model/Constructors.h"
#include "model/Directory.h"
#include "model/Log.h"
#include "model/OptionTables.h"
#include "model/RecordOps.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

namespace edit {

namespace {

constexpr int32_t kLoadingText = 666, kSavingText = 667;
constexpr int32_t kCannotOpenText = 509, kUnknownLoadText = 506, kUnknownSaveText = 507;
constexpr int32_t kNoDataText = 508, kNothingToSaveText = 517, kWrongTypeText = 518, kNoWorldText = 520;
constexpr int32_t kNameExistsText = 521, kNoMemoryText = 513, kNewProjectName = 806, kSaveAsTitle = 601;
constexpr double kDefaultMinimumLength = 0.001;

// Limit for each of the two hook lists and for the setup checks; registrations beyond eight are
// ignored.
constexpr int kMaxHooks = 8;
// Callbacks run in the order in which they were added.
struct Hooks {
    WorldHook hook[kMaxHooks] = {};
    int count = 0;
    void Add(WorldHook h)
    {
        if (count < kMaxHooks)
            hook[count++] = h;
    }
    void Run() const
    {
        for (int i = 0; i < count; ++i)
            hook[i]();
    }
};
Hooks discardHooks, setupHooks;
// Unlike hooks, checks can refuse a world: SetupWorld discards it when one of them returns 0.
WorldCheck setupChecks[kMaxHooks] = {};
int setupCheckCount = 0;

// A null world gives a null chain, so callers need no test of their own.
model::ObjectNode* FirstObject(model::GlobalNode* world)
{
    return world ? static_cast<model::ObjectNode*>(world->objects.first.get()) : nullptr;
}

void ShowText(int32_t id, int32_t type, const char* argument = nullptr)
{
    ShowMessage(shell.applicationWindow, id, type, argument);
}

// The message of a loaded file that is not what was asked for (empty, or of
// another kind); the loaded block goes.
void RefuseLoaded(const char* path, model::ChunkLoad* load, model::Node* first)
{
    // Freeing the root releases the whole loaded block, and first may point into it, so afterwards
    // it is only compared with null.
    model::MemFree(&shell.worldPool, load->root);
    if (first)
        ShowText(kWrongTypeText, diag::kReqWarning);
    else
        ReportFileError(path, model::kChunkOnlyRoot, 1);
}

// Information box around a file operation.
struct InfoBox {
    diag::DiagInfo box{};
    int open;
    InfoBox(const char* path, int32_t textId) { open = ShowInfoBox(shell.applicationWindow, &box, path, textId); }
    // May be called more than once. Callers close the box early so that it is gone before a
    // message appears, and the destructor covers the remaining exits.
    void Close()
    {
        if (open)
            diag::CloseDiag(&box);
        open = 0;
    }
    ~InfoBox() { Close(); }
};

bool Finite(float v) { return std::isfinite(v); }

// The stored boxes of every object, enlarged by the world's box margin.
void RefreshObjectBoxes(model::GlobalNode* w)
{
    // The box starts inside out so that the first object sets both corners. The total is dropped
    // here; the call is made for the boxes stored in the objects.
    float min[3] = {views::kBoxEmpty, views::kBoxEmpty, views::kBoxEmpty};
    float max[3] = {-views::kBoxEmpty, -views::kBoxEmpty, -views::kBoxEmpty};
    views::ObjectBoxes(FirstObject(w), min, max, w->boxMargin);
}

// Wires for objects just loaded into the world pool, and the loaded objects
// marked as the only ones; false (wires freed, 513 shown) when memory ran out.
bool PrepareLoaded(model::ObjectNode* first)
{
    model::ForgetWires(first);
    if (!views::AllocWires(first) || !views::SizeWires(first)) {
        views::FreeWires(first);
        ShowText(kNoMemoryText, diag::kReqWarning);
        return false;
    }
    views::MakeWireEdges(first);
    views::MakeWirePoints(first);
    // The world is unmarked before the new tree is marked, so exactly the loaded objects end up
    // selected.
    model::SelectTree(FirstObject(shell.world), 0);
    model::SelectTree(first, 1);
    return true;
}

} // namespace

// Frees the node and everything below it, but neither its siblings nor its link in a parent list;
// a node that is still linked must be taken out by the caller first.
void FreeTree(model::Node* node)
{
    model::ForEachChildHead(node, [](model::ListHead* head) {
        for (model::Node* n = head->first; n;) {
            // Fetched before the call, because n is gone afterwards.
            model::Node* next = n->next;
            FreeTree(n);
            n = next;
        }
    });
    model::MemFree(&shell.worldPool, node);
}

void AddDiscardHook(WorldHook hook) { discardHooks.Add(hook); }
void AddSetupHook(WorldHook hook) { setupHooks.Add(hook); }
void AddSetupCheck(WorldCheck check)
{
    if (setupCheckCount < kMaxHooks)
        setupChecks[setupCheckCount++] = check;
}

// Ends the life of everything in the world pool, including objects loaded from other files, so no
// pointer into it may be kept. Does nothing but run the hooks when there is no world.
void DiscardWorld()
{
    // The hooks run first, while the world can still be read, so that their owners can let go of
    // pointers into it.
    discardHooks.Run();
    if (!shell.world)
        return;
    views::FreeWires(FirstObject(shell.world));
    model::MemFreeAll(&shell.worldPool);
    shell.world = nullptr;
}

// Makes the world in shell.world ready for editing: limits, hierarchy, mark, options, wires, then
// checks and hooks. On 0 the world has already been discarded, so callers must not touch it again.
int SetupWorld()
{
    model::GlobalNode* w = shell.world;
    if (!w)
        return 0;
    float& inForce = ray::gRender.minimumDistance;
    // Zero, negative, infinite and NaN lengths are replaced by 0.001, since the value becomes the
    // lower limit for lengths elsewhere, such as the grid fields of the Options dialog.
    if (!Finite(w->minimumLength) || w->minimumLength <= 0) {
        model::PrintOut("minimum length %g of the world replaced by %g\n", static_cast<double>(w->minimumLength),
                        kDefaultMinimumLength);
        w->minimumLength = static_cast<float>(kDefaultMinimumLength);
    }
    if (!Finite(w->boxMargin) || w->boxMargin < inForce)
        w->boxMargin = 0.01f;
    inForce = w->minimumLength;
    model::RebuildHierarchy(w);
    SetMarkToFirstObject(w);
    ReadModelOptions(w);
    model::ObjectNode* first = FirstObject(w);
    model::ForgetWires(first);
    if (!views::AllocWires(first) || !views::SizeWires(first)) {
        DiscardWorld();
        return 0;
    }
    model::SelectTree(first, 0);
    views::MakeWireEdges(first);
    views::MakeWirePoints(first);
    // The checks see a world with finished wires. The first failure drops it, and the setup hooks
    // run only once every check has passed.
    for (int i = 0; i < setupCheckCount; ++i)
        if (!setupChecks[i]()) {
            DiscardWorld();
            return 0;
        }
    setupHooks.Run();
    return 1;
}

// Builds the default world: a camera, a background and one object holding a flat floor of 1000 by
// 1000 units. Returns null when memory runs out or SetupWorld refuses it.
model::GlobalNode* NewWorld()
{
    DiscardWorld();
    model::Pool* pool = &shell.worldPool;
    model::GlobalNode* w = model::AllocGlobal(pool);
    if (!w)
        return nullptr;
    w->eye = {0, -1130, 770};
    w->viewPoint = {0, -150, 0};
    model::SetCameraFrame(&w->eye, &w->viewPoint, &w->cameraRight, &w->cameraUp, 100, 40, 30);
    w->upperBackground = {0, 0.5f, 0, 1};
    w->lowerBackground = {0, 0, 0, 0};
    w->minimumLength = static_cast<float>(kDefaultMinimumLength);
    w->boxMargin = 0.01f;
    w->traceDepth = 5;
    w->worldSetting = 2;
    w->ambient = 0.5f;
    w->pictureWidth = 208;
    w->pictureHeight = 156;

    model::ObjectNode* object = model::AllocObject(pool, 1, diag::LoadText(kNewProjectName));
    // 5 x 5 vertices make 4 x 4 cells of two triangles each, hence 25 and 32. The counts set below
    // and the loops must agree with these sizes.
    model::TriangleMesh* floor = model::AllocTriangleMesh(pool, 25, 32);
    model::Material* material = model::AllocMaterial(pool);
    if (!object || !floor || !material) {
        DiscardWorld();
        return nullptr;
    }
    floor->vertexCount = 25;
    floor->triangleCount = 32;
    floor->gridColumns = 4;
    floor->gridRows = 4;
    auto* vertices = model::At<model::MeshVertex>(floor, model::kMeshVerticesOffset);
    // The triangles lie directly behind the vertices in the same block, so this offset has to
    // match the vertex count given to AllocTriangleMesh.
    auto* triangles = reinterpret_cast<model::MeshTriangle*>(vertices + 25);
    // Vertex 5 * r + c runs from -500 to 500 in steps of 250; number 12, in the middle, is the
    // origin.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            vertices[5 * r + c].position = {-500.0f + 250 * c, -500.0f + 250 * r, 0};
    for (int r = 0, t = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Cell 0 gives the triangles 0, 1, 5 and 6, 5, 1: they share the diagonal 1-5 and turn
            // the same way, so both halves face the same side.
            const int n = 5 * r + c;
            triangles[t].vertex[0] = n, triangles[t].vertex[1] = n + 1, triangles[t++].vertex[2] = n + 5;
            triangles[t].vertex[0] = n + 6, triangles[t].vertex[1] = n + 5, triangles[t++].vertex[2] = n + 1;
        }
    material->diffuse = {0, 0.8f, 0.8f, 0.8f};
    material->ambient = {0, 0.4f, 0.4f, 0.4f};
    material->specular = {0, 0.5f, 0.5f, 0.5f};
    material->refraction = 1;
    material->exponent = 200;
    model::ListAddTail(&floor->materials, material);
    model::ListAddTail(&object->shapes, floor);
    model::ListAddTail(&w->objects, object);
    // Set only when the tree is complete, because SetupWorld works on shell.world.
    shell.world = w;

    if (!SetupWorld())
        return nullptr;
    RefreshObjectBoxes(w);
    model::LoadOptions("Quinx", model::kQuinxModelTable);
    // Derived after LoadOptions, which may have changed the unit.
    modelSettings.unitFactor = UnitFactor(model::programOptions.units);
    ApplyGridOptions();
    return w;
}

// Replaces the world by the one in the file, or by the default world after an error has been
// reported. A result of 1 therefore only means that there is a world; shell.projectLoaded tells
// whether it came from the file.
int LoadProject(const char* path)
{
    InfoBox info(path, kLoadingText);
    DiscardWorld();
    shell.projectLoaded = 0;
    model::ChunkLoad load{};
    if (model::LoadChunkFile(&shell.worldPool, path, &load)) {
        // The list of loaded nodes starts right behind the Node header of the root, hence the
        // offset of one Node.
        model::Node* node = model::At<model::ListHead>(load.root, sizeof(model::Node))->first.get();
        if (node && model::KindClass(node->kind) == 0x7ff00000) {
            shell.world = static_cast<model::GlobalNode*>(node);
            shell.projectLoaded = 1;
        } else if (!node) {
            ReportFileError(path, model::kChunkOnlyRoot, 1);
        } else {
            ShowText(kWrongTypeText, diag::kReqWarning);
        }
    } else {
        ReportFileError(path, load.resultCode, 1);
    }
    info.Close();
    if (!shell.world) {
        // DiscardWorld leaves the pool alone when there is no world, so what a refused file left
        // behind is freed here.
        model::MemFreeAll(&shell.worldPool);
        return NewWorld() != nullptr;
    }
    return SetupWorld();
}

int OpenProject(const char* path)
{
    char directory[model::kPathMax], name[model::kPathMax];
    model::SplitPath(path, directory, name);
    const int existed = model::FileKind(path) != 0;
    const int result = LoadProject(path);
    model::ProgramOptions& o = model::programOptions;
    // A path that does not exist yet becomes the name of the new project, so a later save creates
    // it. A file that exists but did not load clears the name, which makes SaveProject ask instead
    // of writing over that file.
    if (shell.projectLoaded || !existed) {
        model::CopyPath(o.data, directory, sizeof o.data);
        model::CopyPath(o.defaultName, name, sizeof o.defaultName);
    } else {
        o.defaultName[0] = '\0';
    }
    return result;
}

// Returns the first loaded object, numbered from firstDepth and selected, but not yet linked into
// the world; the chain still hangs in the list of the loaded root.
model::ObjectNode* LoadObjectFile(const char* path, int32_t firstDepth)
{
    if (!shell.world)
        return nullptr;
    InfoBox info(path, kLoadingText);
    model::ChunkLoad load{};
    if (!model::LoadChunkFile(&shell.worldPool, path, &load)) {
        info.Close();
        ReportFileError(path, load.resultCode, 1);
        return nullptr;
    }
    info.Close();
    auto* list = model::At<model::ListHead>(load.root, sizeof(model::Node));
    auto* first = static_cast<model::ObjectNode*>(list->first.get());
    if (!first || model::KindClass(first->kind) != model::kClassObject) {
        RefuseLoaded(path, &load, first);
        return nullptr;
    }
    // The file holds a flat chain with the depth in the low 16 bits of kind. Depths 1, 2, 2 loaded
    // with firstDepth 3 are shifted by 2 to 3, 4, 4.
    const int32_t shift = firstDepth - (first->kind & 0xffff);
    for (model::Node* n = first; n; n = n->next.get())
        n->kind = model::kClassObject | ((n->kind + shift) & 0xffff);
    // The head is copied before the list is emptied, because NestByDepth takes the objects from
    // the copy and builds the tree in the original head.
    model::ListHead flat = *list;
    model::ListInit(list);
    list->listClass = model::kClassObject;
    model::NestByDepth(&flat, list, firstDepth, 0);
    // Read again, since the list has been rebuilt.
    first = static_cast<model::ObjectNode*>(list->first.get());
    if (!PrepareLoaded(first)) {
        model::MemFree(&shell.worldPool, load.root);
        return nullptr;
    }
    return first;
}

model::ObjectNode* ImportCOB(const char* path)
{
    if (!shell.world)
        return nullptr;
    InfoBox info(path, kLoadingText);
    model::ObjectNode* object = convert::LoadCOB(&shell.worldPool, path);
    info.Close();
    if (!object)
        return nullptr;
    model::SetObjectDepths(FirstObject(shell.world), 1);
    if (!PrepareLoaded(object)) {
        // There is no loaded root to free in one go here, so the tree is released node by node.
        FreeTree(object);
        return nullptr;
    }
    return object;
}

model::Node* LoadTypedFile(const char* path, int32_t listClass, model::ChunkLoad* out)
{
    InfoBox info(path, kLoadingText);
    model::ChunkLoad load{};
    const int loaded = model::LoadChunkFile(&shell.worldPool, path, &load);
    info.Close();
    if (!loaded) {
        ReportFileError(path, load.resultCode, 1);
        return nullptr;
    }
    model::Node* node = model::At<model::ListHead>(load.root, sizeof(model::Node))->first.get();
    // Only the class parts of the kinds are compared, so a different depth or subtype does not
    // matter.
    if (!node || model::KindClass(node->kind) != model::KindClass(listClass)) {
        RefuseLoaded(path, &load, node);
        return nullptr;
    }
    // Hands over the root, through which the caller can free the block; otherwise it stays in the
    // world pool until that is emptied.
    if (out)
        *out = load;
    return node;
}

int SaveWorld(const char* path)
{
    model::GlobalNode* w = shell.world;
    if (!w) {
        ShowText(kNoWorldText, diag::kReqWarning);
        return 0;
    }
    if (!w->objects.first.get()) {
        ShowText(kNothingToSaveText, diag::kReqInfo);
        return 0;
    }
    InfoBox info(path, kSavingText);
    // Everything that is stored with the world is brought up to date before writing: the model
    // options, the depths counted from 1, the wires and the object boxes.
    WriteModelOptions(w);
    model::ObjectNode* first = FirstObject(w);
    model::SetObjectDepths(first, 1);
    views::MakeWireEdges(first);
    views::MakeWirePoints(first);
    RefreshObjectBoxes(w);
    const int32_t code = model::SaveChunkFile(path, nullptr, w);
    info.Close();
    if (code == model::kChunkOk)
        return 1;
    ReportFileError(path, code, 0);
    return 0;
}

int SaveNodeFile(const char* path, model::ListHead* list, model::Node* node)
{
    InfoBox info(path, kSavingText);
    const int32_t code = model::SaveChunkFile(path, list, node);
    info.Close();
    if (code == model::kChunkOk)
        return 1;
    ReportFileError(path, code, 0);
    return 0;
}

// Returns 1 only when the file was written. A cancelled requester, a refused name and a failed
// write all give 0 and leave shell.unchanged alone.
int SaveProject(int withoutAsking)
{
    if (!shell.world) {
        ShowText(kNoDataText, diag::kReqInfo);
        return 0;
    }
    model::ProgramOptions& o = model::programOptions;
    char path[model::kPathMax];
    // Saving without asking needs a known name; a project without one goes to the requester even
    // then.
    if (withoutAsking && o.defaultName[0]) {
        if (!model::JoinPath(path, o.data, o.defaultName))
            return 0;
    } else {
        char directory[model::kPathMax], name[model::kPathMax];
        model::CopyPath(directory, o.data);
        model::CopyPath(name, o.defaultName);
        UseFileFilter(kWorldFilter);
        const char* chosen = diag::SaveRequester(shell.applicationWindow, diag::LoadText(kSaveAsTitle), directory,
                                                 name, 1);
        if (!chosen)
            return 0;
        if (model::FileKind(chosen) == 1 || !name[0]) {
            ShowText(kNameExistsText, diag::kReqInfo, chosen);
            return 0;
        }
        if (!model::CopyPath(path, chosen))
            return 0;
        // Remembered before the write, so after a failed save the next attempt starts with the
        // same directory and name.
        model::CopyPath(o.data, directory, sizeof o.data);
        model::CopyPath(o.defaultName, name, sizeof o.defaultName);
    }
    if (!SaveWorld(path))
        return 0;
    shell.unchanged = 1;
    shell.projectLoaded = 1;
    return 1;
}

void ReportFileError(const char* path, int32_t code, int load)
{
    if (code == model::kChunkCannotOpen) {
        ShowText(kCannotOpenText, diag::kReqWarning, path ? path : "");
    } else if (code >= model::kChunkBadFormat && code <= model::kChunkNothingToWrite) {
        // The codes from kChunkBadFormat on are consecutive and match the texts from 510 on: the
        // first gives 510, the next 511.
        ShowText(510 + code - model::kChunkBadFormat, diag::kReqWarning);
    } else {
        char format[1024], text[1100];
        std::snprintf(format, sizeof format, "%s", diag::LoadText(load ? kUnknownLoadText : kUnknownSaveText));
        // The loaded text is itself the format and receives the code as a long, so its placeholder
        // must fit that type.
        std::snprintf(text, sizeof text, format, static_cast<long>(code));
        diag::MonoDiag(shell.applicationWindow, text, diag::kReqWarning);
    }
}

void SetView(diag::DiagInfo* dialog, views::ViewInfo* view, int32_t point[2], model::GlobalNode* world,
             int32_t kind)
{
    views::GetViewState().index = kind;
    int32_t fit = 1;
    if (kind == views::kViewCamera && world) {
        float eye[3] = {world->eye.x, world->eye.y, world->eye.z};
        float at[3] = {world->viewPoint.x, world->viewPoint.y, world->viewPoint.z};
        float right[3] = {world->cameraRight.x, world->cameraRight.y, world->cameraRight.z};
        float up[3] = {world->cameraUp.x, world->cameraUp.y, world->cameraUp.z};
        views::CurrentView(eye, at, right, up, &fit, kind);
    } else if (world) {
        // Views other than the camera are set up from the scene: the origin and size of its box
        // take the places of eye and target, and the last two vectors are zero.
        float origin[3], size[3], none[3] = {0, 0, 0}, none2[3] = {0, 0, 0};
        views::SceneBox(world, origin, size);
        views::CurrentView(origin, size, none, none2, &fit, kind);
    }
    model::ResetWireProjection(FirstObject(world));
    // The mouse position relative to the view is wanted only by callers that pass all three
    // pointers: mouse x 340 with originX 300 gives 40.
    if (dialog && view && point) {
        int32_t mouse[2];
        diag::GetMousePos(dialog, mouse);
        point[0] = mouse[0] - view->originX;
        point[1] = mouse[1] - view->originY;
    }
}

} // namespace edit
