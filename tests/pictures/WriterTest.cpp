// The image writers: byte-exact headers and packets, read back by our readers
// and by independent tools, and failures that leave no finished-looking file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <utility>

#include "PictureTestUtil.h"
#include "ZandRay/save/ImageSave.h"
#include "model/FileStream.h"
#include "model/Log.h"
#include "model/OptionTables.h"
#include "pictures/PictureCache.h"
#include "pictures/Sampling.h"

using namespace picturetest;
using namespace imagesave;

namespace {

// Fixture for tests that save through SaveImageOpen, SaveImageLine and SaveImageClose and then
// inspect the resulting file. The same display goes to all three calls, and files, log and tool
// input all lie in dir.
class Writers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Names given to SaveImageOpen are resolved below this folder, so File, ToolSees and the
        // existence checks must look in the same place.
        std::strcpy(model::programOptions.pictures, dir.path.c_str());
        model::SetLogPath(dir.path + "/log.txt");
        model::ResetLog();
    }
    void TearDown() override
    {
        // The write limit, the options and the picture cache are process-wide. Resetting them here
        // also covers a test that an ASSERT ended early; a limit left set would make the saves of
        // later tests fail.
        model::SetWriteFailAfter(-1);
        model::ResetProgramOptions();
        pictures::FreePictures();
    }
    // Writes rows (each display.width pixels) as the type into name.
    int Save(const char* name, int32_t type, int32_t width, int32_t height, const std::vector<std::vector<uint32_t>>& rows)
    {
        // height is only what the display declares. The number of rows handed over may be smaller,
        // and several tests depend on that difference.
        display.width = width, display.height = height;
        // -1 marks a failed open, so a caller can tell it from the 1 (finished) or 0 (failed) that
        // SaveImageClose returns.
        if (!SaveImageOpen(name, &display, type))
            return -1;
        for (const auto& row : rows)
            SaveImageLine(&display, row.data());
        return SaveImageClose(&display);
    }
    Bytes File(const char* name) { return ReadFile(dir.path + "/" + name); }
    // True when the PPM that the tool command writes ends with the RGB bytes
    // of pixels; true as well when the tool is not installed.
    bool ToolSees(const char* tool, const std::string& file, const std::vector<uint32_t>& pixels)
    {
        if (!HaveTool(tool))
            return true;
        Bytes rgb;
        for (uint32_t p : pixels)
            rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        WriteFile(dir.path + "/expect.rgb", rgb);
        // Taking only the last rgb.size() bytes skips the PPM header whatever its length; 8 pixels
        // compare 24 bytes. The pipeline's status is that of cmp, so a tool that prints too little
        // or nothing counts as a mismatch.
        return Shell(std::string(tool) + " < " + dir.path + "/" + file + " 2>/dev/null | tail -c " +
                     std::to_string(rgb.size()) + " | cmp -s - " + dir.path + "/expect.rgb") == 0;
    }
    std::string Log()
    {
        Bytes b = ReadFile(dir.path + "/log.txt");
        return std::string(b.begin(), b.end());
    }
    TempDir dir;
    diag::DisplayInfo display{};
};

