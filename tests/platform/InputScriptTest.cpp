// Input scripts: events played into a waiting loop, screenshot points, and
// scripts that cannot be read (including every prefix and mutations of one).
#include <cstdio>
#include <fstream>

#include "Damaged.h"
#include "LayerFixture.h"
#include "platform/InputScript.h"
#include "platform/Presenter.h"

using namespace win;
using namespace layertest;

// Plays text scripts through the platform layer and checks what arrives at a window.
// QueueInputScript turns the text into pending steps, which reach the window while an ordinary
// GetMessageA loop runs, and the fixture's log shows the result. The second test feeds in
// unreadable text and checks that a refused script leaves no step pending.
TEST_F(LayerTest, ScriptEventsReachTheLoopAndScreenshotsAreWritten)
{
    HWND w = TopLevel("S", 0, 0, 300, 200);
    platform::RunUntilIdle();
    POINT p{10, 20};
    // The script takes screen coordinates, so the client point is converted first; the raw 10, 20
    // would miss the client area by the width of the frame and caption.
    ClientToScreen(w, &p);
    std::string shot = "/tmp/ombrix-script-" + std::to_string(getpid()) + ".ppm";
    std::string script = "# a comment\n\nclick " + std::to_string(p.x) + " " + std::to_string(p.y) +
                         "\nkeydown SHIFT\nkey a\nkeyup shift\ntype hi there\r\nkey F1\nkey 0x2E\nscreenshot " + shot + "\n";
    std::string error;
    ASSERT_TRUE(platform::QueueInputScript(script, &error)) << error;
    // The comment and the blank line make no step: click, keydown, key a, keyup, type, key F1, key
    // 0x2E and screenshot give 8.
    EXPECT_EQ(platform::PendingInputSteps(), 8u);
    Log().clear();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    std::string chars;
    std::vector<WPARAM> keys;
    for (const Received& r : Log()) {
        if (r.hwnd == w && r.message == WM_CHAR)
            chars += static_cast<char>(r.wParam);
        if (r.hwnd == w && r.message == WM_KEYDOWN)
            keys.push_back(r.wParam);
    }
    EXPECT_EQ(chars, "hi there");  // keys give key messages; characters come from typed text
    EXPECT_NE(std::find(keys.begin(), keys.end(), static_cast<WPARAM>(VK_F1)), keys.end());
    // 0x2E in the script is VK_DELETE, so this covers the numeric form of a key name.
    EXPECT_NE(std::find(keys.begin(), keys.end(), static_cast<WPARAM>(VK_DELETE)), keys.end());
    EXPECT_EQ(MessagesOf(w, {WM_LBUTTONDOWN}).size(), 1u);
    std::ifstream in(shot, std::ios::binary);
    std::string head;
    std::getline(in, head);
    EXPECT_EQ(head, "P6");
    std::remove(shot.c_str());
}

TEST_F(LayerTest, UnreadableScriptsQueueNothingAndNameTheLine)
{
    std::string error;
    const char* bad[] = {"move 1\n", "click 1 2 sideways\n", "key NOSUCHKEY\n", "jump 3 4\n", "move 1 99999999999\n",
                         "key 0x100\n", "down left extra\n"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(platform::QueueInputScript(std::string("move 1 1\n") + text, &error));
        EXPECT_NE(error.find("line 2"), std::string::npos);
        EXPECT_EQ(platform::PendingInputSteps(), 0u);
    }
    EXPECT_FALSE(platform::QueueInputScriptFile("/nonexistent/script.txt", &error));

    const std::string sample = "move 10 20\ndown left\nup right\nclick 5 5 middle\nkey RETURN\ntype x y\nkeydown 0x10\n";
    std::vector<std::string> inputs = layertest::PrefixesAndMutations(sample, 300, 2, 7);
    for (const std::string& in : inputs) {
        // An accepted input leaves its steps pending, which would break the zero check for the
        // next refused one.
        platform::ClearInputSteps();
        if (!platform::QueueInputScript(in, &error)) {
            EXPECT_EQ(platform::PendingInputSteps(), 0u);
        }
    }
    platform::ClearInputSteps();
}
