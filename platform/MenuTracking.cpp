// Running menus: the menu bar of a window and popup menus, each open popup a
// window of its own, driven in a nested loop by mouse and keyboard.
//
// Keys: Left and Right move along the bar (or close a submenu), Up and Down
// along a popup, Return or the item's mnemonic chooses, Escape closes one level:
// a bar's last popup closes to the bar still selected, and from there Escape,
// Alt or F10 leaves the bar. Alt or F10 alone selects the bar without a popup.
// A click on an enabled item chooses it; a click outside every menu closes all.
#include <algorithm>
#include <cctype>

#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/GdiState.h"
#include "platform/MenuState.h"
#include "platform/Window.h"
#include "platform/WindowState.h"

namespace platform {
namespace {

using namespace win;

constexpr int kItemHeight = 18, kSeparatorHeight = 8, kPad = 8, kCheckWidth = 18;
const char kPopupClass[] = "#32768";

HFONT MenuFont() { return StockFont(DEFAULT_GUI_FONT); }

// Measures the text as drawn: a single '&' marks the mnemonic and takes no room, while "&&" counts
// as one '&'. So "&File" is measured as "File" and "A&&B" as "A&B".
int TextWidth(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '&' || (i + 1 < text.size() && text[i + 1] == '&' && ++i))
            plain += text[i];
    return StringWidth(MenuFont(), plain.data(), static_cast<int>(plain.size()));
}

// One open popup. highlight is an index into the menu's items, -1 for none.
struct Level {
    HMENU menu;
    HWND window = nullptr;
    int highlight = -1;
};

// The state of one running menu, living on the stack of TrackMenuBar or TrackPopupMenu. levels
// runs from the outermost popup to the innermost, and keys go to the last. With a bar, levels may
// be empty while the bar stays selected. chosen remains 0 when the menu is left without a choice.
struct Tracking {
    HWND owner = nullptr;
    HMENU bar = nullptr;  // null for a popup menu of TrackPopupMenu
    int barItem = -1;
    std::vector<Level> levels;
    UINT chosen = 0;
    bool done = false;
};

// The menu now running, null for none. Popup windows find their highlight through it, the frame
// drawing asks it for the lit bar item, and while it is set no second menu can start.
Tracking* g_tracking = nullptr;

bool Usable(const MenuItemState& it) { return !(it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)); }

