/*
 * Checks how trees of records are written to a chunk file and read back, in either byte order, and
 * how damaged files are turned away. Most tests build bytes by hand with Rec, Root and FileOf, or
 * save a world and patch the result, then load it into a second pool and inspect the tree. A file
 * is an 8-byte header followed by records, the first of which is a 36-byte root whose one list
 * leads to the others. Links and run-time pointers mean nothing in a file, so comparisons blank
 * them where they may differ and demand zero where the loader must have cleared them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "model/ChunkFile.h"
#include "model/Log.h"
#include "platform/kernel/Arena.h"
#include "tests/model/ChunkWorld.h"
#include "tests/model/TempDir.h"

using namespace model;
using namespace testing_files;
using testing_chunks::ChunkWorld;
using testing_chunks::ToBigEndian;
using testing_chunks::WorldBuilder;

namespace {

// Words of one record: header, list heads {class, 0, 0}, terminator, data,
// zeros up to size.
std::vector<uint32_t> Rec(uint32_t kind, uint32_t size, uint32_t textOffset, std::vector<uint32_t> classes = {},
                          std::vector<uint32_t> data = {})
{
    // The five header words are next, previous, kind, size and text offset, 20 bytes in all, which
    // is why list heads are looked for from byte 20 on.
    std::vector<uint32_t> w = {0, 0, kind, size, textOffset};
    for (uint32_t c : classes)
        w.insert(w.end(), {c, 0, 0});
    // A class word of 0 ends the list heads, so readers step by 12 bytes until they meet it.
    w.push_back(0);
    w.insert(w.end(), data.begin(), data.end());
    // The size must cover the words already placed, or this would cut them off. Rec(0x40000001,
    // 92, 0) has 6 words and grows to 23.
    w.resize(size / 4, 0);
    return w;
}

// 20 bytes of header, one list head of 12 and the terminator of 4 make 36.
std::vector<uint32_t> Root(uint32_t listClass) { return Rec(0x7fffffff, 36, 0, {listClass}); }

std::string FileOf(const std::vector<std::vector<uint32_t>>& records, int sizeAdjust = 0)
{
    std::string data;
    for (auto& r : records)
        data.append(reinterpret_cast<const char*>(r.data()), r.size() * 4);
    // The stored size counts the data without the 8 header bytes: a root and one 92-byte material
    // give 128.
    uint32_t size = static_cast<uint32_t>(static_cast<int>(data.size()) + sizeAdjust);
    return std::string("RDNZ") + std::string(reinterpret_cast<const char*>(&size), 4) + data;
}

// Worlds are built in one pool and files are loaded into the other, so a test can free the loaded
// records and load again while the originals stay for comparison.
class ChunkFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLogPath(tmp / "log.out");
        ResetLog();
    }
    void TearDown() override
    {
        // The write budget outlives a test, so it is lifted here even if the test stopped early.
        SetWriteFailAfter(-1);
        MemFreeAll(&pool);
        MemFreeAll(&loaded);
    }
    // Writes the bytes over the file at path and loads that. Successful loads pile up in the
    // loaded pool, so a test must empty it before a load that is expected to fail, or the check
    // for an empty pool trips.
    ChunkLoad Load(const std::string& bytes, int expectResult)
    {
        WriteAll(path, bytes);
        ChunkLoad load;
        EXPECT_EQ(LoadChunkFile(&loaded, path.c_str(), &load), expectResult);
        if (!expectResult) {
            EXPECT_EQ(load.root, nullptr);
            EXPECT_EQ(loaded.next, nullptr);  // a failed load leaves nothing in the pool
        }
        return load;
    }
    TempDir tmp;
    std::string path = tmp / "file.zwd";
    Pool pool, loaded;
};

std::vector<Node*> PreOrder(ListHead* head)
{
    std::vector<Node*> nodes;
    // The walk takes a plain function and a user pointer, so the lambda captures nothing and
    // receives the vector through that pointer.
    WalkTree(head, [](ListHead*, Node* n, void* user) { static_cast<std::vector<Node*>*>(user)->push_back(n); },
             &nodes);
    return nodes;
}

// A copy of the record with its link slots and the given pointer slots zeroed.
std::string WithoutLinks(Node* n, const std::vector<uint32_t>& pointerSlots)
{
    std::string bytes(reinterpret_cast<const char*>(n), static_cast<size_t>(n->size));
    // The first 8 bytes are the next and previous links.
    std::memset(bytes.data(), 0, 8);
    // Each list head keeps its class word and loses its first and last links; the loop ends at the
    // terminator.
    for (uint32_t h = 20; *reinterpret_cast<const int32_t*>(bytes.data() + h) != 0; h += 12)
        std::memset(bytes.data() + h + 4, 0, 8);
    for (uint32_t slot : pointerSlots)
        std::memset(bytes.data() + slot, 0, 4);
    return bytes;
}

// The world's records in file (pre-)order.
std::vector<Node*> WorldRecords(const ChunkWorld& world)
{
    // A temporary head with the global record as its first and last entry, so that the walk yields
    // the global record itself before everything below it.
    ListHead source{0x7ff00000, world.global, world.global};
    return PreOrder(&source);
}

// The loaded tree holds the world's records in pre-order, byte for byte apart
// from the links, with every run-time pointer slot zero.
void ExpectWorldRecords(ListHead* loaded, const ChunkWorld& world)
{
    std::vector<Node*> got = PreOrder(loaded);
    std::vector<Node*> want = WorldRecords(world);
    // The builder's own list of records must agree with the walk, or a record missing from the
    // tree would go unnoticed on both sides.
    ASSERT_EQ(want.size(), world.records.size());
    ASSERT_EQ(got.size(), want.size());
    std::map<Node*, std::vector<uint32_t>> slots;
    for (auto& [n, off] : world.slots)
        slots[n].push_back(off);
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(TypeName(want[i]->kind) ? TypeName(want[i]->kind) : "kind");
        // Pointer slots are blanked in the wanted record only. The loaded one is compared as it
        // is, so a slot the loader left filled makes the strings differ.
        EXPECT_EQ(WithoutLinks(got[i], {}), WithoutLinks(want[i], slots[want[i]]));
    }
}

TEST_F(ChunkFileTest, WorldRoundTripKeepsEveryRecordAndWritesNoLinks)
{
    // The world goes out and back in native order, then in swapped order, and is finally saved
    // again from both the original and the loaded copy.
    ChunkWorld world = WorldBuilder(&pool).Build();
    ASSERT_EQ(SaveChunkFile(path.c_str(), nullptr, world.global), kChunkOk);
    const std::string first = ReadAll(path);
    ChunkLoad load;
    ASSERT_EQ(LoadChunkFile(&loaded, path.c_str(), &load), 1) << ReadAll(tmp / "log.out");
    EXPECT_EQ(load.resultCode, kChunkOk);
    EXPECT_EQ(load.byteOrder, kByteOrderNative);
    EXPECT_EQ(load.dataSize, first.size() - 8);
    // Equal figures mean that the records in the tree, with the root, account for every byte of
    // the data.
    EXPECT_EQ(load.nodeBytes, load.dataSize);
    auto* rootHead = At<ListHead>(load.root, 20);
    EXPECT_EQ(rootHead->listClass, 0x7ff00000);
    ExpectWorldRecords(rootHead, world);
    std::vector<Node*> got = PreOrder(rootHead);
    // Both objects stand in the world's object list until the nesting is rebuilt.
    auto* global = reinterpret_cast<GlobalNode*>(got[0]);
    EXPECT_EQ(PreOrder(&global->objects).size(), 1 + 19 + 14 + 1 + 6);
    EXPECT_EQ(global->objects.first->next->kind, 0x60000002);
    // The same world from a big-endian build loads into the same records.
    ChunkLoad swapped = Load(ToBigEndian(first), 1);
    EXPECT_EQ(swapped.byteOrder, kByteOrderSwapped);
    std::vector<Node*> again = PreOrder(At<ListHead>(swapped.root, 20));
    ASSERT_EQ(again.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(WithoutLinks(again[i], {}), WithoutLinks(got[i], {})) << i;
    // The same world saved again, and the loaded copy saved, give the same bytes.
    ASSERT_EQ(SaveChunkFile(path.c_str(), nullptr, world.global), kChunkOk);
    EXPECT_EQ(ReadAll(path), first);
    // Here the list is given and no single node, the other way to name what is saved; the loaded
    // records sit at other addresses, yet the bytes must match.
    ASSERT_EQ(SaveChunkFile(path.c_str(), rootHead, nullptr), kChunkOk);
    EXPECT_EQ(ReadAll(path), first);
}

TEST_F(ChunkFileTest, BigEndianFileIsSwappedExceptItsText)
{
    // Header "ZNDR" and the data size, then every word big-endian.
    const unsigned char be[] = {
        'Z', 'N', 'D', 'R', 0, 0, 0, 208,  // data size 36 + 172
        0, 0, 0, 9, 0, 0, 0, 9,            // root: next, previous (ignored)
        0x7f, 0xff, 0xff, 0xff, 0, 0, 0, 36, 0, 0, 0, 0,  // kind, size, text offset
        0x7f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,            // list head: specials
        0, 0, 0, 0,                                       // terminator
        0, 0, 0, 0, 0, 0, 0, 0,                           // camera: next, previous
        0x7f, 0, 0, 3, 0, 0, 0, 172, 0, 0, 0, 76,         // kind, size, text offset 76
        0, 0, 0, 0,                                       // terminator
        0x3f, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,         // right (1, 0, 0)
        0, 0, 0, 0, 0x3f, 0x80, 0, 0, 0, 0, 0, 0,         // up (0, 1, 0)
        0x42, 0xc8, 0, 0, 0, 0, 0, 0, 0xc1, 0x20, 0, 0,   // eye (100, 0, -10)
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,               // view point
        0, 0, 0, 1,                                       // flags: named
        'F', 'r', 'o', 'n', 't', 0,                       // name, not swapped
    };
    std::string bytes(reinterpret_cast<const char*>(be), sizeof be);
    // The array stops after the name. Zeros fill the camera up to its 172 bytes, giving 216 bytes
    // with the header.
    bytes.resize(8 + 208, '\0');
    ChunkLoad load = Load(bytes, 1);
    EXPECT_EQ(load.byteOrder, kByteOrderSwapped);
    EXPECT_EQ(load.resultCode, kChunkOk);
    auto* camera = reinterpret_cast<CameraPosition*>(At<ListHead>(load.root, 20)->first.get());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->kind, kKindCameraPosition);
    // 76 = 20 bytes of header + 4 of terminator + 4 vectors of 12 + 4 of flags. Words before this
    // offset are swapped and the bytes from it on are text.
    EXPECT_EQ(camera->textOffset, 76);
    EXPECT_EQ(camera->right.x, 1.0f);
    EXPECT_EQ(camera->up.y, 1.0f);
    EXPECT_EQ(camera->eye.x, 100.0f);
    EXPECT_EQ(camera->eye.z, -10.0f);
    EXPECT_EQ(camera->cameraFlags, 1);
    EXPECT_STREQ(camera->name, "Front");
    EXPECT_EQ(load.root->next, nullptr);  // stale links are never kept
}

TEST_F(ChunkFileTest, HeaderChecks)
{
    const auto material = Rec(0x40000001, 92, 0);
    const std::string valid = FileOf({Root(0x40000000), material});
    // The file must be exactly as long as its header says. Here the header says 128 and 129 bytes
    // follow, and the log line gives the two figures in that order.
    ChunkLoad load = Load(valid + "x", 0);  // one byte more than the header says
    EXPECT_EQ(load.resultCode, kChunkBadFormat);
    EXPECT_EQ(ReadAll(tmp / "log.out"), "128 : 129\n");
    // Five bytes cannot fill the 8-byte header, which is a read error and not a bad format.
    EXPECT_EQ(Load(valid.substr(0, 5), 0).resultCode, kChunkReadError);
    EXPECT_EQ(Load("", 0).resultCode, kChunkReadError);
    EXPECT_EQ(Load("RDNX" + valid.substr(4), 0).resultCode, kChunkBadFormat);
    // The header still says 128 while 124 bytes are left, so a short file is refused like a long
    // one.
    EXPECT_EQ(Load(valid.substr(0, valid.size() - 4), 0).resultCode, kChunkBadFormat);
    load = Load(FileOf({Root(0x40000000)}), 1);  // nothing but the root
    EXPECT_EQ(load.resultCode, kChunkOnlyRoot);
    EXPECT_EQ(load.nodeBytes, 36u);
    ChunkLoad missing;
    EXPECT_EQ(LoadChunkFile(&loaded, (tmp / "none.zwd").c_str(), &missing), 0);
    EXPECT_EQ(missing.resultCode, kChunkCannotOpen);
    // Memory for the stream but not for the data block.
    MemFreeAll(&loaded);
    // A root and 1000 materials make 36 + 92000 = 92036 bytes of data, far more than the 16384
    // bytes the budget below leaves.
    std::vector<std::vector<uint32_t>> many(1001, material);
    many[0] = Root(0x40000000);
    kernel::ArenaSetBudget(kernel::GetArenaStats().inUse + 16384);
    load = Load(FileOf(many), 0);
    // The budget holds for the whole process, so it is lifted before anything else needs memory.
    kernel::ArenaSetBudget(0);
    EXPECT_EQ(load.resultCode, kChunkNoMemory);
}

// One file of the table below: its records in file order, the root first, and the result code that
// loading it must give.
struct DamageCase {
    const char* name;
    std::vector<std::vector<uint32_t>> records;
    int32_t code;  // 0 or 6: loaded; 2: rejected
};

// Sets the word at a byte offset of a record.
std::vector<uint32_t> With(std::vector<uint32_t> r, std::initializer_list<std::pair<uint32_t, uint32_t>> words)
{
    // Offsets must be multiples of 4 inside the record: {148, 3} sets word 37. The record is taken
    // by value, so the one passed in stays sound for the next case.
    for (auto [offset, value] : words)
        r[offset / 4] = value;
    return r;
}

TEST_F(ChunkFileTest, ValidatorRejectsDamagedRecordsAndAcceptsOldRectangles)
{
    // A mesh of three vertices and one triangle (counts at 144 and 148, the
    // triangle's indices behind the vertex table at 176 + 3 x 24).
    const auto mesh = Rec(0x50000008, 176 + 24 * 4, 0, {0x28000000, 0x30000000, 0x40000000});
    // The record has 272 bytes: 176 and then four entries of 24, three vertices and one triangle.
    // There is no room to spare, so a second triangle already runs past the end.
    const auto goodMesh = With(mesh, {{144, 1}, {148, 3}, {248, 0}, {252, 1}, {256, 2}});
    // Components stand at byte 24 and the count at 32, with the floats behind byte 36. Two
    // vertices of three components need 2 x 3 x 4 = 24 bytes more.
    auto vertices = [](uint32_t kind, uint32_t components, uint32_t count, uint32_t size) {
        return With(Rec(kind, size, 0), {{24, components}, {32, count}});
    };
    // A track whose path of 4 points (degree 2, 7 knots, stride 1) lives in
    // the 4-float array behind it.
    const auto track = With(Rec(0x75000001, 668, 508, {0x00010000}),
                            {{208, 4}, {212, 7}, {216, 2}, {220, 64}, {224, 4}, {228, 65}, {232, 1}});
    // Sound records stand beside damaged ones, so a check that refuses too much shows as well.
    // MeshNegativeCount pairs -1 with 5: their sum is still 4 entries and fits the record, so each
    // count has to be checked by itself. Records spelled out word by word have a size that
    // disagrees with their real length, which Rec cannot produce. A track needs its path array as
    // the very next record, hence the cases where the array is absent or another record comes
    // between.
    const std::vector<DamageCase> cases = {
        {"OldRectangle", {Root(0x30000000), Rec(0x30004001, 40, 0)}, kChunkOk},
        {"Rectangle", {Root(0x30000000), Rec(0x30000001, 44, 0)}, kChunkOk},
        {"RectangleSize48", {Root(0x30000000), Rec(0x30000001, 48, 0)}, kChunkBadFormat},
        {"UnknownCondition", {Root(0x30000000), Rec(0x30000003, 44, 0)}, kChunkBadFormat},
        {"SizeZero", {Root(0x40000000), {0, 0, 0x40000001, 0, 0, 0}}, kChunkBadFormat},
        {"SizeNotAMultipleOf4", {Root(0x40000000), Rec(0x40000001, 92, 0), {0, 0, 0x40000001, 22, 0, 0}},
         kChunkBadFormat},
        {"SizePastTheEnd", {Root(0x40000000), {0, 0, 0x40000001, 96, 0, 0}}, kChunkBadFormat},
        {"TextOffsetPastSize", {Root(0x40000000), Rec(0x40000002, 168, 172)}, kChunkBadFormat},
        {"WrongTextOffset", {Root(0x40000000), Rec(0x40000002, 168, 76)}, kChunkBadFormat},
        {"NoTerminator", {Root(0x60000000), {0, 0, 0x12340000, 24, 0, 7}}, kChunkBadFormat},
        {"ListOnUnknownKind", {Root(0x60000000), Rec(0x12340000, 36, 0, {0x60000000})}, kChunkBadFormat},
        {"UnknownClassIsSkipped", {Root(0x60000000), Rec(0x12340000, 32, 0)}, kChunkOnlyRoot},
        {"ObjectWithWrongLists", {Root(0x60000000), Rec(0x60000001, 400, 144, {0x40000000, 0x60000000})},
         kChunkBadFormat},
        {"MaterialWithAList", {Root(0x40000000), Rec(0x40000001, 92, 0, {0x50000000})}, kChunkBadFormat},
        {"Mesh", {Root(0x50000000), goodMesh}, kChunkOk},
        {"MeshCountsTooLarge", {Root(0x50000000), With(goodMesh, {{144, 2}})}, kChunkBadFormat},
        {"MeshNegativeCount", {Root(0x50000000), With(goodMesh, {{144, 0xffffffff}, {148, 5}})}, kChunkBadFormat},
        {"MeshIndexOutside", {Root(0x50000000), With(goodMesh, {{256, 3}})}, kChunkBadFormat},
        {"VertexArray", {Root(0x00010000), vertices(0x00010003, 3, 2, 36 + 24)}, kChunkOk},
        {"VertexArrayTooShort", {Root(0x00010000), vertices(0x00010004, 4, 2, 36 + 24)}, kChunkBadFormat},
        {"VertexArrayWrongComponents", {Root(0x00010000), vertices(0x00010003, 4, 2, 36 + 24)}, kChunkBadFormat},
        {"Track", {Root(0x75000000), track, vertices(0x00010004, 4, 4, 36 + 64)}, kChunkOk},
        {"TrackPathPastItsArray",
         {Root(0x75000000), With(track, {{208, 50}, {224, 50}}), vertices(0x00010004, 4, 4, 36 + 64)},
         kChunkBadFormat},
        {"TrackCapacityPastItsArray",
         {Root(0x75000000), With(track, {{224, 5}}), vertices(0x00010004, 4, 4, 36 + 64)}, kChunkBadFormat},
        {"TrackCountPastItsCapacity",
         {Root(0x75000000), With(track, {{208, 4}, {224, 3}}), vertices(0x00010004, 4, 4, 36 + 64)},
         kChunkBadFormat},
        {"TrackKnotsPastTheirArea",
         {Root(0x75000000), With(track, {{212, 66}}), vertices(0x00010004, 4, 4, 36 + 64)}, kChunkBadFormat},
        {"TrackOver3Components", {Root(0x75000000), track, vertices(0x00010003, 3, 4, 36 + 48)},
         kChunkBadFormat},
        {"TrackWithoutPathArray", {Root(0x75000000), track}, kChunkBadFormat},
        {"TrackArrayNotFirst",
         {Root(0x75000000), track, Rec(0x40000001, 92, 0), vertices(0x00010004, 4, 4, 36 + 64)},
         kChunkBadFormat},
        {"RootKindWrong", {Rec(0x7ffffffe, 36, 0, {0x40000000})}, kChunkBadFormat},
        {"RootSizeWrong", {Rec(0x7fffffff, 40, 0, {0x40000000})}, kChunkBadFormat},
        {"OnlyAShortRoot", {{0, 0, 0x7fffffff, 36}}, kChunkBadFormat},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A record of unknown class is no reason to refuse the file; it loads, with kChunkOnlyRoot
        // as its code.
        ChunkLoad load = Load(FileOf(c.records), c.code == kChunkBadFormat ? 0 : 1);
        EXPECT_EQ(load.resultCode, c.code);
        // Emptied after each case, because a rejected file must find the pool empty.
        MemFreeAll(&loaded);
    }
}

// Large data is checked node by node on every core; the node reported is the
// first bad one in the file, as a walk from the front finds it.
TEST_F(ChunkFileTest, LargeDataReportsItsFirstDamagedNode)
{
    // A mesh takes 176 + 48000 = 48176 bytes, and 400 of them about 19.3 million.
    constexpr uint32_t vertices = 1000, size = 176 + 24 * 2 * vertices, count = 400;  // 19 MB
    std::vector<uint32_t> mesh = Rec(0x50000008, size, 0, {0x28000000, 0x30000000, 0x40000000});
    mesh = With(mesh, {{144, vertices}, {148, vertices}});
    // Triangle t uses corners t, t + 1 and t + 2, wrapped at 1000: the last one has 999, 0 and 1.
    // All indices are in range until a case changes one.
    for (uint32_t t = 0; t < vertices; ++t)
        for (uint32_t k = 0; k < 3; ++k)
            mesh[(176 + 24 * vertices + 24 * t + 4 * k) / 4] = (t + k) % vertices;
    // Byte offset of mesh i behind the root: mesh 300 starts at 36 + 300 x 48176 = 14452836.
    auto at = [&](uint32_t i) { return 36 + i * size; };
    // Byte 24184 of the mesh is the third corner. Valid indices end at 999, so writing 1000 there
    // is the smallest overshoot.
    const uint32_t index = 176 + 24 * vertices + 8;  // a corner of the first triangle
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> damage;  // mesh, {byte, word}
        int32_t code;
        uint32_t bad;
    };
    // The damage may be listed later mesh first, since its order must not matter. A bad size hides
    // whatever follows, as the next node can no longer be found; a bad index in front of it must
    // still win. Sizes 30 and size + 2 are not multiples of 4, while size + 4 on the last mesh
    // reaches past the data.
    const std::vector<Case> cases = {
        {"Sound", {}, kChunkOk, 0},
        {"TwoBadIndices", {{350, {index, vertices}}, {300, {index, vertices + 5}}}, kChunkBadFormat, at(300)},
        {"BadSizeAfterABadIndex", {{100, {index, vertices}}, {300, {12, 30}}}, kChunkBadFormat, at(100)},
        {"BadIndexAfterABadSize", {{350, {index, vertices}}, {300, {12, size + 2}}}, kChunkBadFormat, at(300)},
        {"LastNodeCut", {{count - 1, {12, size + 4}}}, kChunkBadFormat, at(count - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> words = Root(0x50000000);
        for (uint32_t i = 0; i < count; ++i)
            words.insert(words.end(), mesh.begin(), mesh.end());
        for (const auto& [i, word] : c.damage)
            words[(at(i) + word.first) / 4] = word.second;
        // A value that no case expects, so the 0 wanted for sound data proves that the function
        // sets the result on success too.
        uint32_t bad = 12345;
        EXPECT_EQ(ValidateChunkData(reinterpret_cast<const char*>(words.data()),
                                    static_cast<uint32_t>(4 * words.size()), 0, &bad),
                  c.code);
        EXPECT_EQ(bad, c.bad);
    }
}

// A spline shape whose counts leave its record is refused before any use.
TEST_F(ChunkFileTest, SplineCapacitiesAreCheckedAgainstTheRecord)
{
    // The record is made for 4 points, and the counts set below fill it with a consistent curve, 4
    // + 2 + 1 = 7 knots.
    SplineRotationShape* s = AllocSplineRotation(&pool, 4, 0x5000000c);
    ListHead list{0x50000000, nullptr, nullptr};
    ListAddTail(&list, s);
    s->profile.count = 4;
    s->profile.knotCount = 7;
    s->profile.degree = 2;
    ASSERT_EQ(SaveChunkFile(path.c_str(), &list, nullptr), kChunkOk);
    const std::string good = ReadAll(path);
    // The unpatched file must load, or the refusals below would prove nothing.
    EXPECT_EQ(Load(good, 1).resultCode, kChunkOk);
    MemFreeAll(&loaded);
    struct Patch {
        uint32_t offset;  // in the record
        int32_t value;
    };
    // Each patch starts again from the good file and changes one word, so a refusal can only come
    // from that word.
    for (Patch p : {Patch{376, 5}, Patch{392, 5}, Patch{396, 66}, Patch{380, 70}, Patch{400, 2}, Patch{384, 40}}) {
        std::string bad = good;
        // The file header and the root come first: offset 376 of the record is byte 8 + 36 + 376 =
        // 420 of the file.
        std::memcpy(bad.data() + 8 + 36 + p.offset, &p.value, 4);
        SCOPED_TRACE(p.offset);
        EXPECT_EQ(Load(bad, 0).resultCode, kChunkBadFormat);
    }
}

// No link, list end or run-time pointer of the writer survives a load,
// whatever the class words say and whether a record is linked or not.
TEST_F(ChunkFileTest, StalePointersOfOtherProgramsAreCleared)
{
    auto object = Rec(0x60000001, 400, 144, {0x50000000, 0x60000000});
    object[76 / 4] = 0x00a3f120;  // a wire address of the writer
    // Word 5 is the class of the first list head, so word 6 is its first link.
    object[6] = 0x1234;           // a list end of the writer
    object[0] = 0x4444;
    auto root = Root(0x60000000);
    root[6] = 0x5678;
    ChunkLoad load = Load(FileOf({root, object}), 1);
    auto* o = reinterpret_cast<ObjectNode*>(At<ListHead>(load.root, 20)->first.get());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->wire.offset(), 0u);
    EXPECT_EQ(o->shapes.first.offset(), 0u);
    EXPECT_EQ(o->next.offset(), 0u);
    MemFreeAll(&loaded);

    // A root whose class word is 0 has no list, but its list slots are
    // cleared all the same; the object behind it belongs to no list.
    root[5] = 0;
    // With class 0 the terminator stands where the list head was, so a walk over heads stops at
    // once and never reaches words 6 and 7. They have to be cleared by position.
    root[7] = 0x9abc;
    load = Load(FileOf({root}), 1);
    EXPECT_EQ(load.resultCode, kChunkOnlyRoot);
    EXPECT_EQ(At<ListHead>(load.root, 20)->first.offset(), 0u);
    EXPECT_EQ(At<ListHead>(load.root, 20)->last.offset(), 0u);
    MemFreeAll(&loaded);
    load = Load(FileOf({root, object}), 1);
    EXPECT_EQ(load.resultCode, kChunkOnlyRoot);
    EXPECT_EQ(At<ListHead>(load.root, 20)->first.offset(), 0u);
    // No list leads to the object now, so it is reached by its place, straight behind the 36-byte
    // root.
    o = At<ObjectNode>(load.root, 36);
    EXPECT_EQ(o->next.offset(), 0u);
    EXPECT_EQ(o->wire.offset(), 0u);
    EXPECT_EQ(o->shapes.first.offset(), 0u);
    MemFreeAll(&loaded);

    // Every kind: the world with the writer's values in every link, list end
    // and pointer slot, in both byte orders.
    ChunkWorld world = WorldBuilder(&pool).Build();
    ASSERT_EQ(SaveChunkFile(path.c_str(), nullptr, world.global), kChunkOk);
    std::string stale = ReadAll(path);
    std::map<Node*, std::vector<uint32_t>> slots;
    for (auto& [n, off] : world.slots)
        slots[n].push_back(off);
    std::vector<Node*> records = WorldRecords(world);
    // The null entry keeps this list in step with the file. It has no pointer slots, so the root
    // gets only links and list ends.
    records.insert(records.begin(), nullptr);  // the root
    size_t off = 8;
    for (Node* n : records) {
        // Writes a value that is never zero and differs from place to place, at an offset counted
        // from the start of the current record.
        auto put = [&](uint32_t at) {
            const uint32_t value = 0x00a30000u + static_cast<uint32_t>(off) + at;
            std::memcpy(stale.data() + off + at, &value, 4);
        };
        // The step to the next record comes from the file itself, from the size at byte 12.
        int32_t size;
        std::memcpy(&size, stale.data() + off + 12, 4);
        put(0);
        put(4);
        for (uint32_t h = 20; *reinterpret_cast<const int32_t*>(stale.data() + off + h) != 0; h += 12) {
            put(h + 4);
            put(h + 8);
        }
        for (uint32_t slot : slots[n])
            put(slot);
        off += static_cast<size_t>(size);
    }
    // The sizes must add up to the end of the file, or the values above were written into the
    // wrong records.
    ASSERT_EQ(off, stale.size());
    for (const std::string& bytes : {stale, ToBigEndian(stale)}) {
        load = Load(bytes, 1);
        EXPECT_EQ(load.resultCode, kChunkOk);
        EXPECT_EQ(load.root->next.offset(), 0u);
        // Demands zero in every pointer slot of the loaded records, which is where the stale
        // values were put.
        ExpectWorldRecords(At<ListHead>(load.root, 20), world);
        MemFreeAll(&loaded);
    }
}

TEST_F(ChunkFileTest, NodeFromTheMiddleOfAListIsSavedAloneAndStaysInPlace)
{
    ListHead list{0x40000000, nullptr, nullptr};
    Node* m[3];
    for (Node*& n : m) {
        n = AllocMaterial(&pool);
        ListAddTail(&list, n);
    }
    // Marks the middle material, so that the loaded record can be told from its neighbours.
    reinterpret_cast<Material*>(m[1])->reflection = 0.5f;
    ASSERT_EQ(SaveChunkFile(path.c_str(), &list, m[1]), kChunkOk);
    // Saving one node must not cost the list its links: both neighbours and both ends are looked
    // at again.
    EXPECT_EQ(list.first.get(), m[0]);
    EXPECT_EQ(m[0]->next.get(), m[1]);
    EXPECT_EQ(m[1]->next.get(), m[2]);
    EXPECT_EQ(m[2]->previous.get(), m[1]);
    EXPECT_EQ(list.last.get(), m[2]);
    // One material and no more: 136 bytes, where the whole list would take 320.
    EXPECT_EQ(ReadAll(path).size(), 8u + 36 + 92);
    ChunkLoad load;
    ASSERT_EQ(LoadChunkFile(&loaded, path.c_str(), &load), 1);
    auto* only = reinterpret_cast<Material*>(At<ListHead>(load.root, 20)->first.get());
    EXPECT_EQ(only->reflection, 0.5f);
    EXPECT_EQ(only->next, nullptr);
    // Without the list the same node is saved alone as well.
    ASSERT_EQ(SaveChunkFile(path.c_str(), nullptr, m[1]), kChunkOk);
    EXPECT_EQ(ReadAll(path).size(), 8u + 36 + 92);
    EXPECT_EQ(m[0]->next.get(), m[1]);
}

TEST_F(ChunkFileTest, SaveFailuresKeepTheOldFile)
{
    ListHead list{0x40000000, nullptr, nullptr};
    ListAddTail(&list, AllocMaterial(&pool));
    ListAddTail(&list, AllocMaterial(&pool));
    WriteAll(path, "the old file");
    EXPECT_EQ(SaveChunkFile(path.c_str(), nullptr, nullptr), kChunkNothingToWrite);
    // The file is written once and its header again at the end.
    for (int64_t budget : {0, 8, 100, 8 + 36 + 92 + 7}) {
        // One material takes 136 bytes and the second writing of the header 8 more. The largest
        // budget, 143, therefore fails on the very last byte, when all the records are already
        // written.
        SetWriteFailAfter(budget);
        EXPECT_EQ(SaveChunkFile(path.c_str(), &list, list.first.get()), kChunkWriteError) << budget;
        // The whole list has one more material, so 92 bytes more bring the failure to the same
        // distance from the end.
        SetWriteFailAfter(budget + 92);
        EXPECT_EQ(SaveChunkFile(path.c_str(), &list, nullptr), kChunkWriteError) << budget;
    }
    SetWriteFailAfter(-1);
    EXPECT_EQ(ReadAll(path), "the old file");
    EXPECT_EQ(EntryCount(tmp.str()), 1);  // no temporaries left
    // The first node was saved by itself above, and its link to the second must survive the failed
    // attempts too.
    EXPECT_EQ(list.first->next.get(), list.last.get());
    // A plain file cannot serve as a directory, so nothing can be created below it.
    WriteAll(tmp / "plain", "x");
    EXPECT_EQ(SaveChunkFile((tmp / "plain/x.zmd").c_str(), &list, nullptr), kChunkCannotOpen);
    EXPECT_EQ(SaveChunkFile(path.c_str(), &list, nullptr), kChunkOk);
    EXPECT_EQ(ReadAll(path).size(), 8u + 36 + 92 * 2);
}

// Every prefix of a valid file and thousands of seeded mutations load
// without a crash, a hang, a leak or a read outside the data.
TEST_F(ChunkFileTest, DamagedFilesNeverCrash)
{
    ChunkWorld world = WorldBuilder(&pool).Build();
    ASSERT_EQ(SaveChunkFile(path.c_str(), nullptr, world.global), kChunkOk);
    const std::string valid = ReadAll(path);
    // A fixed seed gives the same mutations in each run, so a failure can be repeated.
    std::mt19937 rng(20261221);
    int accepted = 0, rejected = 0;
    // Loads one damaged file and accepts either outcome. If it loads, the tree must be sound; if
    // not, the code must name a bad format or a read error.
    auto attempt = [&](const std::string& bytes) {
        WriteAll(path, bytes);
        ChunkLoad load;
        if (LoadChunkFile(&loaded, path.c_str(), &load)) {
            ++accepted;
            const char* begin = reinterpret_cast<const char*>(load.root);
            uint32_t total = 0;
            for (Node* n : PreOrder(At<ListHead>(load.root, 20))) {
                const char* p = reinterpret_cast<const char*>(n);
                // Each record the tree leads to must lie wholly inside the loaded data, whatever
                // sizes and counts the damage produced.
                ASSERT_TRUE(p >= begin && p + n->size <= begin + load.dataSize);
                total += static_cast<uint32_t>(n->size);
            }
            // The root is not part of the walk, so its 36 bytes are added.
            EXPECT_EQ(total + 36, load.nodeBytes);
        } else {
            ++rejected;
            EXPECT_TRUE(load.resultCode == kChunkBadFormat || load.resultCode == kChunkReadError);
        }
        MemFreeAll(&loaded);
    };
    // From the empty file to one byte short of the whole; each of them is shorter than its header
    // promises or lacks part of the header.
    for (size_t n = 0; n < valid.size(); ++n)
        attempt(valid.substr(0, n));
    const std::string bigEndian = ToBigEndian(valid);
    for (int i = 0; i < 4000; ++i) {
        std::string bytes = i % 2 ? bigEndian : valid;
        const int changes = 1 + static_cast<int>(rng() % 6);
        for (int c = 0; c < changes; ++c) {
            // The 8 header bytes are spared, so the damage reaches the checks on the records
            // instead of failing at once.
            const size_t at = 8 + rng() % (bytes.size() - 8);
            if (rng() % 2) {
                bytes[at] = static_cast<char>(rng());
            } else {  // a plausible small word where sizes and counts live
                const uint32_t word = rng() % 3 ? rng() % 1024 : rng();
                // The offset is rounded down to a whole word: 4099 becomes 4096. The length is
                // limited so that the copy cannot run past the end of the string.
                std::memcpy(bytes.data() + (at & ~size_t{3}), &word, std::min<size_t>(4, bytes.size() - (at & ~size_t{3})));
            }
        }
        if (i % 10 == 0)  // keep the header consistent with a cut file
            bytes.resize(bytes.size() - 4 * (rng() % 40));
        if (i % 10 == 0) {
            // Counted without the header, as in any file, so the cut data passes the length check
            // and the records themselves are examined.
            const uint32_t size = static_cast<uint32_t>(bytes.size() - 8);
            const uint32_t stored = i % 2 ? __builtin_bswap32(size) : size;
            std::memcpy(bytes.data() + 4, &stored, 4);
        }
        attempt(bytes);
    }
    // Both outcomes must be common, or the mutations would exercise only one side of the loader.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(rejected, 1000);
    std::printf("damaged files: %d loaded, %d rejected\n", accepted, rejected);
}

TEST_F(ChunkFileTest, SwapChunksStopsAtADamagedNode)
{
    // Written as a little-endian machine sees big-endian words: 0x24000000 is 36, the length of
    // these nine words.
    std::vector<uint32_t> words = {0, 0, 0x01000040, 0x24000000, 0, 7, 8, 9, 0};  // size 36, big-endian
    words.insert(words.end(), {0, 0, 1, 0x00100000, 0});                      // size 4096: past the end
    // The second node claims 4096 bytes where 20 are left, so the call reports failure. The first
    // node has been swapped by then and stays so: its size reads 36 and its 7 has become
    // 0x07000000.
    EXPECT_EQ(SwapChunks(reinterpret_cast<char*>(words.data()), static_cast<uint32_t>(words.size() * 4)), 0);
    EXPECT_EQ(words[3], 36u);
    EXPECT_EQ(words[5], 0x07000000u);
}

} // namespace
