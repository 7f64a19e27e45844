// The screen presenter: the virtual screen in one SDL2 window. SDL events
// become the layer's input; resizing the window resizes the virtual screen;
// closing it ends the application's loops with WM_QUIT.
#include <SDL.h>

#include "platform/Input.h"
#include "platform/Presenter.h"
#include "platform/Screen.h"
#include "platform/Window.h"

namespace platform {
namespace {

// Translates an SDL key symbol into a virtual-key code; 0 means no mapping, and handle() then
// drops the event. Key groups whose codes run consecutively on both sides are computed by offset,
// the rest go through the switch.
int VirtualKeyOf(SDL_Keycode k)
{
    // SDL letter symbols are lowercase ASCII while virtual keys use uppercase: SDLK_c is SDLK_a +
    // 2 and gives 'A' + 2, which is 'C'.
    if (k >= SDLK_a && k <= SDLK_z)
        return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9)
        return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return win::VK_F1 + (k - SDLK_F1);
    // SDL orders the keypad digits 1 to 9 and then 0, so 0 cannot join this range and has its own
    // case below. SDLK_KP_3 gives VK_NUMPAD0 + 1 + 2, the code of keypad 3.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return win::VK_NUMPAD0 + 1 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_KP_0: return win::VK_NUMPAD0;
    case SDLK_RETURN: case SDLK_KP_ENTER: return win::VK_RETURN;
    case SDLK_ESCAPE: return win::VK_ESCAPE;
    case SDLK_BACKSPACE: return win::VK_BACK;
    case SDLK_TAB: return win::VK_TAB;
    case SDLK_SPACE: return win::VK_SPACE;
    case SDLK_DELETE: return win::VK_DELETE;
    case SDLK_INSERT: return win::VK_INSERT;
    case SDLK_HOME: return win::VK_HOME;
    case SDLK_END: return win::VK_END;
    case SDLK_PAGEUP: return win::VK_PRIOR;
    case SDLK_PAGEDOWN: return win::VK_NEXT;
    case SDLK_LEFT: return win::VK_LEFT;
    case SDLK_RIGHT: return win::VK_RIGHT;
    case SDLK_UP: return win::VK_UP;
    case SDLK_DOWN: return win::VK_DOWN;
    case SDLK_LSHIFT: return win::VK_LSHIFT;
    case SDLK_RSHIFT: return win::VK_RSHIFT;
    case SDLK_LCTRL: return win::VK_LCONTROL;
    case SDLK_RCTRL: return win::VK_RCONTROL;
    case SDLK_LALT: return win::VK_LMENU;
    case SDLK_RALT: return win::VK_RMENU;
    case SDLK_CAPSLOCK: return win::VK_CAPITAL;
    case SDLK_MINUS: return win::VK_OEM_MINUS;
    case SDLK_EQUALS: case SDLK_PLUS: return win::VK_OEM_PLUS;
    case SDLK_LEFTBRACKET: return win::VK_OEM_4;
    case SDLK_RIGHTBRACKET: return win::VK_OEM_6;
    case SDLK_BACKSLASH: return win::VK_OEM_5;
    case SDLK_SEMICOLON: return win::VK_OEM_1;
    case SDLK_QUOTE: return win::VK_OEM_7;
    case SDLK_BACKQUOTE: return win::VK_OEM_3;
    case SDLK_COMMA: return win::VK_OEM_COMMA;
    case SDLK_PERIOD: return win::VK_OEM_PERIOD;
    case SDLK_SLASH: return win::VK_OEM_2;
    case SDLK_KP_MULTIPLY: return win::VK_MULTIPLY;
    case SDLK_KP_PLUS: return win::VK_ADD;
    case SDLK_KP_MINUS: return win::VK_SUBTRACT;
    case SDLK_KP_PERIOD: return win::VK_DECIMAL;
    case SDLK_KP_DIVIDE: return win::VK_DIVIDE;
    default: return 0;
    }
}

