// toolkit_demo run headless from an input script: its events as it prints them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Runs the demo on the script; its standard output, and its exit status in *status.
std::string RunDemo(const std::string& script, int* status)
{
    const std::string path = ::testing::TempDir() + "toolkit_demo_" + std::to_string(getpid()) + ".txt";
    std::ofstream(path) << script;
    std::string out;
    if (FILE* p = popen(("'" TOOLKIT_DEMO "' --script '" + path + "'").c_str(), "r")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        *status = pclose(p);
    }
    std::remove(path.c_str());
    return out;
}

TEST(ToolkitDemo, PrintsTheEventsOfATypedValueARadioAndEscape)
{
    int status = -1;
    // The field holds 8; typing puts digits after it. Leaving it gives its
    // command (the value clamped to 1..100), the radio its own with the group's key 1; Escape ends the
    // run, so the toggle's click is never played.
    const std::string out = RunDemo("control 660 920\n"
                                    "type 5\n"
                                    "control 660 942\n"
                                    "control 660 920\n"
                                    "type 0\n"
                                    "control 660 941\n"
                                    "key ESCAPE\n"
                                    "control 660 950\n",
                                    &status);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_EQ(out, "command 0x398 class 0 code 0x0\n"
                   "  integer 920: 85\n"
                   "command 0x103ae class 0 code 0x0\n"
                   "  radio 942: 0x103ae\n"
                   "command 0x398 class 0 code 0x0\n"
                   "  integer 920: 100\n"
                   "command 0x103ad class 0 code 0x0\n"
                   "  radio 941: 0x103ad\n"
                   "command 0x3d4 class 3 code 0x1b11\n");
}

} // namespace
