/*
 * Maintains trees of nodes held in doubly linked lists, where each head takes nodes of one class
 * and nodes can carry child heads of their own. The list functions keep both link directions and
 * the head's two ends in step, and the sort, walk and dump functions build on them. A tree can
 * also be packed into one buffer: NodeTreeSize gives the space, CopyNodeTree fills it in the same
 * order, and RelinkTree rebuilds the child lists from the packed sequence. Nothing here allocates
 * or frees nodes.
 */
#include "model/Node.h"

#include "model/Log.h"

#include <cstring>

namespace model {
namespace {

// The list functions return silently when this fails, so a caller gets no sign that a node was
// refused.
bool SameClass(const ListHead* head, const Node* node)
{
    return KindClass(node->kind) == head->listClass;
}

// Places node in front of c (which is in the list).
void InsertBefore(ListHead* head, Node* c, Node* node)
{
    // When c is the first node its previous link is null, which ListInsert takes as a request to
    // add at the head.
    ListInsert(head, c->previous, node);
}

// Both lists must already be sorted. Merging 2, 4 into 1, 3 passes 1, puts 2 before 3, passes 3
// and appends 4. On a tie the node from kept stays in front, which keeps the sort stable.
void Merge(ListHead* kept, ListHead* other, NodeCompare compare, void* user)
{
    Node* c = kept->first;
    while (c && other->first) {
        Node* o = other->first;
        if (compare(c, o, user) > 0) {
            ListRemove(other, o);
            InsertBefore(kept, c, o);
        } else {
            c = c->next;
        }
    }
    if (!other->first)
        return;
    // Append the rest of the other half as a whole.
    Node* first = other->first;
    Node* last = other->last;
    first->previous = kept->last.get();
    if (kept->last)
        kept->last->next = first;
    else
        kept->first = first;
    kept->last = last;
    other->first = nullptr;
    other->last = nullptr;
}

void Dump(ListHead* head, int depth, int32_t& count);

void DumpNode(Node* node, int depth, int32_t& count)
{
    // The kind is printed as two halves, so 0x50500002 appears as 5050:0002.
    PrintOut("%*s%04lx:%04lx (Node) at $%lx size: %ld\n", depth * 2, "",
             static_cast<unsigned long>(static_cast<uint32_t>(node->kind) >> 16),
             static_cast<unsigned long>(node->kind & 0xffff),
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(node)), static_cast<long>(node->size));
    ++count;
    ForEachChildHead(node, [&](ListHead* h) {
        PrintOut("%*s%08lx (Head)\n", depth * 2, "", static_cast<unsigned long>(static_cast<uint32_t>(h->listClass)));
        Dump(h, depth + 1, count);
    });
}

void Dump(ListHead* head, int depth, int32_t& count)
{
    for (Node* n = head->first; n; n = n->next)
        DumpNode(n, depth, count);
}

} // namespace

// Fills only the common node fields; child heads need their own ListInit.
void InitNode(Node* node, KindCode kind, int32_t size)
{
    node->next = nullptr;
    node->previous = nullptr;
    node->kind = kind;
    node->size = size;
}

// Leaves listClass alone. RelinkTree depends on this, as it empties a head and then still matches
// nodes against its class.
ListHead* ListInit(ListHead* head)
{
    head->first = nullptr;
    head->last = nullptr;
    return head;
}

// The node must not be in a list, because its old links are overwritten without informing its
// neighbours.
void ListAddHead(ListHead* head, Node* node)
{
    if (!SameClass(head, node))
        return;
    node->previous = nullptr;
    node->next = head->first.get();
    if (head->first)
        head->first->previous = node;
    else
        head->last = node;
    head->first = node;
}

void ListAddTail(ListHead* head, Node* node)
{
    if (!SameClass(head, node))
        return;
    node->next = nullptr;
    if (!head->first) {
        head->first = node;
        head->last = node;
        node->previous = nullptr;
    } else {
        node->previous = head->last.get();
        head->last->next = node;
        head->last = node;
    }
}

void ListInsert(ListHead* head, Node* predecessor, Node* node)
{
    if (!SameClass(head, node) || predecessor == node)
        return;
    if (!predecessor) {
        ListAddHead(head, node);
        return;
    }
    // Both links of the node are set while predecessor->next still names the old successor; that
    // link changes last.
    node->previous = predecessor;
    node->next = predecessor->next.get();
    if (predecessor->next)
        predecessor->next->previous = node;
    else
        head->last = node;
    predecessor->next = node;
}

void ListRemove(ListHead* head, Node* node)
{
    if (!SameClass(head, node))
        return;
    // A null link is taken to mean the end of the list, so the node really has to be in this one:
    // removing an unlinked node would empty the head.
    if (node->previous)
        node->previous->next = node->next.get();
    else
        head->first = node->next.get();
    if (node->next)
        node->next->previous = node->previous.get();
    else
        head->last = node->previous.get();
    node->next = nullptr;
    node->previous = nullptr;
}

void SortList(ListHead* head, NodeCompare compare, void* user)
{
    // Equal ends mean an empty list or a single node, which is where the recursion stops.
    if (head->first.offset() == head->last.offset())
        return;
    // Two cursors move towards each other, the front one first.
    Node* front = head->first;
    Node* back = head->last;
    bool moveFront = true;
    // The cursors stop when they are neighbours. For A B C D E, front reaches C and back reaches
    // D, giving halves of three and two nodes.
    while (front->next.get() != back) {
        if (moveFront)
            front = front->next;
        else
            back = back->previous;
        moveFront = !moveFront;
    }
    // Must be built before head->last changes below, since it takes the old last node as its own
    // end.
    ListHead other{head->listClass, back, head->last};
    back->previous = nullptr;
    front->next = nullptr;
    head->last = front;
    SortList(head, compare, user);
    SortList(&other, compare, user);
    Merge(head, &other, compare, user);
}

