// The event protocol: WaitDiag turns one message into an event and a command,
// DiagProc writes the commands of the dialog manager, menus and accelerators.
#include <cstring>

#include "ZandDiag/Dialog.h"
#include "ZandDiag/Display.h"
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/Toolkit.h"
#include "platform/CommonControls.h"
#include "platform/Dialogs.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace diag {

namespace {

struct KeyRow {
    int virtualKey;
    int32_t code;
};

// Virtual keys of the protocol; the end row has code 255. The Shift and Control
// rows name the sided keys, which key messages never carry: the modifiers come
// from the scan codes of their first press.
constexpr KeyRow KeyTable[] = {
    {0x2E, 20}, {0x0A, 34}, {0x0D, 34}, {0x1B, 17}, {0xA1, 1}, {0xA0, 1}, {0xA3, 3}, {0xA2, 3},
    {0x25, 37}, {0x27, 38}, {0x26, 35}, {0x28, 36}, {0x70, 49}, {0x71, 50}, {0x72, 51}, {0x73, 52},
    {0x74, 53}, {0x75, 54}, {0x76, 55}, {0x77, 56}, {0x78, 57}, {0x79, 58}, {0x7A, 0}, {0x7B, 0},
    {0, 255},
};
static_assert(sizeof KeyTable / sizeof KeyTable[0] == 25);

constexpr int kScanControl = 0x1D, kScanLeftShift = 0x2A, kScanRightShift = 0x36, kScanAlt = 0x38;

bool IsEditWindow(win::HWND hwnd)
{
    char cls[8] = "";
    win::GetClassNameA(hwnd, cls, sizeof cls);
    return std::strcmp(cls, "Edit") == 0;
}

struct KeyEvent {
    bool found = false;
    int32_t code = 0;
    int32_t command = 0;
};

KeyEvent TranslateKey(DiagInfo* diag, const win::MSG& msg)
{
    KeyEvent e;
    const int scan = static_cast<int>((msg.lParam >> 16) & 0xFF);
    switch (msg.message) {
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN: {
        for (const KeyRow* row = KeyTable; row->code != 255; ++row)
            if (row->virtualKey == static_cast<int>(msg.wParam)) {
                e.found = true;
                e.code = row->code;
            }
        const bool firstPress = !(msg.lParam & (win::LPARAM{1} << 30)) && !(msg.lParam & (win::LPARAM{1} << 31));
        if (firstPress && (scan == kScanControl || scan == kScanLeftShift || scan == kScanRightShift || scan == kScanAlt)) {
            e.found = true;
            e.code = scan == kScanControl ? 3 : scan == kScanAlt ? 2 : 1;
        }
        if (e.code == 49 && diag->helpId)
            e.code = kCodeHelp;
        if (e.code == 17) {
            e.code = kCodeEscape;
            e.command = diag->cancelId;
        } else if (e.code == 20) {
            e.code = kCodeDelete;
        } else if (e.code == 34) {
            e.code = kCodeReturn;
            e.command = diag->returnId;
        } else if (e.code == kCodeHelp) {
            e.command = diag->helpId;
            DiagHelp(diag, diag->helpId);
        }
        break;
    }
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
        if (scan == kScanControl || scan == kScanLeftShift || scan == kScanRightShift || scan == kScanAlt) {
            e.found = true;
            e.code = scan == kScanControl ? 6 : scan == kScanAlt ? 5 : 4;
        }
        break;
    case win::WM_CHAR:
    case win::WM_DEADCHAR:
    case win::WM_SYSCHAR:
    case win::WM_SYSDEADCHAR: {
        const int32_t c = static_cast<int32_t>(msg.wParam & 0xFF);
        if (c != 8 && c != 9 && c != 10 && c != 13 && c != 27 && c != 32) {
            e.found = true;
            e.code = c * 256 + 255;
        }
        break;
    }
    default: break;
    }
    return e;
}

void Command(DiagInfo* diag, int32_t id, int32_t notification)
{
    if (id == 2) {
        diag->command = diag->cancelId;
    } else if (id == 1 && notification == 0) {
        if (diag->firstListId == 1)
            diag->command = diag->returnId;
    } else if (notification == 0 || notification == 1) {
        diag->command = id;
        if (auto* radio = static_cast<RadioGadget*>(FindControl(diag, id, infoRadio))) {
            diag->command = (radio->key & static_cast<int32_t>(0xFFFF0000u)) | id;
            BSetRadio(diag, diag->command);
        }
        if (auto* toggle = static_cast<ToggleGadget*>(FindControl(diag, id, infoToggle)))
            BSetCheck(diag, id, !toggle->state);
    } else if (notification == 2) {
        diag->command = diag->returnId;
    } else if (notification == 0x200 && (FindControl(diag, id, infoString) || FindControl(diag, id, infoInteger))) {
        diag->command = id;
    }
    if (diag->helpId && diag->command == diag->helpId)
        DiagHelp(diag, diag->helpId);
}

void Scroll(DiagInfo* diag, win::UINT message, win::WPARAM wParam, win::HWND bar)
{
    const int32_t id = win::GetDlgCtrlID(bar);
    auto* g = static_cast<ScrollGadget*>(FindControl(diag, id, infoScroll));
    if (!bar || !g)
        return;
    int32_t v = BGetPos(diag, id);
    const bool vertical = message == win::WM_VSCROLL;
    switch (win::LOWORD(wParam)) {
    case win::SB_LINEUP: --v; break;
    case win::SB_LINEDOWN: ++v; break;
    case win::SB_PAGEUP: v -= g->page; break;
    case win::SB_PAGEDOWN: v += g->page; break;
    case win::SB_THUMBTRACK:
    case win::SB_THUMBPOSITION:
        v = g->min + static_cast<int32_t>(win::HIWORD(wParam) / static_cast<double>(kScrollThumbRange) * (g->max - g->min) + 0.5);
        break;
    case win::SB_TOP:
        if (vertical)
            v = g->min;
        break;
    case win::SB_BOTTOM:
        if (vertical)
            v = g->max;
        break;
    default: break;
    }
    BSetPos(diag, id, v);
    diag->command = id;
}

// A quick second press (a double-click of the dialog class) is a press too:
// the loops see every press before its release.
int32_t ButtonCode(win::UINT message)
{
    switch (message) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK: return kCodeLeftDown;
    case win::WM_LBUTTONUP: return kCodeLeftUp;
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONDBLCLK: return kCodeRightDown;
    case win::WM_RBUTTONUP: return kCodeRightUp;
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONDBLCLK: return kCodeMiddleDown;
    case win::WM_MBUTTONUP: return kCodeMiddleUp;
    default: return 0;
    }
}

