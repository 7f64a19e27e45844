// The cache: search order, sticky misses, log texts, eviction oldest first.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "PictureTestUtil.h"
#include "model/Log.h"
#include "model/OptionTables.h"
#include "pictures/PictureCache.h"
#include "pictures/Sampling.h"
#include "platform/kernel/Arena.h"

using namespace picturetest;
using pictures::GetPicture;

namespace {

// A w x h PPM whose every pixel is colour.
Bytes Ppm(int w, int h, uint32_t colour)
{
    Bytes b;
    // Binary PPM: width, height and a maximum of 255 as text, then three bytes per pixel in the
    // order red, green, blue, so 0x405060 is written as 40 50 60.
    Text(b, ("P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n").c_str());
    for (int i = 0; i < w * h; ++i)
        b.insert(b.end(), {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
    return b;
}

// Gives each test its own texture folder, picture folder and log, and undoes the global settings
// afterwards. The options, log path, cache and arena budget are shared by the whole process, so a
// setting left behind would reach the next test. The folder itself outlives TearDown, as gtest
// destroys the fixture object after it.
class Cache : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.path + "/tex/sub");
        std::filesystem::create_directories(dir.path + "/pic");
        std::strcpy(model::programOptions.textures, (dir.path + "/tex").c_str());
        std::strcpy(model::programOptions.pictures, (dir.path + "/pic").c_str());
        model::SetLogPath(dir.path + "/log.txt");
        model::ResetLog();
        pictures::Cache().verbosity = 1;
    }
    void TearDown() override
    {
        pictures::FreePictures();
        // A budget of 0 lifts the limit that the eviction and memory tests set.
        kernel::ArenaSetBudget(0);
        model::ResetProgramOptions();
        pictures::Cache().verbosity = 1;
    }
    // Reads the file afresh at each call, so a test sees what has been logged up to that point.
    std::string Log() { return std::string(reinterpret_cast<const char*>(ReadFile(dir.path + "/log.txt").data()),
                                           ReadFile(dir.path + "/log.txt").size()); }
    TempDir dir;
};

TEST_F(Cache, NamesAreExactKeysAndFoldersAreSearchedInOrder)
{
    WriteFile(dir.path + "/tex/sub/a.ppm", Ppm(1, 1, 0x111111));
    std::filesystem::create_directories(dir.path + "/pic/sub");
    WriteFile(dir.path + "/pic/sub/a.ppm", Ppm(1, 1, 0x222222));
    WriteFile(dir.path + "/pic/only.ppm", Ppm(1, 1, 0x333333));
    pictures::Picture* a = GetPicture("sub/a.ppm");
    ASSERT_TRUE(a && a->pixels);
    EXPECT_EQ(pictures::GetPicturePixel(a, 0, 0), 0x111111u);  // Textures before Pictures
    // The repeated request returns the same record and logs "found" instead of "loaded".
    EXPECT_EQ(GetPicture("sub/a.ppm"), a);
    EXPECT_EQ(pictures::GetPicturePixel(GetPicture("only.ppm"), 0, 0), 0x333333u);
    // Another case is another record, found by the case-insensitive retry.
    pictures::Picture* upper = GetPicture("SUB/A.PPM");
    // The record is kept under the name as asked for, so one file can be held by several records.
    ASSERT_NE(upper, a);
    EXPECT_EQ(pictures::GetPicturePixel(upper, 0, 0), 0x111111u);
    // Windows-style names work as well.
    EXPECT_TRUE(GetPicture("sub\\a.ppm")->pixels);
    // The name itself comes first of all.
    std::string absolute = dir.path + "/pic/only.ppm";
    // Status 16 marks a loaded PPM. The same file is already cached as only.ppm, but the full path
    // is a key of its own.
    EXPECT_EQ(GetPicture(absolute.c_str())->status, 16);
    // One line per GetPicture call, in call order; fetching pixels adds none.
    EXPECT_EQ(Log(), "sub/a.ppm: loaded.\nsub/a.ppm: found.\nonly.ppm: loaded.\nSUB/A.PPM: loaded.\n"
                     "sub\\a.ppm: loaded.\n" + absolute + ": loaded.\n");
}

TEST_F(Cache, MissingEmptyAndShortFiles)
{
    // A miss still returns a record, and that record is what makes it sticky: the second request
    // finds it and does not search the folders, although the file now exists.
    pictures::Picture* missing = GetPicture("later.ppm");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->status, -4);
    WriteFile(dir.path + "/tex/later.ppm", Ppm(1, 1, 0));
    EXPECT_EQ(GetPicture("later.ppm"), missing);
    EXPECT_EQ(missing->status, -4);  // not looked for again
    // Drops the records and the remembered miss with them, so the next request searches again.
    pictures::FreePictures();
    EXPECT_EQ(GetPicture("later.ppm")->status, 16);

    WriteFile(dir.path + "/tex/empty", {});
    WriteFile(dir.path + "/tex/three", {1, 2, 3});
    EXPECT_EQ(GetPicture("empty")->status, -3);
    // Three bytes match no known format. The status is then a positive 1, so a caller cannot take
    // a positive status alone as proof of pixels.
    EXPECT_EQ(GetPicture("three")->status, 1);
    EXPECT_EQ(GetPicture("three")->pixels.get(), nullptr);
    std::string log = Log();
    EXPECT_NE(log.find("later.ppm: not available!\n"), std::string::npos);
    EXPECT_NE(log.find("empty: empty file!\n"), std::string::npos);
    EXPECT_NE(log.find("three: unknown file format!\n"), std::string::npos);
}

