// Cut-out and bump list files loaded onto the shapes of an object.
#include <cstring>

#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/CutOutInternal.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ObjectLists.h"
#include "ZandEdit/ShellInternal.h"
#include "model/Paths.h"

namespace edit {

namespace {

constexpr int32_t kWrongTypeText = 518;
constexpr int32_t kWireActive = 0x20;

bool OfClass(const model::ListHead* list, int32_t listClass)
{
    // An empty list passes, so loading one clears the shape's own list.
    for (const model::Node* n = list->first.get(); n; n = n->next)
        if (model::KindClass(n->kind) != listClass)
            return false;
    return true;
}

} // namespace

// The file is loaded afresh for every chosen shape, so each gets nodes of its own. Returns 0
// without an object, on cancel or at the first failed load; shapes done before that keep their new
// lists.
int LoadListForShapes(model::ObjectNode* object, int all, const ListFile& file)
{
    if (!object)
        return 0;
    char directory[model::kPathMax], path[model::kPathMax];
    model::CopyPath(directory, file.folder);
    UseFileFilter(file.filterTable);
    const char* chosen = diag::LoadRequester(shell.applicationWindow, diag::LoadText(file.titleText), directory,
                                             file.lastName, 1);
    if (!chosen)
        return 0;
    model::CopyPath(path, chosen);
    for (model::Node* n = object->shapes.first.get(); n; n = n->next) {
        auto* shape = static_cast<model::ShapeNode*>(n);
        const model::Wire* wire = shape->wire.get();
        // Unless all is set, a shape whose wire lacks kWireActive is passed over; a shape without
        // a wire is always taken.
        if (!all && wire && !(wire->flags & kWireActive))
            continue;
        model::ChunkLoad load{};
        if (!LoadTypedFile(path, file.listClass, &load))
            return 0;
        // Every record of the list, not only the first, must be of the class.
        auto* loaded = model::At<model::ListHead>(load.root, sizeof(model::Node));
        if (!OfClass(loaded, file.listClass)) {
            model::MemFree(&shell.worldPool, load.root);
            ShowMessage(shell.applicationWindow, kWrongTypeText, diag::kReqWarning);
            return 0;
        }
        // headOffset tells which of the shape's lists the file replaces; its former nodes are
        // freed first.
        auto* head = model::At<model::ListHead>(shape, file.headOffset);
        FreeNodes(&shell.worldPool, head->first.get());
        head->first = loaded->first.get();
        head->last = loaded->last.get();
        // The nodes now belong to the shape; two heads must not own the same chain.
        loaded->first = nullptr;
        loaded->last = nullptr;
        MarkWorldChanged();
    }
    return 1;
}

} // namespace edit
