// The thread's message queue: posted messages (input included), the quit flag
// and paint messages made on demand. GetMessage waits in the presenter, so an
// idle program uses no CPU.
#include <algorithm>
#include <chrono>

#include "platform/Presenter.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/WindowState.h"

namespace platform {
namespace {

// A window filter also accepts messages for that window's descendants. Bounds of 0 and 0 mean no
// limit on the message number; otherwise both ends are included.
bool Matches(const win::MSG& m, win::HWND filter, win::UINT lo, win::UINT hi)
{
    if (filter && m.hwnd != filter && !win::IsChild(filter, m.hwnd))
        return false;
    if (lo == 0 && hi == 0)
        return true;
    return m.message >= lo && m.message <= hi;
}

// A parent is found before its children, so it paints beneath them. A hidden window ends the
// search for its whole subtree.
Window* FindPaint(Window* w, win::HWND filter)
{
    if (!(w->style & win::WS_VISIBLE))
        return nullptr;
    if (!w->update.empty() && (!filter || w->handle() == filter || win::IsChild(filter, w->handle())))
        return w;
    // Transparent children paint after their siblings, over what those drew.
    for (int pass = 0; pass < 2; ++pass)
        for (Window* c : w->children)
            if (((c->exStyle & win::WS_EX_TRANSPARENT) != 0) == (pass == 1))
                if (Window* p = FindPaint(c, filter))
                    return p;
    return nullptr;
}

// One attempt to take a message; true when msg was filled.
bool Take(win::MSG* msg, win::HWND filter, win::UINT lo, win::UINT hi, bool remove)
{
    // Sources are tried in a fixed order: posted messages, quit, paint, timers. Pending input
    // therefore delays painting, and both delay timers.
    WindowSystem& s = Sys();
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
        if (!Matches(*it, filter, lo, hi))
            continue;
        *msg = *it;
        if (remove) {
            // Key state follows only messages actually taken, so peeking at a key press without
            // removing it does not change what the program sees as held down.
            s.posted.erase(it);
            SyncKeyState(*msg);
        }
        s.time = msg->time;
        return true;
    }
    // Quit waits until no posted message matches, and the window filter does not hold it back. The
    // flag stays set until the message is removed.
    if (s.quitPosted && (lo == 0 || (win::WM_QUIT >= lo && win::WM_QUIT <= hi))) {
        *msg = win::MSG{nullptr, win::WM_QUIT, static_cast<win::WPARAM>(s.quitCode), 0, NowMs(), s.cursor};
        if (remove)
            s.quitPosted = false;
        return true;
    }
    if (lo == 0 || (win::WM_PAINT >= lo && win::WM_PAINT <= hi)) {
        // Nothing is removed for a paint message: the same window is reported again until its
        // update region is empty, which is the paint handler's job. Top-level windows are tried
        // from the end of the list.
        std::vector<Window*> tops = s.topLevels;
        for (auto it = tops.rbegin(); it != tops.rend(); ++it)
            if (Window* p = FindPaint(*it, filter)) {
                *msg = win::MSG{p->handle(), win::WM_PAINT, 0, 0, NowMs(), s.cursor};
                return true;
            }
    }
    if (lo == 0 || (win::WM_TIMER >= lo && win::WM_TIMER <= hi)) {
        win::DWORD now = NowMs();
        for (Timer& t : s.timers) {
            win::HWND h = reinterpret_cast<win::HWND>(t.window);
            // The signed difference survives the wrap of the millisecond counter: with now
            // 0xFFFFFFFB and due 5 it is -10, so the timer is correctly still waiting.
            if (static_cast<int32_t>(now - t.due) < 0 || (filter && h != filter && !win::IsChild(filter, h)))
                continue;
            *msg = win::MSG{h, win::WM_TIMER, t.id, reinterpret_cast<win::LPARAM>(t.proc), now, s.cursor};
            // The next due time counts from now, not from the missed one, so a late timer gives
            // one message instead of a burst.
            if (remove)
                t.due = now + t.interval;
            return true;
        }
    }
    return false;
}

// Milliseconds until the next timer is due (0 when one is), -1 without timers.
int NextTimerWait()
{
    int wait = -1;
    win::DWORD now = NowMs();
    for (const Timer& t : Sys().timers) {
        // A timer due at 1000 when now is 1040 gives -40, raised to 0 so that it cannot be
        // mistaken for the -1 that means no timers.
        int left = std::max(0, static_cast<int32_t>(t.due - now));
        wait = wait < 0 ? left : std::min(wait, left);
    }
    return wait;
}

// Shows a changed screen at most once every 16 ms, so a program that polls in a tight loop does
// not spend its time presenting.
void PresentThrottled()
{
    static win::DWORD last = 0;
    win::DWORD now = NowMs();
    if (Sys().screenDirty && now - last >= 16) {
        last = now;
        PresentScreen();
    }
}

} // namespace