// Owns the SDL window, renderer and texture. open() must succeed before the other methods are
// used; the texture is made only by the first present(), because its size follows the surface that
// is passed in.
class ScreenPresenter : public Presenter {
public:
    // Teardown runs in reverse order of creation: destroying a renderer also frees its textures,
    // so the texture has to go first. The null checks let a presenter whose open() stopped halfway
    // be destroyed too.
    ~ScreenPresenter() override
    {
        if (texture_)
            SDL_DestroyTexture(texture_);
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A failed step returns at once and leaves what was already created in the members, where the
    // destructor releases it.
    bool open(const char* title, int width, int height)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        window_ = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, SDL_WINDOW_RESIZABLE);
        if (!window_)
            return false;
        // Any renderer SDL offers is taken first; the software renderer is the fallback when none
        // of those can be created.
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_)
            return false;
        SDL_ShowCursor(SDL_DISABLE);  // the layer draws its own cursor
        SDL_StartTextInput();  // typed characters come from the text input, in the user's layout
        return true;
    }

    // A negative timeout waits without limit, and false is returned only when that wait fails. A
    // timed wait that ends without an event still returns true.
    bool waitInput(int timeoutMs) override
    {
        SDL_Event e;
        if (timeoutMs >= 0) {
            if (SDL_WaitEventTimeout(&e, timeoutMs))
                handle(e);
        } else if (SDL_WaitEvent(&e)) {
            handle(e);
        } else {
            return false;
        }
        // Drains what queued up behind the first event, so a burst of mouse motion is handled in
        // one call.
        pollInput();
        return true;
    }

    void pollInput() override
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
    }

    void present(const Surface& screen) override
    {
        // A texture has a fixed size, so a change of the virtual screen's size needs a new one.
        if (!texture_ || textureW_ != screen.width || textureH_ != screen.height) {
            if (texture_)
                SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                         screen.width, screen.height);
            textureW_ = screen.width;
            textureH_ = screen.height;
        }
        // When creation failed the frame is skipped; texture_ stays null, so the next present()
        // tries again.
        if (!texture_)
            return;
        // The pitch is in bytes, with four per pixel and no gap between rows: a 640-pixel row is
        // 2560 bytes.
        SDL_UpdateTexture(texture_, nullptr, screen.pixels.data(), screen.width * 4);
        SDL_RenderClear(renderer_);
        // Null rectangles stretch the whole texture over the whole output, whatever the two sizes
        // are.
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Yields the frame at the renderer's output size, which can differ from the size of the
    // virtual screen. It fails until a present() has made the texture.
    bool readBack(Surface& out) override
    {
        int w = 0, h = 0;
        if (!texture_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
            return false;
        // The back buffer is undefined after a present: draw the frame again.
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        out.resize(w, h, 0);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, out.pixels.data(), w * 4) != 0)
            return false;
        // The top byte of this pixel format carries no colour; clearing it keeps the words in the
        // form 0x00RRGGBB.
        for (uint32_t& p : out.pixels)
            p &= 0xFFFFFF;
        SDL_RenderPresent(renderer_);
        return true;
    }

    bool native() const override { return true; }

private:
    // Scales window coordinates to the virtual screen: with a window 800 wide and a screen 1024
    // wide, x = 400 becomes 400 * 1024 / 800 = 512. A zero window size skips the scaling and so
    // the division.
    void mouseAt(int x, int y)
    {
        int w, h;
        SDL_GetWindowSize(window_, &w, &h);
        MouseMove(w > 0 ? x * ScreenWidth() / w : x, h > 0 ? y * ScreenHeight() / h : y);
    }

    void handle(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_QUIT: win::PostQuitMessage(0); break;
        case SDL_WINDOWEVENT:
            // The new window size becomes the screen size while depth, palette size and DPI are
            // passed through unchanged. Sizes of zero are ignored. An exposed window only needs
            // the last composed screen shown again.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 && e.window.data2 > 0)
                SetScreenMode(e.window.data1, e.window.data2, ScreenBitsPerPixel(), ScreenPaletteSize(), ScreenDpi());
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
                present(lastScreen());
            break;
        case SDL_MOUSEMOTION: mouseAt(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The pointer is moved first, so the press or release takes effect where it happened
            // even if no motion event came before it.
            mouseAt(e.button.x, e.button.y);
            MouseButton b = e.button.button == SDL_BUTTON_RIGHT ? MouseButton::Right
                            : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                                   : MouseButton::Left;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                MouseDown(b);
            else
                MouseUp(b);
            break;
        }
        case SDL_TEXTINPUT: TextInput(e.text.text); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (int vk = VirtualKeyOf(e.key.keysym.sym)) {
                if (e.type == SDL_KEYDOWN)
                    KeyDown(vk);
                else
                    KeyUp(vk);
            }
            break;
        default: break;
        }
    }

    // Defined after the unnamed namespace, because the function it calls has to be declared
    // outside it; a declaration inside would name a different function, local to this source.
    const Surface& lastScreen();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
};

} // namespace

const Surface& ScreenSurfaceForPresenter();

const Surface& ScreenPresenter::lastScreen() { return ScreenSurfaceForPresenter(); }

// Returns null when no display is available or open() fails; in the second case the half-opened
// presenter is destroyed on the way out.
std::unique_ptr<Presenter> MakeScreenPresenter(const char* title, int width, int height)
{
    if (!DisplayAvailable())
        return nullptr;
    auto p = std::make_unique<ScreenPresenter>();
    if (!p->open(title, width, height))
        return nullptr;
    return p;
}

} // namespace platform
