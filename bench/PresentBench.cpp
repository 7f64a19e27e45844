// Blitting a 1024 x 768 32-bit DIB into a window and presenting the screen
// (headless), against a plain memcpy of the same bytes in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Screen.h"
#include "platform/Window.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kFrames = 600;

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The class needs a window procedure; this one passes every message on to the default handling.
win::LRESULT Proc(win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) { return win::DefWindowProcA(h, m, w, l); }

} // namespace

int main()
{
    platform::SetScreenMode(kWidth, kHeight, 32);
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "Bench";
    win::RegisterClassA(&wc);
    win::HWND hwnd = win::CreateWindowExA(0, "Bench", "", win::WS_POPUP | win::WS_VISIBLE, 0, 0, kWidth, kHeight,
                                          nullptr, nullptr, nullptr, nullptr);
    std::vector<uint32_t> pixels(size_t{kWidth} * kHeight);
    // The product is cut to 32 bits and its top byte cleared, which scatters the colours: pixel 1
    // becomes 0x3779B1. The clear top byte lets a pixel be compared with the screen later.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    // BI_BITFIELDS expects three colour masks right after the header, more than the single colour
    // entry BITMAPINFO declares, hence this struct. The negative height makes the DIB top-down,
    // with pixels[0] at the top left.
    struct {
        win::BITMAPINFOHEADER h;
        uint32_t masks[3];
    } info{{sizeof(win::BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, win::BI_BITFIELDS, 0, 1, 1, 0, 0},
           {0xFF0000, 0xFF00, 0xFF}};
    auto* bmi = reinterpret_cast<const win::BITMAPINFO*>(&info);
    win::HDC dc = win::GetDC(hwnd);

    // Returns the seconds for kFrames frames, with the present inside the clock. Both calls copy
    // the full picture at its own size, so the two results differ only in the path taken.
    auto run = [&](bool stretch) {
        auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            pixels[f] = static_cast<uint32_t>(f);  // every frame differs
            if (stretch)
                win::StretchDIBits(dc, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, pixels.data(), bmi,
                                   win::DIB_RGB_COLORS, win::SRCCOPY);
            else
                win::SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, pixels.data(), bmi,
                                       win::DIB_RGB_COLORS);
            platform::PresentScreen();
        }
        return Seconds(start);
    };
    std::vector<uint32_t> copy(pixels.size());
    // Makes the same one-pixel change per frame as run, so the reference differs only in how the
    // bytes are moved.
    auto memcpyRun = [&] {
        auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            pixels[f] = static_cast<uint32_t>(f);
            std::memcpy(copy.data(), pixels.data(), pixels.size() * sizeof(uint32_t));
        }
        return Seconds(start);
    };
    run(false);  // warm up: pages touched, fonts and stores made
    memcpyRun();
    // The best of a few rounds of each, taken in turn, so that a busy machine
    // weighs on both sides alike.
    double blit = 1e9, stretched = 1e9, reference = 1e9;
    for (int round = 0; round < 3; ++round) {
        blit = std::min(blit, run(false));
        stretched = std::min(stretched, run(true));
        reference = std::min(reference, memcpyRun());
    }
    platform::Image check = platform::ReadScreen();
    // The frames change only the first 600 pixels, so the last pixel still has its starting colour
    // and shows that the blit reached the bottom right corner. Looking at copy also gives the
    // memcpy a result that is used.
    bool same = check.at(kWidth - 1, kHeight - 1) == (pixels.back() & 0xFFFFFF) && copy[7] == pixels[7];
    win::ReleaseDC(hwnd, dc);

    std::printf("present_bench: %d frames of %dx%d, 32 bits\n", kFrames, kWidth, kHeight);
    // blit is the time for all kFrames frames, so a ratio of 2 means that blitting and presenting
    // take twice as long as the bare copy.
    std::printf("  SetDIBitsToDevice + present: %8.1f frames/s  ratio to memcpy %.2f\n", kFrames / blit, blit / reference);
    std::printf("  StretchDIBits 1:1 + present: %8.1f frames/s  ratio to memcpy %.2f\n", kFrames / stretched,
                stretched / reference);
    std::printf("  memcpy of the same bytes:    %8.1f frames/s  (reference)\n", kFrames / reference);
    // A wrong picture makes the exit code 1, so a script notices it even though the times were
    // printed.
    if (!same) {
        std::printf("  screen does not hold the picture\n");
        return 1;
    }
    return 0;
}
