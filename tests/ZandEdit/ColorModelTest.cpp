// Colour models: conversions by table, round trips over a seeded grid, and
// the hue a grey keeps; the defaults of the light and special creators.
#include <cmath>
#include <limits>
#include <random>

#include "TypesFixture.h"
#include "ZandEdit/ColorPanel.h"
#include "ZandEdit/NewLights.h"
#include "ZandRay/Trace.h"

namespace {

using typestest::TypesTest;
using model::ColorRecord;

// Checks the colour conversions against fixed tables and by round trips, then reads back the
// values that the light, fog and sampling creators put into fresh records. A ColorRecord carries
// whichever model is in use in the same three floats, so red may hold a hue or a cyan part.
// FromRGB and ToRGB take the model as an argument and return 1, or 0 for an unknown model. FromRGB
// also reads the old hue of its output record, so the tests initialise that record before each
// call.
ColorRecord C(float a, float b, float c) { return {0, a, b, c}; }

// A tolerance of 0 demands equal values. The colorModel word is not compared.
void ExpectNear(const ColorRecord& got, const ColorRecord& want, float tolerance)
{
    EXPECT_NEAR(got.red, want.red, tolerance);
    EXPECT_NEAR(got.green, want.green, tolerance);
    EXPECT_NEAR(got.blue, want.blue, tolerance);
}

TEST(ColorModels, ConversionsFromRGB)
{
    struct Case {
        ColorRecord rgb;
        int32_t colourModel;
        ColorRecord expected;  // in the three float places
    } cases[] = {
        {C(1, 0, 0), edit::kModelHSV, C(0, 1, 1)},
        {C(0, 0, 0.002f), edit::kModelHSV, C(0, 0, 0.002f)},
        {C(0, 1, 0), edit::kModelHSV, C(1.0f / 3, 1, 1)},
        {C(0, 0, 1), edit::kModelHSV, C(2.0f / 3, 1, 1)},
        {C(1, 0, 1), edit::kModelHSV, C(5.0f / 6, 1, 1)},  // negative h wraps
        {C(0.5f, 0.25f, 0.25f), edit::kModelHSV, C(0, 0.5f, 0.5f)},
        {C(0.2f, 0.4f, 0.6f), edit::kModelCYM, C(0.8f, 0.4f, 0.6f)},
        {C(0.2f, 0.4f, 0.6f), edit::kModelRGB, C(0.2f, 0.4f, 0.6f)},
    };
    // HSV is stored as hue, saturation, value with the hue in 0 to 1. CYM is stored in the order
    // cyan, yellow, magenta: RGB 0.2, 0.4, 0.6 gives 1 - 0.2 = 0.8, 1 - 0.6 = 0.4 and 1 - 0.4 =
    // 0.6. The blue of 0.002 is so dark that it counts as grey, with hue and saturation 0 instead
    // of 2/3 and 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colourModel);
        ColorRecord out{};
        ASSERT_EQ(edit::FromRGB(&c.rgb, &out, c.colourModel), 1);
        ExpectNear(out, c.expected, 1e-6f);
    }
    ColorRecord back{};
    const ColorRecord cym = C(0.8f, 0.4f, 0.6f);
    ASSERT_EQ(edit::ToRGB(&cym, &back, edit::kModelCYM), 1);
    ExpectNear(back, C(0.2f, 0.4f, 0.6f), 1e-6f);

    const ColorRecord any = C(0.1f, 0.7f, 0.3f);
    ColorRecord untouched = C(9, 9, 9);
    // An unknown model must return 0 before anything is written, which the 9s in the output prove.
    for (int32_t bad : {0, 4, -1}) {
        EXPECT_EQ(edit::FromRGB(&any, &untouched, bad), 0);
        EXPECT_EQ(edit::ToRGB(&any, &untouched, bad), 0);
    }
    ExpectNear(untouched, C(9, 9, 9), 0);
    EXPECT_EQ(edit::MinComponent(&any), 0.1f);
    EXPECT_EQ(edit::MaxComponent(&any), 0.7f);
}

