/*
 * Moves record trees between chunk files and memory. A load reads all the data into one pool
 * block, validates it in file byte order, then swaps words if needed, clears the pointer slots and
 * relinks the tree. That order matters: the later steps walk the block by each record's size
 * without checking it again. A save goes the other way, writing records in pre-order from copies
 * with cleared slots, so the tree in memory stays as it is.
 */
#include "model/ChunkFile.h"

#include <algorithm>
#include <cstring>

#include "model/Log.h"

namespace model {
namespace {

// The magic as the four bytes of the file.
constexpr char kMagicNative[4] = {'R', 'D', 'N', 'Z'};
constexpr char kMagicSwapped[4] = {'Z', 'N', 'D', 'R'};

// Every run-time pointer slot lies in the first bytes of a record; a copy of
// this much is cleared before the record is written.
constexpr uint32_t kSlotArea = 416;

uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }

void SwapWords(char* p, uint32_t words)
{
    for (uint32_t i = 0; i < words; ++i, p += 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        v = Swap32(v);
        std::memcpy(p, &v, 4);
    }
}

// After validation and swapping: clears every link and run-time pointer and
// makes each text area end in a NUL inside its record.
void PrepareNodes(char* data, uint32_t length)
{
    // The root record is walked too. Validation guarantees sizes of at least kMinNodeSize that add
    // up to length, so the walk advances and ends exactly at the end of the data.
    for (uint32_t off = 0; off < length;) {
        auto* node = reinterpret_cast<Node*>(data + off);
        ClearRunTimeSlots(data + off, static_cast<uint32_t>(node->size));
        // A text offset equal to the size means an empty text area; the last byte then belongs to
        // the record's words and must stay.
        if (node->textOffset && node->textOffset < node->size)
            data[off + static_cast<uint32_t>(node->size) - 1] = '\0';
        off += static_cast<uint32_t>(node->size);
    }
}

// Shared exit of a failed load once the file is open. It returns 0 for the caller to pass on; the
// byte order and data size found so far stay in load.
int32_t Fail(ChunkLoad* load, FileStream* in, Pool* pool, void* block, int32_t code)
{
    FileClose(in);
    MemFree(pool, block);
    load->root = nullptr;
    load->resultCode = code;
    return 0;
}

bool Put(FileStream* out, const void* data, uint32_t n, uint32_t* counter)
{
    if (FileWrite(out, data, n) != n)
        return false;
    *counter += n;
    return true;
}

// One node with its child lists (their whole chains), link and pointer
// slots written as zeros.
bool WriteNode(FileStream* out, Node* node, uint32_t* counter)
{
    const uint32_t size = static_cast<uint32_t>(node->size);
    // Only the start of the record is copied and cleared; the rest goes out straight from memory.
    // A 668-byte track writes 416 bytes from the copy and 252 from the node.
    const uint32_t head = std::min(size, kSlotArea);
    char slots[kSlotArea];
    std::memcpy(slots, node, head);
    ClearRunTimeSlots(slots, head);
    if (!Put(out, slots, head, counter) || !Put(out, reinterpret_cast<char*>(node) + head, size - head, counter))
        return false;
    bool ok = true;
    // The visit goes on over the remaining heads after a failure, so ok turns those calls into
    // no-ops. Recursion through WriteNodeTree goes one level deeper per child level, while
    // siblings are handled by its loop.
    ForEachChildHead(node, [&](ListHead* h) {
        if (ok && h->first)
            ok = WriteNodeTree(out, h->first, counter) == kChunkOk;
    });
    return ok;
}

// The magic is the native one whatever file the tree came from, so a file loaded with swapped
// words is saved in native order.
void Header(char* header, uint32_t dataSize)
{
    std::memcpy(header, kMagicNative, 4);
    std::memcpy(header + 4, &dataSize, 4);
}

} // namespace

int SwapChunks(char* buffer, uint32_t length)
{
    for (uint32_t off = 0; off < length;) {
        if (length - off < sizeof(Node))
            return 0;
        char* p = buffer + off;
        // The five header words come first because the size and text offset are readable only once
        // swapped. On a return of 0 this header stays swapped.
        SwapWords(p, 5);
        const auto* node = reinterpret_cast<const Node*>(p);
        const int32_t size = node->size, textOffset = node->textOffset;
        if (size < kMinNodeSize || size % 4 != 0 || static_cast<uint32_t>(size) > length - off || textOffset < 0 ||
            textOffset > size)
            return 0;
        // Without text the words run to the end of the record: the 36-byte root has (36 - 20) / 4
        // = 4 words left to swap.
        const uint32_t end = static_cast<uint32_t>(textOffset ? textOffset : size);
        if (end > sizeof(Node))
            SwapWords(p + sizeof(Node), (end - sizeof(Node)) / 4);
        off += static_cast<uint32_t>(size);
    }
    return 1;
}

int32_t WriteNodeTree(FileStream* stream, Node* first, uint32_t* counter)
{
    for (Node* n = first; n; n = n->next)
        if (!WriteNode(stream, n, counter))
            return kChunkWriteError;
    return kChunkOk;
}

