/*
 * Exercises the small helpers around the model code: text compares, number conversion, the random
 * sequence, stop watch text, the computer name and starting programs. The program tests run a real
 * helper executable that writes its arguments to a file, and they compare that file with the
 * command line. The kernel's log of started processes and its beep counter are shared state, so
 * the fixture clears both before each of its tests.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "model/Services.h"
#include "platform/kernel/Kernel.h"

using namespace model;

namespace {

TEST(Services, CaseInsensitiveCompares)
{
    struct Case {
        const char* a;
        const char* b;
        int n;  // < 0: StrCmpNoCase
        int sign;
    };
    const Case cases[] = {
        {"xyz", "XYZW", -1, -1},
        {"abc", "ABC", -1, 0},
        {"abd", "ABC", -1, 1},
        {"", "", -1, 0},
        {"\xe4", "a", -1, 1},  // bytes above 127 compare unsigned
        {"xy", "xyz", 3, -1},
        {"xyz", "xy", 3, 1},
        {"Hello", "HELP", 3, 0},
        {"Hello", "HELP", 4, -1},
        {"ab", "AB", 3, 0},  // equal and both shorter than n: equal
        {"ab", "ABC", 2, 0},
    };
    for (const Case& c : cases) {
        int r = c.n < 0 ? StrCmpNoCase(c.a, c.b) : StrNCmpNoCase(c.a, c.b, c.n);
        // Reduces the result to its sign, since the table promises no particular magnitude.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b << " / " << c.n;
    }
    EXPECT_EQ(StrNCmpNoCase("xy", "xyz", 3), -1);
}

TEST(Services, NumbersAndClamping)
{
    EXPECT_EQ(ClampValue(5, 0, 1), 1);
    EXPECT_EQ(ClampValue(-5, 0, 1), 0);
    EXPECT_EQ(ClampValue(0.25, 0, 1), 0.25);
    EXPECT_EQ(IsNaN(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(IsNaN(std::nan("")), 1);
    EXPECT_EQ(IsNaN(1e300), 0);  // becomes an infinity as a float, not a NaN
    EXPECT_EQ(IsNaN(0.0), 0);
    float a = 1, b = 2;
    SwapFloats(&a, &b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    // Values outside the 32-bit range stick to its limits and NaN gives 0, where a plain cast
    // would be undefined. Inside the range the fraction is cut toward zero, so -2.7 gives -2.
    EXPECT_EQ(FloatToInt(1e30), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(FloatToInt(-1e30), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(FloatToInt(std::nan("")), 0);
    EXPECT_EQ(FloatToInt(-2.7), -2);
}

TEST(Services, RandomFollowsTheProgramsSequence)
{
    SetRandomSeed(1);
    EXPECT_EQ(Rand15(), 41);
    EXPECT_EQ(Rand15(), 18467);
    EXPECT_EQ(Rand15(), 6334);
    SetRandomSeed(1);
    // Reseeding restarts the sequence, so the first draw is 41 again. Dividing by 32767, the
    // largest 15-bit value, means that 1.0 itself can occur, hence the inclusive upper bound
    // below.
    EXPECT_DOUBLE_EQ(Random(), 41 / 32767.0);
    for (int i = 0; i < 100000; ++i) {
        double r = Random();
        ASSERT_GE(r, 0.0);
        ASSERT_LE(r, 1.0);
    }
}

TEST(Services, StopWatchText)
{
    char buf[32];
    EXPECT_STREQ(StopWatchText(0, buf, sizeof buf), "   0:00 ");
    // Times count hundredths of a second: 18000 + 700 + 5 is 3 minutes, 7 seconds and 5
    // hundredths. A time of 0 prints blanks in place of the hundredths.
    EXPECT_STREQ(StopWatchText(6000 * 3 + 100 * 7 + 5, buf, sizeof buf), "   3:07,05");
    EXPECT_EQ(StopWatchDiff(100, 350), 250);
    EXPECT_GE(StopWatchTime(), 0);
}

TEST(Services, ComputerName)
{
    char name[256];
    EXPECT_EQ(ComputerName(name, sizeof name), 1);
    EXPECT_GT(std::strlen(name), 0u);
    char tiny[1];
    // One byte has room for the terminator alone, so the call reports failure.
    EXPECT_EQ(ComputerName(tiny, sizeof tiny), 0);
}

class RunProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart, and the blank in the name forces the tests to
        // quote the path.
        dir = std::filesystem::temp_directory_path() / ("ombrix run " + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        out = (dir / "args out.txt").string();
        kernel::ClearStartedProcesses();
        kernel::ResetBeepCount();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Gives an empty string while the file does not exist yet, which the polling test relies on.
    std::string Read()
    {
        std::ifstream f(out);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    std::filesystem::path dir;
    std::string out;
};

TEST_F(RunProgramTest, ArgumentsArriveLiterallyWithoutAShell)
{
    std::string cmd = std::string(ARGV_RECORDER) + " \"" + out + "\" plain 'a b' a;b '$(touch x)' \"q\\\"t\" `id`";
    // With 0 the call waits for the program to end, so the file can be read at once. Single
    // quotes, escaped quotes, semicolons and backticks must arrive as plain text.
    RunProgram(cmd.c_str(), 0);
    EXPECT_EQ(Read(), "plain\na b\na;b\n$(touch x)\nq\"t\n`id`\n");
    EXPECT_EQ(kernel::BeepCount(), 0);
    ASSERT_EQ(kernel::StartedProcesses().size(), 1u);
    EXPECT_EQ(kernel::StartedProcesses()[0][1], out) << "a path with blanks stays one argument";
}

TEST_F(RunProgramTest, NoWaitReturnsAndTheProgramStillRuns)
{
    std::string cmd = std::string(ARGV_RECORDER) + " '" + out + "' later";
    RunProgram(cmd.c_str(), 1);
    // Nothing signals the end of a program that was not waited for, so this polls for up to 500 *
    // 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && Read() != "later\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Read(), "later\n");
}

TEST_F(RunProgramTest, MissingProgramBeeps)
{
    RunProgram("/nonexistent/program arg", 0);
    RunProgram("", 1);
    // One beep per failed start, with an empty command counting as a failure too.
    EXPECT_EQ(kernel::BeepCount(), 2);
    EXPECT_TRUE(kernel::StartedProcesses().empty());
}

TEST(CommandLine, SplitsLikeShellWords)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(kernel::SplitCommandLine("  a\tb  "), (V{"a", "b"}));
    // A quoted part joins the text it touches, so 'c d'e is one word, and an empty pair of quotes
    // still makes an argument.
    EXPECT_EQ(kernel::SplitCommandLine("a\\ b 'c d'e \"\""), (V{"a b", "c de", ""}));
    EXPECT_EQ(kernel::SplitCommandLine("'unterminated x"), (V{"unterminated x"}));
    EXPECT_EQ(kernel::SplitCommandLine(nullptr), V{});
}

} // namespace