TEST_F(Writers, TargaPacketsNeverCrossTheRow)
{
    // A run packet holds at most 128 pixels, so 300 equal ones split into 128 + 128 + 44. The
    // count byte is 0x80 plus the count less one: 0xff, 0xff and 0x80 + 43 = 0xab. Colours are
    // stored blue first, and the header's 44, 1 is the width 44 + 256.
    std::vector<uint32_t> flat(300, 0x102030);
    ASSERT_EQ(Save("flat.tga", kImageTarga, 300, 1, {flat}), 1);
    Bytes b = File("flat.tga");
    Bytes header = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 44, 1, 1, 0, 24, 32};
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 18), header);
    Bytes packets = {0xff, 0x30, 0x20, 0x10, 0xff, 0x30, 0x20, 0x10, 0xab, 0x30, 0x20, 0x10};
    EXPECT_EQ(Bytes(b.begin() + 18, b.end()), packets);

    // X Y Z Z, then Z Z X on the next row: raw 2 + run 2, run 2 + raw 1.
    ASSERT_EQ(Save("mixed.tga", kImageTarga, 4, 2, {{1, 2, 3, 3}, {3, 3, 1, 9}}), 1);
    Bytes m = File("mixed.tga");
    // Pixel value 3 ends row 0 and begins row 1. Joined they would be one run of four (0x83); two
    // separate 0x81 packets show that the coder starts afresh at each row.
    Bytes expect = {0x01, 1, 0, 0, 2, 0, 0, 0x81, 3, 0, 0,  // row 0
                    0x81, 3, 0, 0, 0x01, 1, 0, 0, 9, 0, 0};  // row 1: the pair 1 9 is one raw packet
    EXPECT_EQ(Bytes(m.begin() + 18, m.end()), expect);
    Decoded d = Decode(m);
    EXPECT_EQ(Pixels(d.picture), (std::vector<uint32_t>{1, 2, 3, 3, 3, 3, 1, 9}));
    EXPECT_TRUE(ToolSees("tgatoppm", "mixed.tga", {1, 2, 3, 3, 3, 3, 1, 9}));
    // Raw packets hold at most 127 pixels.
    std::vector<uint32_t> ramp(130);
    // No two neighbours are equal, so the row holds raw packets only: 127 pixels (count byte 126),
    // then the remaining 3 (count byte 2). The second count byte stands after the 18-byte header,
    // the first count byte and 127 * 3 colour bytes.
    for (uint32_t i = 0; i < 130; ++i)
        ramp[i] = i;
    ASSERT_EQ(Save("ramp.tga", kImageTarga, 130, 1, {ramp}), 1);
    Bytes r = File("ramp.tga");
    EXPECT_EQ(r[18], 126);
    EXPECT_EQ(r[18 + 1 + 127 * 3], 2);
    EXPECT_EQ(Pixels(Decode(r).picture), ramp);
}

TEST_F(Writers, Rgb8RunsGoOnAcrossRows)
{
    std::vector<uint32_t> row(100, 0xffffff);
    ASSERT_EQ(Save("one.rgb8", kImageRGB8, 100, 3, {row, row, row}), 1);
    Bytes b = File("one.rgb8");
    ASSERT_EQ(b.size(), 48u + 12u);
    // The FORM size leaves out its own 8-byte chunk head: 48 header bytes + 12 body bytes - 8 =
    // 52. The BODY size is 12, for three packets of four bytes.
    Bytes header = {'F', 'O', 'R', 'M', 0, 0, 0, 52, 'R', 'G', 'B', '8', 'B', 'M', 'H', 'D', 0, 0, 0, 20,
                    0, 100, 0, 3, 0, 0, 0, 0, 24, 0, 4, 0, 0, 0, 1, 1, 0, 100, 0, 3,
                    'B', 'O', 'D', 'Y', 0, 0, 0, 12};
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 48), header);
    // Each packet is red, green, blue and a count of at most 127. The three rows hold 300 equal
    // pixels, coded as 127 + 127 + 46, so no packet ends at pixel 100 or 200.
    EXPECT_EQ(Bytes(b.begin() + 48, b.end()), (Bytes{255, 255, 255, 127, 255, 255, 255, 127, 255, 255, 255, 46}));
    Decoded d = Decode(b);
    ASSERT_EQ(d.picture->status, 8);
    EXPECT_EQ(pictures::GetPicturePixel(d.picture, 99, 2), 0xffffffu);  // white, not the no-texel value
}

