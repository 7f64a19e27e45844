// Import of ASCII object files of the trueSpace modeller (.cob): every
// polygon object becomes a Triangle mesh shape of one group object, every
// material chunk a Material of its mesh. The file is read whole and parsed
// through one bounded line reader; a damaged file is refused as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Pool.h"
#include "model/Records.h"
#include "pictures/Picture.h"

namespace convert {

inline constexpr size_t kCobLineSize = 1024;
inline constexpr char kCobHeader[] = "Caligari V00.01ALH             ";

enum CobChunk : int { kCobGroup = 1, kCobPolygons = 2, kCobMaterial = 3, kCobEnd = 4, kCobUnit = 5 };

// A record made from a chunk, waiting to be linked to its parent. File ids
// are 32-bit; made-up groups get ids above that range, so they never collide.
struct CobPending {
    model::Node* record;
    int64_t id;
    int64_t parent;  // 0: no parent
    int kind;        // kCobGroup, kCobPolygons, kCobMaterial
};

// The state of one import.
struct CobImport {
    model::Pool* pool = nullptr;  // where the records go
    const char* data = nullptr;   // the file, not NUL-terminated
    int64_t size = 0;
    const char* defaultName = "";  // the file name without extension
    const char* folder = "";       // the file's folder, for texture names
    int64_t nextSyntheticId = int64_t{1} << 32;
    std::vector<CobPending> pending, linked;
};

// The root group object, or null when the file cannot be read or is refused
// (then nothing stays allocated in pool).
model::ObjectNode* LoadCOB(model::Pool* pool, const char* path);
model::ObjectNode* CobParse(CobImport* import);
// 1 Grou, 2 PolH, 3 Mat1, 4 END, 5 Unit, -1 other: the first four bytes of text.
int CobChunkType(const char* text, int64_t available);
// Copies the line at source (available bytes) into destination (size bytes,
// NUL-terminated) and stores its length. A line ends at LF, CR LF or CR, or
// at the end of the data. Returns the bytes taken including the line end, or
// -1 when the line does not fit into destination.
int64_t CobReadLine(char* destination, const char* source, int64_t available, size_t size, int64_t* length);
// Chunk handlers at a header position: the chunk's byte count, -1 to refuse.
int64_t CobReadGroup(CobImport* import, int64_t position);
int64_t CobReadPolH(CobImport* import, int64_t position);
int64_t CobReadMat1(CobImport* import, int64_t position);
int64_t CobSkipUnit(CobImport* import, int64_t position);
void CobAddPending(std::vector<CobPending>* list, model::Node* record, int64_t id, int64_t parent, int kind);
CobPending* CobFindId(std::vector<CobPending>* list, int64_t id);
model::ObjectNode* CobLinkTree(CobImport* import);
// Frees every record of the import (after a refusal).
void CobDiscard(CobImport* import);
// The mean colour of the picture's pixels, each channel in 0 .. 1. Returns 0
// (colour unchanged) for a picture without pixels.
int CobTextureColour(model::Picture* picture, model::ColorRecord* colour);

// The chunk at position: its header fields and its extent.
struct CobChunkHeader {
    long major, minor, id, parent, size;
    int64_t body;  // first byte after the header line
    int64_t end;   // first byte of the next chunk
};
// Parses the header of a chunk with the given tag; false when it does not
// match or its Size does not fit the file.
bool CobReadHeader(const CobImport* import, int64_t position, const char* tag, CobChunkHeader* header);

} // namespace convert