// Gives one rectangle per item, separators included, so the indices match the menu's items. An
// item, a separator and an item get the tops 2, 20 and 28. Painting, hit testing and placing
// submenus all use it, so they agree. For a dead menu the result is empty and *width is left
// alone.
std::vector<RECT> ItemRects(HMENU menu, int* width)
{
    std::vector<RECT> out;
    MenuState* m = MenuFromHandle(menu);
    int w = 80, y = 2;
    if (!m)
        return out;
    for (const MenuItemState& it : m->items) {
        std::string text = it.text;
        size_t tab = text.find('\t');
        // Text behind a tab is a second column, set apart by 24 pixels. Without a tab substr takes
        // the whole text, since tab is then npos.
        int tw = TextWidth(text.substr(0, tab)) + (tab != std::string::npos ? TextWidth(text.substr(tab + 1)) + 24 : 0);
        w = std::max(w, kCheckWidth + tw + 2 * kPad + 12);
        int h = (it.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        out.push_back({2, y, 0, y + h});
        y += h;
    }
    // The right edges wait until the widest item is known.
    for (RECT& r : out)
        r.right = w - 2;
    if (width) *width = w;
    return out;
}

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The owner stays the active window while its menu is clicked.
    if (message == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    if (message != WM_PAINT || !g_tracking)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    RECT inner = DrawControlEdge(dc, rc, Edge::Raised);
    FillSysColor(dc, inner, COLOR_MENU);
    // A popup window stores nothing itself; its menu and highlight are looked up by window handle.
    auto level = std::find_if(g_tracking->levels.begin(), g_tracking->levels.end(), [hwnd](const Level& l) { return l.window == hwnd; });
    if (level != g_tracking->levels.end()) {
        MenuState* m = MenuFromHandle(level->menu);
        std::vector<RECT> rects = ItemRects(level->menu, nullptr);
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(MenuFont()));
        for (size_t i = 0; m && i < m->items.size(); ++i) {
            const MenuItemState& it = m->items[i];
            RECT r = rects[i];
            if (it.flags & MF_SEPARATOR) {
                int y = (r.top + r.bottom) / 2;
                FillSysColor(dc, {r.left + 1, y - 1, r.right - 1, y}, COLOR_3DSHADOW);
                FillSysColor(dc, {r.left + 1, y, r.right - 1, y + 1}, COLOR_3DHILIGHT);
                continue;
            }
            bool lit = static_cast<int>(i) == level->highlight;
            if (lit)
                FillSysColor(dc, r, COLOR_HIGHLIGHT);
            bool grey = !Usable(it);
            COLORREF ink = GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
            // The disabled look is for unlit items only; a lit one is drawn in plain grey text on
            // the highlight colour instead.
            unsigned flags = kLabelVCenter | (grey && !lit ? unsigned(kLabelDisabled) : 0u);
            if (grey && lit) ink = GetSysColor(COLOR_GRAYTEXT);
            std::string text = it.text;
            size_t tab = text.find('\t');
            RECT t{r.left + kCheckWidth, r.top, r.right - kPad - 10, r.bottom};
            DrawLabel(dc, t, text.substr(0, tab), flags, ink);
            if (tab != std::string::npos)
                DrawLabel(dc, t, text.substr(tab + 1), flags | kLabelRight | kLabelNoPrefix, ink);
            if (it.flags & MF_CHECKED)
                DrawCheckMark(dc, r.left + 5, (r.top + r.bottom) / 2 - 4, grey ? GetSysColor(COLOR_GRAYTEXT) : ink);
            if (it.popup)
                for (int k = 0; k < 4; ++k) {
                    int mid = (r.top + r.bottom) / 2;
                    // Four columns, each one pixel wide and 7, 5, 3 and 1 pixels high, make a
                    // triangle pointing right.
                    RECT arrow{r.right - 10 + k, mid - 3 + k, r.right - 9 + k, mid + 4 - k};
                    FillRect(dc, &arrow, GetSysColorBrush(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
                }
        }
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// The first popup registers the class; later ones find it already there.
void EnsurePopupClass()
{
    WNDCLASSA existing;
    if (GetClassInfoA(nullptr, kPopupClass, &existing))
        return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kPopupClass;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW));
    RegisterClassA(&wc);
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Closes the popups from the innermost outwards until `level` of them are left; 0 closes them all.
void CloseFrom(Tracking& t, size_t level)
{
    while (t.levels.size() > level) {
        if (t.levels.back().window)
            DestroyWindow(t.levels.back().window);
        t.levels.pop_back();
    }
}

// Adds a popup at a screen point as the new last level, which makes it the one that gets the keys.
// push_back can move the levels in memory, so a Level reference taken before this call must not be
// used after it.
void OpenPopup(Tracking& t, HMENU menu, POINT at)
{
    EnsurePopupClass();
    int width = 0;
    std::vector<RECT> rects = ItemRects(menu, &width);
    // The last item's bottom plus the same 2 pixels as at the top: for items ending at 46 the
    // window is 48 high.
    int height = rects.empty() ? 8 : static_cast<int>(rects.back().bottom) + 2;
    HWND w = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP, at.x, at.y, width, height,
                             t.owner, nullptr, nullptr, nullptr);
    t.levels.push_back({menu, w, -1});
    // Shown without activation, so the owner keeps the focus.
    ShowWindow(w, SW_SHOWNA);
}

// Screen position of a bar item: the window's corner, past border and caption and, with `below`,
// past the bar too. index must name an existing item.
POINT BarItemOrigin(Tracking& t, int index, bool below)
{
    Window* w = FromHandle(t.owner);
    FrameMetrics m = MetricsOf(w);
    std::vector<RECT> rects = MenuBarItemRects(t.bar, w->width() - 2 * m.border);
    RECT r = rects[index];
    return {w->rect.left + m.border + r.left, w->rect.top + m.border + m.caption + (below ? m.menu : 0)};
}

void Step(Tracking& t, int delta);

// Selects a bar item; drop: opens its popup, lit: with its first item highlighted.
void OpenBarItem(Tracking& t, int index, bool drop = true, bool lit = false)
{
    // Popups of the item selected before go first, so at most one item of the bar is open.
    CloseFrom(t, 0);
    MenuState* bar = MenuFromHandle(t.bar);
    if (!bar || bar->items.empty())
        return;
    // Lets callers pass barItem - 1 or + 1 unchecked: with 5 items, -1 becomes 4 and 5 becomes 0.
    index = (index + static_cast<int>(bar->items.size())) % static_cast<int>(bar->items.size());
    t.barItem = index;
    // The bar is drawn as part of the window frame, so the frame must be marked for the new
    // highlight to show.
    FromHandle(t.owner)->frameDirty = true;
    Sys().screenDirty = true;
    if (HMENU popup = bar->items[index].popup; popup && drop) {
        OpenPopup(t, popup, BarItemOrigin(t, index, true));
        if (lit)
            Step(t, 1);
    }
}

// Return, Down or a mnemonic on the selected bar with no popup open: the item's
// popup drops with its first item lit, an item without one is chosen.
void DropBarItem(Tracking& t, int index)
{
    MenuState* bar = MenuFromHandle(t.bar);
    if (!bar || index < 0 || index >= static_cast<int>(bar->items.size()))
        return;
    const MenuItemState& it = bar->items[index];
    if (it.popup) {
        OpenBarItem(t, index, true, true);
    } else if (Usable(it)) {
        t.chosen = it.id;
        t.done = true;
    }
}

// Acts on an item of the given level: one with a submenu opens it, any other ends the menu with
// its id. Greyed items, separators and an index of -1 do nothing, so callers can pass a highlight
// as it is.
void Choose(Tracking& t, size_t level, int index)
{
    MenuState* m = MenuFromHandle(t.levels[level].menu);
    if (!m || index < 0 || index >= static_cast<int>(m->items.size()) || !Usable(m->items[index]))
        return;
    const MenuItemState& it = m->items[index];
    if (it.popup) {
        // Submenus deeper than this level belong to another item, or to this one from an earlier
        // click, and must go before the new one is added.
        CloseFrom(t, level + 1);
        RECT wr;
        GetWindowRect(t.levels[level].window, &wr);
        std::vector<RECT> rects = ItemRects(t.levels[level].menu, nullptr);
        // The submenu overlaps its parent by 4 pixels and starts at the height of its item.
        OpenPopup(t, it.popup, {wr.right - 4, wr.top + rects[index].top});
        Step(t, 1);
        return;
    }
    t.chosen = it.id;
    t.done = true;
}

// Moves the highlight of the innermost popup, wrapping and skipping separators; greyed items can
// be lit. Needs at least one open level. An empty menu skips the loop, and with it the division by
// n.
void Step(Tracking& t, int delta)
{
    Level& l = t.levels.back();
    MenuState* m = MenuFromHandle(l.menu);
    int n = m ? static_cast<int>(m->items.size()) : 0;
    for (int k = 1; k <= n; ++k) {
        // Adding n * 2 keeps the sum from going negative before the remainder is taken. With 5
        // items and no highlight, Down gives (-1 + 1 + 10) % 5 = 0. Up counts from 0 instead of
        // -1, so it gives (0 - 1 + 10) % 5 = 4, the last item.
        int i = ((l.highlight < 0 && delta < 0 ? 0 : l.highlight) + delta * k + n * 2) % n;
        if (!(m->items[i].flags & MF_SEPARATOR)) {
            l.highlight = i;
            break;
        }
    }
    Redraw(l.window);
}

// Item index under a screen point in an open popup: {level, item}, or {-1, -1}.
std::pair<int, int> PopupItemAt(Tracking& t, POINT p)
{
    // Innermost first, because a submenu lies over the edge of its parent.
    for (int lv = static_cast<int>(t.levels.size()) - 1; lv >= 0; --lv) {
        RECT wr;
        if (!t.levels[lv].window || !GetWindowRect(t.levels[lv].window, &wr) || !PtInRect(&wr, p))
            continue;
        std::vector<RECT> rects = ItemRects(t.levels[lv].menu, nullptr);
        for (size_t i = 0; i < rects.size(); ++i)
            if (p.y - wr.top >= rects[i].top && p.y - wr.top < rects[i].bottom)
                return {lv, static_cast<int>(i)};
        // On a popup's edge, between no items: still inside the menu, so a press there does not
        // close it.
        return {lv, -1};
    }
    return {-1, -1};
}

int BarItemAt(Tracking& t, POINT p)
{
    if (!t.bar)
        return -1;
    Window* w = FromHandle(t.owner);
    FrameMetrics m = MetricsOf(w);
    // From screen to bar coordinates, in which MenuBarItemRects counts.
    int x = p.x - w->rect.left - m.border, y = p.y - w->rect.top - m.border - m.caption;
    if (y < 0 || y >= m.menu)
        return -1;
    std::vector<RECT> rects = MenuBarItemRects(t.bar, w->width() - 2 * m.border);
    for (size_t i = 0; i < rects.size(); ++i)
        if (x >= rects[i].left && x < rects[i].right)
            return static_cast<int>(i);
    return -1;
}

bool Mnemonic(Tracking& t, char c)
{
    // With no popup open the letter belongs to the bar, otherwise to the innermost popup alone.
    // False means that no item has this mnemonic, and the caller beeps.
    if (t.levels.empty()) {
        MenuState* bar = MenuFromHandle(t.bar);
        for (size_t i = 0; bar && i < bar->items.size(); ++i)
            if (MnemonicOf(bar->items[i].text) == std::tolower(static_cast<unsigned char>(c))) {
                DropBarItem(t, static_cast<int>(i));
                return true;
            }
        return false;
    }
    Level& l = t.levels.back();
    MenuState* m = MenuFromHandle(l.menu);
    for (size_t i = 0; m && i < m->items.size(); ++i)
        if (MnemonicOf(m->items[i].text) == std::tolower(static_cast<unsigned char>(c))) {
            l.highlight = static_cast<int>(i);
            // A greyed item is lit but not chosen, and still counts as found.
            Choose(t, t.levels.size() - 1, static_cast<int>(i));
            return true;
        }
    return false;
}

// Keys on the selected bar with no popup open.
void BarKey(Tracking& t, WPARAM key)
{
    switch (key) {
    case VK_ESCAPE: case VK_MENU: case VK_F10: t.done = true; break;
    // The third argument keeps popups closed: from the bare bar the arrows only move the
    // selection.
    case VK_LEFT: OpenBarItem(t, t.barItem - 1, false); break;
    case VK_RIGHT: OpenBarItem(t, t.barItem + 1, false); break;
    case VK_UP: case VK_DOWN: case VK_RETURN: DropBarItem(t, t.barItem); break;
    default: break;
    }
}

void Key(Tracking& t, const MSG& msg)
{
    WPARAM key = msg.wParam;
    // Bit 30 is set when the key was already down, that is for automatic repeats.
    if (key == VK_MENU && (msg.lParam & (1 << 30)))
        return;  // Alt held since it opened the menu
    if (t.levels.empty()) {
        BarKey(t, key);
        return;
    }
    bool inSub = t.levels.size() > 1;
    switch (key) {
    case VK_ESCAPE:
        CloseFrom(t, t.levels.size() - 1);
        // With a bar the loop goes on after the last popup has closed, and BarKey takes the next
        // keys.
        if (t.bar) {
            FromHandle(t.owner)->frameDirty = true;  // the bar item stays lit
            Sys().screenDirty = true;
        } else if (t.levels.empty()) {
            t.done = true;
        }
        break;
    case VK_MENU: case VK_F10:
        if (t.bar) t.done = true;
        break;
    case VK_UP: Step(t, -1); break;
    case VK_DOWN: Step(t, 1); break;
    case VK_LEFT:
        // The parent popup keeps its highlight, so the selection returns to where the submenu was
        // opened.
        if (inSub) CloseFrom(t, t.levels.size() - 1);
        else if (t.bar) OpenBarItem(t, t.barItem - 1, true, true);
        break;
    case VK_RIGHT: {
        Level& l = t.levels.back();
        MenuState* m = MenuFromHandle(l.menu);
        // Right enters a submenu if the lit item has one; otherwise it moves to the next bar item.
        // In a popup menu without a bar it then does nothing.
        if (m && l.highlight >= 0 && m->items[l.highlight].popup) Choose(t, t.levels.size() - 1, l.highlight);
        else if (t.bar) OpenBarItem(t, t.barItem + 1, true, true);
        break;
    }
    case VK_RETURN: Choose(t, t.levels.size() - 1, t.levels.back().highlight); break;
    default: break;
    }
}

// Runs the menu until an item is chosen, the menu is left or the owner window is gone, and returns
// the chosen id or 0. Keys and mouse messages are handled here and not passed on; other messages
// are dispatched, so the program's windows keep painting.
UINT Run(Tracking& t)
{
    Tracking* outer = g_tracking;
    g_tracking = &t;
    MSG msg;
    while (!t.done && (t.bar || !t.levels.empty()) && IsWindow(t.owner)) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            // The quit message was meant for the program's own loop, so it is posted again for
            // that loop to find once this one has returned.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            TranslateMessage(&msg);  // letters come back as the characters of the mnemonics
            Key(t, msg);
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            if (!Mnemonic(t, static_cast<char>(msg.wParam))) MessageBeep(0);
            break;
        // Releases are dropped, so no window sees the end of a key press that went to the menu.
        case WM_KEYUP:
        case WM_SYSKEYUP: break;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are for the system's use and are masked off. A
            // press on the bar comes as this command: on the selected item it closes the menu, on
            // another it opens that one. A popup menu without a bar has -1 on both sides of the
            // comparison, so it closes.
            if ((msg.wParam & 0xFFF0) == SC_MOUSEMENU) {
                int barItem = BarItemAt(t, Sys().cursor);
                if (barItem == t.barItem) t.done = true;
                else if (barItem >= 0) OpenBarItem(t, barItem);
                break;
            }
            DispatchMessageA(&msg);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_MOUSEMOVE: {
            // The cursor is a screen point whichever window the message is for, while the
            // message's own coordinates are relative to that window.
            POINT p = Sys().cursor;
            auto [level, item] = PopupItemAt(t, p);
            int barItem = BarItemAt(t, p);
            if (msg.message == WM_MOUSEMOVE) {
                // Moving only lights items; a submenu waits for the button. On a popup's edge item
                // is -1, which puts the light out.
                if (level >= 0 && item != t.levels[level].highlight) {
                    t.levels[level].highlight = item;
                    Redraw(t.levels[level].window);
                } else if (barItem >= 0 && barItem != t.barItem && (msg.wParam & MK_LBUTTON)) {
                    OpenBarItem(t, barItem);
                }
            } else if (msg.message == WM_LBUTTONUP) {
                // Items are chosen on release, so a click and a press dragged to the item both
                // work. A release elsewhere, such as the one that ends the click on the bar,
                // changes nothing.
                if (level >= 0 && item >= 0) Choose(t, static_cast<size_t>(level), item);
            } else if (barItem >= 0) {
                // A second press on the selected bar item closes the menu.
                if (barItem == t.barItem && msg.message == WM_LBUTTONDOWN) t.done = true;
                else OpenBarItem(t, barItem);
            } else if (level < 0) {
                t.done = true;  // a click outside every menu
            }
            break;
        }
        default:
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            break;
        }
    }
    // However the loop ended, the popups are destroyed while g_tracking still points to their
    // state.
    CloseFrom(t, 0);
    g_tracking = outer;
    // With g_tracking put back the bar has no lit item any more, and the frame must be drawn once
    // again to show it.
    if (t.bar && IsWindow(t.owner)) {
        FromHandle(t.owner)->frameDirty = true;
        Sys().screenDirty = true;
    }
    return t.chosen;
}

} // namespace

