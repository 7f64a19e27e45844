/*
 * Checks single calls of the ray tracer against values worked out by hand: material colours and
 * coefficients, surface normals and bumps, and what scene preparation does to gammas, lights,
 * camera axes and spline shapes. The tests build tiny scenes record by record, writing many fields
 * at raw byte offsets, so they depend on the exact record layout. Hits and render settings live in
 * state outside the scene, which is why ResetTrace runs before the first node of a test is built.
 * Where PrepareScene runs, FreeRenderData follows while the scene and its pool still exist.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Scene.h"
#include "ZandRay/Materials.h"
#include "ZandRay/Noise.h"
#include "ZandRay/Normals.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/Primitives.h"
#include "ZandRay/Hierarchy.h"
#include "model/Constructors.h"
#include "model/Services.h"
#include "model/Spline.h"

using namespace raytest;

namespace {

// Material tests trace no ray: the fixture makes one area, At writes the surface parameters
// straight into its hit record, and the material functions then read them from there. A failure
// here therefore points at the materials, not at an intersection.
struct Materials : ::testing::Test {
    Scene scene;
    Node* shape = nullptr;
    void SetUp() override
    {
        ResetTrace();
        shape = scene.Shape(nullptr, kArea);
    }
    void At(float u, float v) { HitOf(shape).params = {u, v, 0}; }
    // Set A is red and set B blue, with different reflections, so one lookup shows which set was
    // chosen. The first word of a Color is its model, and red, green and blue follow.
    Node* Chess(int32_t fields)
    {
        Node* c = scene.Record(kChess, 164);
        F<Color>(c, 24) = Color{1, 1, 0, 0};  // set A diffuse
        F<Color>(c, 72) = Color{1, 0, 0, 1};  // set B diffuse
        F<float>(c, 120) = 0.25f;             // reflection A
        F<float>(c, 124) = 0.75f;             // reflection B
        F<int32_t>(c, 156) = fields;
        F<int32_t>(c, 160) = fields;
        model::ListAddTail(HeadAt(shape, shape::kMaterials), c);
        return c;
    }
    // A ramp from black at start to white at end, so the red value read back equals the position
    // within the range. Materials are added at the tail, and the tests rely on this order: a slide
    // made before a plain material is asked first.
    Node* Slide(int32_t mode, float start, float end)
    {
        Node* s = scene.Record(kSlide, 148);
        F<Color>(s, 24) = Color{0, 0, 0, 0};
        F<Color>(s, 72) = Color{0, 1, 1, 1};
        F<float>(s, 120) = start;
        F<float>(s, 124) = end;
        F<int32_t>(s, 144) = mode;
        model::ListAddTail(HeadAt(shape, shape::kMaterials), s);
        return s;
    }
};

}  // namespace

TEST_F(Materials, ChessParityDecidesColoursAndCoefficients)
{
    Node* c = Chess(4);
    Color first, second, third;
    // The expected sets follow the parity of the field numbers, with 4 fields per unit of u and v.
    // For (0.3, 0), 0.3 * 4 = 1.2 lies in field 1 and v in field 0, an odd sum, so set A. For
    // (-0.9, -0.9) both numbers are equal, the sum is even, and set B applies.
    const struct {
        float u, v;
        bool setA;
    } cases[] = {{0, 0, false}, {-0.9f, -0.9f, false}, {-0.7f, -0.9f, true}, {0.3f, 0.0f, true}};
    for (const auto& k : cases) {
        At(k.u, k.v);
        // Mind the argument order: the diffuse colour arrives in the third argument, not the
        // second.
        EXPECT_EQ(MaterialColors(shape, &second, &first, &third), c);
        EXPECT_FLOAT_EQ(first.r, k.setA ? 1 : 0) << k.u << " " << k.v;
        EXPECT_FLOAT_EQ(first.b, k.setA ? 0 : 1);
        EXPECT_FLOAT_EQ(MaterialReflection(shape, c), k.setA ? 0.25f : 0.75f);
    }
}

TEST_F(Materials, SlideRangesAndTheFallThrough)
{
    Slide(2, 0.2f, 0.6f);
    Node* plain = scene.Material(shape, Color{0, 0.1f, 0.2f, 0.3f}, 0.5f);
    Color first;
    At(0.7f, 0);
    EXPECT_EQ(MaterialColor(shape, &first), plain);  // mode 2: no colour outside the range
    EXPECT_FLOAT_EQ(first.g, 0.2f);
    EXPECT_DOUBLE_EQ(MaterialReflection(shape, plain), 0.5);
    At(0.4f, 0);
    // u = 0.4 lies halfway through the range, (0.4 - 0.2) / (0.6 - 0.2) = 0.5, so the slide
    // answers before the plain material and gives mid grey.
    Node* slide = MaterialColor(shape, &first);
    EXPECT_EQ(slide->kind, kSlide);
    EXPECT_NEAR(first.r, 0.5, 1e-6);
    // A second scene gives the clamping slide an area of its own, with no other material in the
    // list to fall through to.
    Scene other;
    Node* s2 = other.Shape(nullptr, kArea);
    Node* clamp = other.Record(kSlide, 148);
    F<Color>(clamp, 72) = Color{0, 1, 1, 1};
    F<float>(clamp, 120) = 0.2f;
    F<float>(clamp, 124) = 0.6f;
    model::ListAddTail(HeadAt(s2, shape::kMaterials), clamp);
    HitOf(s2).params = {0.7f, 0, 0};
    EXPECT_EQ(MaterialColor(s2, &first), clamp);  // mode 0: the end colours
    EXPECT_FLOAT_EQ(first.r, 1);
    F<float>(clamp, 124) = 0.2f;  // a range of zero width: no NaN
    EXPECT_EQ(MaterialColor(s2, &first), clamp);
    EXPECT_FALSE(std::isnan(first.r));
}

TEST_F(Materials, DefaultsWithoutAUsableMaterial)
{
    // The 7 marks the model word, to show that the defaults replace only the colour channels. The
    // other two colours start unset, so the check on third.b also proves that it was written.
    Color first{7, 0, 0, 0}, second, third;
    // A Texture whose picture is missing yields nothing.
    Node* t = scene.Record(kTexture, 168, 72);
    std::strcpy(model::At<char>(t, 72), "/nonexistent/texture.tga");
    F<float>(t, 48) = 1;
    F<float>(t, 52) = -1;
    F<int32_t>(t, 56) = 1;
    F<int32_t>(t, 60) = 1;
    model::ListAddTail(HeadAt(shape, shape::kMaterials), t);
    EXPECT_EQ(MaterialColors(shape, &second, &first, &third), nullptr);
    EXPECT_FLOAT_EQ(first.r, 0.25f);
    EXPECT_FLOAT_EQ(third.b, 0.47f);
    EXPECT_EQ(first.model, 7);  // the first word is left alone
    EXPECT_DOUBLE_EQ(MaterialRefraction(shape, nullptr), 1.0);
    EXPECT_DOUBLE_EQ(MaterialExponent(shape, nullptr), 100000);
    EXPECT_DOUBLE_EQ(MaterialTransparency(shape, nullptr), 0);
}

TEST_F(Materials, ProceduralMaterialsScaleTheirColours)
{
    Node* m = scene.Record(kMarmor, 112);
    F<Color>(m, 24) = Color{3, 1, 0.5f, 0.25f};
    model::ListAddTail(HeadAt(shape, shape::kMaterials), m);
    HitOf(shape).solid = {0.5f, 0.5f, 0.5f};  // scales 0: q = 0, sine term 0
    // The seed is set before the noise is initialised, so that the run is repeatable.
    model::SetRandomSeed(1);
    ASSERT_EQ(InitNoise(), 1);
    Color first;
    EXPECT_EQ(MaterialColor(shape, &first), m);
    // The material's own model word is 3, so a 0 here shows that the word is not simply copied
    // along with the colour.
    EXPECT_EQ(first.model, 0);
    // The material has green at half of red. Finding the same ratio in the result means that one
    // common factor scaled both channels.
    EXPECT_NEAR(first.g, first.r * 0.5, 1e-6);
    EXPECT_GT(first.r, 0.4);
}

// Shoots random rays at each solid and compares the normal at the hit with the numerical gradient
// of the solid's equation, which is perpendicular to the surface there. The equations repeat the
// dimensions passed to the scene, so both must be changed together.
TEST(Normals, AgreeWithTheGradientOfEachImplicitSurface)
{
    ResetTrace();
    Scene scene;
    Node* obj = scene.Object(nullptr, {-100, -100, -100}, {200, 200, 200});
    struct Case {
        Node* shape;
        double (*f)(Vec3);  // implicit function in world space (zero on the surface)
    };
    Node* cyl = scene.Solid(obj, kCylinder, {0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {0, 0, 10});
    Node* ell = scene.Solid(obj, kEllipsoid, {0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {0, 0, 4});
    Node* cone = scene.Solid(obj, kCone, {0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 6});
    Node* tor = scene.Torus(obj, {0, 0, 0}, 6, 2);
    PrepareNode(HeadAt(obj, object::kShapes));
    const Case cases[] = {
        {cyl, [](Vec3 p) { return double(p.x) * p.x / 9 + double(p.y) * p.y / 4 - 1; }},
        {ell, [](Vec3 p) { return double(p.x) * p.x / 9 + double(p.y) * p.y / 4 + double(p.z) * p.z / 16 - 1; }},
        {cone, [](Vec3 p) { return std::sqrt(double(p.x) * p.x + double(p.y) * p.y) / 3 - (1 - p.z / 6.0); }},
        {tor, [](Vec3 p) {
             double q = std::sqrt(double(p.x) * p.x + double(p.y) * p.y) - 6;
             return q * q + double(p.z) * p.z - 4;
         }},
    };
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> u(-1, 1);
    for (const Case& c : cases) {
        int checked = 0;
        for (int i = 0; i < 300; ++i) {
            Vec3 o{u(gen) * 30, u(gen) * 30, u(gen) * 30};
            Vec3 target{u(gen) * 2, u(gen) * 2, 1 + u(gen) * 2};
            Ray r = MakeRay(o, target - o);
            // The nearest distance is reset for each ray; a value left from an earlier ray could
            // reject a valid farther hit.
            gTrace.nearest = kFar;
            double t = IntersectByKind(c.shape, r, false);
            if (t <= 0)
                continue;
            Vec3 p = r.origin + r.direction * float(t);
            Vec3 n;
            ShapeNormal(c.shape, &n, p, r.direction);
            // Step of the central differences. It is far above the spacing of floats at these
            // coordinates, about 5e-7 near 6, so rounding hardly tilts the gradient.
            const double h = 1e-3;
            Vec3 g{float((c.f(p + Vec3{float(h), 0, 0}) - c.f(p - Vec3{float(h), 0, 0})) / (2 * h)),
                   float((c.f(p + Vec3{0, float(h), 0}) - c.f(p - Vec3{0, float(h), 0})) / (2 * h)),
                   float((c.f(p + Vec3{0, 0, float(h)}) - c.f(p - Vec3{0, 0, float(h)})) / (2 * h))};
            g = g * (1 / Length(g));
            EXPECT_NEAR(Length(n), 1, 1e-4);
            // Only the line of the normal is compared, not its sign, since the normal may point to
            // either side of the surface.
            EXPECT_GT(std::fabs(Dot(n, g)), 0.999) << c.shape->kind;
            ++checked;
        }
        // Rays that miss are skipped, so this makes sure that enough hits were really compared.
        EXPECT_GT(checked, 20);
    }
}

TEST(Normals, BumpsLeaveUnitNormalsAloneWhereTheyShould)
{
    ResetTrace();
    Scene scene;
    Node* sphere = scene.Shape(nullptr, kSphere);
    Node* bump = scene.Record(kBumpMapping, 156, 60);
    model::ListAddTail(HeadAt(sphere, shape::kBumps), bump);
    Vec3 n{0, 0, 2};
    // The normal keeps its length of 2: without a picture it is not even normalised.
    ImageBump(bump, sphere, &n);  // no picture: nothing
    EXPECT_FLOAT_EQ(n.z, 2);
    Node* water = scene.Record(kWaterArea, 44);
    Vec3 w{0, 0, 3};
    WaterBump(water, sphere, &w, Vec3{1, 2, 3});  // stretching 0: the unit normal
    EXPECT_FLOAT_EQ(w.z, 1);
    EXPECT_FLOAT_EQ(w.x, 0);
    Vec3 zero{0, 0, 0};
    // A zero normal has no direction to normalise and must come back as zero, not NaN.
    NoiseBump(scene.Record(kNoiseBump, 40), sphere, &zero);
    EXPECT_EQ(Length(zero), 0);
    // Flat frame tangents on an Area with x stretching 1 and y stretching -1.
    Node* area = scene.Flat(nullptr, kArea, {0, 0, 0}, {2, 0, 0}, {0, 3, 0});
    Vec3 t1, t2;
    FlatFrame(area, Vec3{0, 0, 1}, &t1, &t2);
    // The tangents keep the lengths of the area's edges, 2 and 3; they are not unit vectors.
    EXPECT_FLOAT_EQ(t1.x, 2);
    EXPECT_FLOAT_EQ(t2.y, 3);
}

TEST(Prepare, GammasAmbientLightsAndCamera)
{
    // Gammas are held to 0.01 to 10. Zero is the exception and becomes the neutral 1, while NaN
    // ends at the lower limit.
    const struct {
        float in, out;
    } gammas[] = {{0, 1}, {20, 10}, {0.001f, 0.01f}, {2.5f, 2.5f}, {NAN, 0.01f}};
    for (const auto& g : gammas) {
        Color c{0, g.in, g.in, g.in};
        ClampGammas(&c);
        EXPECT_FLOAT_EQ(c.r, g.out) << g.in;
    }
    const Color one{0, 1, 1, 1};
    // Red is packed in the top byte and blue in the lowest. Channels are clamped to 0..1 and then
    // truncated: 0.5 * 255 = 127.5 gives 0x7f.
    EXPECT_EQ(GammaColor(Color{0, 1.5f, 0.5f, -0.2f}, one), 0xff7f00u);
    EXPECT_EQ(GammaColor(Color{0, NAN, INFINITY, -INFINITY}, one), 0x00ff00u);
    // The exponent is 1 / gamma: 0.25 with gamma 2 becomes 0.5, which packs as 127.
    EXPECT_EQ(GammaColor(Color{0, 0.25f, 0, 0}, Color{0, 2, 1, 1}) >> 16, 127u);
    // In place: the same clamping and powers, written back as floats.
    const Color g21{0, 1, 2, 1};
    for (Color c : {Color{0, 1.5f, 0.25f, -0.2f}, Color{0, NAN, 0.81f, 0.5f}, Color{0, 0.3f, 0, 1}}) {
        Color in = c;
        GammaColorInPlace(&in, g21);
        // Correcting in place and then packing with gamma 1 must match packing with the gamma
        // directly, so the two functions have to change together.
        EXPECT_EQ(GammaColor(in, one), GammaColor(c, g21));
        // Comparisons with NaN are false, so this also fails if a NaN survives.
        EXPECT_TRUE(in.r >= 0 && in.r <= 1 && in.g >= 0 && in.g <= 1 && in.b >= 0 && in.b <= 1);
    }
    Color c{0, 1.5f, 0.25f, NAN};
    GammaColorInPlace(&c, g21);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_EQ(c.b, 0.0f);

    ResetTrace();
    Scene scene;
    Node* root = scene.Global(0x7ff01001);
    F<float>(root, global::kAmbient) = 0.3f;
    F<float>(root, global::kHAngle) = 0.7853982f;  // 45 degrees: right x 1
    F<float>(root, global::kVAngle) = 0;            // 0: left unscaled, never infinite
    F<Vec3>(root, global::kRight) = {2, 0, 0};
    F<Vec3>(root, global::kUp) = {0, 0, 3};
    for (int i = 0; i < 3; ++i)
        scene.Light(root, kPointLight, {0, 0, 100}, 1);
    Node* off = scene.Light(root, kPointLight, {0, 0, 100}, 1);
    F<int32_t>(off, light::kFlags) = 1;
    PrepareScene(root, &scene.pool);
    EXPECT_EQ(gRender.lightCount, 3);
    // The ambient light is shared among the counted lights: 0.3 / 3 = 0.1. Counting the fourth
    // light, whose flag is set, would give 0.075.
    EXPECT_NEAR(gRender.ambient, 0.1, 1e-6);
    EXPECT_NEAR(F<Vec3>(root, global::kRight).x, 2, 1e-5);
    EXPECT_FLOAT_EQ(F<Vec3>(root, global::kUp).z, 3);
    EXPECT_NEAR(gRender.axisH.x, 1, 1e-6);
    FreeRenderData(root, &scene.pool);
}

// Preparation replaces a spline rotation by a mesh of 12 segments around the axis and 16 steps
// along the profile, giving 2 * 12 * 16 = 384 triangles. A closed profile reuses its first ring,
// so 16 * 12 = 192 vertices; an open one needs a 17th ring, so 204.
TEST(Prepare, SplineRotationBecomesAGridMesh)
{
    for (int closed : {1, 0}) {
        ResetTrace();
        Scene scene;
        gRender.pool = &scene.pool;
        Node* root = scene.Global();
        Node* obj = scene.Object(root, {-100, -100, -100}, {200, 200, 200});
        model::SplineRotationShape* s = model::AllocSplineRotation(&scene.pool, 6, kSplineRotation);
        ASSERT_NE(s, nullptr);
        model::ListAddTail(HeadAt(obj, object::kShapes), s);
        Node* mat = scene.Material(s, Color{0, 1, 0, 0});
        s->segmentCount = 12;
        s->axisPoint = {0, 0, 0};
        s->axisDirection = {0, 0, 1};
        model::SplineCurve& c = s->profile;
        c.count = 6;
        c.steps = 16;
        c.closed = closed;
        model::Vec3* pts = model::At<model::Vec3>(s, 440);
        // A zigzag profile in the plane y = 0 whose x alternates between 10 and 15, so that it
        // stays clear of the z axis it turns around.
        for (int i = 0; i < 6; ++i)
            pts[i] = {float(10 + 5 * (i % 2)), 0, float(5 * i)};
        c.points = &pts[0].x;
        c.knots = s->knotArray;
        ASSERT_EQ(model::UniformKnots(&c, 3, 6, closed), 1);
        PrepareScene(root, &scene.pool);
        // The list is read again because the mesh now stands where the spline record stood; s must
        // not be used from here on.
        Node* m = HeadAt(obj, object::kShapes)->first;
        ASSERT_EQ(m->kind, kMesh);
        EXPECT_EQ(m->next.get(), nullptr);
        EXPECT_EQ(F<int32_t>(m, mesh::kVertices), closed ? 192 : 204);
        EXPECT_EQ(F<int32_t>(m, mesh::kTriangles), 384);
        EXPECT_EQ(F<int32_t>(m, mesh::kColumns), 12);
        EXPECT_EQ(F<int32_t>(m, mesh::kRows), 16);
        EXPECT_EQ(HeadAt(m, shape::kMaterials)->first.get(), mat);  // lists taken over
        const int32_t nv = F<int32_t>(m, mesh::kVertices);
        for (int32_t i = 0; i < 384; ++i)
            for (int32_t k : mesh::Triangles(m)[i].v)
                ASSERT_TRUE(k >= 0 && k < nv);
        // Every ring keeps its distance from the axis over all segments.
        const mesh::Vertex* v = mesh::Vertices(m);
        // Vertices are stored ring by ring, 12 to a ring. The axis is z, so the distance from it
        // is the hypotenuse of x and y.
        for (int32_t ring = 0; ring < nv / 12; ++ring) {
            float r0 = std::hypot(v[ring * 12].position.x, v[ring * 12].position.y);
            for (int32_t seg = 1; seg < 12; ++seg)
                EXPECT_NEAR(std::hypot(v[ring * 12 + seg].position.x, v[ring * 12 + seg].position.y), r0, 1e-3);
        }
        FreeRenderData(root, &scene.pool);
    }
}

TEST(Prepare, DamagedSplineCountsAreSwitchedOff)
{
    ResetTrace();
    Scene scene;
    Node* root = scene.Global();
    Node* obj = scene.Object(root, {-100, -100, -100}, {200, 200, 200});
    model::SplineRotationShape* s = model::AllocSplineRotation(&scene.pool, 4, kSplineRotation);
    model::ListAddTail(HeadAt(obj, object::kShapes), s);
    s->segmentCount = 8;
    s->axisDirection = {0, 0, 1};
    s->profile.count = 40;  // more control points than the record holds
    // The capacity claims 40 as well, although the record was allocated for 4 points, so comparing
    // the two fields with each other would not reveal the damage.
    s->profile.pointCapacity = 40;
    s->profile.steps = 100;
    model::UniformKnots(&s->profile, 3, 40, 0);
    PrepareScene(root, &scene.pool);
    // The shape stays in the object's list and only its kind changes.
    EXPECT_EQ(HeadAt(obj, object::kShapes)->first->kind, kSwitchedOff);
    FreeRenderData(root, &scene.pool);
}
