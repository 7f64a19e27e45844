// The Scene editor's object commands: copies of the active objects, delete,
// and new objects.
#include <cstdio>
#include <cstring>

#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"
#include "model/Constructors.h"
#include "model/Node.h"
#include "model/RecordOps.h"
#include "views/Wires.h"

namespace edit {

using model::Mat4;
using model::ObjectNode;

namespace {

// Copies, deletes and creates objects in the world's tree. Copying walks the tree and builds each
// copy as one memory block holding the object and its shapes, with wires of its own, then links it
// beside its source. Deleting works from the innermost objects outwards, so a group can tell
// whether the delete emptied it. An object is linked into a list only after its wires have been
// allocated, so a failed copy or creation leaves the lists untouched.
constexpr int32_t kStringNew = 187;
constexpr int32_t kStringCopyFailed = 519;
constexpr int32_t kStringNothingSelected = 686;
constexpr int32_t kQuestionDelete = 711;

// Frees the wires of the object and its shapes, not of its sub-objects.
void FreeOwnWires(ObjectNode* object)
{
    // With both links cut during the call, FreeWires can't reach siblings or sub-objects. They are
    // restored right after it.
    const model::ListHead subs = object->subObjects;
    const model::Ref<model::Node> next = object->next;
    object->subObjects.first = object->subObjects.last = nullptr;
    object->next = nullptr;
    views::FreeWires(object);
    object->subObjects = subs;
    object->next = next;
}

// Sub-objects don't count as content: a group holding only other objects has none.
bool HasContent(const ObjectNode* o) { return o->shapes.first || (o->objectFlags & model::kObjectText); }

} // namespace

ObjectNode* DuplicateObject(model::ListHead* list, ObjectNode* source, const Mat4* placement)
{
    // The object record comes first in the block and its shape trees follow from offset
    // objectBytes, so one MemFree releases the whole copy.
    const uint32_t objectBytes = static_cast<uint32_t>(source->size);
    const uint32_t total = source->shapes.first ? model::NodeTreeSize(source->shapes.first, objectBytes, 1) : objectBytes;
    auto* buffer = static_cast<char*>(model::MemAlloc(&shell.worldPool, total));
    if (!buffer)
        return nullptr;
    std::memcpy(buffer, source, objectBytes);
    auto* copy = reinterpret_cast<ObjectNode*>(buffer);
    // The byte copy brought along the source's links. They are cleared so the copy belongs to no
    // list and doesn't share the source's sub-objects, which are not copied.
    copy->next = copy->previous = nullptr;
    copy->subObjects.first = copy->subObjects.last = nullptr;
    if (source->shapes.first)
        model::CopyNodeTree(source->shapes.first, buffer, objectBytes, 1);
    // The size is passed divided by 4: a 640-byte block gives 160.
    if (!model::RelinkTree(copy, model::kClassObject, total / 4, 0)) {
        model::MemFree(&shell.worldPool, buffer);
        return nullptr;
    }
    model::ForEachChildHead(copy, [](model::ListHead* head) {
        model::WalkTree(head, [](model::ListHead*, model::Node* n, void*) { model::RebaseCurves(n); }, nullptr);
    });
    // The copied wire pointers still belong to the source. They must be dropped before allocating,
    // or the FreeWires on failure would reach the source's wires.
    model::ForgetWires(copy);
    if (!views::AllocWires(copy) || !views::SizeWires(copy)) {
        views::FreeWires(copy);
        model::MemFree(&shell.worldPool, buffer);
        return nullptr;
    }
    // The copy is marked first because the placement is applied to marked nodes.
    model::SelectTree(copy, 1);
    model::TransformMarked(copy, placement);
    model::ListInsert(list, source, copy);
    return copy;
}

// Sub-objects are handled before their parent, and copies go into the list their source is in. As
// each copy is made from the one before, placements add up: a move of 10 with count 3 gives copies
// at 10, 20 and 30.
int32_t DuplicateActiveObjects(model::ListHead* list, int32_t count, const Mat4* placement)
{
    int32_t failed = 0;
    for (ObjectNode* o = FirstObject(*list); o; o = NextObject(o)) {
        failed += DuplicateActiveObjects(&o->subObjects, count, placement);
        if (!IsMarked(o->wire) || !o->shapes.first)
            continue;
        for (int32_t k = 0; k < count; ++k) {
            ObjectNode* copy = DuplicateObject(list, o, placement);
            if (!copy) {
                // The copies not attempted count as failed too: with count 5 and a failure at k =
                // 2, 3 are added.
                failed += count - k;
                break;
            }
            o = copy;  // the next copy is made from this one; the walk goes on after the last
        }
    }
    return failed;
}

void CopyObjectsCmd(diag::DiagInfo* dialog)
{
    // Kept between calls, so the dialog is handed the previous values again.
    static model::Vec3 move{}, rotation{};
    static int32_t copies = 1;
    model::GlobalNode* world = shell.world;
    if (!world || !CopyObjectDialog(dialog->owner, &move, &rotation, &copies) || copies <= 0)
        return;
    const model::Vec3& mark = modelSettings.positionMark;
    Mat4 m;
    // One matrix holds the move and the turns about the position mark, and serves every copy.
    model::MatTranslate(nullptr, &m, move);
    model::MatRotateX(&m, &m, mark, rotation.x);
    model::MatRotateY(&m, &m, mark, rotation.y);
    model::MatRotateZ(&m, &m, mark, rotation.z);
    const int32_t failed = DuplicateActiveObjects(&world->objects, copies, &m);
    ObjectNode* first = FirstObject(world->objects);
    views::MakeWireEdges(first);
    views::MakeWirePoints(first);
    if (failed > 0) {
        char text[256];
        std::snprintf(text, sizeof text, diag::LoadText(kStringCopyFailed), static_cast<long>(failed));
        diag::MonoDiag(dialog->owner, text, diag::kReqWarning);
    }
    MarkWorldChanged();
}

void FreeActiveObjects(model::ListHead* list)
{
    for (ObjectNode* o = FirstObject(*list); o;) {
        // Read now, because the object may be freed below.
        ObjectNode* next = NextObject(o);
        const bool hadSubObjects = o->subObjects.first;
        FreeActiveObjects(&o->subObjects);
        // True for a group that had sub-objects and lost the last of them in the call above, even
        // if the group itself isn't marked.
        bool emptied = hadSubObjects && !o->subObjects.first;
        if (IsMarked(o->wire) && HasContent(o)) {
            // The wires go first, while the shapes they belong to still exist.
            FreeOwnWires(o);
            for (model::Node* s = o->shapes.first; s;) {
                model::Node* n = s->next;
                model::ListRemove(&o->shapes, s);
                FreeTree(s);
                s = n;
            }
            o->objectFlags &= ~model::kObjectText;
            // The object may stay because of remaining sub-objects, so it gets a fresh wire. If it
            // goes after all, the block below frees that wire as well.
            views::AllocWires(o);
            emptied = true;
            MarkWorldChanged();
        }
        // Only what this delete left empty goes; empty objects the user made
        // (a new object, an empty group) stay.
        if (emptied && !o->shapes.first && !o->subObjects.first) {
            FreeOwnWires(o);
            model::ListRemove(list, o);
            FreeTree(o);
            MarkWorldChanged();
        }
        o = next;
    }
}

int DeleteActiveObjects(diag::DisplayInfo* owner, model::GlobalNode* world)
{
    bool any = false;
    ForEachPlaceable(FirstObject(world->objects), [&](model::Node* node, model::Wire* wire) {
        // The class is tested before the cast, since the walk also visits nodes that aren't
        // objects. Mark and content are the same conditions FreeActiveObjects uses, so the
        // question appears only when there is something to delete.
        if (model::KindClass(node->kind) == model::kClassObject && IsMarked(wire) &&
            HasContent(static_cast<ObjectNode*>(node)))
            any = true;
    });
    if (!any) {
        diag::MonoDiag(owner, diag::LoadText(kStringNothingSelected), diag::kReqInfo);
        return 0;
    }
    if (!diag::MonoDiag(owner, diag::LoadText(kQuestionDelete), diag::kReqOkCancel))
        return 0;
    FreeActiveObjects(&world->objects);
    return 1;
}

ObjectNode* NewObject(model::GlobalNode* world)
{
    ObjectNode* o = model::AllocObject(&shell.worldPool, 1, diag::LoadText(kStringNew));
    if (!o)
        return nullptr;
    model::SetObjectDepths(FirstObject(world->objects), 1);
    if (!views::AllocWires(o) || !views::SizeWires(o)) {
        views::FreeWires(o);
        model::MemFree(&shell.worldPool, o);
        return nullptr;
    }
    // Replaces only bits 8-15, with 100: flags of 0x0003 become 0x6403.
    o->objectFlags = (o->objectFlags & ~0xff00) | (0x64 << 8);
    model::SelectTree(o, 1);
    model::MatIdentity(&o->matrix);
    model::ListAddTail(&world->objects, o);
    MarkWorldChanged();
    return o;
}

} // namespace edit
