// Internal records of the window system: classes, windows and the one state of
// the thread's window system. Only platform/ sources include this.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Region.h"
#include "platform/Surface.h"
#include "platform/WinTypes.h"

namespace platform {

struct WindowClass {
    std::string name;  // compared without case
    win::WNDCLASSA info{};
    std::vector<win::LONG_PTR> words;  // class extra bytes, as pointer-sized words
};

struct ScrollBarState {
    int min = 0, max = 100, pos = 0;
    unsigned page = 0;
    bool shown = true;
};

// Largest width and height of a top-level window (its store is allocated whole).
constexpr int kMaxTopLevelSize = 8192;
// Window positions and child sizes are kept within this, so sums cannot overflow.
constexpr int kMaxCoordinate = 1 << 20;

struct Window {
    uintptr_t id = 0;
    WindowClass* cls = nullptr;
    win::WNDPROC proc = nullptr;
    std::string text;
    win::DWORD style = 0, exStyle = 0;
    Window* parent = nullptr;  // null for top-level windows
    Window* owner = nullptr;
    std::vector<Window*> children;  // creation order
    std::vector<Window*> zChildren;  // front first
    win::RECT rect{};  // window rectangle in the parent's client coordinates (screen for top-level)
    win::RECT normalRect{};  // restored rectangle while maximised or minimised
    intptr_t controlId = 0;
    win::HMENU menu = nullptr;
    win::HINSTANCE instance = nullptr;
    win::LONG_PTR userData = 0;
    std::vector<unsigned char> extra;
    Region update;  // client coordinates
    bool eraseNeeded = false;
    bool frameDirty = true;
    bool destroying = false;
    win::HICON icon = nullptr;
    ScrollBarState scroll[2];
    Surface store;  // top-level windows: the whole window rectangle

    win::HWND handle() const { return reinterpret_cast<win::HWND>(id); }
    bool child() const { return (style & win::WS_CHILD) != 0; }
    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }
};

enum class DragKind { None, Move, Size, HScroll, VScroll, Button };

struct Drag {
    DragKind kind = DragKind::None;
    Window* window = nullptr;
    int hit = 0;  // HT code that started it
    win::POINT start{};
    win::RECT startRect{};
    int startPos = 0;
};

struct ScreenSettings {
    int width = 1024;
    int height = 768;
    int bitsPerPixel = 32;  // 8, 15, 16 or 32
    int paletteSize = 0;    // SIZEPALETTE; 256 in 8-bit mode unless set
    int dpi = 96;           // LOGPIXELSX and LOGPIXELSY
};

class Presenter;

struct Timer {
    uintptr_t window = 0;  // 0: a thread timer
    win::UINT_PTR id = 0;
    win::UINT interval = 0;  // milliseconds
    win::TIMERPROC proc = nullptr;
    win::DWORD due = 0;
};

struct LastClick {
    uintptr_t window = 0;
    int button = 0;
    win::DWORD time = 0;
    win::POINT at{};
    bool valid = false;
};

struct WindowSystem {
    std::map<uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<std::unique_ptr<WindowClass>> classes;
    std::vector<Window*> topLevels;  // z-order, front first
    uintptr_t nextId = 0x10;
    Window* active = nullptr;
    Window* focus = nullptr;
    Window* capture = nullptr;
    std::deque<win::MSG> posted;
    bool quitPosted = false;
    int quitCode = 0;
    win::DWORD time = 0;
    win::POINT cursor{0, 0};
    uint8_t keys[256] = {};      // the keyboard now: bit 7 down, bit 0 toggled
    uint8_t syncKeys[256] = {};  // as of the last input message taken from the queue
    Drag drag;
    LastClick lastClick;  // for double clicks
    std::vector<Timer> timers;
    win::UINT_PTR nextTimerId = 1;
    ScreenSettings settings;
    Surface screen;
    bool screenDirty = true;
    uint64_t geometry = 1;  // advanced by every change of window geometry or z-order
    win::HCURSOR currentCursor = nullptr;
    win::HCURSOR classCursorOverride = nullptr;
    Presenter* presenter = nullptr;
};

WindowSystem& Sys();
Window* FromHandle(win::HWND hwnd);
inline win::HWND HandleOf(const Window* w) { return w ? w->handle() : nullptr; }

// Geometry helpers (Frame.cpp).
struct FrameMetrics {
    int border;   // width of the frame on each side
    int caption;  // caption height (0 without WS_CAPTION)
    int menu;     // menu bar height
    int vscroll;  // width of the vertical bar, 0 without
    int hscroll;  // height of the horizontal bar, 0 without
};
FrameMetrics MetricsOf(win::DWORD style, win::DWORD exStyle, bool hasMenu, bool vscroll, bool hscroll);
FrameMetrics MetricsOf(const Window* w);
win::RECT ClientRectInWindow(const Window* w);  // client area in window coordinates
int HitTestFrame(const Window* w, int wx, int wy);  // HT code; wx, wy in window coordinates
win::RECT ScrollBarRect(const Window* w, int bar);  // in window coordinates
void DrawFrame(Window* w);  // draws the non-client area into the top-level store
int ScrollBarPart(const Window* w, int bar, int wx, int wy);  // SB_LINEUP ... SB_THUMBTRACK
int ScrollPosFromPoint(const Window* w, int bar, int along, int grab);  // thumb drag position

// Tree helpers (Windows.cpp, Placement.cpp).
Window* TopLevelOf(Window* w);
bool ReallyVisible(const Window* w);
win::POINT WindowOriginInTop(const Window* w);  // window rect origin in its top-level's coordinates
win::POINT ClientOriginOnScreen(const Window* w);
Region VisibleClientRegion(Window* w, bool clientOnly);  // in top-level coordinates
void InvalidateWindowArea(Window* w, const win::RECT* clientRect, bool erase);
void MarkGeometryChanged();
void ActivateWindow(Window* w, win::WPARAM how);
void RemoveFromZOrder(Window* w);
// Milliseconds since the window system started: the time of messages.
win::DWORD NowMs();
// Brings the queue's key state up to the input message being taken (Input.cpp).
void SyncKeyState(const win::MSG& msg);
win::LRESULT Send(Window* w, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

} // namespace platform