TEST(ColorModels, HSVSectorsAndModelWord)
{
    // One colour per sector of the hue circle.
    struct Case {
        float hue;
        ColorRecord rgb;
    } cases[] = {
        {0, C(1, 0, 0)},          {1.0f / 6, C(1, 1, 0)}, {2.0f / 6, C(0, 1, 0)}, {3.0f / 6, C(0, 1, 1)},
        {4.0f / 6, C(0, 0, 1)},   {5.0f / 6, C(1, 0, 1)}, {1, C(1, 0, 0)},
    };
    // Hue 1 closes the circle and gives the same red as hue 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hue);
        ColorRecord hsv{3, c.hue, 1, 1}, out{};
        ASSERT_EQ(edit::ToRGB(&hsv, &out, edit::kModelHSV), 1);
        ExpectNear(out, c.rgb, 1e-5f);
        // The output started with word 0, so the 3 was copied from the source record.
        EXPECT_EQ(out.colorModel, 3);
    }
    // The source word is 2 here and 3 above, yet both convert as HSV: the argument decides, not
    // the word. With saturation 0 the hue of 0.4 has no effect and all channels equal the value.
    ColorRecord grey{2, 0.4f, 0, 0.6f}, out{};
    edit::ToRGB(&grey, &out, edit::kModelHSV);
    ExpectNear(out, C(0.6f, 0.6f, 0.6f), 0);
}

TEST(ColorModels, RoundTripsOnASeededGrid)
{
    // A fixed seed makes a failing index repeat on the same standard library; the distribution's
    // results may differ between libraries.
    std::mt19937 random(18);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 2000; ++i) {
        // Grid points and random colours, greys and near-blacks included.
        const float g = static_cast<float>(i % 11) / 10;
        // The first 121 steps walk an 11 by 11 grid: i = 25 gives red 0.3, green 0.2, blue 0.7.
        // Steps up to 199 are greys from 0 to 1, and the rest are random.
        const ColorRecord rgb = i < 121 ? C(g, static_cast<float>(i / 11 % 11) / 10, 1 - g)
                                : i < 200 ? C(g, g, g)
                                          : C(unit(random), unit(random), unit(random));
        for (int32_t m : {edit::kModelRGB, edit::kModelCYM, edit::kModelHSV}) {
            SCOPED_TRACE(::testing::Message() << i << " model " << m);
            ColorRecord local{}, back{};
            ASSERT_EQ(edit::FromRGB(&rgb, &local, m), 1);
            ASSERT_EQ(edit::ToRGB(&local, &back, m), 1);
            // HSV drops the tint of a near-black, so 0, 0, 0.002 comes back as 0.002 in all
            // channels. The error cannot exceed the largest component, hence the wider tolerance
            // there.
            const float tolerance = m == edit::kModelHSV && edit::MaxComponent(&rgb) <= 0.0038f ? 0.004f : 2e-6f;
            ExpectNear(back, rgb, tolerance);
            EXPECT_GE(local.red, 0);
            EXPECT_LE(local.red, 1);
        }
    }
}

TEST(ColorModels, GreyKeepsTheHueItHadOrGetsZero)
{
    const ColorRecord grey = C(0.5f, 0.5f, 0.5f);
    // The output is also an input: a grey has no hue of its own, so the 0.3 already in the record
    // survives.
    ColorRecord local{0, 0.3f, 1, 1};
    ASSERT_EQ(edit::FromRGB(&grey, &local, edit::kModelHSV), 1);
    EXPECT_EQ(local.red, 0.3f);
    EXPECT_EQ(local.green, 0);
    EXPECT_EQ(local.blue, 0.5f);
    // An old hue is kept only if it is usable. NaN fails every ordered comparison, so a test for
    // "below 0 or above 1" alone would let it through.
    for (float garbage : {std::numeric_limits<float>::quiet_NaN(), -3.0f, 1e30f,
                          std::numeric_limits<float>::infinity()}) {
        ColorRecord out{0, garbage, 7, 7};
        edit::FromRGB(&grey, &out, edit::kModelHSV);
        EXPECT_EQ(out.red, 0) << garbage;
    }
}