int LoadChunkFile(Pool* pool, const char* fileName, ChunkLoad* load)
{
    *load = ChunkLoad{nullptr, 0, 0, kChunkOk, kByteOrderNative};
    FileStream* in = FileOpen(fileName, kModeReadBinary);
    if (!in) {
        load->resultCode = kChunkCannotOpen;
        return 0;
    }
    char header[kChunkHeaderSize];
    if (FileRead(in, header, kChunkHeaderSize) != kChunkHeaderSize)
        return Fail(load, in, pool, nullptr, kChunkReadError);
    uint32_t dataSize;
    std::memcpy(&dataSize, header + 4, 4);
    if (std::memcmp(header, kMagicSwapped, 4) == 0) {
        load->byteOrder = kByteOrderSwapped;
        dataSize = Swap32(dataSize);
    } else if (std::memcmp(header, kMagicNative, 4) != 0) {
        return Fail(load, in, pool, nullptr, kChunkBadFormat);
    }
    load->dataSize = dataSize;
    // Compared in 64 bits, so a file shorter than its header or longer than 4 GiB cannot wrap to a
    // matching size. A root alone is a 44-byte file with a data size of 36.
    const int64_t fileData = FileSize(in) - kChunkHeaderSize;
    if (fileData != static_cast<int64_t>(dataSize)) {
        PrintOut("%ld : %ld\n", static_cast<long>(dataSize), static_cast<long>(fileData));
        return Fail(load, in, pool, nullptr, kChunkBadFormat);
    }
    if (dataSize < static_cast<uint32_t>(kChunkRootSize) || dataSize % 4 != 0) {
        PrintOut("%s: no root node\n", fileName);
        return Fail(load, in, pool, nullptr, kChunkBadFormat);
    }
    // The read fills the block whole: reused pages need no clearing first.
    char* block = static_cast<char*>(MemAllocUncleared(pool, dataSize));
    if (!block)
        return Fail(load, in, pool, nullptr, kChunkNoMemory);
    if (FileRead(in, block, dataSize) != static_cast<int64_t>(dataSize))
        return Fail(load, in, pool, block, kChunkReadError);
    uint32_t bad;
    if (ValidateChunkData(block, dataSize, load->byteOrder == kByteOrderSwapped, &bad) != kChunkOk) {
        // The offset counts from the start of the data; adding the header gives the place in the
        // file, so a bad first record after the root is reported at 44.
        PrintOut("%s: damaged record at offset %ld\n", fileName, static_cast<long>(bad + kChunkHeaderSize));
        return Fail(load, in, pool, block, kChunkBadFormat);
    }
    FileClose(in);
    if (load->byteOrder == kByteOrderSwapped)
        SwapChunks(block, dataSize);
    // Whatever the file held in its link slots must be gone before RelinkTree sets them.
    PrepareNodes(block, dataSize);
    auto* root = reinterpret_cast<Node*>(block);
    RelinkTree(root, kChunkRootKind, dataSize / 4, 1);
    load->root = root;
    load->nodeBytes = TreeSize(root);
    load->resultCode = load->nodeBytes <= static_cast<uint32_t>(kChunkRootSize) ? kChunkOnlyRoot : kChunkOk;
    return 1;
}

int32_t SaveChunkFile(const char* fileName, ListHead* list, Node* node)
{
    // With both arguments given, node wins and list is ignored.
    if (!list && !node)
        return kChunkNothingToWrite;
    // The root: kind, size, no text, one list head {class, 0, 0}, terminator.
    int32_t root[kChunkRootSize / 4] = {0, 0, kChunkRootKind, kChunkRootSize, 0,
                                        node ? KindClass(node->kind) : list->listClass, 0, 0, 0};
    // Summed in 64 bits so that a tree too large for the header's 32-bit size is refused before
    // the file is opened.
    const uint64_t dataSize =
        kChunkRootSize + (node ? NodeTreeSize(node, 0, 0) : list->first ? NodeTreeSize(list->first, 0, 1) : 0);
    if (dataSize > UINT32_MAX)
        return kChunkWriteError;
    FileStream* out = FileOpen(fileName, kModeWriteBinary);
    if (!out)
        return kChunkCannotOpen;
    char header[kChunkHeaderSize];
    Header(header, static_cast<uint32_t>(dataSize));
    // The header's own bytes go to ignored, because the size field covers only the root and the
    // records. A lone 400-byte object gives a counter of 436 and a file of 444 bytes.
    uint32_t counter = 0, ignored = 0;
    bool ok = Put(out, header, kChunkHeaderSize, &ignored) && Put(out, root, kChunkRootSize, &counter);
    if (ok && node)
        ok = WriteNode(out, node, &counter);
    else if (ok && list->first)
        ok = WriteNodeTree(out, list->first, &counter) == kChunkOk;
    // The header again with the bytes actually written.
    Header(header, counter);
    ok = ok && FileSeek(out, 0, 0) >= 0 && Put(out, header, kChunkHeaderSize, &ignored);
    if (!ok) {
        FileAbandon(out);
        return kChunkWriteError;
    }
    // Success is reported only after the close, which can still fail.
    return FileClose(out) ? kChunkOk : kChunkWriteError;
}

} // namespace model
