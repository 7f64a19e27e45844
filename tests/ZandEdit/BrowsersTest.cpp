// The scaled preview, the sorted file rows, the object browser and the
// Texture Selection dialog, the dialogs driven through the message queue.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "ZandDiag/Display.h"
#include "ZandEdit/Browsers.h"
#include "pictures/PictureCache.h"
#include "platform/Presenter.h"
#include "platform/Window.h"
#include "platform/kernel/Kernel.h"

namespace {

namespace fs = std::filesystem;

// A binary PPM of width x height pixels 0x00RRGGBB.
void WritePpm(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    // Callers name files in folders that do not exist yet, such as Textures/sub.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream f(path, std::ios::binary);
    // Exactly one whitespace byte may follow the 255; the pixel bytes begin right after it.
    f << "P6\n" << width << " " << height << "\n255\n";
    // Red is written first: 0xff8001 becomes the bytes ff, 80, 01.
    for (uint32_t p : pixels)
        f.put(static_cast<char>(p >> 16)).put(static_cast<char>(p >> 8)).put(static_cast<char>(p));
}

// An uncompressed top-down 24-bit Targa of one colour.
void WriteTga(const std::string& path, int width, int height, uint32_t colour)
{
    std::ofstream f(path, std::ios::binary);
    // Only the low bytes of width and height are filled in, so the picture can be at most 255
    // pixels wide and high.
    const unsigned char head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<unsigned char>(width), 0,
                                    static_cast<unsigned char>(height), 0, 24, 0x20};
    f.write(reinterpret_cast<const char*>(head), sizeof head);
    // Targa stores blue first, the reverse of the order in WritePpm.
    for (int i = 0; i < width * height; ++i)
        f.put(static_cast<char>(colour)).put(static_cast<char>(colour >> 8)).put(static_cast<char>(colour >> 16));
}

// Pixels of the colour in a binary PPM screenshot.
int CountColour(const std::string& path, uint32_t colour)
{
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    // The zeros matter for a file that cannot be opened: the loop then does not run and the count
    // is 0.
    int w = 0, h = 0, max = 0;
    f >> magic >> w >> h >> max;
    // Skips the single whitespace byte after the maximum value. Without it each channel would be
    // read one byte off.
    f.get();
    int n = 0;
    for (int i = 0; i < w * h; ++i) {
        unsigned char rgb[3];
        f.read(reinterpret_cast<char*>(rgb), 3);
        // The outer parentheses are needed because == binds more tightly than |. The comparison
        // adds 1 for a match and 0 otherwise.
        n += (static_cast<uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2]) == colour;
    }
    return n;
}

std::vector<std::string> Texts(diag::NameEntry* rows)
{
    std::vector<std::string> out;
    // The links point to the plain node, so the cast back relies on node lying at the start of
    // NameEntry. A null list gives an empty vector.
    for (diag::NameEntry* e = rows; e; e = reinterpret_cast<diag::NameEntry*>(e->node.next.get()))
        out.emplace_back(e->text);
    return out;
}

// Pictures and browser rows are kept outside the fixture, so they are released after each test,
// before the base class takes the shell down. Rows returned by the list functions must therefore
// not be used beyond the test that asked for them.
class BrowsersTest : public edittest::ShellTest {
protected:
    void TearDown() override
    {
        pictures::FreePictures();
        edit::FreeBrowserRows();
        ShellTest::TearDown();
    }
    std::string Make(const std::string& name, const std::string& content = "x")
    {
        // The name may contain folders, as in "Objects/b.zod"; they are created on the way.
        fs::create_directories(fs::path(dir / name).parent_path());
        std::ofstream(dir / name) << content;
        return dir / name;
    }
};

