/*
 * Tests the typed node trees: records of varying size that carry list heads for their children,
 * each head accepting one class of node. The tests build nodes from a pool, link them, then sort,
 * walk, measure and dump them. Others copy a tree into one flat block and let RelinkTree rebuild
 * the links from the order and sizes of the nodes there. Since a block may be damaged, sizes and
 * bounds are checked too. A tag in the last word of each made node identifies it in the expected
 * results.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "model/Log.h"
#include "model/Node.h"
#include "model/Pool.h"

using namespace model;

namespace {

// KindClass reduces such a kind to the class that a list head stores: kSphere, 0x50000002, belongs
// under a head of class 0x50000000.
constexpr KindCode kWorld = 0x7ff02002;
constexpr KindCode kObject = 0x60000000;
constexpr KindCode kSphere = 0x50000002;
constexpr KindCode kMaterial = 0x40000001;

class NodeTest : public ::testing::Test {
protected:
    // Nodes are not freed one by one; they live until the pool is emptied here, whether or not
    // they are still linked.
    ~NodeTest() override { MemFreeAll(&pool); }

    // A zero-filled record with child list heads of the given classes and a
    // tag word behind the terminator.
    Node* Make(KindCode kind, std::vector<int32_t> classes = {}, int32_t tag = 0, int32_t extra = 0)
    {
        // 20 bytes of header, 12 for each head, 4 for the terminator, 4 for the tag, then any
        // extra. A node without heads has 28 bytes, one with a single head has 40.
        int32_t size = 24 + 12 * static_cast<int32_t>(classes.size()) + 4 + extra;
        auto* n = static_cast<Node*>(MemAlloc(&pool, static_cast<uint32_t>(size)));
        InitNode(n, kind, size);
        // The heads follow the header directly. Only the class is set; the links stay null from
        // the zero fill, and so does the word behind the last head that ends the row.
        for (size_t i = 0; i < classes.size(); ++i)
            At<ListHead>(n, 20 + 12 * static_cast<uint32_t>(i))->listClass = classes[i];
        *Tag(n) = tag;
        return n;
    }

    // Found from the end of the record, so it works for any number of heads. This depends on size
    // being intact.
    static int32_t* Tag(Node* n) { return At<int32_t>(n, static_cast<uint32_t>(n->size) - 4); }

    // Follows the forward links only; tests that care about the backward ones check them
    // separately.
    static std::vector<int32_t> Tags(ListHead* h)
    {
        std::vector<int32_t> out;
        for (Node* n = h->first; n; n = n->next)
            out.push_back(*Tag(n));
        return out;
    }

    // The index is not checked: it must be below the number of classes given to Make, or the
    // result points into the terminator or the tag.
    static ListHead* Head(Node* n, int i) { return At<ListHead>(n, 20 + 12 * static_cast<uint32_t>(i)); }

    Pool pool;
};

TEST_F(NodeTest, ListOperationsCheckTheClass)
{
    // The head takes objects, so the sphere must be refused by each of the three ways to insert,
    // leaving both the head and the node unchanged.
    ListHead objects{KindClass(kObject), nullptr, nullptr};
    Node* shape = Make(kSphere);
    ListAddTail(&objects, shape);
    ListAddHead(&objects, shape);
    ListInsert(&objects, nullptr, shape);
    EXPECT_EQ(objects.first.get(), nullptr);
    EXPECT_EQ(objects.last.get(), nullptr);
    EXPECT_EQ(shape->next.get(), nullptr);

    ListHead shapes{KindClass(kSphere), nullptr, nullptr};
    Node* a = Make(kSphere, {}, 1);
    Node* b = Make(kSphere, {}, 2);
    ListAddTail(&shapes, a);
    ListAddTail(&shapes, b);
    // Had the removal gone ahead, it would have unlinked a from shapes while that head still
    // pointed to it.
    ListRemove(&objects, a);  // wrong head: a stays linked
    EXPECT_EQ(a->next.get(), b);
    EXPECT_EQ(Tags(&shapes), (std::vector<int32_t>{1, 2}));
}

TEST_F(NodeTest, InsertAndRemoveKeepBothDirections)
{
    ListHead h{KindClass(kSphere), nullptr, nullptr};
    Node* n1 = Make(kSphere, {}, 1);
    Node* n2 = Make(kSphere, {}, 2);
    Node* n3 = Make(kSphere, {}, 3);
    Node* n4 = Make(kSphere, {}, 4);
    ListAddTail(&h, n2);
    ListInsert(&h, nullptr, n1);  // null predecessor: at the head
    ListInsert(&h, n2, n4);       // after the last: becomes last
    ListInsert(&h, n2, n3);
    // Linking a node behind itself would make it its own successor and turn the list into a loop.
    ListInsert(&h, n3, n3);       // same node: nothing
    EXPECT_EQ(Tags(&h), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(h.last.get(), n4);

    ListRemove(&h, n1);
    ListRemove(&h, n4);
    EXPECT_EQ(Tags(&h), (std::vector<int32_t>{2, 3}));
    // After both ends are removed, the new first and last nodes must have taken over the head's
    // pointers and hold no link to the removed ones.
    EXPECT_EQ(h.first->previous.get(), nullptr);
    EXPECT_EQ(h.last.get(), n3);
    EXPECT_EQ(n3->previous.get(), n2);
    // A removed node loses its own link as well, so it can be inserted again elsewhere.
    EXPECT_EQ(n1->next.get(), nullptr);
    ListRemove(&h, n2);
    ListRemove(&h, n3);
    EXPECT_EQ(h.first.get(), nullptr);
    EXPECT_EQ(h.last.get(), nullptr);
}

// Offset 24 is the tag only in nodes made without heads or extra bytes; in others it would read
// part of a list head.
int CompareHigh(Node* a, Node* b, void*)
{
    // Sort by the high half of the tag; the low half records the original order.
    return (*At<int32_t>(a, 24) >> 8) - (*At<int32_t>(b, 24) >> 8);
}

TEST_F(NodeTest, SortIsStableAndSorts)
{
    // Covers the empty list, a single node, all keys equal, and a longer list with repeated keys
    // such as 9, 1 and 5.
    const std::vector<std::vector<int32_t>> cases = {
        {},
        {5},
        {3, 1, 2},
        {7, 7, 7, 7, 7},
        {9, 1, 8, 2, 7, 3, 6, 4, 5, 5, 1, 9},
    };
    for (const auto& keys : cases) {
        ListHead h{KindClass(kSphere), nullptr, nullptr};
        // The key is shifted above the index: key 7 at index 3 becomes 0x703. The index must stay
        // below 256 or it would spill into the key.
        for (size_t i = 0; i < keys.size(); ++i)
            ListAddTail(&h, Make(kSphere, {}, keys[i] << 8 | static_cast<int32_t>(i)));
        SortList(&h, CompareHigh, nullptr);
        std::vector<int32_t> got = Tags(&h);
        ASSERT_EQ(got.size(), keys.size());
        for (size_t i = 1; i < got.size(); ++i) {
            EXPECT_LE(got[i - 1] >> 8, got[i] >> 8);
            // With equal keys the recorded index must still rise, which is what makes the sort
            // stable.
            if ((got[i - 1] >> 8) == (got[i] >> 8)) {
                EXPECT_LT(got[i - 1] & 0xff, got[i] & 0xff) << "equal keys lost their order";
            }
        }
        // Backward links agree with the forward ones.
        std::vector<int32_t> back;
        for (Node* n = h.last; n; n = n->previous)
            back.insert(back.begin(), *Tag(n));
        EXPECT_EQ(back, got);
    }
}

TEST_F(NodeTest, WalkIsPreOrderAndMayUnlink)
{
    Node* world = Make(kWorld, {KindClass(kObject)}, 100);
    Node* o1 = Make(kObject, {KindClass(kSphere)}, 1);
    Node* o2 = Make(kObject, {KindClass(kSphere)}, 2);
    Node* s11 = Make(kSphere, {KindClass(kMaterial)}, 11);
    Node* s12 = Make(kSphere, {KindClass(kMaterial)}, 12);
    Node* m111 = Make(kMaterial, {}, 111);
    ListAddTail(Head(world, 0), o1);
    ListAddTail(Head(world, 0), o2);
    ListAddTail(Head(o1, 0), s11);
    ListAddTail(Head(o1, 0), s12);
    ListAddTail(Head(s11, 0), m111);

    std::vector<int32_t> order;
    // A hand-made head with the world as its only node, so that the walk visits the world itself
    // and not just its children.
    ListHead top{KindClass(kWorld), world, world};
    WalkTree(
        &top, [](ListHead*, Node* n, void* u) { static_cast<std::vector<int32_t>*>(u)->push_back(*Tag(n)); },
        &order);
    // Each node comes before its children, and a whole subtree before the next sibling: shape 11
    // and its material 111 precede shape 12.
    EXPECT_EQ(order, (std::vector<int32_t>{100, 1, 11, 111, 12, 2}));

    // A visitor that unlinks each shape: the walk still reaches every node.
    order.clear();
    WalkTree(
        Head(o1, 0),
        [](ListHead* h, Node* n, void* u) {
            static_cast<std::vector<int32_t>*>(u)->push_back(*Tag(n));
            // ListRemove clears the node's forward link, so the walk must have fetched the next
            // sibling before calling the visitor. The node's own heads are untouched, which is why
            // material 111 is still reached below the unlinked shape 11.
            ListRemove(h, n);
        },
        &order);
    EXPECT_EQ(order, (std::vector<int32_t>{11, 111, 12}));
    EXPECT_EQ(Head(o1, 0)->first.get(), nullptr);
}

TEST_F(NodeTest, SizeCopyAndRelinkRoundTrip)
{
    Node* world = Make(kWorld, {KindClass(kObject)}, 100);
    Node* obj = Make(kObject, {KindClass(kSphere)}, 1);
    // The first head stays empty and the materials go into the second, so the copy has to skip an
    // empty head correctly.
    Node* sphere = Make(kSphere, {KindClass(0x28000000), KindClass(kMaterial)}, 11);
    Node* mat = Make(kMaterial, {}, 111);
    Node* mat2 = Make(kMaterial, {}, 112);
    ListAddTail(Head(world, 0), obj);
    ListAddTail(Head(obj, 0), sphere);
    ListAddTail(Head(sphere, 1), mat);
    ListAddTail(Head(sphere, 1), mat2);

    // The second argument is a starting sum and the third says whether following siblings count: 7
    // + 28 = 35 for mat alone, 28 + 28 = 56 with mat2.
    EXPECT_EQ(NodeTreeSize(mat, 7, 0), 7u + static_cast<uint32_t>(mat->size));
    EXPECT_EQ(NodeTreeSize(mat, 0, 1), static_cast<uint32_t>(mat->size + mat2->size));
    uint32_t size = NodeTreeSize(world, 0, 0);
    // 40 for the world, 40 for the object, 52 for the sphere with its two heads and 28 for each
    // material: 188 bytes.
    EXPECT_EQ(size, static_cast<uint32_t>(world->size + obj->size + sphere->size + mat->size + mat2->size));
    EXPECT_EQ(TreeSize(world), size);

    char* block = static_cast<char*>(MemAlloc(&pool, size));
    EXPECT_EQ(CopyNodeTree(world, block, 0, 0), size);
    auto* copy = reinterpret_cast<Node*>(block);
    // The bound is given in 4-byte words, so 188 bytes are passed as 47. The relink rebuilds the
    // lists so that they point into the block.
    EXPECT_EQ(RelinkTree(copy, 0x7fffffff, size / 4, 1), 1);

    Node* cobj = Head(copy, 0)->first;
    ASSERT_NE(cobj, nullptr);
    // A pointer to the original object here would mean that the copy still leaned on the old tree.
    EXPECT_NE(cobj, obj);
    EXPECT_EQ(*Tag(cobj), 1);
    Node* csphere = Head(cobj, 0)->first;
    ASSERT_NE(csphere, nullptr);
    EXPECT_EQ(Head(csphere, 0)->first.get(), nullptr);
    EXPECT_EQ(Tags(Head(csphere, 1)), (std::vector<int32_t>{111, 112}));
    EXPECT_EQ(TreeSize(copy), size);
}

TEST_F(NodeTest, RelinkLeavesSubObjectsFlatInTheWorld)
{
    // Objects of depths 1, 2, 1 each with one shape: three objects in the world list.
    Node* world = Make(kWorld, {KindClass(kObject)}, 100);
    std::vector<Node*> flat = {world};
    for (int depth : {1, 2, 1}) {
        // The depth goes into the low bits of the kind, so the middle object is 0x60000002, one
        // level below the first.
        flat.push_back(Make(kObject | depth, {KindClass(kObject), KindClass(kSphere)}, depth));
        flat.push_back(Make(kSphere, {}, 10 + depth));
    }
    uint32_t size = 0;
    for (Node* n : flat)
        size += static_cast<uint32_t>(n->size);
    char* block = static_cast<char*>(MemAlloc(&pool, size));
    uint32_t off = 0;
    for (Node* n : flat) {
        // The nodes are laid end to end by hand because they are not linked, so there is no tree
        // for CopyNodeTree to follow.
        std::memcpy(block + off, n, static_cast<uint32_t>(n->size));
        off += static_cast<uint32_t>(n->size);
    }
    auto* top = reinterpret_cast<Node*>(block);
    ASSERT_EQ(RelinkTree(top, 0x7fffffff, size / 4, 1), 1);
    EXPECT_EQ(Tags(Head(top, 0)), (std::vector<int32_t>{1, 2, 1}));
    Node* first = Head(top, 0)->first;
    EXPECT_EQ(Head(first, 0)->first.get(), nullptr) << "the sub-object is not nested by the relink";
    // A shape goes to the object that comes before it in the block; tag 11 is the one that
    // followed the first object.
    EXPECT_EQ(Tags(Head(first, 1)), (std::vector<int32_t>{11}));
}

TEST_F(NodeTest, RelinkStopsOnDamagedSizes)
{
    // World, object, then a node whose size field is damaged.
    for (int32_t bad : {0, 2, 22, 26, 1 << 20, -4}) {
        Node* world = Make(kWorld, {KindClass(kObject)}, 100);
        Node* o1 = Make(kObject | 1, {KindClass(kSphere)}, 1);
        Node* s = Make(kSphere, {}, 7);
        uint32_t size = static_cast<uint32_t>(world->size + o1->size + s->size);
        char* block = static_cast<char*>(MemAlloc(&pool, size));
        std::memcpy(block, world, static_cast<uint32_t>(world->size));
        std::memcpy(block + world->size, o1, static_cast<uint32_t>(o1->size));
        std::memcpy(block + world->size + o1->size, s, static_cast<uint32_t>(s->size));
        // The true size is 28. 0 and 2 are smaller than a header, 22 and 26 are not multiples of
        // four, 1 << 20 runs past the 108-byte block, and -4 is negative. A size of 0 would also
        // keep a scan from moving forward.
        reinterpret_cast<Node*>(block + world->size + o1->size)->size = bad;
        EXPECT_FALSE(FlatNodesValid(block, size)) << bad;
        EXPECT_EQ(RelinkTree(reinterpret_cast<Node*>(block), 0x7fffffff, size / 4, 1), 0) << bad;
    }
    // A bound that ends inside a header, and a top node larger than the bound.
    Node* world = Make(kWorld, {KindClass(kObject)}, 100);
    Node* o1 = Make(kObject | 1, {}, 1);
    char* block = static_cast<char*>(MemAlloc(&pool, 200));
    std::memcpy(block, world, static_cast<uint32_t>(world->size));
    std::memcpy(block + world->size, o1, static_cast<uint32_t>(o1->size));
    auto* top = reinterpret_cast<Node*>(block);
    // 48 bytes: the world's 40 fit, but the object's header is cut off after 8.
    EXPECT_EQ(RelinkTree(top, 0x7fffffff, static_cast<uint32_t>(world->size + 8) / 4, 1), 0);
    // Four words are 16 bytes, less than the world's own 40.
    EXPECT_EQ(RelinkTree(top, 0x7fffffff, 4, 1), 0);
    // The same block with its exact length is valid, so the failures above come from the bound
    // alone.
    EXPECT_TRUE(FlatNodesValid(block, static_cast<uint32_t>(world->size + o1->size)));
}

TEST_F(NodeTest, DumpTreeWritesEveryNodeAndHeadToTheLog)
{
    std::string path = ::testing::TempDir() + "dump.out";
    // The fixture does not look after the log path, so this test saves and restores it itself.
    std::string saved = LogPath();
    SetLogPath(path);
    ResetLog();
    Node* world = Make(kWorld, {KindClass(kObject)}, 100);
    Node* obj = Make(kObject | 1, {KindClass(kSphere)}, 1);
    ListAddTail(Head(world, 0), obj);
    ListAddTail(Head(obj, 0), Make(kSphere));
    EXPECT_EQ(DumpTree(world, 0), 3);
    SetLogPath(saved);

    std::ifstream f(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);) {
        // Addresses differ from run to run: "$<hex>" becomes "$A".
        size_t at = line.find('$');
        // Replaces only the digits between the dollar sign and the next space, so the size behind
        // them is still compared.
        if (at != std::string::npos)
            line.replace(at + 1, line.find(' ', at) - at - 1, "A");
        lines.push_back(line);
    }
    // Each level indents by two spaces, and a head's line stands at the level of the node that
    // owns it. The sphere has no heads, so nothing follows it but the count, which matches the
    // returned 3.
    const std::vector<std::string> want = {
        "7ff0:2002 (Node) at $A size: 40",
        "60000000 (Head)",
        "  6000:0001 (Node) at $A size: 40",
        "  50000000 (Head)",
        "    5000:0002 (Node) at $A size: 28",
        "3 nodes counted.",
    };
    EXPECT_EQ(lines, want);
}

TEST(KindNames, Lookups)
{
    struct Case {
        int32_t code;
        const char* name;
    };
    // A null name marks codes that must not be found: 0x60000000 has a name, but 0x60000001 does
    // not. Different codes may share one, as "Texture" shows.
    const Case kinds[] = {
        {0, nullptr},
        {0x7fffffff, nullptr},
        {0x60000001, nullptr},
        {0x30008002, " N Circle "},
        {0x60000000, "Object"},
        {0x00010001, "Node"},
        {0x7ff02002, "Raytracing by Phong"},
        {0x7ff01002, "Raytracing by Varnik"},
        {0x72000002, "Point light"},
        {0x50000009, "Switched off!"},
        {0x3000c009, "NA Ellipse"},
        {0x20000001, "Texture"},
        {0x40000002, "Texture"},
    };
    for (const Case& c : kinds) {
        const char* got = TypeName(c.code);
        if (!c.name)
            EXPECT_EQ(got, nullptr) << std::hex << c.code;
        else
            EXPECT_STREQ(got, c.name) << std::hex << c.code;
    }
    EXPECT_STREQ(HeadName(0x50500000), "Constructive Shape");
    EXPECT_STREQ(HeadName(0x00010000), "Vertex");
    EXPECT_STREQ(HeadName(0x7ff00000), "Global");
    // HeadName looks up classes, so a full kind with its low bits set finds nothing.
    EXPECT_EQ(HeadName(0x50000001), nullptr);
    EXPECT_EQ(HeadName(0), nullptr);
}

} // namespace
