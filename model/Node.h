// Node header, typed lists and the flat pre-order layout of node trees.
#pragma once

#include <cstdint>

#include "platform/kernel/Ref.h"

namespace model {

using kernel::Ref;

// Class in the upper 16 bits, number in the lower 16 (objects: nesting depth;
// cut-outs: combination in bits 14-15 and shape in the low bits).
using KindCode = int32_t;

inline constexpr int32_t KindClass(KindCode kind)
{
    return static_cast<int32_t>(static_cast<uint32_t>(kind) & 0xffff0000u);
}

struct Node {
    Ref<Node> next;
    Ref<Node> previous;
    KindCode kind;
    int32_t size;        // whole record in bytes, a multiple of 4
    int32_t textOffset;  // start of the text area, 0 when the record has none
};
static_assert(sizeof(Node) == 20);

struct ListHead {
    int32_t listClass;  // kind code with the low 16 bits zero; never changed by the list operations
    Ref<Node> first;
    Ref<Node> last;
};
static_assert(sizeof(ListHead) == 12);

// The smallest record: the header and the zero word that ends its list heads.
inline constexpr int32_t kMinNodeSize = 24;

// Child list heads start behind the header; the first zero class word ends them.
// Calls f(head) for each child list head of the node, never reading past the
// record's size.
template <typename F>
void ForEachChildHead(Node* node, F&& f)
{
    char* base = reinterpret_cast<char*>(node);
    for (uint32_t off = sizeof(Node); off + sizeof(int32_t) <= static_cast<uint32_t>(node->size);
         off += sizeof(ListHead)) {
        auto* head = reinterpret_cast<ListHead*>(base + off);
        if (head->listClass == 0 || off + sizeof(ListHead) > static_cast<uint32_t>(node->size))
            return;
        f(head);
    }
}

void InitNode(Node* node, KindCode kind, int32_t size);
ListHead* ListInit(ListHead* head);
void ListAddHead(ListHead* head, Node* node);
void ListAddTail(ListHead* head, Node* node);
void ListInsert(ListHead* head, Node* predecessor, Node* node);
void ListRemove(ListHead* head, Node* node);

using NodeCompare = int (*)(Node* a, Node* b, void* user);
void SortList(ListHead* head, NodeCompare compare, void* user);

using NodeVisit = void (*)(ListHead* head, Node* node, void* user);
void WalkTree(ListHead* head, NodeVisit visit, void* user);

uint32_t TreeSize(Node* node);
uint32_t NodeTreeSize(Node* node, uint32_t start, int siblings);
uint32_t CopyNodeTree(Node* node, char* buffer, uint32_t offset, int siblings);

// Rebuilds the child lists of a flat pre-order buffer in place. Returns 1, or 0
// when a damaged size stopped a scan (the lists built so far stay consistent).
int RelinkTree(Node* top, KindCode ownerKind, uint32_t lengthWords, int depth);

// Checks that a flat buffer of length bytes is a chain of well-formed node
// headers: every size at least 24, a multiple of 4 and inside the buffer.
bool FlatNodesValid(const char* buffer, uint32_t length);

int32_t DumpTree(Node* first, int depth);

const char* TypeName(KindCode kind);
const char* HeadName(int32_t listClass);

// Typed access to the data of a record at a byte offset.
template <typename T>
T* At(Node* node, uint32_t offset)
{
    return reinterpret_cast<T*>(reinterpret_cast<char*>(node) + offset);
}

} // namespace model
