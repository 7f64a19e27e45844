// The Hierarchy dialog: two sides, each a group (an object list) with its
// members; objects move between the groups, are (de)activated, created,
// deleted and combined.
#include <cstdio>
#include <cstring>

#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/ObjectCommands.h"
#include "ZandEdit/ObjectLists.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "model/Constructors.h"
#include "model/Node.h"
#include "model/RecordOps.h"
#include "model/Services.h"
#include "views/Wires.h"

namespace edit {

namespace {

constexpr int32_t kHierarchyDialog = 235;
constexpr int32_t kStringNoWindow = 502, kStringEmpty = 636, kStringNew = 187, kQuestionDelete = 709;
constexpr int32_t kNameField = 1802;
constexpr int32_t kOk = 100;
constexpr int32_t kSubGroupLeft = 1810, kSubGroupRight = 1811, kMoveRight = 1812, kMoveLeft = 1813;
constexpr int32_t kDelete = 1814, kDeactivateAll = 1822, kActivate = 1824, kDeactivate = 1826;
constexpr int32_t kNewLeft = 1828, kNewRight = 1829, kCombine = 1834, kActivateAll = 1840;

// The cast holds only for lists filled through AddRow, whose nodes are NameEntry records.
diag::NameEntry* FirstRow(const model::ListHead& rows) { return reinterpret_cast<diag::NameEntry*>(rows.first.get()); }
diag::NameEntry* NextRow(const diag::NameEntry* e) { return reinterpret_cast<diag::NameEntry*>(e->node.next.get()); }

// One side of the dialog: its group, the selected member and their rows.
struct Side {
    // Points at a list head inside the model, either the world's object list or an object's
    // subObjects, so it is valid only as long as its owner.
    model::ListHead* group = nullptr;
    // Null for an empty group, and for a moment after a sub-group is opened, until RebuildMembers
    // picks the first member.
    model::ObjectNode* member = nullptr;
    model::ListHead rows{0, nullptr, nullptr};
    model::Pool pool;
    diag::ListInfo groups{}, members{};
};

struct Hierarchy {
    // Both sides' group lists show these same rows; only the member rows are kept per side.
    model::ListHead groupRows{0, nullptr, nullptr};
    model::Pool groupPool;
    Side left, right;
};
Hierarchy gHierarchy;

// The head points into the pool's memory, so it is emptied whenever the pool is freed.
void ClearRows(model::ListHead* rows, model::Pool* pool)
{
    model::MemFreeAll(pool);
    model::ListInit(rows);
}

// The value is a model pointer stored as a number: a ListHead in group rows, an ObjectNode in
// member rows. Readers must cast it back to the same type.
diag::NameEntry* AddRow(model::ListHead* rows, model::Pool* pool, const void* value, const char* text)
{
    return diag::ListAddName(rows, pool, reinterpret_cast<uintptr_t>(value), text);
}

// Walks the tree depth first. An object without sub-objects is no group and gets no row, unless
// one of the sides has its empty list open; without that row the side could not stay on it.
void AddGroupRows(model::ListHead* rows, model::Pool* pool, model::ObjectNode* first, const char* parent,
                  const model::ListHead* left, const model::ListHead* right)
{
    for (model::ObjectNode* o = first; o; o = NextObject(o)) {
        if (!o->subObjects.first && &o->subObjects != left && &o->subObjects != right)
            continue;
        char name[model::kObjectNameSize], text[2 * model::kObjectNameSize + 2];
        model::CopyText(name, o->name, sizeof name);
        std::snprintf(text, sizeof text, "%s/%s", parent, name);
        // The shortened text is also the parent handed to the next level, so paths stay bounded
        // however deep the tree goes.
        ShortenGroupPath(text);
        AddRow(rows, pool, &o->subObjects, text);
        AddGroupRows(rows, pool, FirstObject(o->subObjects), text, left, right);
    }
}

// Compares addresses and does not read through object, so a pointer to an object no longer in the
// group can be tested.
bool IsMember(model::ListHead* group, const model::ObjectNode* object)
{
    for (model::ObjectNode* o = group ? FirstObject(*group) : nullptr; o; o = NextObject(o))
        if (o == object)
            return true;
    return false;
}

// A group stays when it is a row's value or the sub-object list of an object
// in a row's group (an empty group just left by the rows).
bool GroupListed(diag::NameEntry* rows, const model::ListHead* group)
{
    if (!group)
        return false;
    if (FindGroupRow(rows, group))
        return true;
    for (diag::NameEntry* e = rows; e; e = NextRow(e))
        for (model::ObjectNode* o = FirstObject(*reinterpret_cast<model::ListHead*>(e->value)); o; o = NextObject(o))
            if (&o->subObjects == group)
                return true;
    return false;
}

// The object's name area in its record (128 bytes, less in a short record).
void StoreName(model::ObjectNode* object, const char* name)
{
    constexpr int32_t offset = model::kObjectTextOffset;  // the name starts the text area
    // A record with 40 bytes from the offset on offers 40 for the name; one that ends at or before
    // the offset is left alone.
    const int32_t area = object->size - offset < model::kObjectNameSize ? object->size - offset : model::kObjectNameSize;
    if (area <= 0)
        return;
    char old[model::kObjectNameSize];
    model::CopyText(old, object->name, area);
    model::CopyText(object->name, name, area);
    // Compared after the copy, so a long name that is cut to the text already stored does not mark
    // the world as changed.
    if (std::strcmp(old, object->name) != 0)
        MarkWorldChanged();
}

// Writes to whatever the left side has selected at that moment, so it must run before the
// selection moves on.
void StoreNameField(diag::DiagInfo* d)
{
    if (!gHierarchy.left.member)
        return;
    char name[model::kObjectNameSize];
    diag::BGetText(d, kNameField, name, sizeof name);
    StoreName(gHierarchy.left.member, name);
}

void ShowName(diag::DiagInfo* d)
{
    model::ObjectNode* m = gHierarchy.left.member;
    diag::BSetText(d, kNameField, m ? m->name : diag::LoadText(kStringEmpty));
}

// Reads the rows and not the group, so the member rows have to be up to date.
model::ObjectNode* FirstMember(const Side& s)
{
    diag::NameEntry* first = FirstRow(s.rows);
    return first ? reinterpret_cast<model::ObjectNode*>(first->value) : nullptr;
}

// Keeps the selection while it is still in the group. Otherwise, as after a move that emptied it
// or a newly opened sub-group, the first row takes over.
void RebuildMembers(Side& s)
{
    BuildMemberRows(&s.rows, &s.pool, s.group);
    if (!IsMember(s.group, s.member))
        s.member = FirstMember(s);
}

// Rebuilds every row; 0 when there is no group row (the dialog ends).
int HierarchyRefresh(diag::DiagInfo* d)
{
    Hierarchy& h = gHierarchy;
    // Built with both sides' groups, so an empty one that is open keeps its row.
    diag::NameEntry* groups = BuildGroupRows(&h.groupRows, &h.groupPool, shell.world, h.left.group, h.right.group);
    if (!groups)
        return 0;
    for (Side* s : {&h.left, &h.right}) {
        // The first row is the world's own object list, which makes it the fallback for a group
        // that is gone or was set to null.
        if (!GroupListed(groups, s->group))
            s->group = reinterpret_cast<model::ListHead*>(groups->value);
        RebuildMembers(*s);
        // The gadgets get the new rows only after the rebuild, as the rows they showed before have
        // been freed.
        diag::BSetList(&s->groups, groups, reinterpret_cast<uintptr_t>(s->group));
        diag::BSetList(&s->members, FirstRow(s->rows), reinterpret_cast<uintptr_t>(s->member));
    }
    ShowName(d);
    return 1;
}

// Looks at an object before its sub-objects and stops at the first marked wire. The loop condition
// ends the outer levels once a deeper call has set the member.
void FindFirstActive(model::ListHead* list, Side* side)
{
    for (model::ObjectNode* o = FirstObject(*list); o && !side->member; o = NextObject(o)) {
        if (IsMarked(o->wire.get())) {
            side->group = list;
            side->member = o;
            return;
        }
        FindFirstActive(&o->subObjects, side);
    }
}

// True when list is the object's sub-object list or lies below it.
bool ListBelow(const model::ObjectNode* object, const model::ListHead* list)
{
    if (&object->subObjects == list)
        return true;
    for (model::ObjectNode* o = FirstObject(object->subObjects); o; o = NextObject(o))
        if (ListBelow(o, list))
            return true;
    return false;
}

// The root counts as below itself, so a right side that has the very same object selected lets go
// of it too.
bool ObjectBelow(const model::ObjectNode* root, const model::ObjectNode* object)
{
    if (root == object)
        return true;
    for (model::ObjectNode* o = FirstObject(root->subObjects); o; o = NextObject(o))
        if (ObjectBelow(o, object))
            return true;
    return false;
}

// Unlinks the side's member; the selection moves to its next, else previous
// object.
model::ObjectNode* Unlink(Side& s)
{
    model::ObjectNode* o = s.member;
    s.member = o->next ? NextObject(o) : static_cast<model::ObjectNode*>(o->previous.get());
    model::ListRemove(s.group, o);
    return o;
}

// Moves from's member into to's group after to's member (at the tail without).
void Move(Side& from, Side& to)
{
    model::ObjectNode* o = from.member;
    // Also refused when both sides have the same object selected, since it cannot be placed after
    // itself.
    if (!o || !from.group || !to.group || (to.member == o && to.group == from.group) || ListBelow(o, to.group)) {
        model::Beep();
        return;
    }
    // Both sides may show one group: with A, B, C, B on the left and C on the right, the result is
    // A, C, B, with C selected on the left and B on the right.
    Unlink(from);
    if (to.member)
        model::ListInsert(to.group, to.member, o);
    else
        model::ListAddTail(to.group, o);
    to.member = o;
    MarkWorldChanged();
}

// Before the left member's subtree changes: the right side lets go of
// whatever lies in it, and every row goes (the refresh builds them again).
void ReleaseLeftSubtree()
{
    // Needs a left member. The rows hold addresses of objects and lists that may be about to go,
    // so none may stay; a side set to null here gets the first group or member in the refresh.
    Hierarchy& h = gHierarchy;
    model::ObjectNode* o = h.left.member;
    if (h.right.member && ObjectBelow(o, h.right.member))
        h.right.member = nullptr;
    if (ListBelow(o, h.right.group))
        h.right.group = nullptr;
    ClearRows(&h.left.rows, &h.left.pool);
    ClearRows(&h.right.rows, &h.right.pool);
    ClearRows(&h.groupRows, &h.groupPool);
}

void Delete()
{
    Hierarchy& h = gHierarchy;
    if (!h.left.member) {
        model::Beep();
        return;
    }
    if (!diag::MonoDiag(shell.applicationWindow, diag::LoadText(kQuestionDelete), diag::kReqOkCancel))
        return;
    ReleaseLeftSubtree();
    // The object is out of the tree before anything is freed, and its lists and wires are dealt
    // with while the node still exists. FreeNodes has to be last.
    model::ObjectNode* o = Unlink(h.left);
    ForgetObjectLists(o);
    views::FreeWires(o);
    FreeNodes(&shell.worldPool, o);
    MarkWorldChanged();
}

void Combine()
{
    Side& l = gHierarchy.left;
    if (!l.member) {
        model::Beep();
        return;
    }
    ReleaseLeftSubtree();
    // The object returned becomes the selection. The refresh checks it against the group and falls
    // back to the first member if it is null or not found there.
    l.member = CombineObject(l.member->kind & 0xffff, l.group, l.member);
}

void NewMember(Side& s)
{
    model::ObjectNode* o = model::AllocObject(&shell.worldPool, 1, diag::LoadText(kStringNew));
    // The object is linked in only after its wires are allocated and sized, so a failure leaves
    // the tree untouched and just gives back what was obtained.
    if (!o || !s.group || !views::AllocWires(o) || !views::SizeWires(o)) {
        if (o)
            views::FreeWires(o);
        model::MemFree(&shell.worldPool, o);
        model::Beep();
        return;
    }
    SetObjectActive(o, 1);
    model::MatIdentity(&o->matrix);
    if (s.member)
        model::ListInsert(s.group, s.member, o);
    else
        model::ListAddTail(s.group, o);
    // Numbered from the top of the world, because the group may lie at any level.
    model::SetObjectDepths(FirstObject(shell.world->objects), 1);
    s.member = o;
    MarkWorldChanged();
}

// The excepted object gets the opposite state: with on = 0 the other members go off and it goes
// on. A null except treats all members alike. Only the group's own members are visited here.
void ActivateGroup(Side& s, int on, model::ObjectNode* except)
{
    for (model::ObjectNode* o = s.group ? FirstObject(*s.group) : nullptr; o; o = NextObject(o))
        SetObjectActive(o, o == except ? !on : on);
}

// Carries out a command; 1 when it ends the dialog.
int Command(diag::DiagInfo* d, int32_t command)
{
    Hierarchy& h = gHierarchy;
    Side& l = h.left;
    switch (command) {
    case kOk: StoreNameField(d); return 1;
    // Falls through to the refresh, so the member rows show the new name.
    case kNameField: StoreNameField(d); break;
    case kSubGroupLeft:
    case kSubGroupRight: {
        Side& s = command == kSubGroupLeft ? h.left : h.right;
        if (!s.member) {
            model::Beep();
            return 0;
        }
        s.group = &s.member->subObjects;
        // Left null so that the refresh selects the first object of the opened group. An empty
        // group can be opened too, as it then gets a row of its own.
        s.member = nullptr;
        break;
    }
    case kMoveRight: Move(h.left, h.right); break;
    case kMoveLeft: Move(h.right, h.left); break;
    case kDelete: Delete(); break;
    case kDeactivateAll:
        if (!l.group) {
            model::Beep();
            return 0;
        }
        ActivateGroup(l, 0, l.member);
        break;
    case kActivateAll:
        if (!l.group) {
            model::Beep();
            return 0;
        }
        ActivateGroup(l, 1, nullptr);
        break;
    case kActivate:
    case kDeactivate:
        if (!l.member) {
            model::Beep();
            return 0;
        }
        SetObjectActive(l.member, command == kActivate);
        // Steps on to the next member so that repeated presses work down the group; the last one
        // stays selected.
        if (l.member->next)
            l.member = NextObject(l.member);
        break;
    case kNewLeft: NewMember(h.left); break;
    case kNewRight: NewMember(h.right); break;
    case kCombine: Combine(); break;
    // Plain selections end here without a refresh, as ReadGadgets has already taken them over.
    default: return 0;
    }
    // The refresh gives 0 when no group row is left, which is turned into 1 to end the dialog.
    return HierarchyRefresh(d) ? 0 : 1;
}

// Takes the gadgets' selections after an event.
void ReadGadgets(diag::DiagInfo* d, int32_t command)
{
    Hierarchy& h = gHierarchy;
    diag::NameEntry* groups = FirstRow(h.groupRows);
    for (Side* s : {&h.left, &h.right}) {
        // The value before and after BGetList tells whether the user picked another row. The group
        // is handled first, because a new group replaces the rows the member list is read against.
        const uintptr_t group = s->groups.value;
        diag::BGetList(&s->groups, groups, command);
        if (s->groups.value != group && s->groups.value != diag::kEmptyListValue) {
            s->group = reinterpret_cast<model::ListHead*>(s->groups.value);
            BuildMemberRows(&s->rows, &s->pool, s->group);
            s->member = FirstMember(*s);
            diag::BSetList(&s->members, FirstRow(s->rows), reinterpret_cast<uintptr_t>(s->member));
            if (s == &h.left)
                ShowName(d);
        }
        // Taken after a group change has set the member list, so that setting is not mistaken for
        // a choice by the user.
        const uintptr_t member = s->members.value;
        diag::BGetList(&s->members, FirstRow(s->rows), command);
        if (s->members.value != member && s->members.value != diag::kEmptyListValue) {
            // The typed name belongs to the member being left, so it is stored before the
            // selection changes.
            if (s == &h.left)
                StoreNameField(d);
            s->member = reinterpret_cast<model::ObjectNode*>(s->members.value);
            if (s == &h.left)
                ShowName(d);
        }
    }
}

} // namespace

// Drops the pointers into the world along with the rows. It runs before and after each dialog, so
// no selection from an earlier run is followed later.
void ClearHierarchyRows()
{
    Hierarchy& h = gHierarchy;
    ClearRows(&h.groupRows, &h.groupPool);
    for (Side* s : {&h.left, &h.right}) {
        ClearRows(&s->rows, &s->pool);
        s->group = nullptr;
        s->member = nullptr;
        s->groups = {};
        s->members = {};
    }
}

// Cuts at the first slash whose remainder fits and puts two dots in front. Were the width 10,
// "world/arm/hand" would become "../arm/hand"; the dots and slash come on top of the width.
// Without such a slash the text stays whole.
char* ShortenGroupPath(char* text)
{
    const size_t length = std::strlen(text);
    if (length < kPathTextWidth)
        return text;
    // Starts at 2 so that there is room for the two dots before the slash.
    for (size_t i = 2; i < length; ++i)
        if (text[i] == '/' && length - i - 1 < kPathTextWidth) {
            text[0] = text[1] = '.';
            // The ranges may overlap, hence memmove; the extra 1 carries the terminator along.
            std::memmove(text + 2, text + i, length - i + 1);
            break;
        }
    return text;
}

diag::NameEntry* BuildGroupRows(model::ListHead* rows, model::Pool* pool, model::GlobalNode* world,
                                const model::ListHead* left, const model::ListHead* right)
{
    ClearRows(rows, pool);
    if (!world)
        return nullptr;
    char project[model::kObjectNameSize];
    model::CopyText(project, ProjectName(), sizeof project);
    // Must stay the first row, as HierarchyRefresh falls back to it.
    AddRow(rows, pool, &world->objects, project);
    AddGroupRows(rows, pool, FirstObject(world->objects), project, left, right);
    return FirstRow(*rows);
}

diag::NameEntry* BuildMemberRows(model::ListHead* rows, model::Pool* pool, model::ListHead* group)
{
    ClearRows(rows, pool);
    for (model::ObjectNode* o = group ? FirstObject(*group) : nullptr; o; o = NextObject(o)) {
        char name[model::kObjectNameSize], text[model::kObjectNameSize + 8];
        model::CopyText(name, o->name, sizeof name);
        // The mark and three spaces take 4 bytes, so the 8 spare ones leave room for a full name
        // and the terminator.
        std::snprintf(text, sizeof text, "%c   %s", IsMarked(o->wire.get()) ? 'A' : '-', name);
        AddRow(rows, pool, o, text);
    }
    return FirstRow(*rows);
}

diag::NameEntry* FindGroupRow(diag::NameEntry* rows, const model::ListHead* group)
{
    for (diag::NameEntry* e = rows; e; e = NextRow(e))
        if (e->value == reinterpret_cast<uintptr_t>(group))
            return e;
    return nullptr;
}

int HierarchyDiag(diag::DiagInfo* dialog)
{
    Hierarchy& h = gHierarchy;
    ClearHierarchyRows();
    diag::ListInfo* lists[] = {&h.left.groups, &h.left.members, &h.right.groups, &h.right.members};
    if (!shell.world || !diag::OpenDiag(shell.applicationWindow, dialog, kHierarchyDialog, lists, 4)) {
        diag::MonoDiag(shell.applicationWindow, diag::LoadText(kStringNoWindow), diag::kReqWarning);
        return 0;
    }
    // Opens the left side on the first active object. If there is none, the group is still null
    // and the world's list is used, with its first member chosen by the refresh.
    FindFirstActive(&shell.world->objects, &h.left);
    if (!h.left.group)
        h.left.group = &shell.world->objects;
    h.right.group = &shell.world->objects;
    bool done = !HierarchyRefresh(dialog);
    while (!done) {
        const int32_t command = diag::WaitDiag(dialog);
        // Selections are taken over first, so the command acts on what the lists show now.
        ReadGadgets(dialog, command);
        done = Command(dialog, command) != 0;
    }
    diag::CloseDiag(dialog);
    ClearHierarchyRows();
    model::ObjectNode* first = FirstObject(shell.world->objects);
    // Move only relinks objects, so depths are numbered again here for the whole world. The wires
    // are then sized before their edges and points are made.
    model::SetObjectDepths(first, 1);
    views::SizeWires(first);
    views::MakeWireEdges(first);
    views::MakeWirePoints(first);
    model::ClearWireDrawn(first);
    return 1;
}

} // namespace edit