// Mouse moves and presses over a dialog (or its controls) go to the dialog's
// tooltip control, which shows and hides the bitmap buttons' tips by them.
void RelayToTips(const win::MSG& msg)
{
    if (msg.message != win::WM_MOUSEMOVE && !ButtonCode(msg.message))
        return;
    for (win::HWND h = msg.hwnd; h; h = win::GetParent(h)) {
        ProcInfo* info = FindWindowInfo(h);
        if (info && info->diag) {
            if (info->diag->tooltips)
                win::SendMessageA(info->diag->tooltips, win::TTM_RELAYEVENT, 0, reinterpret_cast<win::LPARAM>(&msg));
            return;
        }
        if (!(win::GetWindowLongA(h, win::GWL_STYLE) & win::WS_CHILD))
            return;
    }
}

} // namespace

int32_t WaitDiag(DiagInfo* diag)
{
    diag->eventClass = diag->eventCode = diag->command = 0;
    win::MSG msg;
    const win::BOOL got = win::GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
        // Posted again, so that every loop of the thread ends as if closed.
        win::PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 0);
        return diag->closeId;
    }
    RelayToTips(msg);
    KeyEvent key;
    if (!IsEditWindow(msg.hwnd))
        key = TranslateKey(diag, msg);
    const bool taken = diag->window && win::IsDialogMessageA(diag->window, &msg);
    const bool accelerated =
        diag->window && ToolkitShortCuts() && win::TranslateAcceleratorA(diag->window, ToolkitShortCuts(), &msg);
    if (accelerated) {
        key.found = true;
        key.code = kCodeAccelerator;
    } else if (!taken) {
        win::TranslateMessage(&msg);
        win::DispatchMessageA(&msg);
    }
    if (key.found) {
        diag->eventClass = kEventKey;
        diag->eventCode = key.code;
        if (key.command)
            diag->command = key.command;
    }
    return diag->command;
}