TEST_F(BrowsersTest, PreviewRepeatsAndSkipsPixels)
{
    // 4 x 2 picture: pixel (x, y) = 0x10 * (y * 4 + x + 1) in every channel.
    std::vector<uint32_t> pixels;
    // The eight grey values from 0x10 to 0x80 all differ, so a pixel fetched from the wrong place
    // cannot pass unnoticed.
    for (int i = 1; i <= 8; ++i)
        pixels.push_back(0x010101u * static_cast<uint32_t>(0x10 * i));
    WritePpm(dir / "p.ppm", 4, 2, pixels);
    auto source = [&](int x, int y) { return pixels[static_cast<size_t>(y * 4 + x)]; };
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> columnsRows;  // picture column and row per display x and y
    };
    // The expected column is x * 4 / w and the row y * 2 / h, both rounded down. For the width 3,
    // x = 2 gives 8 / 3 = 2, so column 3 is never shown; for the width 8, x = 5 gives 20 / 8 = 2.
    const Case cases[] = {
        {8, 4, {{0, 0}, {0, 0}, {1, 1}, {1, 1}, {2, 0}, {2, 0}, {3, 0}, {3, 0}}},  // repeats
        {2, 1, {{0, 0}, {2, 0}}},                                               // skips
        {3, 2, {{0, 0}, {1, 1}, {2, 0}}},                                       // steps of 4/3
    };
    for (const Case& c : cases) {
        diag::DisplayInfo* d = diag::ColorDisplay(c.w, c.h, "preview");
        ASSERT_NE(d, nullptr);
        ASSERT_NE(edit::DrawPreviewBright(d, (dir / "p.ppm").c_str()), nullptr);
        for (int x = 0; x < c.w; ++x)
            for (int y = 0; y < c.h; ++y) {
                const int column = c.columnsRows[static_cast<size_t>(x)].first;
                // The table is as long as the display is wide, and y reads only its first h
                // entries; the rows in the entries after them are fillers.
                const int row = c.columnsRows[static_cast<size_t>(y)].second;
                EXPECT_EQ(diag::GetDisplayPixel(d, x, y), source(column, row)) << c.w << "x" << c.h << " " << x << "," << y;
            }
        diag::CloseColorDisplay(d);
    }
}

TEST_F(BrowsersTest, DimPreviewHalvesEachChannelAndAMissingPictureIsBlack)
{
    // One pixel with a different value in each channel; on the 2 x 2 display it fills all four
    // places.
    WritePpm(dir / "c.ppm", 1, 1, {0xff8001});
    diag::DisplayInfo* d = diag::ColorDisplay(2, 2, "preview");
    ASSERT_NE(d, nullptr);
    edit::DrawPreviewDim(d, (dir / "c.ppm").c_str());
    // Each channel is halved on its own and rounded down: ff to 7f, 80 to 40, 01 to 00. Shifting
    // the whole value at once would carry red's lowest bit into green and give 7fc000.
    EXPECT_EQ(diag::GetDisplayPixel(d, 1, 1), 0x7f4000u);
    // Draws into the display that still shows the dim picture, so the black pixel checked next
    // proves that it was cleared and not merely left alone.
    EXPECT_EQ(edit::DrawPreviewBright(d, (dir / "none.ppm").c_str()), nullptr);
    EXPECT_EQ(diag::GetDisplayPixel(d, 0, 0), 0u);
    diag::CloseColorDisplay(d);
    EXPECT_EQ(edit::ShowPicture((dir / "none.ppm").c_str()), -4) << "the status of a file not found";
}

TEST_F(BrowsersTest, FileRowsSortWithoutCaseAndHideTheExcludedSuffix)
{
    for (const char* name : {"C.zod", "b.zod", "a.zod", "B2.zod", "b.TGA", "x.tga", "ab.zod"})
        Make(std::string("objects/") + name);
    // A folder among the files; it appears in neither list below.
    fs::create_directories(dir / "objects/sub");
    // The suffix is matched without regard to case, so x.tga disappears along with b.TGA. In the
    // order, "b.zod" comes before "B2.zod" because the dot sorts before the digit.
    EXPECT_EQ(Texts(edit::ListFiles((dir / "objects").c_str(), ".TGA")),
              (std::vector<std::string>{"a.zod", "ab.zod", "b.zod", "B2.zod", "C.zod"}));
    diag::NameEntry* rows = edit::ListFiles((dir / "objects").c_str(), nullptr);
    EXPECT_EQ(Texts(rows).size(), 7u);
    // Only the last part of the path is compared, without case. The result is an integer that
    // holds the address of the row's text, hence the cast, and it is 0 when no row matches.
    EXPECT_STREQ(reinterpret_cast<const char*>(edit::FindFileRow(rows, "/else/where/X.TGA")), "x.tga");
    EXPECT_STREQ(reinterpret_cast<const char*>(edit::FindPathRow(rows, "c.ZOD")), "C.zod");
    EXPECT_EQ(edit::FindPathRow(rows, "d.zod"), 0u);
}

TEST_F(BrowsersTest, DirectoryTreeIgnoresLoopsAndStopsAtItsDepth)
{
    const std::string root = dir / "tree";
    fs::create_directories(root + "/B/inner");
    fs::create_directories(root + "/a");
    fs::create_symlink(root, root + "/B/inner/up");  // a loop back to the root
    std::string deep = root + "/a";
    // Each round appends one more level to the path. The folder a is at depth 1, so the chain
    // reaches kMaxDirDepth + 5 and its five deepest folders must be missing from the list.
    for (int i = 0; i < edit::kMaxDirDepth + 4; ++i)
        fs::create_directories(deep += "/d");
    const std::vector<std::string> rows = Texts(edit::ListDirTree(root.c_str()));
    EXPECT_EQ(rows[0], root);
    // The folder a comes before B, so folders are sorted without case too; plain byte order would
    // put B first.
    EXPECT_EQ(rows[1], root + "/a");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), root + "/B/inner"), 1);
    // The root, B, B/inner, and a with its chain: one row for each depth
    // from 1 to the limit.
    EXPECT_EQ(rows.size(), 3u + edit::kMaxDirDepth);
}