win::DWORD NowMs()
{
    using namespace std::chrono;
    // Time counts from the first call on a clock that does not jump with the system time. The
    // 32-bit result wraps after about 49.7 days, so compare times by difference.
    static const auto start = steady_clock::now();
    return static_cast<win::DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void PostInput(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    WindowSystem& s = Sys();
    // Time and cursor are recorded at posting, so the message keeps them however late it is taken.
    s.posted.push_back(win::MSG{hwnd, message, wParam, lParam, NowMs(), s.cursor});
}

void PostInputFront(const win::MSG& msg)
{
    // Goes ahead of everything already posted and keeps the time and cursor it came with.
    Sys().posted.push_front(msg);
}

} // namespace platform

namespace win {

using namespace platform;

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return -1;
    for (;;) {
        if (Take(msg, hwnd, filterMin, filterMax, true))
            return msg->message != WM_QUIT;
        // Whatever was drawn must reach the screen before the wait, which may last until the next
        // input or timer.
        PresentScreen();
        // The wait is limited to the next due timer. Waking up does not promise a matching
        // message, so the loop tries again.
        if (!Sys().presenter || !Sys().presenter->waitInput(NextTimerWait())) {
            // No input can arrive any more: the run ends as if the user quit.
            *msg = MSG{nullptr, WM_QUIT, 0, 0, NowMs(), Sys().cursor};
            return FALSE;
        }
    }
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove)
{
    if (!msg)
        return FALSE;
    if (Take(msg, hwnd, filterMin, filterMax, remove & PM_REMOVE))
        return TRUE;
    // Input is polled only when nothing was ready, and the second attempt below picks up what that
    // brought in. This function does not wait for a message.
    if (Sys().presenter)
        Sys().presenter->pollInput();
    PresentThrottled();
    return Take(msg, hwnd, filterMin, filterMax, remove & PM_REMOVE);
}

BOOL WaitMessage()
{
    WindowSystem& s = Sys();
    if (!s.posted.empty() || s.quitPosted)
        return TRUE;
    PresentScreen();
    return s.presenter && s.presenter->waitInput(NextTimerWait());
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is allowed and posts a message to the thread itself; a handle that no longer
    // resolves is refused.
    if (hwnd && !FromHandle(hwnd))
        return FALSE;
    PostInput(hwnd, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Send(FromHandle(hwnd), message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    // Only sets a flag, so messages already posted are still delivered before the loop sees
    // WM_QUIT. A second call before then replaces the exit code.
    Sys().quitPosted = true;
    Sys().quitCode = exitCode;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    // Take put the timer's callback in lParam. When there is one it is called directly, and the
    // window procedure does not see the message.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    Window* w = FromHandle(msg->hwnd);
    // The window may have been destroyed between taking the message and dispatching it.
    if (!w)
        return 0;
    return Send(w, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds, TIMERPROC proc)
{
    WindowSystem& s = Sys();
    if (hwnd && !FromHandle(hwnd))
        return 0;
    uintptr_t window = reinterpret_cast<uintptr_t>(hwnd);
    // Without a window the caller's id is ignored and a fresh one is handed out, so such a call
    // adds a timer instead of restarting one.
    if (!hwnd)
        id = s.nextTimerId++;
    // The 10 ms minimum keeps a zero interval from being due all the time, which would stop
    // GetMessageA from ever sleeping.
    UINT interval = std::max<UINT>(milliseconds, 10);
    // Setting the same window and id again restarts that timer with the new interval and callback.
    for (Timer& t : s.timers)
        if (t.window == window && t.id == id) {
            t = Timer{window, id, interval, proc, NowMs() + interval};
            return id;
        }
    s.timers.push_back(Timer{window, id, interval, proc, NowMs() + interval});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto& v = Sys().timers;
    uintptr_t window = reinterpret_cast<uintptr_t>(hwnd);
    // Both window and id must match, since different windows may use the same id. Timer messages
    // are made on demand, so erasing the entry also ends any tick that was due but not yet taken.
    auto it = std::find_if(v.begin(), v.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == v.end())
        return FALSE;
    v.erase(it);
    return TRUE;
}

DWORD GetMessageTime() { return Sys().time; }

DWORD GetMessagePos()
{
    // A cursor at 100, 50 is packed as 0x00320064, with x in the low word and y in the high one.
    return static_cast<DWORD>(MAKELPARAM(Sys().cursor.x, Sys().cursor.y));
}

} // namespace win
