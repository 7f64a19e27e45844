// Shared fixture of the toolkit tests: a clean window system with the display
// class, a 1024 x 768 x 32 screen, a fresh log, and helpers that find frame
// parts and read window pixels.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ZandDiag/Display.h"
#include "model/Log.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Window.h"

namespace diagtest {

class DiagTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetWindowSystem();
        diag::ResetDisplayModes();
        ASSERT_NE(diag::RegisterDisplayClass(nullptr), 0);
        // One log per process: ctest runs the tests of this program side by side.
        logPath = ::testing::TempDir() + "diag_test_" + std::to_string(getpid()) + ".log";
        std::remove(logPath.c_str());
        model::SetLogPath(logPath);
        model::ResetLog();
    }
    void TearDown() override
    {
        std::remove(logPath.c_str());
        diag::ResetDisplayModes();
        platform::ResetWindowSystem();
    }

    std::string LogText() const
    {
        std::ifstream in(logPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string logPath;
};

// A screen point of hwnd's window rectangle whose hit test gives code, found
// scanning rows from the top (or from the bottom) and columns from the right.
inline bool FindHit(win::HWND hwnd, int code, win::POINT* out, bool fromBottom = false)
{
    win::RECT r;
    win::GetWindowRect(hwnd, &r);
    for (int i = 0; i < r.bottom - r.top; ++i) {
        int y = fromBottom ? r.bottom - 1 - i : r.top + i;
        for (int x = r.right - 1; x >= r.left; --x) {
            if (win::SendMessageA(hwnd, win::WM_NCHITTEST, 0, win::MAKELPARAM(x, y)) == code) {
                *out = {x, y};
                return true;
            }
        }
    }
    return false;
}

// Colour 0x00RRGGBB of a client pixel of hwnd as the window shows it.
inline uint32_t ClientPixel(win::HWND hwnd, int x, int y)
{
    win::HDC dc = win::GetDC(hwnd);
    win::COLORREF c = win::GetPixel(dc, x, y);
    win::ReleaseDC(hwnd, dc);
    return static_cast<uint32_t>(win::GetRValue(c)) << 16 | win::GetGValue(c) << 8 | win::GetBValue(c);
}

// Top-level windows in the z-order.
inline int TopLevelCount(win::HWND any)
{
    int n = 0;
    for (win::HWND w = win::GetWindow(any, win::GW_HWNDFIRST); w; w = win::GetWindow(w, win::GW_HWNDNEXT))
        ++n;
    return n;
}

} // namespace diagtest
