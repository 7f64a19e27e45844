// Smoke run of the screen presenter: opens the native window, shows one
// window of the layer, and writes the presented screen to the PNG named by
// argv[1]. Exit codes: 0 fine, 2 no display, 3 the screenshot failed, 4 the
// native window does not show the screen.
#include <cstdio>

#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Window.h"

namespace {
win::LRESULT Proc(win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) { return win::DefWindowProcA(h, m, w, l); }
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    platform::SetScreenMode(640, 480, 32);
    if (!platform::UseScreenPresenter("Ombrix smoke") || !platform::ScreenPresenterActive()) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hbrBackground = reinterpret_cast<win::HBRUSH>(win::COLOR_WINDOW + 1);
    wc.lpszClassName = "Smoke";
    win::RegisterClassA(&wc);
    win::CreateWindowExA(0, "Smoke", "Smoke test", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 40, 40, 300, 200,
                         nullptr, nullptr, nullptr, nullptr);
    platform::RunUntilIdle();
    platform::PresentScreen();
    platform::RunUntilIdle();  // pumps the native events that presenting caused
    platform::PresentScreen();
    platform::Image shown;
    if (!platform::ReadPresented(&shown) || !platform::WritePNG(shown, argv[1]))
        return 3;
    platform::Image composed = platform::ReadScreen(true);
    if (shown.width != composed.width || shown.height != composed.height || shown.pixels != composed.pixels) {
        std::fprintf(stderr, "presented %dx%d differs from the composed screen\n", shown.width, shown.height);
        return 4;
    }
    return 0;
}