int32_t PollDiag(DiagInfo* diag)
{
    win::MSG msg;
    if (!win::PeekMessageA(&msg, diag->window, 0, 0, win::PM_NOREMOVE))
        return 0;
    return WaitDiag(diag);
}

intptr_t DiagProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    ProcInfo* info = FindWindowInfo(hwnd);
    if (!info)
        return message == win::WM_INITDIALOG;
    DiagInfo* diag = info->diag;
    if (!diag)
        return win::FALSE;
    switch (message) {
    case win::WM_DESTROY: diag->command = diag->closeId; return win::FALSE;
    case win::WM_SIZE:
        // The free area for a view follows the dialog (a maximised one follows
        // the screen); a view in it is made again at the new size.
        if (wParam != win::SIZE_MINIMIZED) {
            win::GetClientRect(hwnd, &diag->clientRect);
            if (info->resize && info->paintArgument)
                info->resize(info->paintArgument);
        }
        return win::FALSE;
    case win::WM_SETFOCUS:
        // A dialog that shows a view keeps the keyboard for it; others pass
        // the focus on to their controls.
        return info->paintArgument ? win::TRUE : win::FALSE;
    case win::WM_PAINT: {
        // An embedded display is drawn by its control's own painting, which
        // follows the dialog's. Without a view the dialog manager paints (and
        // validates) the dialog.
        if (!info->paint)
            return win::FALSE;
        diag->command = 0;
        if (!info->paintArgument)
            return win::FALSE;
        win::PAINTSTRUCT ps;
        win::HDC dc = win::BeginPaint(hwnd, &ps);
        info->paint(info->paintArgument, dc);
        win::EndPaint(hwnd, &ps);
        return win::TRUE;
    }
    case win::WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<win::WINDOWPOS*>(lParam);
        if (diag->next && diag->next->window)
            pos->hwndInsertAfter = diag->next->window;
        else if (DisplayInfo* first = FirstColorDisplay())
            pos->hwndInsertAfter = first->window;
        return win::TRUE;
    }
    case win::WM_NOTIFY: {
        auto* tip = reinterpret_cast<win::NMTTDISPINFOA*>(lParam);
        if (!tip || tip->hdr.code != win::TTN_NEEDTEXT)
            return win::FALSE;
        // The tool's id is the command; its tip the string of that id.
        static char text[128];
        win::LoadStringA(ToolkitInstance(), static_cast<win::UINT>(tip->hdr.idFrom), text, sizeof text);
        tip->lpszText = text;
        return win::TRUE;
    }
    case win::WM_COMMAND:
        Command(diag, win::LOWORD(wParam), win::HIWORD(wParam));
        return win::TRUE;
    case win::WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == win::SC_CLOSE) {
            diag->command = diag->closeId;
            return win::TRUE;
        }
        return win::FALSE;
    case win::WM_HSCROLL:
    case win::WM_VSCROLL: Scroll(diag, message, wParam, reinterpret_cast<win::HWND>(lParam)); return win::TRUE;
    case win::WM_MOUSEMOVE:
        if (diag->mouseTracking) {
            diag->eventClass = kEventMouseMove;
            diag->eventCode = 0;
            diag->mouseX = win::LOWORD(static_cast<uintptr_t>(lParam));
            diag->mouseY = win::HIWORD(static_cast<uintptr_t>(lParam));
        }
        return win::FALSE;
    default:
        if (int32_t code = ButtonCode(message)) {
            diag->eventClass = kEventMouseButton;
            diag->eventCode = code;
            // A press in the view (the dialog's own area when it shows one)
            // takes the keyboard back from the controls: arrows and typed
            // characters then reach the view instead of moving between radios.
            const bool press = code == kCodeLeftDown || code == kCodeRightDown || code == kCodeMiddleDown;
            if (press && info->paintArgument && win::GetFocus() != hwnd)
                win::SetFocus(hwnd);
        }
        return win::FALSE;
    }
}

} // namespace diag
