/*
 * Checks the record constructors against fixed numbers: the kind word, the byte size, the text
 * offset and the child classes a fresh record carries. One table drives the layout checks through
 * a callback per row; the other tests look at default contents, bounded names, inner pointers,
 * refused requests and the values SetTemplateDefaults writes. Records come from the fixture's pool
 * and stay there until the test ends, so no test frees one by hand. Many checks read by raw byte
 * offset, so moving a field breaks them even when the code still compiles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/Constructors.h"
#include "platform/kernel/Arena.h"

using namespace model;

namespace {

// GoogleTest builds a new fixture for each test, so records made in one test are gone before the
// next starts. The destructor body runs while pool_ still exists, which lets MemFreeAll release
// the blocks before the member itself is destroyed.
class RecordsTest : public ::testing::Test {
protected:
    ~RecordsTest() override { MemFreeAll(&pool_); }
    Pool pool_;
};

// A row of the layout table. make delays the allocation until the loop hands it the fixture's
// pool, so a failing constructor is reported under the name of its row.
struct Expected {
    const char* what;
    std::function<Node*(Pool*)> make;
    KindCode kind;
    int32_t size;
    int32_t textOffset;
    std::vector<int32_t> lists;  // class words from offset 20, then the zero terminator
};

// Child classes in the order their heads lie in a shape. With 12 bytes per head the class words
// sit at offsets 20, 32 and 44 and the zero terminator at 56, so another order or an extra class
// changes what a walk over the heads finds.
std::vector<int32_t> ShapeLists() { return {kClassBump, kClassCondition, kClassMaterial}; }

TEST_F(RecordsTest, EveryConstructorGivesItsKindSizeTextOffsetAndLists)
{
    // Sizes of variable records follow from their arguments: a spline rotation for 10 points takes
    // 440 + 10 * 12 = 560 bytes, a spline surface 736 + 8 * 8 * 12 = 1504, a vertex array of 5
    // elements 36 + 5 * 3 * 4 = 96 or 36 + 5 * 4 * 4 = 116. Where a condition takes combination
    // bits, just 0x4000 and 0x8000 reach the kind: 0x12345 has neither, so that circle keeps
    // 0x30000002.
    const std::vector<Expected> table = {
        {"global", [](Pool* p) { return AllocGlobal(p); }, 0x7ff01002, 280, 184, {0x60000000, 0x72000000, 0x7f000000}},
        {"object", [](Pool* p) { return AllocObject(p, 1, "A"); }, 0x60000001, 400, 144, {0x50000000, 0x60000000}},
        {"object depth 3", [](Pool* p) { return AllocObject(p, 3, "A"); }, 0x60000003, 400, 144, {0x50000000, 0x60000000}},
        {"csg object", [](Pool* p) { return AllocCSGObject(p, 2, "C"); }, 0x60000002, 400, 144, {0x50500000, 0x60000000}},
        {"sphere", [](Pool* p) { return AllocSphere(p, 0x50000002); }, 0x50000002, 140, 0, ShapeLists()},
        {"area", [](Pool* p) { return AllocFlatShape(p, 1); }, 0x50000001, 152, 0, ShapeLists()},
        {"disk", [](Pool* p) { return AllocFlatShape(p, 0x0a); }, 0x5000000a, 152, 0, ShapeLists()},
        {"box", [](Pool* p) { return AllocSolidShape(p, 6); }, 0x50000006, 216, 0, ShapeLists()},
        {"torus", [](Pool* p) { return AllocTorus(p, 7); }, 0x50000007, 232, 0, ShapeLists()},
        {"mesh", [](Pool* p) { return AllocTriangleMesh(p, 25, 32); }, 0x50000008, 1544, 0, ShapeLists()},
        {"spline rotation", [](Pool* p) { return AllocSplineRotation(p, 10, 0x5000000c); }, 0x5000000c, 560, 0, ShapeLists()},
        {"spline surface", [](Pool* p) { return AllocSplineSurface(p, 8, 0x5000000d); }, 0x5000000d, 1504, 0, ShapeLists()},
        {"csg sphere", [](Pool* p) { return AllocCSGSphere(p, 0x50500002); }, 0x50500002, 148, 0, ShapeLists()},
        {"csg cone", [](Pool* p) { return AllocCSGSolid(p, 0x50500004); }, 0x50500004, 248, 0, ShapeLists()},
        {"csg torus", [](Pool* p) { return AllocCSGTorus(p, 0x50500007); }, 0x50500007, 264, 0, ShapeLists()},
        {"material", [](Pool* p) { return AllocMaterial(p); }, 0x40000001, 92, 0, {}},
        {"texture", [](Pool* p) { return AllocTexture(p); }, 0x40000002, 168, 72, {}},
        {"texture wrap", [](Pool* p) { return AllocTextureWrap(p); }, 0x40000004, 160, 64, {}},
        {"chess", [](Pool* p) { return AllocChess(p); }, 0x40000003, 164, 0, {}},
        {"marmor", [](Pool* p) { return AllocMarmor(p); }, 0x40000005, 112, 0, {}},
        {"wood", [](Pool* p) { return AllocWood(p); }, 0x40000007, 112, 0, {}},
        {"slide", [](Pool* p) { return AllocSlide(p, 0x40000006); }, 0x40000006, 148, 0, {}},
        {"rectangle OR", [](Pool* p) { return AllocRectangleCondition(p, 0); }, 0x30000001, 44, 0, {}},
        {"circle AND", [](Pool* p) { return AllocCircleCondition(p, 0x4000); }, 0x30004002, 36, 0, {}},
        {"segment NOT", [](Pool* p) { return AllocSegmentCondition(p, 0x8000); }, 0x30008004, 48, 0, {}},
        {"triangle", [](Pool* p) { return AllocPolygonCondition(p, 0x3000c005); }, 0x3000c005, 52, 0, {}},
        {"parallelogram", [](Pool* p) { return AllocPolygonCondition(p, 0x30000006); }, 0x30000006, 52, 0, {}},
        {"texture cut-out", [](Pool* p) { return AllocTextureCondition(p, 0xc000); }, 0x3000c007, 152, 56, {}},
        {"texture wrap cut-out", [](Pool* p) { return AllocTextureWrapCondition(p, 0); }, 0x30000008, 144, 48, {}},
        {"ellipse", [](Pool* p) { return AllocEllipseCondition(p, 0x4000); }, 0x30004009, 56, 0, {}},
        {"combination bits only", [](Pool* p) { return AllocCircleCondition(p, 0x12345); }, 0x30000002, 36, 0, {}},
        {"noise bump", [](Pool* p) { return AllocNoiseBump(p, 0x28000001); }, 0x28000001, 40, 0, {}},
        {"marble bump", [](Pool* p) { return AllocNoiseBump(p, 0x28000002); }, 0x28000002, 40, 0, {}},
        {"bump mapping", [](Pool* p) { return AllocBumpMapping(p); }, 0x28000003, 156, 60, {}},
        {"water area", [](Pool* p) { return AllocWaterArea(p); }, 0x28000004, 44, 0, {}},
        {"point light", [](Pool* p) { return AllocPointLight(p); }, 0x72000002, 188, 60, {}},
        {"area light", [](Pool* p) { return AllocAreaLight(p); }, 0x72000001, 196, 68, {}},
        {"spot light", [](Pool* p) { return AllocSpotLight(p); }, 0x72000003, 892, 764, {}},
        {"super sampling", [](Pool* p) { return AllocSuperSampling(p); }, 0x7f000001, 40, 0, {}},
        {"nebular", [](Pool* p) { return AllocNebular(p); }, 0x7f000002, 44, 0, {}},
        {"camera", [](Pool* p) { return AllocCameraPosition(p, nullptr); }, 0x7f000003, 172, 76, {}},
        {"model options", [](Pool* p) { return AllocModelOptions(p); }, 0x7f000004, 68, 0, {}},
        {"animation", [](Pool* p) { return AllocAnimation(p); }, 0x7f000005, 92, 0, {0x75000000}},
        {"move track", [](Pool* p) { return AllocAnimationTrack(p, 0x75000001); }, 0x75000001, 668, 508, {0x00010000}},
        {"vertex array 3", [](Pool* p) { return AllocVertexArray(p, 3, 5); }, 0x00010003, 96, 0, {}},
        {"vertex array 4", [](Pool* p) { return AllocVertexArray(p, 4, 5); }, 0x00010004, 116, 0, {}},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.what);
        Node* n = e.make(&pool_);
        // A fatal check, because the lines below read through n. A null result ends the whole
        // table, not just this row.
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->kind, e.kind);
        EXPECT_EQ(n->size, e.size);
        EXPECT_EQ(n->textOffset, e.textOffset);
        EXPECT_FALSE(n->next || n->previous);
        std::vector<int32_t> classes;
        // Collecting the class words through the walk checks the order of the heads and that they
        // start empty. A missing terminator could show up here as extra classes.
        ForEachChildHead(n, [&](ListHead* h) {
            classes.push_back(h->listClass);
            EXPECT_FALSE(h->first || h->last);
        });
        EXPECT_EQ(classes, e.lists);
        // The walk does not tell where it stopped, so the word after the last head is read
        // directly. A global with three lists has it at 20 + 12 * 3 = 56, a material with none at
        // 20.
        EXPECT_EQ(*At<int32_t>(n, 20 + 12 * static_cast<uint32_t>(e.lists.size())), 0) << "terminator";
    }
}

TEST_F(RecordsTest, ObjectDefaultsAndBoundedNames)
{
    ObjectNode* o = AllocObject(&pool_, 1, "Floor");
    ASSERT_TRUE(o);
    EXPECT_EQ(std::memcmp(&o->matrix, &kIdentity, sizeof(Mat4)), 0);
    // Read at byte 144 rather than through the name field, which ties the text to the offset the
    // table expects for objects.
    EXPECT_STREQ(At<char>(o, 144), "Floor");
    EXPECT_EQ(o->htmlLink[0], 0);

    // Of 300 characters 127 survive, followed by the terminator. A null name is accepted too and
    // gives an empty one.
    std::string longName(300, 'x');
    ObjectNode* l = AllocObject(&pool_, 1, longName.c_str());
    EXPECT_EQ(std::strlen(l->name), 127u);
    EXPECT_EQ(l->htmlLink[0], 0) << "the name never runs into the link";
    ObjectNode* unnamed = AllocObject(&pool_, 1, nullptr);
    EXPECT_EQ(unnamed->name[0], 0);

    ObjectNode* c = AllocCSGObject(&pool_, 1, "C");
    EXPECT_TRUE(MatIsZero(&c->matrix)) << "a CSG object's matrix stays zero";
    // Compares addresses, not contents: for an all-zero matrix EffectiveMatrix hands back the
    // shared kIdentity itself. Code that read c->matrix directly would calculate with zeros.
    EXPECT_EQ(EffectiveMatrix(&c->matrix), &kIdentity);

    // The temporary string is gone after this statement, so the strlen below reads the record's
    // own copy. The 95 characters left and their terminator fill bytes 76 to 171 of the 172-byte
    // record. Passing a name also sets cameraFlags to 1, where null leaves it 0.
    CameraPosition* cam = AllocCameraPosition(&pool_, std::string(200, 'c').c_str());
    EXPECT_EQ(cam->cameraFlags, 1);
    EXPECT_EQ(std::strlen(cam->name), 95u);
    CameraPosition* plain = AllocCameraPosition(&pool_, nullptr);
    EXPECT_EQ(plain->cameraFlags, 0);
}

TEST_F(RecordsTest, SplineOwnersPointIntoThemselves)
{
    SplineSurfaceShape* s = AllocSplineSurface(&pool_, 8, 0x5000000d);
    ASSERT_TRUE(s);
    char* base = reinterpret_cast<char*>(s);
    // Both directions describe the same net, so they share one point array at 736 while each has
    // its own knots. 65 knots of 4 bytes close the gaps: 216 + 260 = 476 for curveV, and 476 + 260
    // = 736 for the points.
    for (const SplineCurve* c : {&s->curveU, &s->curveV}) {
        EXPECT_EQ(c->pointCapacity, 8);
        EXPECT_EQ(c->knotCapacity, 65);
        EXPECT_EQ(reinterpret_cast<char*>(c->points.get()), base + 736);
    }
    EXPECT_EQ(reinterpret_cast<char*>(s->curveU.knots.get()), base + 216);
    EXPECT_EQ(reinterpret_cast<char*>(s->curveV.knots.get()), base + 476);
    EXPECT_EQ(s->curveU.stride, 1);
    EXPECT_EQ(s->curveV.stride, 8) << "second direction steps by the first's capacity";

    SplineRotationShape* r = AllocSplineRotation(&pool_, 12, 0x5000000c);
    ASSERT_TRUE(r);
    // 12 points of three floats add 144 bytes to the fixed part of 440, so this record has 584
    // bytes and its points start exactly where the fixed part ends.
    EXPECT_EQ(r->size, 440 + 12 * 12);
    EXPECT_EQ(r->profile.pointCapacity, 12);
    EXPECT_EQ(r->profile.knotCapacity, 65);
    EXPECT_EQ(reinterpret_cast<char*>(r->profile.points.get()), reinterpret_cast<char*>(r) + 440);
    EXPECT_EQ(reinterpret_cast<char*>(r->profile.knots.get()), reinterpret_cast<char*>(r) + 116);

    SpotLight* spot = AllocSpotLight(&pool_);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->profile.pointCapacity, 32);
    EXPECT_EQ(spot->profile.knotCapacity, 65);
    // The arrays touch here: the knots at 120 take 260 bytes and end at 380, and 32 points of 12
    // bytes run on to 764, the text offset the table gives for a spot light.
    EXPECT_EQ(reinterpret_cast<char*>(spot->profile.points.get()), reinterpret_cast<char*>(spot) + 380);
    EXPECT_EQ(reinterpret_cast<char*>(spot->profile.knots.get()), reinterpret_cast<char*>(spot) + 120);
    // The profile can be used as a curve at once.
    ASSERT_EQ(UniformKnots(&spot->profile, 2, 4, 0), 1);
    // Clamping needs the open curve made just before, since it refuses closed ones. Degree 2 with
    // 4 points gives the knots 0 to 6, which become 2, 2, 2, 3, 4, 4, 4.
    EXPECT_EQ(ClampKnots(&spot->profile), 1);

    TrackNode* t = AllocAnimationTrack(&pool_, kKindTrackRotate);
    EXPECT_EQ(std::memcmp(&t->currentMatrix, &kIdentity, sizeof(Mat4)), 0);
    EXPECT_EQ(std::memcmp(&t->restMatrix, &kIdentity, sizeof(Mat4)), 0);
}

TEST_F(RecordsTest, ImpossibleRecordsAreRefused)
{
    // Component counts just outside 3 and 4 and a negative element count give null instead of a
    // record with a guessed layout.
    EXPECT_EQ(AllocVertexArray(&pool_, 2, 5), nullptr);
    EXPECT_EQ(AllocVertexArray(&pool_, 5, 5), nullptr);
    EXPECT_EQ(AllocVertexArray(&pool_, 3, -1), nullptr);
    VertexArray* v = AllocVertexArray(&pool_, 4, 3);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->components, 4);
    EXPECT_EQ(v->elementCount, 3);
    EXPECT_EQ(reinterpret_cast<char*>(v->Elements()), reinterpret_cast<char*>(v) + 36);
    // Sizes that overflow 32 bits are refused, never wrapped to a small block.
    EXPECT_EQ(AllocTriangleMesh(&pool_, 0x7fffffff, 0x7fffffff), nullptr);
    EXPECT_EQ(AllocTriangleMesh(&pool_, 200000000, 0), nullptr);
    EXPECT_EQ(AllocTriangleMesh(&pool_, -1, 3), nullptr);
    // A surface holds its capacity squared in points: 50000 * 50000 * 12 bytes is 30,000,000,000,
    // far beyond 32 bits, although the argument itself looks harmless.
    EXPECT_EQ(AllocSplineSurface(&pool_, 50000, 0x5000000d), nullptr);
    EXPECT_EQ(AllocSplineRotation(&pool_, -4, 0x5000000c), nullptr);

    // Leaves 64 bytes above the current use, too few for a 400-byte object or an 892-byte spot
    // light. The budget is set for the arena and not for pool_, so it has to go back to 0 before
    // other tests allocate. The checks in between are non-fatal, so a failure still reaches the
    // reset.
    kernel::ArenaSetBudget(kernel::GetArenaStats().inUse + 64);
    EXPECT_EQ(AllocObject(&pool_, 1, "no memory"), nullptr);
    EXPECT_EQ(AllocSpotLight(&pool_), nullptr);
    kernel::ArenaSetBudget(0);
}

TEST_F(RecordsTest, TemplateDefaults)
{
    Material* m = AllocMaterial(&pool_);
    // The result 1 says that defaults were written. The floats below can be compared exactly
    // because the expected values are float constants, with no arithmetic in between.
    ASSERT_EQ(SetTemplateDefaults(m), 1);
    EXPECT_EQ(m->diffuse.red, 0.5f);
    EXPECT_EQ(m->ambient.blue, 0.15f);
    EXPECT_EQ(m->specular.green, 0.3f);
    EXPECT_EQ(m->refraction, 1.0f);
    EXPECT_EQ(m->exponent, 200.0f);

    TextureMaterial* t = AllocTexture(&pool_);
    ASSERT_EQ(SetTemplateDefaults(t), 1);
    EXPECT_EQ(t->yStart, 1.0f);
    EXPECT_EQ(t->yStretch, -1.0f);
    EXPECT_EQ(t->fieldsX, 1);
    EXPECT_EQ(t->picture.offset(), 0u);

    // None of these records has child lists, so the terminator takes bytes 20 to 23 and the
    // record's own data starts at 24. Reading raw floats from there lets one loop serve unrelated
    // types.
    struct Case {
        Node* record;
        std::vector<float> first;  // floats from offset 24
    } cases[] = {
        {AllocRectangleCondition(&pool_, 0x4000), {-1, -1, 1, 1}},
        {AllocCircleCondition(&pool_, 0), {0, 0, 1}},
        {AllocSegmentCondition(&pool_, 0), {0, 0, 0.5f, 1, 0, 360}},
        {AllocPolygonCondition(&pool_, 0x30000005), {0, 0, 1, 0, 0, 1}},
        {AllocEllipseCondition(&pool_, 0), {0, 0, 1, 1, 0.5f, 1, 0, 360}},
        {AllocTextureWrapCondition(&pool_, 0), {0, 0, 0, 0, 1, 1}},
        {AllocNoiseBump(&pool_, kKindMarbleBump), {2, 2, 2, 1}},
        {AllocTextureWrap(&pool_), {0, 0, 1, 200, 0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record->kind);
        ASSERT_EQ(SetTemplateDefaults(c.record), 1);
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(At<float>(c.record, 24)[i], c.first[i]) << i;
    }
    WaterArea* w = AllocWaterArea(&pool_);
    ASSERT_EQ(SetTemplateDefaults(w), 1);
    EXPECT_EQ(w->objectReference, 1);
    EXPECT_EQ(w->stretch, 0.3f);
    BumpMapping* b = AllocBumpMapping(&pool_);
    ASSERT_EQ(SetTemplateDefaults(b), 1);
    EXPECT_EQ(b->bumpSize, 1.0f);
    EXPECT_EQ(b->fieldsY, 1);

    RectangleCondition* old = AllocRectangleCondition(&pool_, 0);
    old->size = kOldRectangleSize;  // a 40-byte rectangle has no flag word
    // The block was allocated with 44 bytes, so this write stays inside it even though size now
    // says 40. 77 is a marker: defaults written in spite of the smaller size would overwrite it.
    old->rectangleFlags = 77;
    EXPECT_EQ(SetTemplateDefaults(old), 0);
    EXPECT_EQ(old->rectangleFlags, 77);
    // A spot light is a valid record, yet it gets 0 because there are no template defaults for its
    // kind.
    EXPECT_EQ(SetTemplateDefaults(AllocSpotLight(&pool_)), 0);
}

TEST(CopyText, CutsToTheAreaAndTerminates)
{
    char area[8];
    // The filler leaves no zero byte in the area, so a forgotten terminator cannot pass by luck.
    // 11 characters into 8 bytes then leave 7 and the terminator, and a null text leaves just the
    // terminator.
    std::memset(area, 'z', sizeof area);
    CopyText(area, "abcdefghijk", sizeof area);
    EXPECT_STREQ(area, "abcdefg");
    CopyText(area, "ab", sizeof area);
    EXPECT_STREQ(area, "ab");
    CopyText(area, nullptr, sizeof area);
    EXPECT_STREQ(area, "");
}

} // namespace
