// Files made by independent tools, read through DecodePicture and compared
// with the table of tools/make-picture-fixtures.sh; then the same files cut
// at every length and mutated, which must never crash, hang or read outside.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "PictureTestUtil.h"
#include "pictures/PictureCache.h"

using namespace picturetest;

namespace {

// One row of the table. For a decoded file the status is the number of its format, and the hash
// covers the pixels.
struct Golden {
    std::string file;
    int32_t width, height, status;
    uint32_t hash;
};

// gtest finds this by argument lookup and prints the file name for a failing parameter instead of
// the raw bytes of the struct.
void PrintTo(const Golden& g, std::ostream* os) { *os << g.file; }

// Runs when the parameterised tests are registered and again inside CoversEveryFixtureFormat. A
// table that cannot be opened gives no rows, and that test then fails for every format.
std::vector<Golden> LoadGolden()
{
    std::vector<Golden> rows;
    std::ifstream in(DataPath("golden.csv"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // Spaces let the stream operators split the fields, so a file name in the table must not
        // contain one.
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream fields(line);
        Golden g;
        // std::hex stays in force once set, so the hash has to come last, after the decimal
        // fields.
        fields >> g.file >> g.width >> g.height >> g.status >> std::hex >> g.hash;
        rows.push_back(g);
    }
    return rows;
}

class GoldenFiles : public ::testing::TestWithParam<Golden> {
protected:
    void TearDown() override { pictures::FreePictures(); }
};

TEST_P(GoldenFiles, DecodeLikeTheirTool)
{
    const Golden& g = GetParam();
    Bytes bytes = ReadFile(DataPath(g.file));
    // Tells an absent or empty fixture apart from a decoder failure.
    ASSERT_FALSE(bytes.empty()) << g.file;
    Decoded d = Decode(bytes);
    EXPECT_NE(d.kind, 0) << g.file;
    EXPECT_EQ(d.picture->status, g.status) << g.file;
    EXPECT_EQ(d.picture->width, g.width) << g.file;
    EXPECT_EQ(d.picture->height, g.height) << g.file;
    EXPECT_EQ(PixelHash(d.picture), g.hash) << g.file;
}

std::string TestName(const ::testing::TestParamInfo<Golden>& info)
{
    std::string name = info.param.file;
    // gtest accepts only letters, digits and underscores here, and names must be unique: gif.gif
    // becomes gif_gif, and a file called gif_gif would clash with it.
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, GoldenFiles, ::testing::ValuesIn(LoadGolden()), TestName);

TEST(GoldenTable, CoversEveryFixtureFormat)
{
    std::map<int32_t, int> formats;
    for (const Golden& g : LoadGolden())
        ++formats[g.status];
    // The formats left out, 5, 6, 8, 9, 11 and 13, are covered by IffGifTest.cpp from bytes built
    // there. Indexing the map gives 0 for a status without a row, which fails the check.
    for (int32_t status : {2, 3, 4, 7, 10, 12, 14, 15, 16, 17, 18, 19, 20, 21})
        EXPECT_GT(formats[status], 0) << "no fixture of format " << status;
}

// The lossless files of the 16-colour source all hold the same pixels.
TEST(GoldenTable, SamePictureFromEveryLosslessFormat)
{
    Bytes reference = ReadFile(DataPath("ppm.ppm"));
    // The files store their pixels as palette indices, planes or RGB, so equal hashes mean equal
    // colours and not equal storage.
    uint32_t expected = PixelHash(Decode(reference).picture);
    for (const char* file : {"gif.gif", "gif_interlaced.gif", "pcx8.pcx", "pcx_planar.pcx", "bmp8.bmp", "bmp24.bmp",
                             "tiff_ii.tif", "tiff_mm.tif", "tiff_palette.tif", "sgi_rle.sgi", "sgi_verbatim.sgi",
                             "mtv.mtv", "ilbm.iff", "ilbm_deep.iff", "tga_netpbm.tga"})
        EXPECT_EQ(PixelHash(Decode(ReadFile(DataPath(file))).picture), expected) << file;
    // These tests have no fixture class to free the pictures for them.
    pictures::FreePictures();
}

// Damage: every prefix and seeded byte mutations of every fixture.
class Damage : public ::testing::TestWithParam<Golden> {};

TEST_P(Damage, PrefixesAndMutationsFailCleanly)
{
    // The seed comes from the file name, so it does not depend on the row order of the table.
    DamageLoop(ReadFile(DataPath(GetParam().file)), uint32_t(std::hash<std::string>()(GetParam().file)));
}

INSTANTIATE_TEST_SUITE_P(Pictures, Damage, ::testing::ValuesIn(LoadGolden()), TestName);

} // namespace