// Used for drawing and hit testing alike. Items that do not fit are cut at the bar's width: with
// items 60 wide in a bar of 100, the first covers 2 to 62, the second 62 to 100, and the third is
// empty at 122, so it cannot be hit.
std::vector<RECT> MenuBarItemRects(HMENU menu, int width)
{
    std::vector<RECT> out;
    MenuState* m = MenuFromHandle(menu);
    int x = 2;
    for (size_t i = 0; m && i < m->items.size(); ++i) {
        int w = TextWidth(m->items[i].text) + 2 * kPad;
        out.push_back({x, 1, std::min(x + w, std::max(x, width)), GetSystemMetrics(SM_CYMENU) - 1});
        x += w;
    }
    return out;
}

void DrawMenuBarItems(Surface& s, const Region& clip, const RECT& bar, HMENU menu, int highlight)
{
    MenuState* m = MenuFromHandle(menu);
    std::vector<RECT> rects = MenuBarItemRects(menu, bar.right - bar.left);
    HFONT font = MenuFont();
    int textTop = bar.top + (bar.bottom - bar.top - FontCellHeight(font)) / 2;
    for (size_t i = 0; m && i < rects.size(); ++i) {
        RECT r{bar.left + rects[i].left, bar.top + rects[i].top, bar.left + rects[i].right, bar.top + rects[i].bottom};
        bool lit = static_cast<int>(i) == highlight;
        if (lit)
            FillOn(s, clip, r, PixelFromColorRef(GetSysColor(COLOR_HIGHLIGHT)));
        const MenuItemState& it = m->items[i];
        int colour = lit ? COLOR_HIGHLIGHTTEXT : Usable(it) ? COLOR_MENUTEXT : COLOR_GRAYTEXT;
        uint32_t ink = PixelFromColorRef(GetSysColor(colour));
        std::string plain;
        int underline = -1;
        // Splits the label into the text drawn and the place of the underline: "E&xit" gives
        // "Exit" and 1. The first mnemonic counts, and "&&" gives a plain '&' without a line.
        for (size_t k = 0; k < it.text.size(); ++k) {
            if (it.text[k] == '&' && k + 1 < it.text.size()) {
                ++k;
                if (it.text[k] != '&' && underline < 0) underline = static_cast<int>(plain.size());
            }
            plain += it.text[k];
        }
        int x = r.left + kPad;
        DrawStringOn(s, clip, x, textTop, plain.data(), static_cast<int>(plain.size()), font, ink);
        if (underline >= 0) {
            // The width of the text before the mnemonic is where its underline begins.
            int ux = x + StringWidth(font, plain.data(), underline);
            int uw = StringWidth(font, plain.data() + underline, 1);
            int uy = textTop + FontCellHeight(font) - 2;
            FillOn(s, clip, {ux, uy, ux + uw, uy + 1}, ink);
        }
    }
}

