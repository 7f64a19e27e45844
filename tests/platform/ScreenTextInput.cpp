// Typed text through the screen presenter: SDL key and text-input events, as a
// German keyboard gives them, pushed into SDL's queue and taken by the layer.
// argv: none. Exit codes: 0 the field holds the text, 2 no display, 5 it does not.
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
    if (type == SDL_TEXTINPUT) {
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
    return 0;
}