TEST_F(Writers, TiffCountersAndHeader)
{
    std::vector<uint32_t> row(100);
    for (uint32_t i = 0; i < 100; ++i)
        row[i] = i * 0x010203;
    // The display declares 50 rows but only three are written. The length, rows-per-strip and
    // byte-count fields must therefore come from the rows received: 3, 3 and 3 * 100 * 3 = 900.
    ASSERT_EQ(Save("three.tif", kImageTIFF, 100, 50, {row, row, row}), 1);
    Bytes b = File("three.tif");
    ASSERT_EQ(b.size(), 476u + 900u);
    // The top byte is made unsigned before the shift, because a byte of 128 or more moved up by 24
    // would not fit a signed int.
    auto le32 = [&](size_t at) { return uint32_t(b[at]) | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
    // The directory starts at offset 10 with its entry count, 15, so entry n starts at 12 + n *
    // 12. Inside an entry the count is at +4 and the value or offset at +8, which is how the reads
    // below are built.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 12), (Bytes{'I', 'I', 42, 0, 10, 0, 0, 0, 0, 0, 15, 0}));
    EXPECT_EQ(le32(12 + 2 * 12 + 8), 3u);    // ImageLength
    EXPECT_EQ(le32(12 + 9 * 12 + 8), 3u);    // RowsPerStrip
    EXPECT_EQ(le32(12 + 10 * 12 + 8), 900u); // StripByteCounts
    EXPECT_EQ(le32(12 + 7 * 12 + 8), 476u);  // StripOffsets
    // Model and Software: counts include the NUL that ends each text.
    for (auto [entry, text] : {std::pair{6, 220}, std::pair{14, 348}}) {
        uint32_t n = le32(12 + entry * 12 + 4);
        ASSERT_GT(n, 4u);  // long enough to stand at the offset
        EXPECT_EQ(n, std::strlen(reinterpret_cast<const char*>(&b[text])) + 1) << entry;
    }
    // Fifteen entries and the 4-byte next-directory offset end at 12 + 15 * 12 + 4 = 196, so these
    // are the first values stored behind the directory.
    EXPECT_EQ(le32(196), 134u);
    EXPECT_EQ(le32(204), 91u);
    Decoded d = Decode(b);
    ASSERT_EQ(d.picture->status, 12);
    EXPECT_EQ(pictures::GetPicturePixel(d.picture, 99, 2), 99u * 0x010203);
    if (HaveTool("tiffinfo")) {
        EXPECT_EQ(Shell("tiffinfo " + dir.path + "/three.tif 2>&1 | grep -q 'Image Width: 100 Image Length: 3'"), 0);
        // libtiff warns on stderr about any tag it finds malformed.
        EXPECT_EQ(Shell("tiffinfo " + dir.path + "/three.tif 2>&1 >/dev/null | grep -q ."), 1);
    }
    std::vector<uint32_t> all = row;
    all.insert(all.end(), row.begin(), row.end());
    all.insert(all.end(), row.begin(), row.end());
    EXPECT_TRUE(ToolSees("tifftopnm", "three.tif", all));
}

TEST_F(Writers, TextHeadersAndToolsAgree)
{
    std::vector<uint32_t> row = {0x010203, 0x040506};
    ASSERT_EQ(Save("two.mtv", kImageMTV, 2, 9, {row, row, row}), 1);
    Bytes mtv = File("two.mtv");
    // Both text headers have padded number fields and must name the three rows written, not the
    // declared height of 9. The MTV header takes 5 + 6 + 1 = 12 bytes, followed by 2 * 3 * 3 = 18
    // pixel bytes.
    EXPECT_EQ(std::string(mtv.begin(), mtv.begin() + 12), "    2     3\n");
    EXPECT_EQ(mtv.size(), 12u + 18u);
    Decoded m = Decode(mtv);
    EXPECT_EQ(m.picture->status, 10);
    EXPECT_EQ(pictures::GetPicturePixel(m.picture, 1, 2), 0x040506u);

    ASSERT_EQ(Save("two.ppm", kImagePPM, 2, 9, {row, row, row}), 1);
    Bytes ppm = File("two.ppm");
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + 19), "P6     2     3 255\n");
    Decoded p = Decode(ppm);
    EXPECT_EQ(p.picture->status, 16);
    EXPECT_EQ(pictures::GetPicturePixel(p.picture, 0, 2), 0x010203u);
    std::vector<uint32_t> all = {0x010203, 0x040506, 0x010203, 0x040506, 0x010203, 0x040506};
    EXPECT_TRUE(ToolSees("mtvtoppm", "two.mtv", all));
    EXPECT_TRUE(ToolSees("ppmtoppm", "two.ppm", all));
    if (HaveTool("pamfile")) {
        EXPECT_EQ(Shell("pamfile " + dir.path + "/two.ppm | grep -q '2 by 3'"), 0);
    }
}

