/*
 * Checks option files: text files of "key = value" lines that tables tie to program variables.
 * Loading reads the values and appends a row for each key the file lacks, returning how many were
 * missing; saving rewrites only the keys already there and leaves comments and foreign lines
 * alone. The options folder is taken from the path of the default file. That path, the program
 * options and the marks for work done once per run are global, so the fixture resets them around
 * each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "model/FileStream.h"
#include "model/OptionTables.h"
#include "model/Options.h"
#include "tests/model/TempDir.h"

using namespace model;
using namespace testing_files;

namespace {

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = tmp / "Options";
        // The folder does not exist yet; tests that need files in it create it, and the others
        // rely on the load doing so.
        SetDefaultOptionsFile((folder + "/Default").c_str());
        ResetOptionMarks();
        ResetProgramOptions();
    }
    void TearDown() override
    {
        // The simulated disk limit is global too and would make writes in later tests fail.
        SetWriteFailAfter(-1);
        ResetOptionMarks();
        ResetProgramOptions();
        SetDefaultOptionsFile("");
    }
    std::string File(const char* name) { return folder + "/" + name; }
    TempDir tmp;
    std::string folder;
};

TEST_F(OptionsTest, LoadIntoAnEmptyFolderCreatesTheFileWithEveryRow)
{
    EXPECT_EQ(LoadOptions("Quinx", kQuinxTable), 12);
    // Keys are padded to 20 columns before the equals sign, strings are quoted, and floating-point
    // values have six decimals.
    EXPECT_EQ(ReadAll(File("Quinx")),
              "ObjectPath           = \"\"\n"
              "Materials            = \"\"\n"
              "Bumps                = \"\"\n"
              "Conditions           = \"\"\n"
              "COBPath              = \"\"\n"
              "COBName              = \"\"\n"
              "VRMLBrowser          = \"\"\n"
              "HTMLEditor           = \"\"\n"
              "ShapeEdit            = 1\n"
              "GridActive           = 1\n"
              "GridMove             = 10.000000\n"
              "GridRot              = 15.000000\n");
    struct stat st;
    ASSERT_EQ(stat(File("Quinx").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(LoadOptions("Quinx", kQuinxTable), 0);  // nothing missing now
}

struct LineCase {
    const char* line;
    const char* key;
    const char* value;
};

TEST_F(OptionsTest, ReadingRules)
{
    // Outside quotes blanks are dropped and '#' or ';' ends the line; inside quotes both are kept.
    // The first '=' separates key and value, and a later one counts only within quotes, so "x=y"
    // z=w becomes x=yzw.
    const LineCase cases[] = {
        {"Path = \"C:\\My Data\"", "Path", "C:\\My Data"},
        {"Path = C:\\My Data", "Path", "C:\\MyData"},
        {"Key = \"a#b;c\"  # comment", "Key", "a#b;c"},
        {"Key = a # comment", "Key", "a"},
        {"Key = a;b", "Key", "a"},
        {"Key = \"x=y\" z=w", "Key", "x=yzw"},
        {"\tKey\t=\t1\t2", "Key", "12"},
        {"\"Quoted Key\" = 3", "QuotedKey", "3"},
        {"NoEquals", "NoEquals", ""},
        {"Key = 1\r", "Key", "1"},
        {"# Key = 1", "", ""},
        {"Ke#y = 1", "Ke", ""},
        {"", "", ""},
    };
    for (const LineCase& c : cases) {
        std::string text = std::string(c.line) + "\n";
        OptionsText t{text.data(), static_cast<int32_t>(text.size()), 0};
        char key[kOptionKeyMax], value[kOptionValueMax];
        // A blank or comment line still returns 1, with an empty key. Only the end of the text
        // gives 0, so callers must not stop at an empty key.
        EXPECT_EQ(NextOptionLine(&t, key, value), 1) << c.line;
        EXPECT_STREQ(key, c.key) << c.line;
        EXPECT_STREQ(value, c.value) << c.line;
        EXPECT_EQ(t.position, static_cast<int32_t>(text.size()));
        EXPECT_EQ(NextOptionLine(&t, key, value), 0);
    }
}

TEST_F(OptionsTest, SaveRewritesPresentKeysKeepsCommentsAndOtherLines)
{
    std::filesystem::create_directories(folder);
    // Mixes what a save could spoil: a full-line comment, an indented key with a comment behind
    // it, a key no table knows, and a quoted value followed by ';'.
    WriteAll(File("Quinx"),
             "# my settings\n"
             "   GridActive = 1   # grid on\n"
             "Unknown = \"kept # as is\"\n"
             "GridMove = 2.5\n"
             "Materials = \"/m a t\"; folder\n");
    EXPECT_EQ(LoadOptions("Quinx", kQuinxModelTable), 3);  // Units, ObjectNames, GridRot appended
    EXPECT_EQ(programOptions.gridActive, 1);
    EXPECT_EQ(programOptions.gridMove, 2.5);
    programOptions.gridActive = 0;
    programOptions.gridMove = 7.0;
    std::strcpy(programOptions.materials, "/other");
    // Units and ObjectNames are not in this table and stay as the load wrote them, while table
    // keys missing from the file, such as ObjectPath, are not added.
    EXPECT_EQ(SaveOptions("Quinx", kQuinxTable), 0);
    EXPECT_EQ(ReadAll(File("Quinx")),
              "# my settings\n"
              "GridActive           = 0   # grid on\n"
              "Unknown = \"kept # as is\"\n"
              "GridMove             = 7.000000\n"
              "Materials            = \"/other\"; folder\n"
              "Units                = 1\n"
              "ObjectNames          = 1\n"
              "GridRot              = 15.000000\n");
}

TEST_F(OptionsTest, KeysAreCaseSensitiveAndMissingOnesAreAppendedAfterTheLastLine)
{
    std::filesystem::create_directories(folder);
    // "anglestep" does not match AngleStep, so the variable keeps its default 16 and a new row is
    // appended. A newline must be added first, or that row would join the last line.
    WriteAll(File("Convert"), "anglestep = 3\nCopyTexture = 2");  // no final newline
    EXPECT_EQ(LoadOptions("Convert", kConvertTable), 2);
    EXPECT_EQ(programOptions.angleStep, 16);
    EXPECT_EQ(programOptions.copyTexture, 2);
    EXPECT_EQ(ReadAll(File("Convert")),
              "anglestep = 3\nCopyTexture = 2\n"
              "AngleStep            = 16\n"
              "ConvertPath          = \"\"\n");
}

TEST_F(OptionsTest, SaveDoesNotAddKeysTheNextLoadDoes)
{
    std::filesystem::create_directories(folder);
    WriteAll(File("Convert"), "AngleStep = 8\n");
    programOptions.angleStep = 24;
    // Returns 0 on success even though two keys of the table are absent from the file; the load
    // below counts and adds them.
    EXPECT_EQ(SaveOptions("Convert", kConvertTable), 0);
    EXPECT_EQ(ReadAll(File("Convert")), "AngleStep            = 24\n");
    EXPECT_EQ(LoadOptions("Convert", kConvertTable), 2);
    // Without a file there is nothing to rewrite, so the save fails and creates none.
    EXPECT_EQ(SaveOptions("Missing", kConvertTable), -1);
    EXPECT_FALSE(std::filesystem::exists(File("Missing")));
}

TEST_F(OptionsTest, NewlinesInStringsRoundTripAndLongKeysAreNotCut)
{
    // A row is one line, so the newline has to be stored as a backslash and an 'n' and turned back
    // when read.
    char text[64] = "first line\nsecond";
    char back[64] = "";
    int32_t n = 5;
    // The second key is longer than the 20 padded columns; it must be written whole, followed by a
    // single space.
    const OptionEntry table[] = {StringOption("Command", text), LongOption("AVeryLongOptionKeyName", &n), EndOption()};
    EXPECT_EQ(LoadOptions("Mine", table), 2);
    EXPECT_EQ(ReadAll(File("Mine")), "Command              = \"first line\\nsecond\"\n"
                                     "AVeryLongOptionKeyName = 5\n");
    EXPECT_EQ(LoadOptions("Mine", table), 0);
    // Reads the same key into a different buffer, so the result can only have come from the file.
    const OptionEntry read[] = {StringOption("Command", back), EndOption()};
    EXPECT_EQ(LoadOptions("Mine", read), 0);
    EXPECT_STREQ(back, "first line\nsecond");
    std::strcpy(text, "a\nb");
    EXPECT_EQ(SaveOptions("Mine", table), 0);
    EXPECT_EQ(LoadOptions("Mine", read), 0);
    EXPECT_STREQ(back, "a\nb");
}

TEST_F(OptionsTest, DefaultFileWalksTheFolderKeysOncePerRun)
{
    std::filesystem::create_directories(folder);
    WriteAll(File("Default"), "Data = \"/home/u/Data\"\nDefaultName = \"Garden\"\n");
    EXPECT_EQ(LoadOptions(nullptr, kDefaultTable), 5);  // 2 default rows + ScriptPath, Pictures, Textures
    EXPECT_STREQ(programOptions.data, "/home/u/Data");
    EXPECT_STREQ(programOptions.defaultName, "Garden");
    std::filesystem::remove(File("Default"));
    // The file is gone, so the table's two rows count as missing again. The folder keys were
    // marked as done by the first load and add nothing.
    EXPECT_EQ(LoadOptions(nullptr, kDefaultTable), 2);  // the folder keys are not walked again
    EXPECT_EQ(LoadOptions(nullptr, nullptr), 0);
    // Clearing the marks makes the next load behave like the first of a run. With the file removed
    // as well, all five folder keys are missing.
    ResetOptionMarks();
    std::filesystem::remove(File("Default"));
    EXPECT_EQ(LoadOptions(nullptr, nullptr), 5);  // first run: only the folder keys
}

TEST_F(OptionsTest, FirstSuccessfulReadFillsTheFolderVariables)
{
    std::filesystem::create_directories(folder);
    WriteAll(File("Quinx"), "Textures = /t\n");
    WriteAll(File("Convert"), "Textures = /other\n");
    OptionsText* t = ReadOptionsFile("Quinx");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(programOptions.textures, "/t");
    EXPECT_EQ(FreeOptionsFile(t), 1);
    // Textures was already filled from the first file, so the other value here must not replace
    // it.
    FreeOptionsFile(ReadOptionsFile("Convert"));
    EXPECT_STREQ(programOptions.textures, "/t");
    EXPECT_EQ(FreeOptionsFile(nullptr), 0);
    EXPECT_EQ(ReadOptionsFile("Nothing"), nullptr);
}

TEST_F(OptionsTest, CrLfFilesReadLikeLfFiles)
{
    std::filesystem::create_directories(folder);
    WriteAll(File("Convert"), "AngleStep = 12\r\nCopyTexture = 0\r\nConvertPath = \"/exp ort\"\r\n");
    // A result of 0 means that each key was recognised and the carriage returns did not get in the
    // way.
    EXPECT_EQ(LoadOptions("Convert", kConvertTable), 0);
    EXPECT_EQ(programOptions.angleStep, 12);
    EXPECT_EQ(programOptions.copyTexture, 0);
    EXPECT_STREQ(programOptions.convertPath, "/exp ort");
    EXPECT_EQ(SaveOptions("Convert", kConvertTable), 0);
    // The save writes plain newlines, even for a file that came with CRLF.
    EXPECT_EQ(ReadAll(File("Convert")).find('\r'), std::string::npos);
}

TEST_F(OptionsTest, ValuesAreBoundedByTheirVariables)
{
    // The guard lies directly behind the value, so a number stored wider than 32 bits would change
    // it.
    struct {
        int32_t value = 7;
        int32_t guard = 0x5a5a5a5a;
    } wide;
    char small[8] = "keep";
    float f = 1.5f;
    double d = 2.5;
    const OptionEntry table[] = {LongOption("N", &wide.value), StringOption("S", small), FloatOption("F", &f),
                                 DoubleOption("D", &d), EndOption()};
    std::filesystem::create_directories(folder);
    // The first file holds a number too large, a string too long for small, and nan and inf. The
    // second holds words where numbers belong. The third has a 5000-character string, a value
    // beyond float and one beyond double.
    const std::string files[] = {
        "N = 9999999999\nS = \"longer than eight\"\nF = nan\nD = inf\n",
        "N = abc\nS = x\nF = x\nD = x\n",
        "N = 1\nS = " + std::string(5000, 'v') + "\nF = 1e99\nD = 1e999\n",
    };
    for (const std::string& content : files) {
        WriteAll(File("B"), content);
        EXPECT_EQ(LoadOptions("B", table), 0);
        EXPECT_EQ(wide.guard, 0x5a5a5a5a);
    }
    EXPECT_EQ(wide.value, 1);
    // "x" comes from the second file: the 5000 characters of the third were rejected, not cut to
    // fit.
    EXPECT_STREQ(small, "x");
    // None of the three files held a usable F or D, so both variables keep their starting values.
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 2.5);
    // Legal extremes must still be accepted, down to the smallest 32-bit integer.
    WriteAll(File("B"), "N = -2147483648\nF = -0.25\nD = 1e300\n");
    LoadOptions("B", table);
    EXPECT_EQ(wide.value, INT32_MIN);
    EXPECT_EQ(f, -0.25f);
    EXPECT_EQ(d, 1e300);
}

TEST_F(OptionsTest, DamagedFilesGiveDefaultsAndNeverCrash)
{
    std::filesystem::create_directories(folder);
    // The fixed seed makes the damage repeatable, so a failing round can be run again.
    std::mt19937 rng(1234);
    const std::string valid = "AngleStep = 12\nCopyTexture = 0\nConvertPath = \"/x\" # c\n";
    for (int i = 0; i < 300; ++i) {
        // Early rounds cut the text to i bytes, starting from an empty file; later ones use its
        // full length. Up to four bytes are then overwritten at random, and every seventh round
        // adds 3000 quotes to overrun the value buffer.
        std::string text = valid;
        if (i < static_cast<int>(valid.size()))
            text.resize(static_cast<size_t>(i));
        for (int m = 0; m < 4 && !text.empty(); ++m)
            text[rng() % text.size()] = static_cast<char>(rng());
        if (i % 7 == 0)
            text += std::string(3000, '"');
        WriteAll(File("Convert"), text);
        // Restores the defaults so that values from the previous round cannot hide a bad load.
        ResetProgramOptions();
        LoadOptions("Convert", kConvertTable);
        EXPECT_EQ(SaveOptions("Convert", kConvertTable), 0);
        // The load repaired the file: every key is found now.
        EXPECT_EQ(LoadOptions("Convert", kConvertTable), 0) << i;
    }
}

TEST_F(OptionsTest, IncludesNestAtMostTenTables)
{
    int32_t v[12] = {};
    std::string keys[12];
    OptionEntry tables[12][3];
    for (int i = 11; i >= 0; --i) {
        // The strings live in the array as long as the tables do, so the character pointers taken
        // from them stay valid.
        keys[i] = "K" + std::to_string(i);
        tables[i][0] = LongOption(keys[i].c_str(), &v[i]);
        tables[i][1] = i < 11 ? IncludeOption(tables[i + 1]) : EndOption();
        tables[i][2] = EndOption();
    }
    // Twelve tables are chained, each with one key and an include of the next. Ten are followed,
    // K0 to K9, so K10 must not appear in the file.
    EXPECT_EQ(LoadOptions("Deep", tables[0]), 10);
    EXPECT_EQ(ReadAll(File("Deep")).find("K10"), std::string::npos);
}

TEST_F(OptionsTest, FailuresLoseNothing)
{
    std::filesystem::create_directories(folder);
    WriteAll(File("Convert"), "AngleStep = 12\n");
    // Ten bytes are fewer than the rewritten file needs, so writing breaks off partway and the old
    // file must stay in place.
    SetWriteFailAfter(10);
    EXPECT_EQ(LoadOptions("Convert", kConvertTable), 2);  // counted, though nothing could be written
    EXPECT_EQ(programOptions.angleStep, 12);
    EXPECT_EQ(SaveOptions("Convert", kConvertTable), -1);
    SetWriteFailAfter(-1);
    EXPECT_EQ(ReadAll(File("Convert")), "AngleStep = 12\n");
    // Again two missing keys: the failed attempt had added nothing, and the same load succeeds
    // once the disk accepts data.
    EXPECT_EQ(LoadOptions("Convert", kConvertTable), 2);
    // An options folder below a regular file cannot be made.
    WriteAll(tmp / "plain", "x");
    SetDefaultOptionsFile((tmp / "plain/Options/Default").c_str());
    // The result is 0 although the file has none of the keys: with no folder there is no file to
    // add rows to.
    EXPECT_EQ(LoadOptions("Convert", kConvertTable), 0);
    EXPECT_EQ(ReadOptionsFile("Convert"), nullptr);
    EXPECT_EQ(SaveOptions("Convert", kConvertTable), -1);
}

} // namespace