TEST_F(Cache, VerbosityZeroWritesNothing)
{
    pictures::Cache().verbosity = 0;
    GetPicture("nothing.ppm");
    // Even a miss, which is logged at verbosity 1, must not create the file.
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/log.txt"));
}

TEST_F(Cache, StatusTexts)
{
    // The longest text here takes 32 bytes with its terminator.
    char buffer[40];
    EXPECT_STREQ(pictures::StatusText(-1, buffer, sizeof buffer), "insufficient memory!\n");
    EXPECT_STREQ(pictures::StatusText(-2, buffer, sizeof buffer), "unknown header!\n");
    EXPECT_STREQ(pictures::StatusText(-5, buffer, sizeof buffer), "unsupported packing algorithm!\n");
    EXPECT_STREQ(pictures::StatusText(-6, buffer, sizeof buffer), "unsupported data type!\n");
    // A number without a text of its own is printed into the message; 15 is also the status of a
    // decoded GIF.
    EXPECT_STREQ(pictures::StatusText(15, buffer, sizeof buffer), "not loaded (15)!\n");
}

TEST_F(Cache, EvictionTakesTheOldestFirst)
{
    // Each file has a 15-byte header and 100 * 100 * 3 bytes of pixels, 30015 in all.
    for (const char* name : {"a.ppm", "b.ppm", "c.ppm", "d.ppm"})
        WriteFile(dir.path + "/tex/" + name, Ppm(100, 100, 0x405060));
    pictures::Picture* a = GetPicture("a.ppm");
    pictures::Picture* b = GetPicture("b.ppm");
    pictures::Picture* c = GetPicture("c.ppm");
    // Uses make b the oldest, then c, then a.
    pictures::GetPicturePixel(c, 0, 0);
    // The second fetch shows that age counts and not the number of uses: c is used twice and a
    // once, but a was used last and stays.
    pictures::GetPicturePixel(c, 0, 0);
    pictures::GetPicturePixel(a, 0, 0);
    // Room for less than the file buffer of d: b goes for the buffer, c for
    // the pixels.
    kernel::ArenaSetBudget(kernel::GetArenaStats().inUse + 20000);
    // The 20000 spare bytes are too few for the 30015-byte file buffer. Freeing the pixels of b
    // makes room for that but not for the pixels of d as well, so c follows.
    pictures::Picture* d = GetPicture("d.ppm");
    ASSERT_TRUE(d->pixels);
    // Eviction frees the pixels and keeps the record, so b and c can still be dereferenced here.
    EXPECT_FALSE(b->pixels);
    EXPECT_FALSE(c->pixels);
    EXPECT_TRUE(a->pixels);
    EXPECT_EQ(b->pixelKind, 0);  // no fetch can read freed pixels
    EXPECT_EQ(pictures::GetPicturePixel(b, 0, 0), 0u);
    EXPECT_NE(Log().find("b.ppm: freed (0).\n"), std::string::npos);
    EXPECT_LT(Log().find("b.ppm: freed"), Log().find("c.ppm: freed"));
    kernel::ArenaSetBudget(0);
    // The old record is filled again, so pointers held from before the eviction see the new
    // pixels.
    EXPECT_EQ(GetPicture("b.ppm"), b);  // loaded again on the next request
    EXPECT_EQ(pictures::GetPicturePixel(b, 99, 99), 0x405060u);
}

TEST_F(Cache, NoMemoryForTheFileBuffer)
{
    WriteFile(dir.path + "/tex/big.ppm", Ppm(200, 200, 1));
    // The file takes 120015 bytes and no other picture is loaded that could be evicted to make
    // room.
    kernel::ArenaSetBudget(kernel::GetArenaStats().inUse + 4096);
    pictures::Picture* p = GetPicture("big.ppm");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->status, -1);
    EXPECT_NE(Log().find("big.ppm: not enough memory!!\n"), std::string::npos);
}

TEST_F(Cache, AFailedTextureIsNotReadForEverySample)
{
    // An RGB8 form without BODY fails to decode.
    Bytes chunks;
    Bytes bmhd(20, 0);
    // Width and height are big-endian 16-bit values at the start of BMHD, so bytes 1 and 3 make a
    // 2 x 2 picture.
    bmhd[1] = 2, bmhd[3] = 2;
    Chunk(chunks, "BMHD", bmhd);
    WriteFile(dir.path + "/tex/hollow.rgb8", Form("RGB8", chunks));
    model::TextureMaterial texture{};
    texture.xStretch = texture.yStretch = 1;
    texture.fieldsX = texture.fieldsY = 1;
    std::strcpy(texture.pictureName, "hollow.rgb8");
    const float uv[2] = {0.5f, 0.5f};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pictures::TextureLookup(uv, &texture), pictures::kNoTexel);
    std::string log = Log();
    // Twenty lookups leave exactly one line: after the first failure the texture is neither
    // decoded again nor logged as found.
    EXPECT_EQ(log, "hollow.rgb8: unknown header!\n");
}

} // namespace