TEST_F(Writers, JpegPadsToTheDisplayHeight)
{
    // Only 10 of 120 rows are supplied. Unlike the TIFF, MTV and PPM files above, the JPEG keeps
    // the declared height, and the rows that were not supplied come out black.
    std::vector<std::vector<uint32_t>> rows(10, std::vector<uint32_t>(160, 0x808080));
    ASSERT_EQ(Save("short.jpg", kImageJPEG, 160, 120, rows), 1);
    Decoded d = Decode(File("short.jpg"));
    ASSERT_EQ(d.picture->status, 21);
    EXPECT_EQ(d.picture->width, 160);
    EXPECT_EQ(d.picture->height, 120);
    auto near = [](uint32_t pixel, int grey) {
        for (int s : {16, 8, 0})
            if (std::abs(int(pixel >> s & 0xff) - grey) > 8)
                return false;
        return true;
    };
    // JPEG codes blocks of 8 rows, so grey meets black inside the block of rows 8 to 15. Rows 2
    // and 100 lie outside it and stay within the tolerance of 8.
    EXPECT_TRUE(near(pictures::GetPicturePixel(d.picture, 80, 2), 0x80));
    EXPECT_TRUE(near(pictures::GetPicturePixel(d.picture, 80, 100), 0));
    if (HaveTool("djpeg")) {
        // The header "P6", "160 120", "255" with its line ends is 3 + 8 + 4 = 15 bytes, so head
        // passes on no pixel data.
        EXPECT_EQ(Shell("djpeg " + dir.path + "/short.jpg | head -c 15 | grep -q '160 120'"), 0);
    }
}

// Every type written and read back by our readers: exact for the lossless
// types, within a tolerance for JPEG.
TEST_F(Writers, RoundTripEveryType)
{
    const int32_t w = 37, h = 11;
    std::vector<std::vector<uint32_t>> rows(h, std::vector<uint32_t>(w));
    std::vector<uint32_t> all;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Smooth with runs, so JPEG stays close and the run coders work.
            rows[y][x] = x < 9 ? 0xffffff : uint32_t((x * 6) << 16 | (y * 20) << 8 | ((x + y) * 4));
            all.push_back(rows[y][x]);
        }
    struct Case {
        int32_t type;
        const char* name;
        int32_t status;
        int worstError;
        double meanError;
    } cases[] = {{kImageTarga, "r.tga", 14, 0, 0}, {kImageRGB8, "r.rgb8", 8, 0, 0}, {kImageMTV, "r.mtv", 10, 0, 0},
                 {kImageTIFF, "r.tif", 12, 0, 0},  {kImagePPM, "r.ppm", 16, 0, 0},   {kImageJPEG, "r.jpg", 21, 64, 5}};
    for (const Case& c : cases) {
        ASSERT_EQ(Save(c.name, c.type, w, h, rows), 1) << c.name;
        Decoded d = Decode(File(c.name));
        ASSERT_EQ(d.picture->status, c.status) << c.name;
        ASSERT_EQ(d.picture->width, w) << c.name;
        ASSERT_EQ(d.picture->height, h) << c.name;
        std::vector<uint32_t> back = Pixels(d.picture);
        int worst = 0;
        double sum = 0;
        for (size_t i = 0; i < all.size(); ++i)
            for (int s : {16, 8, 0}) {
                int e = std::abs(int(back[i] >> s & 0xff) - int(all[i] >> s & 0xff));
                worst = std::max(worst, e);
                sum += e;
            }
        EXPECT_LE(worst, c.worstError) << c.name;
        EXPECT_LE(sum / double(all.size() * 3), c.meanError) << c.name;
    }
    if (HaveTool("djpeg")) {
        EXPECT_EQ(Shell("djpeg " + dir.path + "/r.jpg | head -c 13 | grep -q '37 11'"), 0);
    }
}

