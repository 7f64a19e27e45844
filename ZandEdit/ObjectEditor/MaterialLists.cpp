// The material lists of the material editor: the backup every shape's list
// goes into while the dialog is open, the copies the shapes work on, the copy
// onto all shapes and the sorted list rows. The backup array and the rows
// live in the editor's own pool; material copies are world-pool records, one
// block each, so that any of them can be freed alone.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ZandEdit/ObjectEditor/MaterialEditor.h"
#include "ZandEdit/ObjectEditor/MaterialInternal.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"
#include "ZandEdit/ObjectLists.h"
#include "ZandEdit/Quinx.h"
#include "model/Constructors.h"
#include "model/Node.h"
#include "model/Services.h"

namespace edit {

namespace {

// Each shape's materials exist twice while the dialog is open. SaveAllMaterials moves the original
// records into a backup array and leaves the shapes working on copies, RestoreAllMaterials copies
// the backup onto the shapes again, and FreeMaterialBackup ends the session. CopyMaterials and
// ReplaceMaterials carry the record work for these and for MaterialsToAll. The backup is matched
// to the shapes by position alone, so the object must keep the same shapes in the same order from
// save to free.
model::Pool editorPool;

int32_t ShapeCount(const model::ObjectNode* object)
{
    int32_t count = 0;
    for (const model::Node* s = object->shapes.first; s; s = s->next)
        ++count;
    return count;
}

model::ShapeNode* Shape(model::Node* n) { return static_cast<model::ShapeNode*>(n); }

} // namespace

void FreeMaterials(model::ListHead* list)
{
    FreeNodes(&shell.worldPool, list->first);
    model::ListInit(list);
}

bool CopyMaterials(const model::ListHead* from, model::ListHead* to)
{
    // The copy grows in a local list, so a failed allocation can free the partial copy and leave
    // the target as it was.
    model::ListHead copy{from->listClass, nullptr, nullptr};
    for (const model::Node* n = from->first; n; n = n->next) {
        auto* c = static_cast<model::Node*>(model::MemAlloc(&shell.worldPool, static_cast<uint32_t>(n->size)));
        if (!c) {
            FreeMaterials(&copy);
            return false;
        }
        // n->size covers the whole record of whatever kind, but it also brings along the source's
        // links. They are cleared before the copy joins its own list.
        std::memcpy(c, n, static_cast<uint32_t>(n->size));
        c->next = c->previous = nullptr;
        model::ListAddTail(&copy, c);
    }
    *to = copy;
    return true;
}

bool ReplaceMaterials(model::ShapeNode* shape, const model::ListHead* source)
{
    model::ListHead copy;
    // Copying comes before freeing, so the shape still has its list if memory runs out. Only first
    // and last are then replaced; the shape's listClass stays.
    if (!CopyMaterials(source, &copy))
        return false;
    FreeMaterials(&shape->materials);
    shape->materials.first = copy.first;
    shape->materials.last = copy.last;
    return true;
}

model::ListHead* SaveAllMaterials(model::ObjectNode* object)
{
    const int32_t count = ShapeCount(object);
    // At least one entry is asked for, so an object without shapes still gets a non-null backup
    // and null keeps meaning out of memory.
    auto* backup = static_cast<model::ListHead*>(
        model::MemAlloc(&editorPool, static_cast<uint32_t>(std::max(count, 1)) * sizeof(model::ListHead)));
    if (!backup)
        return nullptr;
    int32_t i = 0;
    for (model::Node* s = object->shapes.first; s; s = s->next, ++i) {
        model::ListHead* materials = &Shape(s)->materials;
        model::ListHead copy;
        if (!CopyMaterials(materials, &copy)) {
            // Every shape done so far gets its own list back.
            model::Node* t = object->shapes.first;
            // Shape i itself is still untouched here; only the shapes before it hold copies that
            // must go.
            for (int32_t k = 0; k < i; ++k, t = t->next) {
                FreeMaterials(&Shape(t)->materials);
                Shape(t)->materials = backup[k];
            }
            model::MemFree(&editorPool, backup);
            return nullptr;
        }
        // The original records go to the backup and the shape gets the copies, so a record pointer
        // taken from the shape before this call now points into the backup.
        backup[i] = *materials;
        *materials = copy;
    }
    return backup;
}

int RestoreAllMaterials(const model::ListHead* backup, model::ObjectNode* object)
{
    int ok = 1;
    int32_t i = 0;
    // Each shape gets another copy instead of the backup's own records, so the same backup can
    // serve several Undos and a final Cancel.
    for (model::Node* s = object->shapes.first; s; s = s->next, ++i)
        if (!ReplaceMaterials(Shape(s), &backup[i]))
            ok = 0;
    return ok;
}

void FreeMaterialBackup(model::ListHead* backup, model::ObjectNode* object)
{
    if (backup) {
        const int32_t count = ShapeCount(object);
        // The records are world-pool blocks, which emptying the editor's pool would not release.
        // They go first, while the array that leads to them still exists.
        for (int32_t i = 0; i < count; ++i)
            FreeMaterials(&backup[i]);
    }
    // This also frees the rows made by MaterialRows, so no row pointer may be used or passed back
    // as previous afterwards.
    model::MemFreeAll(&editorPool);
}

int MaterialsToAll(model::ShapeNode* shape, model::ObjectNode* object)
{
    int ok = 1;
    for (model::Node* s = object->shapes.first; s; s = s->next)
        if (s != shape && !IsProtected(Shape(s)) && !ReplaceMaterials(Shape(s), &shape->materials))
            ok = 0;
    return ok;
}

void MaterialRowText(const model::Node* material, char* text)
{
    const char* kind = TypeRecordName(FindType(material->kind));
    std::string row(kind, strnlen(kind, kMaterialRowText));
    if (material->kind == model::kKindTexture &&
        static_cast<uint32_t>(material->size) >= sizeof(model::TextureMaterial)) {
        const char* picture = static_cast<const model::TextureMaterial*>(material)->pictureName;
        const size_t length = strnlen(picture, model::kPictureNameSize);
        // The picture name's own length counts against the room too. With a kind name of 7
        // characters, a picture name of 20 gives n = 69 and appears whole, while one of 50 gives n
        // = 39 and is cut to 39. At n = 0 or below the brackets are left out.
        const long n = 96 - static_cast<long>(length) - static_cast<long>(row.size());
        if (n > 0)
            row += " (" + std::string(picture, std::min(length, static_cast<size_t>(n))) + ")";
    }
    model::CopyText(text, row.c_str(), kMaterialRowText + 1);
}

diag::NameEntry* MaterialRows(const model::ListHead* materials, diag::NameEntry* previous)
{
    while (previous) {
        // The link is read before the entry that holds it is freed.
        auto* next = reinterpret_cast<diag::NameEntry*>(previous->node.next.get());
        model::MemFree(&editorPool, previous);
        previous = next;
    }
    struct Row {
        model::Node* material;
        char text[kMaterialRowText + 1];
    };
    std::vector<Row> rows;
    for (model::Node* n = materials ? materials->first.get() : nullptr; n; n = n->next) {
        rows.push_back({n, {}});
        MaterialRowText(n, rows.back().text);
    }
    if (rows.empty())
        return nullptr;
    // Materials with equal texts keep their order in the shape's list.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return model::StrCmpNoCase(a.text, b.text) < 0; });
    model::ListHead list{0, nullptr, nullptr};
    diag::NameEntry* first = nullptr;
    for (const Row& r : rows)
        first = diag::ListAddName(&list, &editorPool, reinterpret_cast<uintptr_t>(r.material), r.text);
    return first;
}

} // namespace edit
