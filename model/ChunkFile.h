// Native chunk files (.zwd, .zod, .zmd, .zcd, .zbd): an 8-byte header (magic
// "RDNZ", or "ZNDR" for big-endian words, and the data size), a 36-byte root
// node with one list head, and the saved records in pre-order, byte for byte.
// Link and run-time pointer slots are stored as zeros.
#pragma once

#include <cstdint>

#include "model/FileStream.h"
#include "model/Node.h"
#include "model/Pool.h"

namespace model {

inline constexpr KindCode kChunkRootKind = 0x7fffffff;
inline constexpr int32_t kChunkRootSize = 36;
inline constexpr int32_t kChunkHeaderSize = 8;

// Result codes of loading and saving.
enum ChunkResult : int32_t {
    kChunkOk = 0,
    kChunkCannotOpen = 1,
    kChunkBadFormat = 2,    // wrong magic, data size not the file length - 8, damaged records
    kChunkReadError = 3,    // header or data shorter than expected
    kChunkWriteError = 4,
    kChunkNoMemory = 5,
    kChunkOnlyRoot = 6,     // loaded, but the file holds nothing but the root
    kChunkNothingToWrite = 7,
};

inline constexpr int32_t kByteOrderNative = 5;
inline constexpr int32_t kByteOrderSwapped = 6;

struct ChunkLoad {
    Node* root;          // the loaded block; its first list's first node is the saved node
    uint32_t dataSize;   // from the header
    uint32_t nodeBytes;  // TreeSize of the relinked root
    int32_t resultCode;
    int32_t byteOrder;
};

// Reads, validates, converts and relinks a whole file into one block of the
// pool. 1 for the codes 0 and 6, else 0 with the code set (1, 2, 3, 5); a
// failed load leaves nothing in the pool.
int LoadChunkFile(Pool* pool, const char* fileName, ChunkLoad* load);

// Saves node alone with its descendants, or with only a list the whole list.
// The list and the node's links are not changed. Result code 0, 1, 4 or 7; on
// a failure the old file stays as it was.
int32_t SaveChunkFile(const char* fileName, ListHead* list, Node* node);

// Byte-swaps the words of a buffer of well-formed nodes in place: each
// header, then the words from offset 20 up to the text offset (or the size).
// Text areas are left alone. Returns 0 (stopping there) at a node whose size
// or text offset does not fit.
int SwapChunks(char* buffer, uint32_t length);

// Writes a node chain in pre-order and adds the bytes written to *counter.
// 0, or 4 on a write error.
int32_t WriteNodeTree(FileStream* stream, Node* first, uint32_t* counter);

// Checks loaded data (words in file order, swapped when set) before it is
// swapped or relinked: the root, every node's size, text offset and list
// heads, and per kind the record sizes, list classes and counts. 0 when the
// data is sound, else kChunkBadFormat with the offending node's offset.
int32_t ValidateChunkData(const char* data, uint32_t length, int swapped, uint32_t* badOffset);

// Zeroes the link slots (next, previous, child list ends) and the run-time
// pointer slots of the record's kind, within the first length bytes of a
// record (or of a copy of its start).
void ClearRunTimeSlots(char* record, uint32_t length);

} // namespace model