TEST_F(Writers, FailuresLeaveNoFinishedFile)
{
    std::vector<uint32_t> row(64, 0x123456);
    for (int32_t type : {kImageTarga, kImageRGB8, kImageMTV, kImageTIFF, kImagePPM, kImageJPEG}) {
        std::string name = "fail" + std::to_string(type);
        display.width = 64, display.height = 64;
        // The open still succeeds under this limit, so the failure comes during the rows or the
        // close. The remaining SaveImageLine calls must be harmless, and SaveImageClose must
        // report 0 and leave nothing under the final name.
        model::SetWriteFailAfter(100);
        ASSERT_EQ(SaveImageOpen(name.c_str(), &display, type), 1) << type;
        for (int i = 0; i < 64; ++i)
            SaveImageLine(&display, row.data());
        EXPECT_EQ(SaveImageClose(&display), 0) << type;
        EXPECT_TRUE(SaveImageFailed()) << type;
        EXPECT_FALSE(std::filesystem::exists(dir.path + "/" + name)) << type;
        model::SetWriteFailAfter(-1);
    }
    // Each failed save must also have closed its stream.
    EXPECT_EQ(model::OpenStreamCount(), 0);
    // An existing file stays as it was when its replacement fails.
    WriteFile(dir.path + "/keep.ppm", {'o', 'l', 'd'});
    model::SetWriteFailAfter(10);
    // The result is 0 and not -1, so the open had succeeded before writing failed. The old
    // contents must survive that, which rules out emptying the target when it is opened.
    EXPECT_EQ(Save("keep.ppm", kImagePPM, 64, 2, {row, row}), 0);
    EXPECT_EQ(File("keep.ppm"), (Bytes{'o', 'l', 'd'}));
}

TEST_F(Writers, OpenFailuresAndUnknownTypes)
{
    display.width = display.height = 4;
    // 6 is not a type the writers know; the call fails and logs a line of its own.
    EXPECT_EQ(SaveImageOpen("x", &display, 6), 0);
    EXPECT_EQ(SaveImageOpen("no/such/folder/x.tga", &display, kImageTarga), 0);
    EXPECT_EQ(SaveImageOpen("no/such/folder/x.jpg", &display, kImageJPEG), 0);
    std::string log = Log();
    EXPECT_NE(log.find("Save: unknown image type!\n"), std::string::npos);
    EXPECT_NE(log.find("Save Targa: file \"" + dir.path + "/no/such/folder/x.tga\" not created!\n"), std::string::npos);
    EXPECT_NE(log.find("Save JPEG: file (" + dir.path + "/no/such/folder/x.jpg) not created!\n"), std::string::npos);
    // The null row shows that the call returns before it reads any pixels once every open has
    // failed.
    SaveImageLine(&display, nullptr);  // nothing open: nothing happens
    EXPECT_EQ(SaveImageClose(&display), 0);
}

TEST(ImageExtension, CutsAtTheFirstDotAndAppends)
{
    // AddImageExtension returns 0 when it has changed the name, 5 for an unknown type and -1 when
    // the result does not fit. In both failures the name stays as it was: "picture" and its NUL
    // already fill all 8 bytes of small.
    char name[32] = "Intro";
    EXPECT_EQ(AddImageExtension(name, kImageJPEG, sizeof name), 0);
    EXPECT_STREQ(name, "Intro.JPG");
    std::strcpy(name, "chair.zod");
    EXPECT_EQ(AddImageExtension(name, kImageTarga, sizeof name), 0);
    EXPECT_STREQ(name, "chair.TGA");
    EXPECT_EQ(AddImageExtension(name, 6, sizeof name), 5);
    EXPECT_STREQ(name, "chair.TGA");
    char small[8] = "picture";
    EXPECT_EQ(AddImageExtension(small, kImageRGB8, sizeof small), -1);
    EXPECT_STREQ(small, "picture");
}

} // namespace
