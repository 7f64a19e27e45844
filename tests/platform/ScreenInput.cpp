// Input through the screen presenter: SDL events pushed into SDL's queue and
// taken by the layer. Typed text as a German keyboard gives it (key and
// text-input events), then a resize of the native window. argv: none.
// Exit codes: 0 fine, 2 no display, 5 the field does not hold the text,
// 6 the screen or a maximised window does not follow the native window.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Window.h"

namespace {

void Push(SDL_EventType type, SDL_Keycode key, const char* text)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_WINDOWEVENT) {
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = key;
        e.window.data2 = key * 3 / 4;
    } else if (type == SDL_TEXTINPUT) {
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    } else {
        e.key.keysym.sym = key;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

} // namespace

int main()
{
    platform::SetScreenMode(640, 480, 32);
    if (!platform::UseScreenPresenter("Ombrix text input") || !platform::ScreenPresenterActive()) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    win::HWND field = win::CreateWindowExA(0, "Edit", "", win::WS_POPUP | win::WS_VISIBLE | win::WS_BORDER, 40, 40,
                                           300, 24, nullptr, nullptr, nullptr, nullptr);
    win::SetFocus(field);
    platform::RunUntilIdle();
    // The '+' key of the main keyboard, then "ü", "ß" and "€" as the text input gives them.
    Push(SDL_KEYDOWN, SDLK_PLUS, nullptr);
    Push(SDL_TEXTINPUT, 0, "+");
    Push(SDL_KEYUP, SDLK_PLUS, nullptr);
    Push(SDL_TEXTINPUT, 0, "Grüße 1,5 €");
    platform::RunUntilIdle();
    char text[64] = {};
    win::GetWindowTextA(field, text, sizeof text);
    if (std::string(text) != "+Gr\xFC\xDF" "e 1,5 ") {
        std::fprintf(stderr, "the field holds \"%s\"\n", text);
        return 5;
    }
    win::HWND frame = win::CreateWindowExA(0, "Static", "", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 10, 10, 200,
                                           100, nullptr, nullptr, nullptr, nullptr);
    win::ShowWindow(frame, win::SW_MAXIMIZE);
    Push(SDL_WINDOWEVENT, 800, nullptr);  // the user drags the native window to 800 x 600
    platform::RunUntilIdle();
    win::RECT r;
    win::GetWindowRect(frame, &r);
    if (platform::ScreenWidth() != 800 || platform::ScreenHeight() != 600 || r.right - r.left < 800 ||
        r.right - r.left > 820) {
        std::fprintf(stderr, "screen %dx%d, maximised window %ld wide\n", platform::ScreenWidth(),
                     platform::ScreenHeight(), static_cast<long>(r.right - r.left));
        return 6;
    }
    return 0;
}
