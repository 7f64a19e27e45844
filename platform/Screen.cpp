// The virtual screen: settings, composition of the top-level windows' stores,
// device colour modes, the layer's cursor, screenshots and the presenter.
#include "platform/Screen.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/Gdi.h"
#include "platform/GdiState.h"
#include "platform/Presenter.h"
#include "platform/Resources.h"
#include "platform/Transfer.h"
#include "platform/Window.h"
#include "platform/WindowState.h"

namespace platform {
namespace {

// The holder is never freed, so the presenter is not destroyed among the static objects at program
// exit.
std::unique_ptr<Presenter>& CurrentPresenter()
{
    static std::unique_ptr<Presenter>* p = new std::unique_ptr<Presenter>;
    return *p;
}

// Sys().presenter is a plain pointer to the object owned here; whoever replaces the owner must
// update it too. An existing presenter is kept.
void EnsurePresenter()
{
    if (!CurrentPresenter()) {
        CurrentPresenter() = MakeHeadlessPresenter();
        Sys().presenter = CurrentPresenter().get();
    }
}

// Does nothing while the size matches the settings. A resized surface no longer holds a valid
// picture, so it is marked for composition.
void EnsureScreen()
{
    WindowSystem& s = Sys();
    EnsurePresenter();
    if (s.screen.width != s.settings.width || s.screen.height != s.settings.height) {
        s.screen.resize(s.settings.width, s.settings.height, 0);
        s.screenDirty = true;
    }
}

// A hidden window ends the descent, so its children are skipped even if their own frames are
// dirty.
void DrawFrames(Window* w)
{
    if (!(w->style & win::WS_VISIBLE))
        return;
    if (w->frameDirty)
        DrawFrame(w);
    for (Window* c : w->children)
        DrawFrames(c);
}

// Colours the screen's mode can show: the nearest palette entry in 8-bit modes;
// in 15 and 16-bit modes each channel keeps its top 5 bits (6 for green at 16)
// and is shown expanded back to 8 bits, so full intensity stays full.
void ApplyDeviceMode(Surface& screen)
{
    int bpp = Sys().settings.bitsPerPixel;
    if (bpp >= 24)
        return;
    if (bpp == 15 || bpp == 16) {
        uint8_t five[256], six[256];
        for (int v = 0; v < 256; ++v) {
            // The top bits are repeated in the freed low bits: for five bits 255 gives 248 | 7 =
            // 255, and 128 gives 128 | 4 = 132.
            five[v] = static_cast<uint8_t>(((v >> 3) << 3) | (v >> 5));
            six[v] = static_cast<uint8_t>(((v >> 2) << 2) | (v >> 6));
        }
        const uint8_t* green = bpp == 16 ? six : five;
        for (uint32_t& p : screen.pixels)
            p = (uint32_t{five[(p >> 16) & 0xFF]} << 16) | (uint32_t{green[(p >> 8) & 0xFF]} << 8) | five[p & 0xFF];
        return;
    }
    // Remembers the palette match of each colour across calls, as searching the palette for each
    // pixel would be slow. The matches hold for one palette only, so a new generation empties the
    // table.
    static std::unordered_map<uint32_t, uint32_t> nearest;
    static uint64_t generation = 0;
    if (generation != ForegroundPaletteGeneration()) {
        nearest.clear();
        generation = ForegroundPaletteGeneration();
    }
    const std::vector<win::PALETTEENTRY>& pal = ForegroundPalette();
    for (uint32_t& p : screen.pixels) {
        auto it = nearest.find(p);
        if (it == nearest.end()) {
            uint32_t best = 0;
            // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first
            // entry is always taken. Ties keep the earlier entry, and an empty palette gives
            // black.
            int bestDist = 1 << 30;
            for (const win::PALETTEENTRY& e : pal) {
                int dr = e.peRed - static_cast<int>((p >> 16) & 0xFF);
                int dg = e.peGreen - static_cast<int>((p >> 8) & 0xFF);
                int db = e.peBlue - static_cast<int>(p & 0xFF);
                int d = dr * dr + dg * dg + db * db;
                if (d < bestDist) {
                    bestDist = d;
                    best = (uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue;
                }
            }
            it = nearest.emplace(p, best).first;
        }
        p = it->second;
    }
}

// Cursor shapes, 'X' black and '.' white.
const char* const kArrow[] = {
    "X", "XX", "X.X", "X..X", "X...X", "X....X", "X.....X", "X......X", "X.......X", "X........X",
    "X.....XXXX", "X..X..X", "X.X X..X", "XX  X..X", "X    X..X", "     X..X", "      X..X", "      X..X", "       XX"};
const char* const kWait[] = {
    "XXXXXXXXXXX", "X.........X", "XXXXXXXXXXX", " X.......X", " X.X.X.X.X", " X..X.X..X", "  X..X..X",
    "   X...X", "    X.X", "    X.X", "   X...X", "  X..X..X", " X...X...X", " X..X.X..X", " X.X.X.X.X",
    "XXXXXXXXXXX", "X.........X", "XXXXXXXXXXX"};

// A pixel the cursor covered, with the value to put back.
struct SavedPixel {
    int x, y;
    uint32_t value;
};

// Draws the cursor straight into the surface and returns what it covered; a caller that keeps the
// surface must restore those pixels.
std::vector<SavedPixel> DrawCursor(Surface& s)
{
    std::vector<SavedPixel> saved;
    WindowSystem& sys = Sys();
    uintptr_t shape = reinterpret_cast<uintptr_t>(sys.currentCursor);
    if (shape == 0)
        shape = win::IDC_ARROW;
    bool wait = shape == static_cast<uintptr_t>(win::IDC_WAIT);
    const char* const* rows = wait ? kWait : kArrow;
    int n = wait ? static_cast<int>(std::size(kWait)) : static_cast<int>(std::size(kArrow));
    // The hourglass is 11 by 18, so this offset puts its middle on the pointer position; the
    // arrow's tip is already at its first row and column.
    int ox = sys.cursor.x - (wait ? 5 : 0), oy = sys.cursor.y - (wait ? 9 : 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; rows[y][x]; ++x) {
            char c = rows[y][x];
            int px = ox + x, py = oy + y;
            // Spaces are transparent. The test is made for each pixel, so a cursor at the screen's
            // edge is cut, not dropped.
            if (c == ' ' || px < 0 || py < 0 || px >= s.width || py >= s.height)
                continue;
            saved.push_back({px, py, s.row(py)[px]});
            s.row(py)[px] = c == 'X' ? 0 : 0xFFFFFF;
        }
    return saved;
}

} // namespace

void ComposeScreen()
{
    WindowSystem& s = Sys();
    EnsureScreen();
    // Runs before the dirty test, so dirty frames are drawn even when the screen itself needs no
    // composition.
    for (auto it = s.topLevels.rbegin(); it != s.topLevels.rend(); ++it)
        DrawFrames(*it);
    if (!s.screenDirty)
        return;
    Surface& screen = s.screen;
    // Only what no visible window covers is filled with the desktop colour.
    Region desktop(screen.bounds());
    for (Window* t : s.topLevels)
        if (t->style & win::WS_VISIBLE)
            desktop.subtract(t->rect);
    FillOn(screen, desktop, screen.bounds(), PixelFromColorRef(win::GetSysColor(win::COLOR_BACKGROUND)));
    // The list runs from front to back, so walking it in reverse lets windows in front paint over
    // those behind.
    for (auto it = s.topLevels.rbegin(); it != s.topLevels.rend(); ++it) {
        Window* t = *it;
        if (!(t->style & win::WS_VISIBLE) || t->store.pixels.empty())
            continue;
        // Clipping moves the source along with the target: a window at left -20 is read from
        // column 20 of its store and written at screen column 0.
        win::RECT r = RectIntersect(t->rect, screen.bounds());
        for (int y = r.top; y < r.bottom; ++y)
            CopyMasked(t->store.row(y - t->rect.top) + (r.left - t->rect.left), screen.row(y) + r.left,
                       r.right - r.left);
    }
    // Done last and only on the screen. The stores keep their full colours, so a later composition
    // starts from unreduced pixels.
    ApplyDeviceMode(screen);
    s.screenDirty = false;
}

void PresentScreen()
{
    ComposeScreen();
    Presenter* p = Sys().presenter;
    if (!p)
        return;
    // Only a native presenter gets the cursor painted in; a headless one receives the bare screen.
    if (p->native()) {
        std::vector<SavedPixel> saved = DrawCursor(Sys().screen);
        p->present(Sys().screen);
        // Put back at once, because a screen that is not dirty is reused as it stands; otherwise
        // the cursor would show up in ReadScreen and ReadWindow and leave traces when it moves.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            Sys().screen.row(it->y)[it->x] = it->value;
    } else {
        p->present(Sys().screen);
    }
}

// The cursor goes into a copy, so the shared screen stays free of it and nothing needs restoring.
Image ReadScreen(bool withCursor)
{
    ComposeScreen();
    Surface copy = Sys().screen;
    if (withCursor)
        DrawCursor(copy);
    return Image{copy.width, copy.height, std::move(copy.pixels)};
}

// Does not compose first: the result is what the presenter shows, which may be older than the
// windows' present state.
bool ReadPresented(Image* out)
{
    Surface shown;
    if (!out || !Sys().presenter || !Sys().presenter->readBack(shown))
        return false;
    *out = Image{shown.width, shown.height, std::move(shown.pixels)};
    return true;
}

// Reads the composed screen, not the window's store, so windows in front appear in the result and
// parts off the screen are missing. An unknown or hidden window gives an empty image.
Image ReadWindow(win::HWND hwnd)
{
    Image out;
    Window* w = FromHandle(hwnd);
    if (!w || !ReallyVisible(w))
        return out;
    ComposeScreen();
    win::RECT r;
    win::GetWindowRect(hwnd, &r);
    win::RECT v = RectIntersect(r, Sys().screen.bounds());
    out.width = v.right - v.left;
    out.height = v.bottom - v.top;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        std::copy_n(Sys().screen.row(v.top + y) + v.left, out.width, out.pixels.data() + static_cast<size_t>(y) * out.width);
    return out;
}

void SetScreenMode(int width, int height, int bitsPerPixel, int paletteSize, int dpi)
{
    WindowSystem& s = Sys();
    ScreenSettings& st = s.settings;
    st.width = std::clamp(width, 64, 8192);
    st.height = std::clamp(height, 64, 8192);
    // Other depths, 24 included, are treated as 32.
    st.bitsPerPixel = (bitsPerPixel == 8 || bitsPerPixel == 15 || bitsPerPixel == 16) ? bitsPerPixel : 32;
    // A negative size asks for the default, 256 entries at 8 bits and none otherwise; 0 is taken
    // literally.
    st.paletteSize = paletteSize >= 0 ? paletteSize : (st.bitsPerPixel == 8 ? 256 : 0);
    st.dpi = dpi > 0 ? dpi : 96;
    ResetForegroundPalette();
    EnsureScreen();
    MarkGeometryChanged();
    // Handles are collected first because the messages sent below run window procedures that may
    // create, destroy or reorder windows. Each handle is looked up again before its Window is
    // used.
    std::vector<win::HWND> tops;
    for (Window* t : s.topLevels)
        tops.push_back(t->handle());
    for (win::HWND h : tops) {
        Window* t = FromHandle(h);
        if (t && (t->style & win::WS_MAXIMIZE)) {
            FrameMetrics m = MetricsOf(t);
            // A maximised window has its borders pushed just off the screen: with a border of 4,
            // an 800 by 600 screen gives position -4,-4 and size 808 by 608.
            win::SetWindowPos(h, nullptr, -m.border, -m.border, st.width + 2 * m.border, st.height + 2 * m.border,
                              win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        }
        win::SendMessageA(h, win::WM_DISPLAYCHANGE, static_cast<win::WPARAM>(st.bitsPerPixel),
                          win::MAKELPARAM(st.width, st.height));
    }
}

int ScreenWidth() { return Sys().settings.width; }
int ScreenHeight() { return Sys().settings.height; }
int ScreenBitsPerPixel() { return Sys().settings.bitsPerPixel; }
int ScreenPaletteSize() { return Sys().settings.paletteSize; }
int ScreenDpi() { return Sys().settings.dpi; }

// Looks only at whether the variables are set and not empty. It opens no connection, so
// UseScreenPresenter can still fail after a true result.
bool DisplayAvailable()
{
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool UseScreenPresenter(const char* title)
{
    std::unique_ptr<Presenter> p = MakeScreenPresenter(title, ScreenWidth(), ScreenHeight());
    if (!p)
        return false;
    // Reached only on success, so a failed attempt leaves the earlier presenter in use. This
    // assignment destroys the old one, so the plain pointer must be updated straight after.
    CurrentPresenter() = std::move(p);
    Sys().presenter = CurrentPresenter().get();
    Sys().screenDirty = true;
    return true;
}

void UseHeadlessPresenter()
{
    CurrentPresenter() = MakeHeadlessPresenter();
    Sys().presenter = CurrentPresenter().get();
}

bool ScreenPresenterActive() { return Sys().presenter && Sys().presenter->native(); }

// Windows go first, while their classes and the presenter still exist for the messages sent during
// destruction. Settings return to their defaults before the screen is rebuilt, because
// EnsureScreen takes its size from them.
void ResetWindowSystem()
{
    WindowSystem& s = Sys();
    while (!s.topLevels.empty()) {
        Window* t = s.topLevels.back();
        // A window that refuses destruction is unlinked by hand; otherwise the loop would meet the
        // same last entry for ever.
        if (!win::DestroyWindow(t->handle()))
            RemoveFromZOrder(t);
    }
    s.windows.clear();
    s.classes.clear();
    s.posted.clear();
    s.quitPosted = false;
    s.active = s.focus = s.capture = nullptr;
    std::fill(std::begin(s.keys), std::end(s.keys), 0);
    std::fill(std::begin(s.syncKeys), std::end(s.syncKeys), 0);
    s.drag = Drag{};
    s.lastClick = LastClick{};
    s.timers.clear();
    s.cursor = {0, 0};
    s.currentCursor = nullptr;
    s.settings = ScreenSettings{};
    ClearInputSteps();
    UseHeadlessPresenter();
    ResetForegroundPalette();
    // Without this, a screen already at the default size would pass EnsureScreen's size test and
    // keep its old pixels.
    s.screen = Surface{};
    EnsureScreen();
    MarkGeometryChanged();
}

} // namespace platform

namespace win {

// The handle is the resource number itself, which DrawCursor compares with IDC_WAIT. The instance
// is ignored, and other names or numbers give null.
HCURSOR LoadCursorA(HINSTANCE, const char* name)
{
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (!IS_INTRESOURCE(name) || (id != static_cast<uintptr_t>(IDC_ARROW) && id != static_cast<uintptr_t>(IDC_WAIT) &&
                                  id != static_cast<uintptr_t>(IDC_IBEAM) && id != static_cast<uintptr_t>(IDC_CROSS)))
        return nullptr;
    // IBEAM and CROSS are drawn as the arrow.
    if (id == static_cast<uintptr_t>(IDC_IBEAM) || id == static_cast<uintptr_t>(IDC_CROSS))
        id = IDC_ARROW;
    return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    platform::WindowSystem& s = platform::Sys();
    HCURSOR old = s.currentCursor;
    // Setting the same cursor again, as programs often do on mouse moves, causes no new
    // composition.
    if (old != cursor) {
        s.currentCursor = cursor;
        s.screenDirty = true;
    }
    return old;
}

HICON LoadIconA(HINSTANCE instance, const char* name)
{
    // The handle is the picture's address, which is how IconImage recognises it later.
    if (const platform::ResImage* picture = platform::FindIconResource(instance, name))
        return reinterpret_cast<HICON>(const_cast<platform::ResImage*>(picture));
    // Icons are identified by their resource id; the frame draws none.
    return reinterpret_cast<HICON>(reinterpret_cast<uintptr_t>(name));
}

} // namespace win

namespace platform {

// Returns the live screen without the cursor, brought up to date first; later compositions change
// it in place.
const Surface& ScreenSurfaceForPresenter()
{
    ComposeScreen();
    return Sys().screen;
}

} // namespace platform
