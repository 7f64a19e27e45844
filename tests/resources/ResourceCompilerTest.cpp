/*
 * Checks the resource compiler stage by stage: ParseResources turns text into an rc::Resources,
 * CheckResources judges that set as a whole, and EmitResources produces the output from a set that
 * passed both. A failure comes back as a false result plus a message, and the wording of the
 * message is compared too, so rewording an error means changing the tables here. Pictures go
 * through ReadPicture directly, and one test runs the built tool as a child process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/ControlStyles.h"
#include "platform/Menus.h"
#include "platform/Resources.h"
#include "tools/rc/ResourceCompiler.h"

namespace {

// Shared by two tables: errors from parsing carry a file and line, errors from the cross-check do
// not.
struct BadCase {
    const char* text;
    const char* message;  // expected "t.ores:LINE: error: ..." text
};

TEST(ResourceCompiler, RejectsMalformedFilesWithFileAndLine)
{
    const BadCase cases[] = {
        {"dialog 1 0 0 10 10\n  control Button 1 \"x\" 0 0 10 10\n", "t.ores:1: error: dialog has no 'end'"},
        {"dialog 1 0 0 0 10\nend\n", "t.ores:1: error: width 0 is out of range 1..32767"},
        {"dialog 70000 0 0 10 10\nend\n", "t.ores:1: error: dialog id 70000 is out of range 1..65535"},
        {"dialog 1 0 0 10 10\n  style WS_CHILD|WS_BOGUS\nend\n", "t.ores:2: error: unknown style 'WS_BOGUS'"},
        {"dialog 1 0 0 10 10\n  control Button x \"OK\" 0 0 1 1\nend\n",
         "t.ores:2: error: expected control id (a number)"},
        {"dialog 1 0 0 10 10\n  colour 3\nend\n", "t.ores:2: error: unknown dialog line 'colour'"},
        {"string 5 \"open\n", "t.ores:1: error: unterminated string"},
        {"string 5 \"a\\qb\"\n", "t.ores:1: error: unknown escape \\q"},
        {"string 5 \"a\\x00\"\n", "t.ores:1: error: \\x needs two hex digits of a nonzero byte"},
        {"menu 3\nend\n", "t.ores:1: error: menu has no items"},
        {"menu 3\n  popup \"&F\"\n  end\nend\n", "t.ores:2: error: popup has no items"},
        {"menu 3\n  item \"&F\" 1 bold\nend\n", "t.ores:2: error: unknown menu line 'bold'"},
        {"accelerators K\n  \"ab\" 1\nend\n", "t.ores:2: error: accelerator key \"ab\" is neither one ASCII character nor ^X"},
        {"accelerators K\n  \"^S\" 1 shift\nend\n", "t.ores:2: error: modifiers apply to VK_ keys only"},
        {"accelerators K\n  VK_NOPE 1\nend\n", "t.ores:2: error: expected an accelerator key"},
        {"bitmap 1 pixels 2 2\n  color \"r\" 0xFF0000\n  row \"rr\"\nend\n", "t.ores:1: error: picture has 1 rows, expected 2"},
        {"bitmap 1 pixels 2 1\n  color \"r\" 0xFF0000\n  row \"rrr\"\nend\n",
         "t.ores:3: error: pixel row has 3 pixels, the picture is 2 wide"},
        {"bitmap 1 pixels 2 1\n  row \"rx\"\nend\n", "t.ores:2: error: pixel 'r' has no colour"},
        {"bitmap 1 file \"missing.ppm\"\n", "t.ores:1: error: cannot open picture file \"missing.ppm\""},
        {"\n\nwidget 3\n", "t.ores:3: error: unknown resource keyword 'widget'"},
        {"string 1 \"a\" @\n", "t.ores:1: error: unexpected character '@'"},
        {"string 1 \"5 \xe2\x82\xac\"\n", "t.ores:1: error: a string holds a character outside Latin-1"},
        {"string 1 \"a\xa4\"\n", "t.ores:1: error: a string holds a character outside Latin-1"},
    };
    for (const BadCase& c : cases) {
        rc::Resources res;
        std::string error;
        EXPECT_FALSE(rc::ParseResources(c.text, "t.ores", res, error)) << c.text;
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // parser may add text after the expected message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    }
}

TEST(ResourceCompiler, CrossChecksDuplicatesAndMenus)
{
    // Names are compared without regard to case, so Main and MAIN collide. A single string line
    // shares its ids with the strings block.
    const BadCase cases[] = {
        {"dialog 1 0 0 9 9\nend\ndialog 1 0 0 9 9\nend\n", "error: duplicate dialog 1"},
        {"dialog Main 0 0 9 9\nend\ndialog MAIN 0 0 9 9\nend\n", "error: duplicate dialog \"MAIN\""},
        {"string 4 \"a\"\nstrings\n 4 \"b\"\nend\n", "error: duplicate string 4"},
        {"dialog 1 0 0 9 9\n  menu 12\nend\n", "error: dialog 1 uses menu 12, which does not exist"},
    };
    for (const BadCase& c : cases) {
        rc::Resources res;
        std::string error;
        // Each text is valid line by line, so parsing has to succeed and leave the complaint to
        // CheckResources.
        ASSERT_TRUE(rc::ParseResources(c.text, "t.ores", res, error)) << error;
        EXPECT_FALSE(rc::CheckResources(res, error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(ResourceCompiler, ParsesDialogsMenusAndAccelerators)
{
    const char* text =
        "dialog 7 1 2 30 40\n"
        "  caption \"T\\xc3\\xa4st\"\n"
        "  style WS_POPUP | DS_MODALFRAME | 0x4\n"
        "  font 8 \"MS Sans Serif\"\n"
        "  control Button 1 \"OK\" 3 4 5 6 style BS_DEFPUSHBUTTON|WS_TABSTOP exstyle WS_EX_CLIENTEDGE\n"
        "  control \"filltext\" 9 \"\" 0 0 0 0\n"
        "end\n"
        "menu 3\n  popup \"&F\"\n    item \"&A\" 11 checked grayed\n    separator\n  end\nend\n"
        "accelerators ShortCuts\n  \"^H\" 804\n  VK_F5 500 control alt\nend\n";
    rc::Resources res;
    std::string error;
    ASSERT_TRUE(rc::ParseResources(text, "t.ores", res, error)) << error;
    ASSERT_EQ(res.dialogs.size(), 1u);
    const rc::Dialog& d = res.dialogs[0];
    EXPECT_EQ(d.caption, "T\xc3\xa4st");
    // Literal UTF-8 text becomes the program's single-byte text; \x escapes stay raw bytes.
    ASSERT_TRUE(rc::ParseResources("string 2 \"Gr\xc3\xbc\xc3\x9f""e\"\n", "u.ores", res, error)) << error;
    // This text went into the same res, and the checks below still read the first text's dialog,
    // menu and accelerators, so parsing must add to res without clearing it. The literal is split
    // before the e because e is a hex digit and would be taken into the \x escape.
    EXPECT_EQ(res.strings.back().second, "Gr\xfc\xdf""e");
    // The 0x4 in the text is the value of DS_3DLOOK. DS_SETFONT is not written there; it comes
    // with the font line.
    EXPECT_EQ(d.style, win::WS_POPUP | win::DS_MODALFRAME | win::DS_3DLOOK | win::DS_SETFONT);
    EXPECT_EQ(d.fontSize, 8);
    ASSERT_EQ(d.controls.size(), 2u);
    // The control line names only the last two styles; the parser adds WS_CHILD and WS_VISIBLE.
    EXPECT_EQ(d.controls[0].style, win::WS_CHILD | win::WS_VISIBLE | win::BS_DEFPUSHBUTTON | win::WS_TABSTOP);
    EXPECT_EQ(d.controls[0].exStyle, win::WS_EX_CLIENTEDGE);
    EXPECT_EQ(d.controls[1].className, "filltext");
    ASSERT_EQ(res.menus.size(), 1u);
    // The menu tree is kept as a flat list in file order: popup, item and separator make three,
    // the end lines add nothing, and depth tells which items lie inside the popup.
    ASSERT_EQ(res.menus[0].items.size(), 3u);
    EXPECT_EQ(res.menus[0].items[1].flags, win::MF_CHECKED | win::MF_GRAYED);
    EXPECT_EQ(res.menus[0].items[1].depth, 1);
    EXPECT_EQ(res.menus[0].items[2].flags, win::MF_SEPARATOR);
    ASSERT_EQ(res.accelerators.size(), 1u);
    EXPECT_EQ(res.accelerators[0].id.name, "ShortCuts");
    // ^H is stored as its control character, 'H' - 64 = 72 - 64 = 8, without FVIRTKEY, so it is a
    // character row. A VK_ name gives a virtual-key row, which may carry modifiers.
    EXPECT_EQ(res.accelerators[0].entries[0].key, 8);
    EXPECT_EQ(res.accelerators[0].entries[0].fVirt, 0);
    EXPECT_EQ(res.accelerators[0].entries[1].fVirt, win::FVIRTKEY | win::FCONTROL | win::FALT);
}

TEST(ResourceCompiler, ReadsPpmPicturesAndRejectsDamagedOnes)
{
    rc::Image img;
    std::string error;
    std::string p6 = std::string("P6\n2 1\n255\n") + std::string("\x01\x02\x03\xfa\xfb\xfc", 6);
    ASSERT_TRUE(rc::ReadPicture(p6, img, error)) << error;
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.rgb, (std::vector<uint8_t>{1, 2, 3, 250, 251, 252}));
    // Samples are scaled from the picture's own maximum to 255: with a maximum of 15, 15 becomes
    // 255 and 7 becomes 7 * 255 / 15 = 119.
    ASSERT_TRUE(rc::ReadPicture("P3 1 1 15 15 0 7", img, error)) << error;
    EXPECT_EQ(img.rgb, (std::vector<uint8_t>{255, 0, 119}));
    // Every prefix of a good file fails cleanly, as do bad headers.
    for (size_t n = 0; n < p6.size(); ++n)
        EXPECT_FALSE(rc::ReadPicture(p6.substr(0, n), img, error)) << n;
    // A picture 0 wide needs no pixel bytes, so only a check of the size itself can reject the
    // first entry. The P3 entry has a sample of 16 above its maximum of 15, and the last width
    // does not fit in 32 bits.
    for (const char* bad : {"P6 0 1 255 ", "P6 5000 1 255 ", "P6 1 1 0 ", "P6 1 1 65535 ", "P5 1 1 255 x",
                            "P3 1 1 15 16 0 0", "P6 99999999999 1 255 "})
        EXPECT_FALSE(rc::ReadPicture(bad, img, error)) << bad;
}

TEST(ResourceCompiler, ToolFailsTheBuildStepOnABadFile)
{
    std::string dir = testing::TempDir();
    std::string bad = dir + "/bad.ores", out = dir + "/bad_table.cpp";
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before the tool opens it.
    std::ofstream(bad) << "dialog 1 0 0 10 10\n  style WS_NOPE\nend\n";
    // An output left by an earlier run would make the last check fail even if the tool wrote
    // nothing.
    std::remove(out.c_str());
    // popen passes on standard output only, so standard error is joined to it to catch the
    // message.
    std::string command = std::string(OMBRIX_RC_PATH) + " --namespace n --symbol s -o " + out + " " + bad + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512] = {};
    size_t n = fread(buf, 1, sizeof buf - 1, p);
    // pclose waits for the tool and returns its exit status; a nonzero one is what stops a build.
    int status = pclose(p);
    EXPECT_NE(status, 0);
    EXPECT_EQ(std::string(buf, n), bad + ":2: error: unknown style 'WS_NOPE'\n");
    EXPECT_FALSE(std::ifstream(out).good());
}

} // namespace

#include <sstream>

#include "tests/platform/Damaged.h"

namespace {

// Damaged resource files either compile or fail with a located message; never crash.
TEST(ResourceCompiler, DamagedFilesFailCleanly)
{
    std::ifstream in(std::string(OMBRIX_RESOURCE_TESTS) + "/test.ores", std::ios::binary);
    std::stringstream sample;
    sample << in.rdbuf();
    // Stops here if the sample could not be read, since there would be hardly any text to damage.
    ASSERT_GT(sample.str().size(), 1000u);
    int failed = 0;
    for (const std::string& text : layertest::PrefixesAndMutations(sample.str(), 400, 3, 7)) {
        rc::Resources res;
        std::string error;
        std::string path = std::string(OMBRIX_RESOURCE_TESTS) + "/damaged.ores";
        // The || keeps CheckResources away from a set whose parse failed. Both functions must fill
        // error when they return false.
        if (!rc::ParseResources(text, path, res, error) || !rc::CheckResources(res, error)) {
            ++failed;
            EXPECT_NE(error.find("error: "), std::string::npos) << error;
        } else {
            // A text that is still valid after the damage must go all the way to output.
            EXPECT_FALSE(rc::EmitResources(res, "n", "s").empty());
        }
    }
    // Makes sure the damage really reaches the error paths; if nearly all texts still compiled,
    // the loop would say little about the messages.
    EXPECT_GT(failed, 100);
}

} // namespace