TEST_F(BrowsersTest, ThumbnailsAreNamedAsTheWriterNamesThem)
{
    char out[model::kPathMax];
    EXPECT_STREQ(edit::ThumbnailPath(out, "/o/car.zod"), "/o/car.TGA");
    // The name is cut at its first dot, not its last, which would give car.v2.TGA. A name without
    // a dot just gets the suffix added.
    EXPECT_STREQ(edit::ThumbnailPath(out, "/o/car.v2.ZOD"), "/o/car.TGA");
    EXPECT_STREQ(edit::ThumbnailPath(out, "/o/plain"), "/o/plain.TGA");
}

TEST_F(BrowsersTest, ObjectBrowserListsObjectsAndPreviewsTheirThumbnail)
{
    const std::string objects = dir / "Objects";
    Make("Objects/b.zod");
    Make("Objects/car.v2.zod");
    // Belongs to car.v2.zod, since the thumbnail's name is cut at the first dot. There is none for
    // b.zod.
    WriteTga(objects + "/car.TGA", 8, 8, 0x00ff00);
    // The name passed in selects the row the browser opens on, so the first screenshot shows
    // b.zod.
    char folder[model::kPathMax], name[model::kPathMax] = "b.zod";
    model::CopyPath(folder, objects.c_str());
    // First b.zod (no thumbnail: black), then car.v2.zod with its green one.
    RunScript("screenshot " + (dir / "first.ppm") + "\ncontrol 233 5850\nkey HOME\nkey DOWN\nscreenshot " +
              (dir / "second.ppm") + "\ncontrol 233 100\n");
    const char* chosen = edit::ObjectBrowser(edit::shell.applicationWindow, "Load Object", folder, name, nullptr, 233, 1);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::string(chosen), objects + "/car.v2.zod");
    EXPECT_STREQ(name, "car.v2.zod");
    EXPECT_EQ(CountColour(dir / "first.ppm", 0x00ff00), 0);
    // The thumbnail has only 8 x 8 = 64 pixels, so more than 100 green ones mean that it was
    // scaled up to the preview area.
    EXPECT_GT(CountColour(dir / "second.ppm", 0x00ff00), 100);
    // Shows that no scripted step failed; otherwise the results above might come from a dialog
    // that was never driven as intended.
    EXPECT_TRUE(platform::InputScriptFailures().empty());
    // Cancel gives no path; Search hands the requester's choice back.
    RunScript("control 234 104\n");
    EXPECT_EQ(edit::ObjectBrowser(edit::shell.applicationWindow, "Replace", folder, name, nullptr, 234, 0), nullptr);
    // The answer is queued ahead of the Search button so that it is ready when the file requester
    // asks. The returned path lies outside the browser's folder and names a file that was not
    // created.
    RunScript("answer file " + (dir / "else.zod") + "\ncontrol 234 150\n");
    chosen = edit::ObjectBrowser(edit::shell.applicationWindow, "Replace", folder, name, nullptr, 234, 0);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::string(chosen), dir / "else.zod");
}

// Runs the selection dialog against a Textures folder and a sibling Textures2, whose path begins
// with the same characters. Select gives 1 when a name was stored and 0 when the name was left as
// it was.
class TextureSelectTest : public BrowsersTest {
protected:
    void SetUp() override
    {
        BrowsersTest::SetUp();
        WritePpm(dir / "Textures/sub/wall.ppm", 1, 1, {0x808080});
        WritePpm(dir / "Textures2/x.ppm", 1, 1, {0x808080});
        // The folder is a global option, so it is set again for each test, after the base class
        // has done its own setup.
        std::strcpy(model::programOptions.textures, (dir / "Textures").c_str());
    }
    int Select(char* name, size_t size, const std::string& script)
    {
        // Appends to steps queued earlier, so a test can put its requester answer in front. It has
        // to come before TextureSelect, which waits for the user.
        RunScript(script);
        const int r = edit::TextureSelect(edit::shell.applicationWindow, name, size, "Texture");
        EXPECT_TRUE(platform::InputScriptFailures().empty());
        return r;
    }
};