// Gives -1 for every window but the owner of the running bar, so other windows draw theirs unlit.
int MenuBarHighlight(HWND hwnd)
{
    return g_tracking && g_tracking->owner == hwnd && g_tracking->bar ? g_tracking->barItem : -1;
}

void MenuKeyHook(HWND hwnd, UINT message, WPARAM wParam)
{
    // Alt pressed and released alone, or F10, opens the bar by keyboard; Alt
    // with a letter opens the bar item of that mnemonic.
    static bool altAlone = false;
    Window* w = FromHandle(hwnd);
    // The key may have gone to a child window, but the bar belongs to its top-level window.
    HWND top = w ? HandleOf(TopLevelOf(w)) : nullptr;
    if (message == WM_SYSKEYDOWN) {
        // Any other key pressed while Alt is down clears the mark, so releasing Alt after a
        // shortcut does not open the bar.
        altAlone = wParam == VK_MENU;
        if (wParam == VK_F10)
            PostMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
    } else if (message == WM_SYSKEYUP && wParam == VK_MENU && altAlone) {
        altAlone = false;
        // Posted rather than sent, so this key message is finished before a menu starts its own
        // loop.
        PostMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
    } else if (message == WM_SYSCHAR && wParam > ' ') {
        altAlone = false;
        PostMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
    }
}