TEST_F(TypesTest, CreatorsSetTheirDefaults)
{
    model::PointLight* point = edit::NewPointLight();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->kind, model::kKindPointLight);
    EXPECT_EQ(point->intensity, 50000);
    EXPECT_EQ(point->position.x, 10000);
    EXPECT_EQ(point->position.y, -10000);
    EXPECT_EQ(point->position.z, 10000);
    EXPECT_EQ(point->colour.red + point->colour.green + point->colour.blue, 3);
    EXPECT_STREQ(point->name, "New");

    model::AreaLight* area = edit::NewAreaLight();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->lightFlags, model::kLightAreaSampling);
    EXPECT_FLOAT_EQ(area->sampleSpacing, 0.02f);
    EXPECT_EQ(area->samplesPerSide, 5);
    EXPECT_EQ(area->intensity, 50000);
    EXPECT_STREQ(area->name, "New");

    model::Nebular* fog = edit::NewNebular();
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->fogDistance, 10000);
    EXPECT_EQ(fog->fogColour.red + fog->fogColour.green + fog->fogColour.blue, 3);
    model::SuperSampling* limits = edit::NewSuperSampling();
    ASSERT_NE(limits, nullptr);
    EXPECT_FLOAT_EQ(limits->redLimit, 0.2f);
    EXPECT_FLOAT_EQ(limits->greenLimit, 0.2f);
    EXPECT_FLOAT_EQ(limits->blueLimit, 0.2f);
}

TEST_F(TypesTest, SpotLightProfile)
{
    model::SpotLight* spot = edit::NewSpotLight();
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->lightFlags, 0);
    EXPECT_EQ(spot->samplesPerSide, 5);
    EXPECT_EQ(spot->spotDirection.x, -100);
    EXPECT_EQ(spot->spotDirection.y, 100);
    EXPECT_EQ(spot->spotDirection.z, -100);
    EXPECT_STREQ(spot->name, "New");
    const model::SplineCurve& c = spot->profile;
    EXPECT_EQ(c.count, 7);
    EXPECT_EQ(c.degree, 3);
    // The knot count is points + degree + 1, here 7 + 3 + 1. The first four and last four knots
    // coincide, which makes the cubic start and end on its outer control points.
    EXPECT_EQ(c.knotCount, 11);
    EXPECT_EQ(c.closed, 0);
    EXPECT_EQ(c.stride, 1);
    ASSERT_TRUE(model::SplineValid(&c));
    const float knots[11] = {0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1.001f, 1.001f, 1.001f, 1.001f};
    for (int i = 0; i < 11; ++i)
        EXPECT_FLOAT_EQ(spot->profileKnots[i], knots[i]) << i;
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(spot->profilePoints[i].x, i / 6.0f);
        EXPECT_EQ(spot->profilePoints[i].y, 1);
    }
    EXPECT_EQ(spot->profilePoints[6].x, 1);
    EXPECT_EQ(spot->profilePoints[6].y, 0.5f);
    EXPECT_EQ(spot->profilePoints[6].z, 0);
    // Full in the middle of the cone, half at its edge.
    model::Vec3 p;
    ASSERT_GE(model::CurvePoint(&c, &p, 0, 0.0), 0);
    EXPECT_NEAR(p.y, 1, 1e-6);
    // The parameter stays just below the last knot of 1.001, so the result is close to the end
    // point's 0.5 but not equal to it.
    ASSERT_GE(model::CurvePoint(&c, &p, 0, 1.0009), 0);
    EXPECT_NEAR(p.y, 0.5, 0.01);

    // The last knot follows the minimum length in force.
    ray::gRender.minimumDistance = 0.01f;
    model::SpotLight* coarse = edit::NewSpotLight();
    ray::gRender.minimumDistance = 0.001f;
    EXPECT_FLOAT_EQ(coarse->profileKnots[10], 1.01f);
}

} // namespace