TEST_F(TextureSelectTest, InsideTheFolderTheNameIsRelative)
{
    char name[96] = "";
    // Directory rows: Textures, Textures/sub; the first file becomes current.
    EXPECT_EQ(Select(name, sizeof name, "control 293 5875\nkey HOME\nkey DOWN\ncontrol 293 100\n"), 1);
    EXPECT_STREQ(name, "sub/wall.ppm");
    // A relative name opens at its own directory and file.
    EXPECT_EQ(Select(name, sizeof name, "control 293 100\n"), 1);
    EXPECT_STREQ(name, "sub/wall.ppm");
    // Chosen through Search inside the folder: relative as well.
    RunScript("answer file " + (dir / "Textures/sub/wall.ppm") + "\n");
    // The requester delivers a full path, and the folder's part is removed from it, so the same
    // file gets the same name whichever way it was chosen.
    EXPECT_EQ(Select(name, sizeof name, "control 293 150\n"), 1);
    EXPECT_STREQ(name, "sub/wall.ppm");
}

TEST_F(TextureSelectTest, OutsideTheFolderTheFullPathIsKept)
{
    char name[256] = "";
    const std::string outside = dir / "Textures2/x.ppm";  // a sibling whose name starts like the folder's
    RunScript("answer file " + outside + "\n");
    // The path does begin with the text of the Textures folder, but the match does not end at a
    // separator. A plain prefix test would store a wrong relative name.
    EXPECT_EQ(Select(name, sizeof name, "control 293 150\n"), 1);
    EXPECT_EQ(std::string(name), outside);
    // Cancel leaves the name alone.
    EXPECT_EQ(Select(name, sizeof name, "control 293 104\n"), 0);
    EXPECT_EQ(std::string(name), outside);
}

TEST_F(TextureSelectTest, ANameTooLongForItsDestinationIsRefused)
{
    char name[8] = "old";
    RunScript("answer file " + (dir / "Textures2/x.ppm") + "\n");
    // Seven characters and the terminator fit, far fewer than the full path needs. The choice is
    // dropped whole with a beep, because a shortened name would mean a different file.
    EXPECT_EQ(Select(name, sizeof name, "control 293 150\n"), 0);
    EXPECT_STREQ(name, "old");
    EXPECT_EQ(kernel::BeepCount(), 1);
}

} // namespace

namespace {

TEST_F(TextureSelectTest, SettingsSelectsAndShowsTheBackgroundPicture)
{
    model::GlobalNode* world = edit::shell.world;
    // Picture mode, Select Picture: the sub folder's first picture, OK twice.
    RunScript("control 215 1506\ncontrol 215 1522\ncontrol 293 5875\nkey HOME\nkey DOWN\ncontrol 293 100\n"
              "control 215 100\n");
    edit::SettingsDialog(edit::shell.applicationWindow, world);
    EXPECT_TRUE(platform::InputScriptFailures().empty());
    EXPECT_STREQ(world->backgroundPicture, "sub/wall.ppm");
    EXPECT_EQ(world->backgroundKind, 1);
    // Show Picture of a name that names no picture only beeps.
    std::strcpy(world->backgroundPicture, "missing.ppm");
    RunScript("control 215 181\ncontrol 215 104\n");
    edit::SettingsDialog(edit::shell.applicationWindow, world);
    // The count covers both runs, so the successful selection in the first one must not have
    // beeped.
    EXPECT_EQ(kernel::BeepCount(), 1);
}

} // namespace

namespace {

TEST_F(BrowsersTest, ShowPictureReturnsItsFormatOnceTheUserClosedTheWindow)
{
    WritePpm(dir / "big.ppm", 40, 600, std::vector<uint32_t>(40 * 600, 0x336699));
    uint32_t seen = 0;
    // ShowPicture waits until its window is closed, so the check and the close have to be queued
    // beforehand and run during that wait. The captured variable outlives the step because the
    // call returns only afterwards.
    platform::QueueInputStep([&seen] {
        diag::DisplayInfo* shown = diag::FirstColorDisplay();
        if (!shown)
            return;
        // Reads from row 599, the last of the 600, which is the one still missing if drawing were
        // unfinished.
        seen = diag::GetDisplayPixel(shown, 20, 599);
        win::SendMessageA(shown->window, win::WM_CLOSE, 0, 0);
    });
    // A positive result is the picture's format; failures are negative, such as the -4 for a file
    // not found.
    EXPECT_GT(edit::ShowPicture((dir / "big.ppm").c_str()), 0);
    EXPECT_EQ(seen, 0x336699u) << "every row was drawn before the window waited";
    EXPECT_EQ(diag::OpenDisplayCount(), 0);
}

} // namespace