// Does nothing when the window has no live menu or a menu is already running, when the click
// misses every bar item, or, with a beep, when no item has the mnemonic.
void TrackMenuBar(HWND hwnd, bool byMouse, POINT p, int key)
{
    Window* w = FromHandle(hwnd);
    if (!w || !w->menu || !MenuFromHandle(w->menu) || g_tracking)
        return;
    Tracking t;
    t.owner = hwnd;
    t.bar = w->menu;
    int start = 0;
    if (byMouse) {
        start = BarItemAt(t, p);
        if (start < 0) return;
    } else if (key) {
        MenuState* bar = MenuFromHandle(w->menu);
        start = -1;
        for (size_t i = 0; i < bar->items.size(); ++i)
            if (MnemonicOf(bar->items[i].text) == std::tolower(key)) start = static_cast<int>(i);
        if (start < 0) {
            MessageBeep(0);
            return;
        }
    }
    // A click drops the item's popup, a mnemonic with its first item lit; Alt or
    // F10 alone only selects the bar.
    if (key)
        DropBarItem(t, start);
    else
        OpenBarItem(t, start, byMouse);
    // A bar item without a popup may already have set done; Run then skips its loop and just
    // cleans up. The command is posted, so the program handles it after the menu has closed.
    if (UINT id = Run(t))
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

} // namespace platform

namespace win {

// Without a bar the menu lasts only as long as a popup is open. With TPM_RETURNCMD the result is
// the chosen id and no WM_COMMAND is posted; otherwise the command goes to the owner and the
// result tells whether there was one.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (!platform::MenuFromHandle(menu) || !IsWindow(owner) || platform::g_tracking)
        return FALSE;
    platform::Tracking t;
    t.owner = owner;
    platform::OpenPopup(t, menu, {x, y});
    UINT id = platform::Run(t);
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    if (id)
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return id != 0;
}

// Draws nothing at once: it marks the frame and the screen, and the bar appears anew when they are
// next drawn.
BOOL DrawMenuBar(HWND hwnd)
{
    platform::Window* w = platform::FromHandle(hwnd);
    if (!w)
        return FALSE;
    w->frameDirty = true;
    platform::Sys().screenDirty = true;
    return TRUE;
}

} // namespace win