void WalkTree(ListHead* head, NodeVisit visit, void* user)
{
    for (Node* n = head->first; n;) {
        // Fetched before the visit, so the visitor may unlink n. It must not free n, whose child
        // heads are read afterwards.
        Node* next = n->next;
        visit(head, n, user);
        ForEachChildHead(n, [&](ListHead* h) { WalkTree(h, visit, user); });
        n = next;
    }
}

uint32_t TreeSize(Node* node)
{
    ListHead head{KindClass(node->kind), node, node};
    uint32_t total = 0;
    WalkTree(
        &head, [](ListHead*, Node* n, void* user) { *static_cast<uint32_t*>(user) += static_cast<uint32_t>(n->size); },
        &total);
    return total;
}

// The start value is a running total: sizes 64, 40 and 40 for a node and its two children give 64,
// 104 and 144. With siblings 0 only the node and its descendants count, but child lists are always
// followed to their end.
uint32_t NodeTreeSize(Node* node, uint32_t start, int siblings)
{
    for (Node* n = node; n; n = siblings ? n->next.get() : nullptr) {
        start += static_cast<uint32_t>(n->size);
        ForEachChildHead(n, [&](ListHead* h) {
            if (h->first)
                start = NodeTreeSize(h->first, start, 1);
        });
    }
    return start;
}

// Each node is directly followed by its descendants, the order RelinkTree expects. The buffer
// needs room for offset plus the size from NodeTreeSize, as nothing is checked here. The copies
// still carry the links of the source tree until they are relinked.
uint32_t CopyNodeTree(Node* node, char* buffer, uint32_t offset, int siblings)
{
    for (Node* n = node; n; n = siblings ? n->next.get() : nullptr) {
        std::memcpy(buffer + offset, n, static_cast<uint32_t>(n->size));
        offset += static_cast<uint32_t>(n->size);
        ForEachChildHead(n, [&](ListHead* h) {
            if (h->first)
                offset = CopyNodeTree(h->first, buffer, offset, 1);
        });
    }
    return offset;
}

bool FlatNodesValid(const char* buffer, uint32_t length)
{
    uint32_t off = 0;
    while (off < length) {
        // The remaining space is checked before the size field is read. The minimum size also
        // rejects zero and negative values, so each step moves forward.
        if (length - off < static_cast<uint32_t>(kMinNodeSize))
            return false;
        auto* n = reinterpret_cast<const Node*>(buffer + off);
        if (n->size < kMinNodeSize || n->size % 4 != 0 || static_cast<uint32_t>(n->size) > length - off)
            return false;
        off += static_cast<uint32_t>(n->size);
    }
    return true;
}

int RelinkTree(Node* top, KindCode ownerKind, uint32_t lengthWords, int depth)
{
    // Children are expected to have lower classes than their owner, so a kind at or above this
    // limit ends the child scan. An owner class of 0x50000000 gives 0x4fff0000. An owner class of
    // 0 wraps round to 0xffff0000.
    const uint32_t limit = (static_cast<uint32_t>(ownerKind) & 0xffff0000u) - 0x10000u;
    // Calculated in 64 bits, because 0x40000000 words would become 0 bytes in 32.
    const uint64_t bound = uint64_t{lengthWords} * 4;
    char* base = reinterpret_cast<char*>(top);
    if (top->size < kMinNodeSize || top->size % 4 != 0 || static_cast<uint64_t>(top->size) > bound)
        return 0;
    int ok = 1;
    ForEachChildHead(top, [&](ListHead* head) {
        ListInit(head);
        for (uint64_t off = static_cast<uint32_t>(top->size); off < bound;) {
            if (bound - off < static_cast<uint64_t>(kMinNodeSize)) {
                ok = 0;
                // Leaves only this head's scan; the other heads are still processed, ok stays 0,
                // and the lists built so far remain partly filled.
                return;
            }
            auto* n = reinterpret_cast<Node*>(base + off);
            if (static_cast<uint32_t>(n->kind) >= limit)
                return;
            if (n->size < kMinNodeSize || n->size % 4 != 0 || static_cast<uint64_t>(n->size) > bound - off) {
                ok = 0;
                return;
            }
            // Nodes of other classes are stepped over: they belong to another head of top or lie
            // deeper in the tree, where the recursive call links them.
            if (KindClass(n->kind) == head->listClass) {
                ListAddTail(head, n);
                if (!RelinkTree(n, head->listClass, static_cast<uint32_t>((bound - off) / 4), depth + 1)) {
                    ok = 0;
                    return;
                }
            }
            off += static_cast<uint32_t>(n->size);
        }
    });
    return ok;
}

int32_t DumpTree(Node* first, int depth)
{
    int32_t count = 0;
    for (Node* n = first; n; n = n->next)
        DumpNode(n, depth, count);
    // The total covers nodes at all levels but no heads, and is printed only for a dump that
    // starts at depth 0.
    if (depth == 0)
        PrintOut("%ld nodes counted.\n", static_cast<long>(count));
    return count;
}

} // namespace model
