// Shared test fixture: a clean window system, a class whose procedure records
// the messages it gets, and helpers for pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Window.h"

namespace layertest {

// Gives the window tests a fresh window system and a record of the messages their windows receive.
// SetUp registers the "Recorder" class, whose procedure appends each message to one shared log
// before default handling; TopLevel and Child create windows of that class. Tests clear the log,
// cause input, let the loop run and then search the log. MemorySurface is separate and serves
// drawing tests that read pixels back.
struct Received {
    win::HWND hwnd;
    win::UINT message;
    win::WPARAM wParam;
    win::LPARAM lParam;
};

inline std::vector<Received>& Log()
{
    // One log for the whole process, even when several test files include this header; it outlives
    // a single test, so it has to be cleared.
    static std::vector<Received> log;
    return log;
}

inline win::LRESULT RecordingProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    // Recorded before the default handling, so messages sent from inside DefWindowProcA come later
    // in the log than the one that caused them.
    Log().push_back({hwnd, message, wParam, lParam});
    return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

// Messages of the given kinds received by hwnd (null: any window), in order.
inline std::vector<win::UINT> MessagesOf(win::HWND hwnd, const std::vector<win::UINT>& kinds)
{
    std::vector<win::UINT> out;
    for (const Received& r : Log())
        if ((!hwnd || r.hwnd == hwnd) &&
            std::find(kinds.begin(), kinds.end(), r.message) != kinds.end())
            out.push_back(r.message);
    return out;
}

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetWindowSystem();
        // Cleared after the reset, so that nothing logged up to then is left for the new test.
        Log().clear();
        win::WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        // A system colour is passed as its index plus one, because index 0 would otherwise look
        // like a null brush.
        wc.hbrBackground = reinterpret_cast<win::HBRUSH>(win::COLOR_WINDOW + 1);
        wc.lpszClassName = "Recorder";
        wc.cbWndExtra = 2 * sizeof(win::LONG_PTR);
        ASSERT_NE(win::RegisterClassA(&wc), 0);
    }
    void TearDown() override { platform::ResetWindowSystem(); }

    static void RegisterProc(const char* name, win::WNDPROC proc)
    {
        win::WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        // A failure here returns only from this helper; the calling test is marked failed but runs
        // on.
        ASSERT_NE(win::RegisterClassA(&wc), 0);
    }
    win::HWND TopLevel(const char* title, int x, int y, int w, int h, win::DWORD style = win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE)
    {
        return win::CreateWindowExA(0, "Recorder", title, style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    }
    win::HWND Child(win::HWND parent, int id, int x, int y, int w, int h, win::DWORD style = win::WS_CHILD | win::WS_VISIBLE)
    {
        return win::CreateWindowExA(0, "Recorder", "", style, x, y, w, h, parent,
                                    reinterpret_cast<win::HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
};

// A memory DC with a w x h 32-bit bitmap, filled with one colour.
struct MemorySurface {
    win::HDC dc = nullptr;
    win::HBITMAP bitmap = nullptr;
    win::HGDIOBJ old = nullptr;

    MemorySurface(int w, int h, win::COLORREF fill)
    {
        win::HDC screen = win::GetDC(nullptr);
        dc = win::CreateCompatibleDC(screen);
        // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would
        // give a monochrome copy.
        bitmap = win::CreateCompatibleBitmap(screen, w, h);
        win::ReleaseDC(nullptr, screen);
        old = win::SelectObject(dc, bitmap);
        win::HBRUSH b = win::CreateSolidBrush(fill);
        win::RECT r{0, 0, w, h};
        win::FillRect(dc, &r, b);
        win::DeleteObject(b);
    }
    ~MemorySurface()
    {
        // The first bitmap goes back in before the delete, since a bitmap should not be deleted
        // while it is selected into a DC.
        win::SelectObject(dc, old);
        win::DeleteObject(bitmap);
        win::DeleteDC(dc);
    }
    win::COLORREF at(int x, int y) const { return win::GetPixel(dc, x, y); }
};

} // namespace layertest
