// Reading a .cob file: the line reader, the chunk loop, groups and units,
// and the linking of the chunks into one group object.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "convert/Cob.h"
#include "convert/Tessellate.h"
#include "model/Constructors.h"
#include "model/FileStream.h"
#include "model/Paths.h"
#include "model/RecordOps.h"

namespace convert {
namespace {

using model::Node;
using model::ObjectNode;

// Files beyond this size are not read (the pool's sizes are 32-bit).
constexpr int64_t kMaxCobFile = int64_t{1} << 31;

}  // namespace

// For "ab", CR, LF the text "ab" is stored with length 2 and 4 is returned. The two results differ
// by the size of the line end, which CobReadHeader relies on.
int64_t CobReadLine(char* destination, const char* source, int64_t available, size_t size, int64_t* length)
{
    const int64_t limit = available < static_cast<int64_t>(size) ? available : static_cast<int64_t>(size);
    int64_t n = 0;
    while (n < limit && source[n] != '\n' && source[n] != '\r')
        ++n;
    // The buffer must also hold the NUL, so with a size of 1024 a line of 1023 characters fits and
    // one of 1024 is refused.
    if (n == static_cast<int64_t>(size))
        return -1;  // no line end within the buffer
    if (n > 0)
        std::memcpy(destination, source, static_cast<size_t>(n));
    destination[n] = 0;
    *length = n;
    // This must come before source[n] is looked at again, because at the end of the data that byte
    // lies outside the buffer.
    if (n == available)
        return n;
    if (source[n] == '\r' && n + 1 < available && source[n + 1] == '\n')
        return n + 2;
    return n + 1;
}

int CobChunkType(const char* text, int64_t available)
{
    // The order has to match the CobChunk values, since the result is the table index plus one.
    // The tags are compared as four raw bytes, so "END" needs its trailing blank.
    static const char* const kTags[5] = {"Grou", "PolH", "Mat1", "END ", "Unit"};
    if (available < 4)
        return -1;
    for (int i = 0; i < 5; ++i)
        if (std::memcmp(text, kTags[i], 4) == 0)
            return i + 1;
    return -1;
}

bool CobReadHeader(const CobImport* import, int64_t position, const char* tag, CobChunkHeader* h)
{
    char line[kCobLineSize];
    int64_t length = 0;
    const int64_t taken = CobReadLine(line, import->data + position, import->size - position, sizeof line, &length);
    if (taken < 0)
        return false;
    const std::string format = std::string(tag) + " V%ld.%ld Id %ld Parent %ld Size %08ld";
    // A blank in the format matches any run of white space, while the words between must match
    // exactly. All five numbers are required.
    if (std::sscanf(line, format.c_str(), &h->major, &h->minor, &h->id, &h->parent, &h->size) != 5)
        return false;
    // Ids are 32-bit; Size counts from the end of the header's text and
    // covers at least the header's own line break.
    const int64_t textEnd = position + length;
    // Take a header text of 45 characters ending in LF, with Size 101: length is 45 and taken 46,
    // so body is position + 46 and end is position + 146, a body of 100 bytes. The lower bound on
    // Size keeps end from falling before body, the upper one keeps end inside the file.
    if (h->id < INT32_MIN || h->id > INT32_MAX || h->parent < INT32_MIN || h->parent > INT32_MAX ||
        h->size < taken - length || h->size > import->size - textEnd)
        return false;
    h->body = position + taken;
    h->end = textEnd + h->size;
    return true;
}

void CobAddPending(std::vector<CobPending>* list, Node* record, int64_t id, int64_t parent, int kind)
{
    list->push_back({record, id, parent, kind});
}

CobPending* CobFindId(std::vector<CobPending>* list, int64_t id)
{
    // When ids repeat, the entry added first is found. The pointer goes into the vector, so it is
    // valid only until the list next changes.
    for (CobPending& p : *list)
        if (p.id == id)
            return &p;
    return nullptr;
}

int64_t CobReadGroup(CobImport* import, int64_t position)
{
    CobChunkHeader h;
    if (!CobReadHeader(import, position, "Grou", &h))
        return -1;
    char line[kCobLineSize], name[33] = "bbox";
    int64_t length = 0;
    // Only the first body line is examined, and a missing or overlong one just leaves the name
    // "bbox". The scan stops at a blank, so "Name Left wheel" gives "Left". 32 characters and the
    // NUL fill the 33 bytes.
    if (h.body < h.end && CobReadLine(line, import->data + h.body, h.end - h.body, sizeof line, &length) >= 0) {
        char scanned[33];
        if (std::sscanf(line, "Name %32s", scanned) == 1)
            std::memcpy(name, scanned, sizeof name);
    }
    // A group without parent takes the file's name, whatever its own Name line says.
    ObjectNode* group = model::AllocObject(import->pool, 1, h.parent == 0 ? import->defaultName : name);
    if (group)
        CobAddPending(&import->pending, group, h.id, h.parent, kCobGroup);
    return h.end - position;
}

// The content is ignored, but the header is still checked, so a Unit chunk with an impossible Size
// refuses the file.
int64_t CobSkipUnit(CobImport* import, int64_t position)
{
    CobChunkHeader h;
    return CobReadHeader(import, position, "Unit", &h) ? h.end - position : -1;
}

void CobDiscard(CobImport* import)
{
    for (auto* list : {&import->pending, &import->linked}) {
        for (CobPending& p : *list)
            model::MemFree(import->pool, p.record);
        list->clear();
    }
}

// Works in two passes: the first finds the single group without parent, the second goes through
// the other records in file order and attaches each to a parent that has been linked before it.
ObjectNode* CobLinkTree(CobImport* import)
{
    auto fail = [&](const char* text) -> ObjectNode* {
        ConvMessage(text);
        return nullptr;
    };
    ObjectNode* root = nullptr;
    // i advances only past entries that stay, because erase moves the next one into the current
    // place. For the same reason p is a copy and not a reference.
    for (size_t i = 0; i < import->pending.size();) {
        CobPending p = import->pending[i];
        if (p.parent != 0) {
            ++i;
            continue;
        }
        if (p.kind != kCobGroup)
            return fail(" ERROR: root object not of required group type!\n");
        if (root)
            return fail(" ERROR: more than one root object found!\n");
        root = static_cast<ObjectNode*>(p.record);
        import->linked.push_back(p);
        import->pending.erase(import->pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!root)
        return fail(" ERROR: no root object found!\n");
    // Parents come before their children in the file.
    for (const CobPending& p : import->pending) {
        // parent points into linked, which grows at the end of each round and may move its
        // entries, so it must not be kept beyond this round. A child that stands before its parent
        // in the file is not found here.
        const CobPending* parent = CobFindId(&import->linked, p.parent);
        if (!parent) {
            char text[80];
            std::snprintf(text, sizeof text, " ERROR: object with parent ID %ld not found!\n",
                          static_cast<long>(p.parent));
            return fail(text);
        }
        switch (p.kind) {
        case kCobGroup:
            if (parent->kind != kCobGroup)
                return fail(" ERROR: Cannot insert BBox into this kind of object!\n");
            break;
        case kCobPolygons:
            if (parent->kind != kCobGroup)
                return fail(" ERROR: Cannot insert polygons into this kind of object!\n");
            // Meshes of nested groups go straight into the root's list too, so the result is flat
            // however deep the groups were.
            model::ListAddTail(&root->shapes, p.record);
            break;
        default:
            if (parent->kind != kCobPolygons)
                return fail(" ERROR: Cannot insert material into this kind of object!\n");
            model::ListAddTail(&static_cast<model::ShapeNode*>(parent->record)->materials, p.record);
            break;
        }
        import->linked.push_back(p);
    }
    import->pending.clear();
    // Groups below the root only carried the hierarchy: they are not part of the world.
    for (CobPending& p : import->linked)
        if (p.kind == kCobGroup && p.record != root)
            model::MemFree(import->pool, p.record);
    import->linked.clear();
    model::SetObjectDepths(root, 1);
    return root;
}

ObjectNode* CobParse(CobImport* import)
{
    char line[kCobLineSize];
    int64_t length = 0;
    const int64_t first = CobReadLine(line, import->data, import->size, sizeof line, &length);
    if (first < 0 || std::strcmp(line, kCobHeader) != 0) {
        ConvMessage(" This file is not an Caligari ASCII file!!\n");
        return nullptr;
    }
    bool ended = false;
    for (int64_t position = first; position < import->size && !ended;) {
        const char* text = import->data + position;
        int64_t taken = -1;
        switch (CobChunkType(text, import->size - position)) {
        case kCobGroup: taken = CobReadGroup(import, position); break;
        case kCobPolygons: taken = CobReadPolH(import, position); break;
        case kCobMaterial: taken = CobReadMat1(import, position); break;
        case kCobUnit: taken = CobSkipUnit(import, position); break;
        // continue belongs to the for loop, not to the switch: it skips the test of taken, which
        // is still -1 here, and the loop then stops because ended is set.
        case kCobEnd: ended = true; continue;
        default: {
            char message[64];
            char tag[4] = {' ', ' ', ' ', ' '};
            // Fewer than four bytes may be left, so only those are copied and the rest of the tag
            // stays blank in the message.
            std::memcpy(tag, text, static_cast<size_t>(std::min<int64_t>(4, import->size - position)));
            std::snprintf(message, sizeof message, " ERROR: unknown token (%c%c%c%c) found in COB file!\n", tag[0],
                          tag[1], tag[2], tag[3]);
            ConvMessage(message);
            ended = true;
            continue;
        }
        }
        // A handler's result must be positive, since a step of 0 would read the same chunk
        // forever.
        if (taken <= 0) {
            ConvMessage(" ERROR: damaged chunk in COB file!\n");
            CobDiscard(import);
            return nullptr;
        }
        position += taken;
    }
    // A file cut at a chunk boundary lacks its end chunk.
    if (!ended) {
        ConvMessage(" ERROR: COB file ends without END chunk!\n");
        CobDiscard(import);
        return nullptr;
    }
    ObjectNode* root = CobLinkTree(import);
    if (!root)
        CobDiscard(import);
    return root;
}

ObjectNode* LoadCOB(model::Pool* pool, const char* path)
{
    model::FileStream* stream = model::FileOpen(path, model::kModeReadBinary);
    if (!stream)
        return nullptr;
    char folder[model::kPathMax], name[model::kPathMax];
    model::SplitPath(path, folder, name);
    model::StripExtension(name);
    // The file's bytes live in a pool of their own, apart from the caller's pool that receives the
    // records, and can be released in one call whether or not parsing succeeded.
    model::Pool importPool;  // holds the file while it is parsed
    ObjectNode* root = nullptr;
    const int64_t size = model::FileSize(stream);
    // An empty or too large file gives null without a message. The upper limit also makes the cast
    // to uint32_t exact.
    if (size > 0 && size < kMaxCobFile) {
        auto* buffer = static_cast<char*>(model::MemAlloc(&importPool, static_cast<uint32_t>(size)));
        if (buffer && model::FileRead(stream, buffer, size) == size) {
            CobImport import;
            import.pool = pool;
            import.data = buffer;
            import.size = size;
            import.defaultName = name;
            import.folder = folder;
            root = CobParse(&import);
        }
    }
    model::MemFreeAll(&importPool);
    model::FileClose(stream);
    return root;
}

} // namespace convert
