/*
 * Checks the code that turns model shapes into vertices and faces: first the vertex table and face
 * list on their own, then PolyShape and PolySplineShape on top of them. The fixture holds one
 * table, one list and one pool; a test builds a shape in the pool, has it tessellated and inspects
 * what was added. Vertices are compared by address, so faces share a corner only when they hold
 * the same pointer. The steps per turn and the arena budget are global settings, which the fixture
 * puts back after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "convert/Tessellate.h"
#include "model/Constructors.h"
#include "model/OptionTables.h"
#include "platform/kernel/Arena.h"

namespace {

using namespace convert;

class TessTest : public ::testing::Test {
protected:
    // The expected counts below build on 16 steps per turn; a test that needs another number sets
    // it itself.
    void SetUp() override { model::programOptions.angleStep = 16; }
    void TearDown() override
    {
        // Google Test runs TearDown also after a failed ASSERT, so a test that stops early leaves
        // neither its step count nor its memory limit to the next one.
        VertexFree(&vertices);
        FaceFree(&faces);
        model::MemFreeAll(&pool);
        model::programOptions.angleStep = 16;
        kernel::ArenaSetBudget(0);
    }

    std::vector<TessVertex*> Vertices()
    {
        std::vector<TessVertex*> out;
        // The walk takes a plain function pointer, so the lambda may not capture; the vector
        // travels through the user pointer instead.
        VertexWalk(&vertices, [](TessVertex* v, void* u) { static_cast<std::vector<TessVertex*>*>(u)->push_back(v); },
                   &out);
        return out;
    }
    std::vector<TessFace*> Faces()
    {
        std::vector<TessFace*> out;
        FaceWalk(&faces, [](TessFace* f, void* u) { static_cast<std::vector<TessFace*>*>(u)->push_back(f); }, &out);
        return out;
    }
    int Count(int32_t kind)
    {
        int n = 0;
        for (TessFace* f : Faces())
            n += f->kind == kind;
        return n;
    }
    // Each undirected edge with the number of faces that use it.
    std::map<std::pair<TessVertex*, TessVertex*>, int> Edges()
    {
        // The pair is ordered by address, so an edge that one face runs from a to b and its
        // neighbour from b to a is counted once for each under the same key. Two separate vertices
        // at one place make two edges, which is how a gap in a surface shows up.
        std::map<std::pair<TessVertex*, TessVertex*>, int> edges;
        for (TessFace* f : Faces()) {
            // A triangle repeats its first corner as the fourth, so going round four corners would
            // count an edge from a vertex to itself. Grid faces have no corners and must not get
            // here.
            const int n = f->kind == kFaceTriangle ? 3 : 4;
            for (int i = 0; i < n; ++i) {
                TessVertex *a = f->corners[i], *b = f->corners[(i + 1) % n];
                ++edges[{std::min(a, b), std::max(a, b)}];
            }
        }
        return edges;
    }
    // Limits the shape to a rectangle in u and v. And cut-outs on one shape narrow each other, and
    // a bound of -1 or 1 outside the wanted side leaves that side open.
    void AndRectangle(ShapeNode* shape, float u0, float v0, float u1, float v1, int32_t combination = model::kConditionAnd)
    {
        model::RectangleCondition* r = model::AllocRectangleCondition(&pool, combination);
        r->xStart = u0, r->yStart = v0, r->xEnd = u1, r->yEnd = v1;
        r->rectangleFlags |= model::kRectangleTested;
        model::ListAddTail(&shape->conditions, r);
    }

    // Each test starts with these empty. Tests with several cases free the table and the list in
    // between, so that the next counts start from nothing.
    VertexTable vertices;
    FaceList faces;
    model::Pool pool;
};

TEST_F(TessTest, SharedVerticesWithinTheTolerance)
{
    // The tolerance is 0.0001 and counts as a miss when reached exactly. The pair 0.99998 and
    // 1.00002 is only 0.00004 apart but has the whole parts 0 and 1, so a lookup by whole part
    // alone would miss it.
    const struct {
        float p[3], q[3];
        bool shared;
    } cases[] = {
        {{0.5f, 0.5f, 0.5f}, {0.50005f, 0.49995f, 0.5f}, true},
        {{0.99998f, 2, 3}, {1.00002f, 2, 3}, true},      // across an integer boundary
        {{-5, -0.99998f, 7}, {-5, -1.00002f, 7}, true},  // the same below zero
        {{2, 2, 7.99997f}, {2, 2, 8.00001f}, true},
        {{0, 0, 0}, {0.0001f, 0, 0}, false},             // exactly the tolerance apart
        {{1, 1, 1}, {1, 1.0002f, 1}, false},
        {{3e9f, -3e9f, 1e30f}, {3e9f, -3e9f, 1e30f}, true},  // beyond the integer range
    };
    for (const auto& c : cases) {
        TessVertex* a = VertexAddHashed(&vertices, c.p);
        ASSERT_NE(a, nullptr);
        // Set before the second add, to show below that finding a shared vertex changes neither
        // its position nor its texture coordinates.
        VertexSetUV(a, 0.25, 0.75);
        TessVertex* b = VertexAddHashed(&vertices, c.q);
        EXPECT_EQ(a == b, c.shared) << c.p[0] << " " << c.p[1] << " " << c.p[2];
        EXPECT_EQ(a->x, c.p[0]);
        EXPECT_EQ(a->u, 0.25f);
        EXPECT_EQ(a->v, 0.75f);
        // Emptied for each case, so a point can be matched only with its own partner.
        VertexFree(&vertices);
    }
    // Non-finite points are stored, never shared.
    const float nan[3] = {NAN, INFINITY, -INFINITY};
    // NaN equals nothing, itself included, and the difference of two equal infinities is NaN as
    // well, so no distance is ever within the tolerance.
    TessVertex* a = VertexAddHashed(&vertices, nan);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(VertexAddHashed(&vertices, nan), a);
    // Hashed adds set up the full number of buckets, while VertexAdd makes do with one, as the
    // next test shows.
    EXPECT_EQ(vertices.bucketCount, kVertexBuckets);
}

// The 129 entries are one more than a block holds, so the second block is begun with a single
// entry.
TEST_F(TessTest, BlocksOf128KeepTheirOrder)
{
    EXPECT_EQ(VertexNumber(&vertices), 0);
    std::vector<TessVertex*> added;
    for (int i = 0; i < 129; ++i) {
        // The steps of 0.001 are ten times the tolerance, so no two points are merged.
        const float p[3] = {0.001f * i, 0, 0};  // one bucket
        added.push_back(VertexAddHashed(&vertices, p));
        // FaceAddTri takes corners as they come: these triangles have no area and are stored all
        // the same. Leaving such faces out is up to the functions ending in Valid.
        ASSERT_EQ(FaceAddTri(&faces, added[0], added[i], added[i]), 0);
    }
    EXPECT_NE(vertices.buckets[0].first.get(), vertices.buckets[0].last.get());
    // The first block is followed directly by the last, so there are exactly two.
    EXPECT_EQ(vertices.buckets[0].first->next.get(), vertices.buckets[0].last.get());
    EXPECT_EQ(VertexNumber(&vertices), 129);
    EXPECT_EQ(Vertices(), added);
    // Numbers start at 0 and follow the order of adding, so the last of 129 is 128.
    EXPECT_EQ(added[128]->number, 128);
    EXPECT_EQ(FaceCount(&faces), 129);
    const auto walked = Faces();
    for (int i = 0; i < 129; ++i)
        EXPECT_EQ(walked[i]->corners[1], added[i]);
    VertexFree(&vertices);
    // Without buckets the table is as good as new: the plain adds below set it up again in their
    // own way.
    EXPECT_EQ(vertices.bucketCount, 0);
    EXPECT_EQ(VertexNumber(&vertices), 0);

    const float p[3] = {1, 2, 3};
    TessVertex* u = VertexAdd(&vertices, p, 7);
    // The same point under another tag is a vertex of its own.
    EXPECT_NE(VertexAdd(&vertices, p, 8), u);
    EXPECT_EQ(u->tag, 7);
    EXPECT_EQ(vertices.bucketCount, 1);
    // A null vertex, which is what a failed add returns, is accepted and has no effect.
    VertexSetUV(nullptr, 1, 1);
}

// A quad is judged by its halves, corners 1, 2, 3 and corners 3, 4, 1. Both with area give a quad,
// one gives a triangle, none gives no face.
TEST_F(TessTest, QuadHalvesDecideWhatIsAdded)
{
    auto at = [&](float x, float y) {
        const float p[3] = {x, y, 0};
        return VertexAdd(&vertices, p, 0);
    };
    TessVertex *a = at(0, 0), *b = at(1, 0), *c = at(2, 0), *d = at(1, 1), *e = at(3, 0), *f = at(2, 1);
    EXPECT_EQ(FaceAddQuadValid(&faces, a, b, c, d), 0);  // a, b, c on one line: triangle c, d, a
    EXPECT_EQ(FaceAddQuadValid(&faces, a, b, c, e), 0);  // all on one line: nothing, still success
    // Both halves have area here: (0,0), (2,0), (2,1) and (2,1), (1,1), (0,0).
    EXPECT_EQ(FaceAddQuadValid(&faces, a, c, f, d), 0);  // quad
    EXPECT_EQ(FaceAddQuadValid(&faces, d, a, b, b), 0);  // only the first half
    const auto walked = Faces();
    // Four calls, three faces: the one with all its corners on a line added nothing.
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_EQ(walked[0]->kind, kFaceTriangle);
    EXPECT_EQ(walked[0]->corners[0], c);
    EXPECT_EQ(walked[0]->corners[1], d);
    EXPECT_EQ(walked[0]->corners[2], a);
    EXPECT_EQ(walked[0]->corners[3], a);
    EXPECT_EQ(walked[1]->kind, kFaceQuad);
    EXPECT_EQ(walked[2]->corners[0], d);
    // A result of 0 means that nothing failed, not that a face was added; the count stays at 3.
    EXPECT_EQ(FaceAddTriValid(&faces, a, b, c), 0);
    EXPECT_EQ(FaceCount(&faces), 3);
}

TEST_F(TessTest, OutOfMemoryIsReported)
{
    // The limit is 512 above what is in use, too little for the first vertices or faces.
    kernel::ArenaSetBudget(kernel::GetArenaStats().inUse + 512);
    const float p[3] = {0, 0, 0};
    EXPECT_EQ(VertexAddHashed(&vertices, p), nullptr);
    EXPECT_EQ(VertexAdd(&vertices, p, 0), nullptr);
    // The face functions return 0 for success and -1 for failure, whereas PolyShape returns 1 for
    // success and 0 for failure. Mixing them up turns the meaning round.
    EXPECT_EQ(FaceAddGrid(&faces, 2, 2, 1, 1, 1, 1, 0), -1);
    model::SphereShape* s = model::AllocSphere(&pool, model::kClassShape | model::kShapeSphere);
    kernel::ArenaSetBudget(0);
    ASSERT_NE(s, nullptr);
    s->radius = {1, 0, 0};
    // Taken anew, because the amount in use may have changed since the first limit was set.
    kernel::ArenaSetBudget(kernel::GetArenaStats().inUse + 512);
    EXPECT_EQ(PolyShape(&vertices, &faces, s), 0);
}

TEST_F(TessTest, IdentifiersAndSuffixes)
{
    char out[64];
    // Latin-1 umlauts and sharp s become two letters; space, minus and slash become underscores; a
    // dot is dropped; a leading digit gets an underscore in front. The literals are split after
    // some escapes because a hex escape swallows every hex digit that follows, such as the e in
    // Strasse.
    const struct {
        const char* name;
        const char* ident;
    } idents[] = {{"Stra\xdf" "e Nr-1/\xe4", "Strasse_Nr_1_ae"},
                  {"a.b", "ab"},
                  {"\xc4pfel \xd6l \xdc" "ber \xf6\xfc", "Aepfel_Oel_Ueber_oeue"},
                  {"3D-Welt", "_3D_Welt"},
                  {"", ""}};
    for (const auto& c : idents)
        EXPECT_STREQ(MakeIdent(out, sizeof out, c.name), c.ident) << c.name;
    // Bounded by the destination: a replacement that does not fit whole ends it.
    char small[8];
    // The filling makes a write past the given size visible.
    std::memset(small, 'X', sizeof small);
    // Six characters hold two replacements and the end mark. One place is left, but half a
    // replacement is not written.
    EXPECT_STREQ(MakeIdent(small, 6, "\xe4\xe4\xe4\xe4"), "aeae");
    EXPECT_EQ(small[6], 'X');
    // There is room for one character only: the underscore goes in and the digit no longer fits.
    EXPECT_STREQ(MakeIdent(small, 2, "7"), "_");

    char a[] = "Scene.WRL", b[] = ".wrl", c[] = "x.wrl.gz";
    // Upper and lower case count as equal, a name that is nothing but the suffix is kept whole,
    // and the suffix is cut only at the very end.
    EXPECT_STREQ(CutSuffix(a, ".wrl"), "Scene");
    EXPECT_STREQ(CutSuffix(b, ".wrl"), ".wrl");
    EXPECT_STREQ(CutSuffix(c, ".wrl"), "x.wrl.gz");
}

TEST_F(TessTest, SphereRingsAndPoles)
{
    // With 16 steps a half turn has 8 bands, hence 7 rings of 16 between them and 2 poles: 114
    // vertices and 128 faces, of which the 16 next to each pole are triangles. An odd 15 is
    // rounded up to 8 bands, and 4 steps leave 2 bands with a single ring.
    const struct {
        int32_t n;
        size_t vertices, faces, triangles;
    } cases[] = {{16, 7 * 16 + 2, 8 * 16, 2 * 16}, {15, 7 * 15 + 2, 8 * 15, 2 * 15}, {4, 1 * 4 + 2, 2 * 4, 2 * 4}};
    for (const auto& c : cases) {
        model::programOptions.angleStep = c.n;
        model::SphereShape* s = model::AllocSphere(&pool, model::kClassShape | model::kShapeSphere);
        s->centre = {1, 2, 3};
        s->radius = {0, 0, 2};
        ASSERT_EQ(PolyShape(&vertices, &faces, s), 1);
        EXPECT_EQ(Vertices().size(), c.vertices) << "N = " << c.n;
        EXPECT_EQ(Faces().size(), c.faces) << "N = " << c.n;
        EXPECT_EQ(static_cast<size_t>(Count(kFaceTriangle)), c.triangles) << "N = " << c.n;
        // Closed, also for an odd N: every edge belongs to two faces.
        for (const auto& [edge, uses] : Edges())
            EXPECT_EQ(uses, 2) << "N = " << c.n;
        float top = -1e9f;
        for (TessVertex* v : Vertices()) {
            top = std::max(top, v->z);
            // Spheres get no texture coordinates, so u stays 0.
            EXPECT_EQ(v->u, 0);
        }
        // Centre height 3 plus radius 2. The bands have to end exactly at the pole to reach it.
        EXPECT_FLOAT_EQ(top, 5);
        VertexFree(&vertices);
        FaceFree(&faces);
    }
}

TEST_F(TessTest, DiskCylinderAreaAndBox)
{
    model::FlatShape* disk = model::AllocFlatShape(&pool, model::kShapeDisk);
    disk->direction1 = {1, 0, 0}, disk->direction2 = {0, 1, 0};
    ASSERT_EQ(PolyShape(&vertices, &faces, disk), 1);
    EXPECT_EQ(Vertices().size(), 17u);  // one shared centre
    EXPECT_EQ(Count(kFaceTriangle), 16);
    EXPECT_EQ(Count(kFaceQuad), 0);
    VertexFree(&vertices), FaceFree(&faces);

    model::SolidShape* cyl = model::AllocSolidShape(&pool, model::kShapeCylinder);
    cyl->direction1 = {1, 0, 0}, cyl->direction2 = {0, 1, 0}, cyl->direction3 = {0, 0, 4};
    // The two cut-outs leave a start of 0.75 and an end of 0.25. An end below the start is moved
    // on by one turn, so the cylinder runs across the seam from 0.75 to 1.25.
    AndRectangle(cyl, 0.75f, -1, 1, 1);
    AndRectangle(cyl, -1, -1, 0.25f, 1);
    ASSERT_EQ(PolyShape(&vertices, &faces, cyl), 1);
    // Half a turn is 8 steps and so 9 samples, each with a vertex at the bottom and one at the
    // top. No caps are added.
    EXPECT_EQ(Vertices().size(), 18u);  // 0.75 to 1.25 turns: 9 samples
    EXPECT_EQ(Count(kFaceQuad), 8);
    float umin = 9, umax = -9;
    for (TessVertex* v : Vertices())
        umin = std::min(umin, v->u), umax = std::max(umax, v->u);
    EXPECT_FLOAT_EQ(umin, 0.75f);
    // The value runs on past 1; going back to 0.25 would reverse the texture over the seam.
    EXPECT_FLOAT_EQ(umax, 1.25f);
    VertexFree(&vertices), FaceFree(&faces);

    model::FlatShape* area = model::AllocFlatShape(&pool, model::kShapeArea);
    area->direction1 = {15, 0, 0}, area->direction2 = {0, 2.5f, 0};
    ASSERT_EQ(PolyShape(&vertices, &faces, area), 1);
    // The side of length 15 is split in two and the side of 2.5 is left whole, which gives 3 x 2
    // points and two quads.
    EXPECT_EQ(Vertices().size(), 6u);  // 3 x 2
    EXPECT_EQ(Count(kFaceQuad), 2);
    VertexFree(&vertices), FaceFree(&faces);
    // Cut-outs that meet at one edge leave no width: no NaN coordinates.
    AndRectangle(area, 0.5f, -1, 1, 1);
    // Together the two leave the range 0.5 to 0.5. Dividing by that width would be 0 / 0.
    AndRectangle(area, -1, -1, 0.5f, 1);
    ASSERT_EQ(PolyShape(&vertices, &faces, area), 1);
    for (TessVertex* v : Vertices())
        EXPECT_TRUE(std::isfinite(v->u) && std::isfinite(v->v));
    EXPECT_EQ(FaceCount(&faces), 0);
    VertexFree(&vertices), FaceFree(&faces);

    model::SolidShape* box = model::AllocSolidShape(&pool, model::kShapeBox);
    box->direction1 = {1, 0, 0}, box->direction2 = {0, 2, 0}, box->direction3 = {0, 0, 3};
    ASSERT_EQ(PolyShape(&vertices, &faces, box), 1);
    // Six sides with four vertices each: the corners are not shared between sides.
    EXPECT_EQ(Vertices().size(), 24u);
    EXPECT_EQ(Count(kFaceQuad), 6);
    // One bucket shows that the box uses plain adds without a search for equal points.
    EXPECT_EQ(vertices.bucketCount, 1);
}

TEST_F(TessTest, RoundShapesWithFullExtents)
{
    const struct {
        // The cone has 16 rim points and a tip, the ellipsoid counts like the sphere, and the
        // torus closes both ways with 16 x 16 points and two faces for each cell.
        int32_t shape;
        size_t vertices, faces;
    } cases[] = {{model::kShapeCone, 17, 16}, {model::kShapeEllipsoid, 7 * 16 + 2, 8 * 16}, {model::kShapeTorus, 16 * 16, 2 * 16 * 16}};
    for (const auto& c : cases) {
        // One record type serves all three shapes, so the loop can fill them alike; the kind set
        // below decides how the record is read.
        model::TorusShape* s = model::AllocTorus(&pool, c.shape);
        s->direction1 = {1, 0, 0}, s->direction2 = {0, 1, 0}, s->direction3 = {0, 0, 1};
        s->ringRadius = 3, s->tubeRadius = 1;
        s->kind = model::kClassShape | c.shape;
        ASSERT_EQ(PolyShape(&vertices, &faces, s), 1);
        EXPECT_EQ(Vertices().size(), c.vertices) << c.shape;
        EXPECT_EQ(Faces().size(), c.faces) << c.shape;
        for (TessVertex* v : Vertices())
            EXPECT_TRUE(v->u >= 0 && v->u <= 1 && std::isfinite(v->v)) << c.shape;
        VertexFree(&vertices), FaceFree(&faces);
    }
}

// A full turn of a textured round shape closes on vertices of its own: no
// face runs its texture backwards across the seam (the closing sample used to
// overwrite the first vertex's u with 1, squeezing the whole picture mirrored
// into the first step). Untextured shapes keep one shared seam vertex, so
// their shading stays smooth.
TEST_F(TessTest, TexturedFullTurnsKeepTheirSeams)
{
    // With a texture each full turn has 17 samples instead of 16, and a pole or centre counts two
    // vertices instead of one. So the disk has 17 + 2 = 19 and the ellipsoid 7 * 17 + 4, while the
    // torus has 17 both ways.
    const struct {
        int32_t shape;
        float tubeEnd;  // torus tube range end (a full tube turn closes in v too)
        size_t plain, textured;
    } cases[] = {{model::kShapeDisk, 0, 17, 19},
                 {model::kShapeCylinder, 0, 32, 34},
                 {model::kShapeCone, 0, 17, 19},
                 {model::kShapeEllipsoid, 0, 7 * 16 + 2, 7 * 17 + 4},
                 {model::kShapeTorus, 1, 16 * 16, 17 * 17}};
    for (const auto& c : cases)
        for (const bool textured : {false, true}) {
            ShapeNode* s;
            if (c.shape == model::kShapeDisk) {
                model::FlatShape* disk = model::AllocFlatShape(&pool, model::kShapeDisk);
                disk->direction1 = {1, 0, 0}, disk->direction2 = {0, 1, 0};
                s = disk;
            } else {
                model::TorusShape* solid = model::AllocTorus(&pool, c.shape);
                solid->direction1 = {1, 0, 0}, solid->direction2 = {0, 1, 0}, solid->direction3 = {0, 0, 1};
                solid->ringRadius = 3, solid->tubeRadius = 1;
                solid->kind = model::kClassShape | c.shape;
                s = solid;
            }
            if (c.tubeEnd > 0)
                AndRectangle(s, 0, 0, 1, c.tubeEnd);
            // A material in the list is all that makes the shape textured here.
            if (textured)
                model::ListAddTail(&s->materials, model::AllocChess(&pool));
            ASSERT_EQ(PolyShape(&vertices, &faces, s), 1);
            EXPECT_EQ(Vertices().size(), textured ? c.textured : c.plain) << c.shape << " textured " << textured;
            if (textured)
                for (TessFace* f : Faces()) {
                    const int n = f->kind == kFaceTriangle ? 3 : 4;
                    float umin = 9, umax = -9, vmin = 9, vmax = -9;
                    for (int i = 0; i < n; ++i) {
                        umin = std::min(umin, f->corners[i]->u), umax = std::max(umax, f->corners[i]->u);
                        vmin = std::min(vmin, f->corners[i]->v), vmax = std::max(vmax, f->corners[i]->v);
                    }
                    // Pole and centre corners take any sample's u.
                    if (c.shape == model::kShapeCylinder || c.shape == model::kShapeTorus || n == 4) {
                        // One step is 1 / 16 = 0.0625. A face that ran back over the seam would
                        // reach from 15 / 16 to 0, a spread of 0.9375.
                        EXPECT_LE(umax - umin, 1 / 16.0f + 1e-5f) << c.shape;
                    }
                    // The tube closes as well, so the same must hold for v.
                    if (c.shape == model::kShapeTorus) {
                        EXPECT_LE(vmax - vmin, 1 / 16.0f + 1e-5f);
                    }
                }
            VertexFree(&vertices), FaceFree(&faces);
        }
}

// The angle samples of a range [a, b] of turns: a.N first, whole steps
// between, b.N last, at the angle k . 2pi / N with u = k / N; latitude and tube
// rings step the same way over v.
TEST_F(TessTest, AngleSamplesLieOnWholeStepsAndTheRangeEnds)
{
    // With 16 steps, 0.1 and 0.3 lie at 1.6 and 4.8 steps. The whole steps between are 2, 3 and 4,
    // that is 0.125, 0.1875 and 0.25, and the two ends are added as they are. For the ellipsoid,
    // cut-out heights 0.5 and 1 come out as v = 0.75 and 1, as (v + 1) / 2 gives, with one band of
    // 0.125 between them.
    const struct {
        const char* name;
        int32_t shape, n;
        float u0, u1, v0, v1;  // an And cut-out
        std::vector<double> us, vs;
    } cases[] = {
        {"cylinder 0.1 to 0.3", model::kShapeCylinder, 16, 0.1f, 0.3f, -1, 1, {0.1, 0.125, 0.1875, 0.25, 0.3}, {0, 1}},
        {"cone 0.1 to 0.3, heights 0.25 to 0.5", model::kShapeCone, 16, 0.1f, 0.3f, 0.25f, 0.5f,
         {0.1, 0.125, 0.1875, 0.25, 0.3}, {0.25, 0.5}},
        {"cylinder, half a turn of 5 steps", model::kShapeCylinder, 5, 0, 0.5f, -1, 1, {0, 0.2, 0.4, 0.5}, {0, 1}},
        {"disk 0.1 to 0.3", model::kShapeDisk, 16, 0.1f, 0.3f, -1, 1, {0.1, 0.125, 0.1875, 0.25, 0.3}, {0, 1}},
        {"ellipsoid, upper quarter of latitudes", model::kShapeEllipsoid, 16, 0.5f, 0.6f, 0.5f, 1,
         {0.5, 0.5625, 0.6}, {0.75, 0.875, 1}},
        {"torus, tube half turn", model::kShapeTorus, 16, 0, 0.1f, 0, 0.5f, {0, 0.0625, 0.1},
         {0, 0.0625, 0.125, 0.1875, 0.25, 0.3125, 0.375, 0.4375, 0.5}},
    };
    for (const auto& c : cases) {
        model::programOptions.angleStep = c.n;
        ShapeNode* s;
        if (c.shape == model::kShapeDisk) {
            model::FlatShape* disk = model::AllocFlatShape(&pool, c.shape);
            disk->direction1 = {1, 0, 0}, disk->direction2 = {0, 1, 0};
            s = disk;
        } else {
            model::TorusShape* solid = model::AllocTorus(&pool, c.shape);
            solid->kind = model::kClassShape | c.shape;
            solid->direction1 = {1, 0, 0}, solid->direction2 = {0, 1, 0}, solid->direction3 = {0, 0, 4};
            solid->ringRadius = 3, solid->tubeRadius = 1;
            s = solid;
        }
        AndRectangle(s, c.u0, c.v0, c.u1, c.v1);
        ASSERT_EQ(PolyShape(&vertices, &faces, s), 1) << c.name;
        // Sets drop the repeats of a value along a ring and compare exactly. Values made by adding
        // up steps could differ in the last bit and would count as extra samples.
        std::set<float> us, vs;
        for (TessVertex* v : Vertices()) {
            us.insert(v->u), vs.insert(v->v);
            // Position does not follow from u and v by the short formula below for these two, so
            // only their samples are compared.
            if (c.shape == model::kShapeTorus || c.shape == model::kShapeEllipsoid)
                continue;
            // Cylinder, cone and disk: the point at the sample's angle.
            const double r = c.shape == model::kShapeCylinder ? 1 : c.shape == model::kShapeCone ? 1 - v->v : v->v;
            // The radius is 1 on the cylinder, shrinks to 0 at the cone's tip and grows from 0 at
            // the disk's centre. A cone point with u = 0.125 and v = 0.25 has radius 0.75 and x =
            // 0.75 * cos 45 degrees = 0.53.
            EXPECT_NEAR(v->x, r * std::cos(2 * M_PI * v->u), 1e-5) << c.name;
            EXPECT_NEAR(v->y, r * std::sin(2 * M_PI * v->u), 1e-5) << c.name;
        }
        std::set<float> expectedU, expectedV;
        for (double u : c.us)
            expectedU.insert(float(u));
        for (double v : c.vs)
            expectedV.insert(float(v));
        EXPECT_EQ(us, expectedU) << c.name;
        EXPECT_EQ(vs, expectedV) << c.name;
        VertexFree(&vertices), FaceFree(&faces);
    }
    // A torus tube range that ends below its start runs on past the full turn.
    model::programOptions.angleStep = 16;
    model::TorusShape* torus = model::AllocTorus(&pool, model::kShapeTorus);
    torus->direction1 = {1, 0, 0}, torus->direction2 = {0, 1, 0}, torus->direction3 = {0, 0, 1};
    torus->ringRadius = 3, torus->tubeRadius = 1;
    AndRectangle(torus, 0, 0.75f, 0.1f, 1);
    AndRectangle(torus, 0, -1, 0.1f, 0.25f);
    ASSERT_EQ(PolyShape(&vertices, &faces, torus), 1);
    std::set<float> tube;
    for (TessVertex* v : Vertices())
        tube.insert(v->v);
    // From 0.75 to 1.25 is half a tube turn, 8 steps and so 9 samples.
    EXPECT_EQ(tube.size(), 9u);
    EXPECT_FLOAT_EQ(*tube.begin(), 0.75f);
    EXPECT_FLOAT_EQ(*tube.rbegin(), 1.25f);
    VertexFree(&vertices), FaceFree(&faces);
    // A damaged Or cut-out reaching far past one turn ends after a few turns.
    model::SolidShape* cyl = model::AllocSolidShape(&pool, model::kShapeCylinder);
    cyl->direction1 = {1, 0, 0}, cyl->direction2 = {0, 1, 0}, cyl->direction3 = {0, 0, 4};
    AndRectangle(cyl, 0, 0, 1e30f, 1, 0);
    ASSERT_EQ(PolyShape(&vertices, &faces, cyl), 1);
    EXPECT_GE(FaceCount(&faces), 16);
    EXPECT_LE(FaceCount(&faces), 5 * 16);
    // The extra turns add faces but land on points that already exist, so two rings of 16 vertices
    // remain.
    EXPECT_EQ(Vertices().size(), 32u);
}

TEST_F(TessTest, TriangleMeshesAndSplineGrids)
{
    // A 2 x 1 grid mesh: grid texture coordinates; a stray index is left out.
    model::TriangleMesh* m = model::AllocTriangleMesh(&pool, 6, 4);
    m->vertexCount = 6, m->triangleCount = 4, m->gridColumns = 2, m->gridRows = 1;
    // The vertices follow the mesh header in the same record, row by row, and the triangles come
    // right after the sixth vertex.
    auto* mv = model::At<model::MeshVertex>(m, model::kMeshVerticesOffset);
    for (int j = 0, k = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i, ++k)
            mv[k].position = {static_cast<float>(i), static_cast<float>(j), 0};
    auto* mt = reinterpret_cast<model::MeshTriangle*>(mv + 6);
    // The last triangle names vertex 99 of 6, so three of the four are left.
    const int32_t tris[4][3] = {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 99}};
    for (int t = 0; t < 4; ++t)
        std::memcpy(mt[t].vertex, tris[t], sizeof tris[t]);
    ASSERT_EQ(PolyShape(&vertices, &faces, m), 1);
    const auto v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    // Vertex 5 is column 2 of 2 in row 1 of 1, hence 1 and 1; vertex 1 is column 1 of 2, hence
    // 0.5.
    EXPECT_FLOAT_EQ(v[5]->u, 1);
    EXPECT_FLOAT_EQ(v[5]->v, 1);
    EXPECT_FLOAT_EQ(v[1]->u, 0.5f);
    EXPECT_EQ(FaceCount(&faces), 3);
    VertexFree(&vertices), FaceFree(&faces);
    // No rows: nothing divides by zero, no grid coordinates.
    m->triangleCount = 0, m->vertexCount = 3, m->gridColumns = 0, m->gridRows = 2;
    ASSERT_EQ(PolyShape(&vertices, &faces, m), 1);
    for (TessVertex* x : Vertices())
        EXPECT_EQ(x->u, 0);
    VertexFree(&vertices), FaceFree(&faces);
    // Counts beyond the record are refused.
    m->vertexCount = 1000;
    // The record was made for 6 vertices. Refusing it still counts as success: the shape is
    // skipped and the table is not even set up.
    ASSERT_EQ(PolyShape(&vertices, &faces, m), 1);
    EXPECT_EQ(vertices.bucketCount, 0);

    model::SplineSurfaceShape* s = model::AllocSplineSurface(&pool, 4, model::kClassShape | model::kShapeSplineArea);
    ASSERT_NE(s, nullptr);
    // Point (row, column) lies at row * 4 + column in the net. The rows are 4 apart but only 3
    // columns are used, so every fourth point is passed over and 3 * 4 = 12 vertices result.
    s->curveU.count = 3, s->curveU.stride = 1, s->curveU.degree = 2, s->curveU.steps = 5, s->curveU.closed = 1;
    s->curveV.count = 4, s->curveV.stride = 4, s->curveV.degree = 3, s->curveV.steps = 6, s->curveV.closed = 0;
    auto* net = model::At<model::Vec3>(s, model::kSplineSurfaceNetOffset);
    for (int i = 0; i < 16; ++i)
        net[i] = {static_cast<float>(i), 0, 0};
    ASSERT_EQ(PolyShape(&vertices, &faces, s), 1);
    const auto g = Vertices();
    ASSERT_EQ(g.size(), 12u);
    EXPECT_EQ(g[3]->x, 4);  // row 1, column 0
    const auto grid = Faces();
    ASSERT_EQ(grid.size(), 1u);
    // The surface is not divided here. It stays one grid face without corners that carries counts,
    // degrees and steps, and its points are the vertices in the order they were added.
    EXPECT_EQ(grid[0]->kind, kFaceGrid);
    EXPECT_EQ(grid[0]->corners[0], nullptr);
    EXPECT_EQ(grid[0]->columns, 3);
    EXPECT_EQ(grid[0]->rows, 4);
    EXPECT_EQ(grid[0]->degree2, 3);
    EXPECT_EQ(grid[0]->steps1, 5);
    EXPECT_EQ(grid[0]->wrapFlags, kGridClosed1);
    VertexFree(&vertices), FaceFree(&faces);
    // A row length that reaches past the net is refused, not read.
    s->curveV.stride = 40;
    // With 40 points to a row the fourth row would start at 120, far behind the 16 points of the
    // net.
    ASSERT_EQ(PolyShape(&vertices, &faces, s), 1);
    EXPECT_EQ(FaceCount(&faces), 0);
    EXPECT_EQ(vertices.bucketCount, 0);
}

TEST_F(TessTest, UnknownKindsWarnAndSucceed)
{
    model::CSGSolidShape* s = model::AllocCSGSolid(&pool, model::kClassCSGShape | model::kShapeCylinder);
    // The warning goes to standard output, so it has to be captured around the call.
    testing::internal::CaptureStdout();
    // An unknown kind adds nothing but is no failure, so a caller can go on with the next shape.
    EXPECT_EQ(PolyShape(&vertices, &faces, s), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " WARNING: unknown shape 5050:0003!\n");
    EXPECT_EQ(FaceCount(&faces), 0);
}

TEST_F(TessTest, SplineShapesBecomeMeshCopies)
{
    ListHead temporary;
    model::Pool scratch;
    model::SphereShape* sphere = model::AllocSphere(&pool, model::kClassShape | model::kShapeSphere);
    // A shape that is no spline comes back itself, without a copy. The list stays empty but has
    // its class set.
    EXPECT_EQ(PolySplineShape(&temporary, sphere, &scratch), sphere);
    EXPECT_EQ(temporary.first.get(), nullptr);
    EXPECT_EQ(temporary.listClass, model::kClassShape);

    model::SplineSurfaceShape* s = model::AllocSplineSurface(&pool, 4, model::kClassShape | model::kShapeSplineArea);
    for (model::SplineCurve* c : {&s->curveU, &s->curveV}) {
        c->count = 4, c->degree = 3, c->steps = 4;
        model::UniformKnots(c, 3, 4, 0);
    }
    s->curveV.stride = 4;
    auto* net = model::At<model::Vec3>(s, model::kSplineSurfaceNetOffset);
    for (int i = 0; i < 16; ++i)
        net[i] = {static_cast<float>(i % 4), static_cast<float>(i / 4), 0};
    // All bytes of the source record, to show below that the conversion only reads it.
    std::vector<char> before(reinterpret_cast<char*>(s), reinterpret_cast<char*>(s) + s->size);
    // Unlike PolyShape, which keeps a spline area as one grid face, this returns a mesh already
    // divided into triangles and hangs it into the temporary list.
    Node* shape = PolySplineShape(&temporary, s, &scratch);
    ASSERT_NE(shape, s);
    EXPECT_EQ(shape, temporary.first.get());
    EXPECT_EQ(shape->kind, model::kClassShape | model::kShapeMesh);
    EXPECT_EQ(std::memcmp(before.data(), s, before.size()), 0);
    ASSERT_EQ(PolyShape(&vertices, &faces, static_cast<ShapeNode*>(shape)), 1);
    // 4 x 4 steps make 16 cells of two triangles each.
    EXPECT_EQ(FaceCount(&faces), 32);
    // The conversion was given this pool for its memory, so the mesh and the temporary list are
    // not to be used after this.
    model::MemFreeAll(&scratch);
}

} // namespace
