// Windows: creation and destruction order, message loops, z-order and
// activation, placement, subclassing, enumeration, mouse and frames.
#include "LayerFixture.h"
#include "platform/kernel/Module.h"

using namespace win;
using namespace layertest;

TEST_F(LayerTest, CreationAndDestructionSendMessagesInOrder)
{
    HWND top = TopLevel("T", 10, 10, 200, 150);
    HWND child = Child(top, 7, 5, 5, 50, 20);
    ASSERT_TRUE(top && child);
    std::vector<UINT> created = MessagesOf(top, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                                 WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATE, WM_SETFOCUS});
    // WM_ACTIVATE and WM_SETFOCUS arrive between the two position messages because showing the
    // window activates it in the middle of the position change.
    std::vector<UINT> expected{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                               WM_WINDOWPOSCHANGING, WM_ACTIVATE, WM_SETFOCUS, WM_WINDOWPOSCHANGED};
    EXPECT_EQ(created, expected);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), top);

    // From here the log holds only what the destruction sends.
    Log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : Log())
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY)
            order.push_back({r.hwnd, r.message});
    // The parent hears WM_DESTROY before its child and WM_NCDESTROY after it. In WM_DESTROY a
    // parent can thus still reach its children, and by WM_NCDESTROY they are gone.
    std::vector<std::pair<HWND, UINT>> want{{top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(order, want);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

namespace {
// Refuses its own creation: -1 from WM_CREATE makes CreateWindowExA destroy the window and return
// null. Messages are logged before they are answered, so the refused WM_CREATE is in the log too.
LRESULT FailCreate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Log().push_back({hwnd, message, wParam, lParam});
    if (message == WM_CREATE)
        return -1;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
} // namespace

TEST_F(LayerTest, FailedCreateDestroysTheHalfMadeWindow)
{
    RegisterProc("Failing", FailCreate);
    WNDCLASSA again{};
    again.lpfnWndProc = FailCreate;
    again.lpszClassName = "FAILING";
    EXPECT_EQ(RegisterClassA(&again), 0);  // one class per name, compared without case
    HWND w = CreateWindowExA(0, "failing", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(w, nullptr);
    // The failed call returned no handle to filter by, so null is passed to take the messages of
    // any window.
    std::vector<UINT> seen = MessagesOf(nullptr, {WM_CREATE, WM_DESTROY, WM_NCDESTROY});
    EXPECT_EQ(seen, (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    // The error is read directly after the failing call, since a later call may replace it.
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // A WS_CHILD window cannot be made without a parent.
    EXPECT_EQ(CreateWindowExA(0, "Recorder", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

namespace {
// Filled by NestingProc and read by the test. It is cleared before the messages are posted.
std::vector<std::string> loopTrace;

// WM_USER + 1 runs a second message loop inside the dispatch of the first and notes the exit code
// that ended it. WM_USER + 2 to WM_USER + 9 are noted as "msg 2" to "msg 9", whichever loop
// dispatches them.
LRESULT NestingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 1) {
        loopTrace.push_back("inner start");
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0)) {
            DispatchMessageA(&msg);
        }
        loopTrace.push_back("inner quit " + std::to_string(msg.wParam));
        return 0;
    }
    if (message >= WM_USER + 2 && message <= WM_USER + 9)
        loopTrace.push_back("msg " + std::to_string(message - WM_USER));
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
} // namespace

TEST_F(LayerTest, NestedLoopsServeTheQueueAndQuitComesLast)
{
    RegisterProc("Nesting", NestingProc);
    HWND w = CreateWindowExA(0, "Nesting", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    loopTrace.clear();
    PostMessageA(w, WM_USER + 1, 0, 0);
    PostMessageA(w, WM_USER + 2, 0, 0);
    // The quit is reported only once no posted message is left, and it carries 5 as its wParam.
    PostQuitMessage(5);
    PostMessageA(w, WM_USER + 3, 0, 0);  // posted after the quit, still handled before it
    MSG msg;
    // One dispatch is enough: it delivers WM_USER + 1, whose handler then takes the remaining
    // messages and the quit in its own loop.
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    DispatchMessageA(&msg);
    std::vector<std::string> want{"inner start", "msg 2", "msg 3", "inner quit 5"};
    EXPECT_EQ(loopTrace, want);
    // The quit was consumed by the inner loop; with no input left the headless
    // run ends with a quit of its own.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(LayerTest, PeekFiltersByWindowAndKeepsMessagesWithoutRemove)
{
    HWND a = TopLevel("A", 0, 0, 100, 100);
    HWND b = TopLevel("B", 0, 0, 100, 100);
    HWND ac = Child(a, 1, 0, 0, 10, 10);
    // Empties the queue of what creating the windows left, so that only the two posted messages
    // can match below.
    platform::RunUntilIdle();
    PostMessageA(b, WM_USER, 1, 0);
    PostMessageA(ac, WM_USER, 2, 0);
    MSG msg;
    // The message for b is older, but the filter on a passes over it.
    ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_NOREMOVE));  // children count for their parent
    EXPECT_EQ(msg.hwnd, ac);
    // The same message is found again because the first peek left it in the queue.
    ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // Only the message for b is left, and it does not match a.
    EXPECT_FALSE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
    // A null window with the same lowest and highest message takes WM_USER for any window of the
    // thread.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    // Posting to a handle that names no window fails and queues nothing.
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(12345), WM_USER, 0, 0));
}

TEST_F(LayerTest, ClickActivatesAndRaisesAWindow)
{
    HWND a = TopLevel("A", 0, 0, 300, 200);
    HWND b = TopLevel("B", 100, 100, 300, 200);
    // GW_HWNDFIRST gives the top of the z-order, which is the window created last.
    EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), b);
    EXPECT_EQ(GetActiveWindow(), b);
    platform::RunUntilIdle();
    Log().clear();
    platform::Click(50, 150);  // inside A's client area, outside B
    // Activation and z-order are checked before the queue is run, so they must already have
    // changed when Click returns.
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    bool sawInactive = false, sawClickActive = false;
    for (const Received& r : Log()) {
        if (r.hwnd == b && r.message == WM_ACTIVATE && r.wParam == WA_INACTIVE)
            sawInactive = true;
        // Copying sawInactive, not setting true, makes the final check fail if A was activated
        // before B was told that it is inactive.
        if (r.hwnd == a && r.message == WM_ACTIVATE && r.wParam == WA_CLICKACTIVE)
            sawClickActive = sawInactive;  // after B lost activation
    }
    EXPECT_TRUE(sawClickActive);
    platform::RunUntilIdle();
    bool clicked = false;
    for (const Received& r : Log())
        if (r.hwnd == a && r.message == WM_LBUTTONDOWN) {
            // Click takes screen coordinates while the message carries client ones, so the
            // expected point is converted.
            POINT p{50, 150};
            ScreenToClient(a, &p);
            clicked = GET_X_LPARAM(r.lParam) == p.x && GET_Y_LPARAM(r.lParam) == p.y;
        }
    EXPECT_TRUE(clicked);
}

namespace {
// Switches BehindProc on. While it is null, position changes pass through unaltered, including
// those made while the window is created.
HWND keepBehind = nullptr;
// Changes the WINDOWPOS in place during WM_WINDOWPOSCHANGING. The caller reads the structure again
// after the message, so the new hwndInsertAfter decides where the window goes.
LRESULT BehindProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGING && keepBehind) {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        // With SWP_NOZORDER the hwndInsertAfter field is ignored, so there is nothing to replace.
        if (!(wp->flags & SWP_NOZORDER))
            wp->hwndInsertAfter = keepBehind;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
} // namespace

TEST_F(LayerTest, WindowPosChangingCanHoldAWindowBehindAnother)
{
    RegisterProc("Behind", BehindProc);
    HWND front = TopLevel("front", 0, 0, 100, 100);
    HWND other = TopLevel("other", 0, 0, 100, 100);
    HWND held = CreateWindowExA(0, "Behind", "held", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
    keepBehind = front;
    // Without the handler HWND_TOP would put the window above the other two. With it the order
    // becomes other, front, held.
    SetWindowPos(held, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    keepBehind = nullptr;
    EXPECT_EQ(GetWindow(front, GW_HWNDNEXT), held);
    EXPECT_EQ(GetWindow(other, GW_HWNDNEXT), front);  // other stays on top; held went behind front
    // Moving front to the bottom turns the order into other, held, front.
    SetWindowPos(front, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(other, GW_HWNDLAST), front);
}

TEST_F(LayerTest, PlacementMaximisesAndRestores)
{
    HWND w = TopLevel("P", 40, 30, 300, 200);
    RECT r;
    GetClientRect(w, &r);
    int frame = GetSystemMetrics(SM_CXFRAME);
    // The frame takes its width on both sides, and the caption takes its height from the client
    // area as well.
    EXPECT_EQ(r.right, 300 - 2 * frame);
    EXPECT_EQ(r.bottom, 200 - 2 * frame - GetSystemMetrics(SM_CYCAPTION));
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    GetWindowRect(w, &r);
    // A maximised window hangs its frame over the screen edges, so it runs from -frame to 1024 +
    // frame.
    EXPECT_EQ(r.left, -frame);
    EXPECT_EQ(r.right, 1024 + frame);
    WINDOWPLACEMENT p{};
    ASSERT_TRUE(GetWindowPlacement(w, &p));
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // The normal rectangle outlives maximising: 40 on the left, and 40 + 300 = 340 on the right.
    EXPECT_EQ(p.rcNormalPosition.left, 40);
    EXPECT_EQ(p.rcNormalPosition.right, 340);
    // The fields are left, top, right and bottom, so this asks for a 400 by 300 window at 10, 20.
    // SW_SHOWNORMAL below also ends the maximised state.
    p.rcNormalPosition = {10, 20, 410, 320};
    p.showCmd = SW_SHOWNORMAL;
    ASSERT_TRUE(SetWindowPlacement(w, &p));
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 320);
    // The log has not been cleared since the window was created, so this counts over its whole
    // life. Restoring must not report SIZE_MAXIMIZED a second time.
    int sizedMaximized = 0;
    for (const Received& m : Log())
        sizedMaximized += m.hwnd == w && m.message == WM_SIZE && m.wParam == SIZE_MAXIMIZED;
    EXPECT_EQ(sizedMaximized, 1);
}

namespace {
// The procedure that Subclass replaced. It has to be set before a message reaches Subclass, which
// passes everything on to it.
WNDPROC previous = nullptr;
int subclassed = 0;
// Counts one message and hands all of them to the earlier procedure. CallWindowProcA is the
// documented way to call a procedure obtained from SetWindowLongA.
LRESULT Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 5)
        ++subclassed;
    return CallWindowProcA(previous, hwnd, message, wParam, lParam);
}
} // namespace

TEST_F(LayerTest, SubclassingChainsToThePreviousProcedure)
{
    HWND w = TopLevel("S", 0, 0, 50, 50);
    previous = reinterpret_cast<WNDPROC>(SetWindowLongA(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    EXPECT_EQ(previous, RecordingProc);
    Log().clear();
    SendMessageA(w, WM_USER + 5, 0, 0);
    EXPECT_EQ(subclassed, 1);
    // The entry in the log shows that the message also reached RecordingProc through the chain.
    EXPECT_EQ(MessagesOf(w, {WM_USER + 5}).size(), 1u);
    // Extra words are pointer-sized at byte offsets; out-of-range offsets fail.
    EXPECT_EQ(SetWindowLongA(w, sizeof(LONG_PTR), 0x1234567890LL), 0);
    // The value needs more than 32 bits, so a word cut to 32 bits would not give it back.
    EXPECT_EQ(GetWindowLongA(w, sizeof(LONG_PTR)), 0x1234567890LL);
    // The words of this class start at offsets 0 and 8 where pointers have 8 bytes, so offset 16
    // is already outside.
    EXPECT_EQ(GetWindowLongA(w, 2 * sizeof(LONG_PTR)), 0);
}

namespace {
// The LPARAM carries the address of the caller's vector, which must live until the enumeration
// returns. TRUE asks for the next window.
BOOL Collect(HWND hwnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<int>*>(lParam)->push_back(GetDlgCtrlID(hwnd));
    return TRUE;
}
} // namespace

TEST_F(LayerTest, ChildrenAreEnumeratedInCreationOrderDepthFirst)
{
    HWND top = TopLevel("E", 0, 0, 300, 300);
    HWND a = Child(top, 1, 0, 0, 100, 100);
    Child(top, 2, 0, 0, 10, 10);
    Child(a, 11, 0, 0, 10, 10);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // z-order does not change the order
    std::vector<int> ids;
    EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&ids));
    // Child 11 belongs to a and follows it directly, before a's sibling 2.
    EXPECT_EQ(ids, (std::vector<int>{1, 11, 2}));
    // With a at the bottom of the z-order, child 2 is the sibling directly above it.
    EXPECT_EQ(GetDlgItem(top, 2), GetWindow(a, GW_HWNDPREV));
}

TEST_F(LayerTest, CaptionDragMovesAndCloseButtonCloses)
{
    HWND w = TopLevel("Move me", 100, 100, 300, 200);
    platform::RunUntilIdle();
    int frame = GetSystemMetrics(SM_CXFRAME);
    // The point lies in the caption, 60 pixels from the left edge and 5 below the frame.
    platform::MouseMove(160, 100 + frame + 5);
    platform::MouseDown(platform::MouseButton::Left);
    // The pointer moves by 50 and 30, and the window keeps its distance to it: 100 + 50 = 150 and
    // 100 + 30 = 130.
    platform::MouseMove(210, 130 + frame + 5);
    platform::MouseUp(platform::MouseButton::Left);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 130);
    // Close button: right end of the caption.
    platform::Click(r.right - frame - 10, r.top + frame + 10);
    platform::RunUntilIdle();
    EXPECT_FALSE(IsWindow(w));
    // The log can still be searched after the window is gone because the handle only serves as a
    // key. The button sends WM_SYSCOMMAND, whose default handling sends WM_CLOSE, and the default
    // for that destroys the window.
    std::vector<UINT> closing = MessagesOf(w, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
    EXPECT_EQ(closing, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(LayerTest, FrameSizingFollowsTheMouse)
{
    HWND w = TopLevel("Size", 100, 100, 300, 200);
    // The window covers 100 to 400 and 100 to 300 with exclusive right and bottom edges, so this
    // is its last pixel.
    platform::MouseMove(399, 299);  // bottom-right corner
    platform::MouseDown(platform::MouseButton::Left);
    platform::MouseMove(449, 339);
    platform::MouseUp(platform::MouseButton::Left);
    RECT r;
    GetWindowRect(w, &r);
    // The corner moves by 50 and 40 with the pointer, from 400 to 450 and from 300 to 340, while
    // the left edge stays.
    EXPECT_EQ(r.right, 450);
    EXPECT_EQ(r.bottom, 340);
    EXPECT_EQ(r.left, 100);
}

TEST_F(LayerTest, WindowScrollBarsSendScrollMessages)
{
    HWND w = TopLevel("Scroll", 0, 0, 300, 300, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE);
    SetScrollRange(w, SB_VERT, 0, 100, TRUE);
    SetScrollPos(w, SB_VERT, 200, TRUE);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 100);  // clamped to the range
    // Puts the thumb back at the top, where the drag below expects to grab it.
    SetScrollPos(w, SB_VERT, 0, TRUE);
    platform::RunUntilIdle();
    Log().clear();
    RECT wr, cr;
    GetWindowRect(w, &wr);
    GetClientRect(w, &cr);
    POINT c{0, 0};
    ClientToScreen(w, &c);
    // The bar is not part of the client area. It starts at the client's right edge, and 8 more
    // pixels reach into it.
    int barX = c.x + cr.right + 8;
    platform::Click(barX, c.y + cr.bottom - 5);  // lower arrow
    platform::MouseMove(barX, c.y + 16 + 8);      // thumb at the top of the track
    platform::MouseDown(platform::MouseButton::Left);
    // Stays clear of the 16 pixels of the lower arrow and of half the thumb, so the thumb is at
    // its last position.
    platform::MouseMove(barX, c.y + cr.bottom - 16 - 8);  // to the end of the track
    platform::MouseUp(platform::MouseButton::Left);
    platform::RunUntilIdle();
    std::vector<std::pair<int, int>> codes;
    // The low word of wParam is the scroll code and the high word the thumb position.
    for (const Received& r : Log())
        if (r.hwnd == w && r.message == WM_VSCROLL)
            codes.push_back({LOWORD(r.wParam), HIWORD(r.wParam)});
    // Two codes come from the arrow click and at least three from the drag. A drag may send
    // several SB_THUMBTRACK, so its last two codes are addressed from the end.
    ASSERT_GE(codes.size(), 5u);
    EXPECT_EQ(codes[0].first, SB_LINEDOWN);
    EXPECT_EQ(codes[1].first, SB_ENDSCROLL);
    EXPECT_EQ(codes[2], std::make_pair(SB_THUMBTRACK, 100));
    EXPECT_EQ(codes[codes.size() - 2], std::make_pair(SB_THUMBPOSITION, 100));
    EXPECT_EQ(codes.back().first, SB_ENDSCROLL);
}

TEST_F(LayerTest, FocusCaptureAndEnabling)
{
    HWND top = TopLevel("F", 0, 0, 200, 200);
    HWND a = Child(top, 1, 0, 0, 50, 50);
    HWND b = Child(top, 2, 60, 0, 50, 50);
    SetFocus(a);
    Log().clear();
    SetFocus(b);
    std::vector<Received> seen;
    for (const Received& r : Log())
        if (r.message == WM_KILLFOCUS || r.message == WM_SETFOCUS)
            seen.push_back(r);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].hwnd, a);
    EXPECT_EQ(seen[0].message, WM_KILLFOCUS);
    EXPECT_EQ(seen[1].hwnd, b);
    // The wParam of WM_SETFOCUS names the window that lost the focus.
    EXPECT_EQ(reinterpret_cast<HWND>(seen[1].wParam), a);
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);  // a disabled window loses the focus
    // A disabled window cannot take the focus, so the call fails with null.
    EXPECT_EQ(SetFocus(b), nullptr);
    SetCapture(a);
    platform::RunUntilIdle();
    // Drops the earlier messages so that the count below covers only the one move.
    Log().clear();
    platform::MouseMove(150, 150);  // outside a: still delivered to it
    platform::RunUntilIdle();
    EXPECT_EQ(MessagesOf(a, {WM_MOUSEMOVE}).size(), 1u);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

namespace {
// Logs and passes on like the recording procedure, but serves a class that is registered here by
// hand because it needs the CS_DBLCLKS style.
LRESULT DoubleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Log().push_back({hwnd, message, wParam, lParam});
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
} // namespace

TEST_F(LayerTest, ControlClicksAndDoubleClicksOfClassesThatAskForThem)
{
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DoubleProc;
    wc.lpszClassName = "Doubler";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND top = TopLevel("D", 0, 0, 300, 200);
    HWND plain = Child(top, 4, 10, 10, 50, 30);
    HWND doubler = CreateWindowExA(0, "Doubler", "", WS_CHILD | WS_VISIBLE, 100, 10, 50, 30, top,
                                   reinterpret_cast<HMENU>(5), nullptr, nullptr);
    platform::RunUntilIdle();
    Log().clear();
    ASSERT_TRUE(platform::ClickControl(top, 4));
    ASSERT_TRUE(platform::ClickControl(top, 4));
    ASSERT_TRUE(platform::ClickControl(top, 5));
    ASSERT_TRUE(platform::ClickControl(top, 5));
    // No child has the id 99, so there is nothing to click and the call says so.
    EXPECT_FALSE(platform::ClickControl(top, 99));
    platform::RunUntilIdle();
    // Without CS_DBLCLKS the second press of a quick pair arrives as another WM_LBUTTONDOWN. With
    // the style it arrives as WM_LBUTTONDBLCLK in place of the second down.
    EXPECT_EQ(MessagesOf(plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
    EXPECT_EQ(MessagesOf(doubler, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
    for (const Received& r : Log())
        if (r.hwnd == doubler && r.message == WM_LBUTTONDBLCLK) {
            // ClickControl hits the middle of the control: a size of 50 by 30 gives 25, 15.
            EXPECT_EQ(GET_X_LPARAM(r.lParam), 25);
            EXPECT_EQ(GET_Y_LPARAM(r.lParam), 15);
        }
}

namespace {
int ticks = 0;
int procTicks = 0;
// Ends the loop on the third tick of timer 7. The id is tested before the increment, so other
// timers do not count.
LRESULT TickProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == 7 && ++ticks == 3) {
        // The timer is removed here, which is why KillTimer in the test must later return FALSE
        // for it.
        KillTimer(hwnd, 7);
        PostQuitMessage(0);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
// Runs when DispatchMessageA meets the WM_TIMER of a timer that was set with a callback.
void ThreadTick(HWND, UINT, UINT_PTR, DWORD) { ++procTicks; }
} // namespace

TEST_F(LayerTest, TimersTickWhileTheLoopWaits)
{
    RegisterProc("Ticker", TickProc);
    HWND w = CreateWindowExA(0, "Ticker", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ticks = procTicks = 0;
    ASSERT_EQ(SetTimer(w, 7, 20, nullptr), 7u);
    // Without a window the requested id is ignored. The returned id is the only handle for
    // stopping this timer.
    UINT_PTR thread = SetTimer(nullptr, 0, 15, ThreadTick);
    ASSERT_NE(thread, 0u);
    DWORD start = GetMessageTime();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0))  // no input script: only the timers wake it
        DispatchMessageA(&msg);
    EXPECT_EQ(ticks, 3);
    // A 15 ms timer could tick more often in this time, but ticks that fall due together are
    // merged, so only two are demanded.
    EXPECT_GE(procTicks, 2);
    // Three ticks of 20 ms make at least 60 ms. After the loop msg holds the quit, so its time
    // marks the end.
    EXPECT_GE(msg.time - start, 60u);
    EXPECT_TRUE(KillTimer(nullptr, thread));
    EXPECT_FALSE(KillTimer(w, 7));
    // With no timer left and no input, the headless run ends.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
}

namespace {
// Answers each hit test with HTTRANSPARENT, which sends the search on to the window beneath.
// Everything else is logged, so a click that arrived here by mistake would show up.
LRESULT SeeThroughProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCHITTEST)
        return HTTRANSPARENT;
    return RecordingProc(hwnd, message, wParam, lParam);
}
} // namespace

TEST_F(LayerTest, HitTestingAsksTheWindowUnderTheMouse)
{
    RegisterProc("SeeThrough", SeeThroughProc);
    HWND top = TopLevel("H", 0, 0, 300, 200);
    HWND glass = CreateWindowExA(0, "SeeThrough", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top,
                                 reinterpret_cast<HMENU>(1), nullptr, nullptr);
    // WS_EX_TRANSPARENT changes painting order only: such a window still gets clicks.
    HWND bar = CreateWindowExA(WS_EX_TRANSPARENT, "Recorder", "", WS_CHILD | WS_VISIBLE, 150, 0, 100, 30, top,
                               reinterpret_cast<HMENU>(2), nullptr, nullptr);
    platform::RunUntilIdle();
    Log().clear();
    platform::ClickControl(top, 1);
    platform::ClickControl(top, 2);
    platform::RunUntilIdle();
    EXPECT_TRUE(MessagesOf(glass, {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(MessagesOf(top, {WM_LBUTTONDOWN}).size(), 1u);  // passed on to the parent
    EXPECT_EQ(MessagesOf(bar, {WM_LBUTTONDOWN}).size(), 1u);
    // The point is in screen coordinates. Bar covers 150 to 250 across the client area, which
    // itself starts below the frame and the caption.
    EXPECT_EQ(WindowFromPoint(POINT{200, 40}), bar);
}

TEST_F(LayerTest, CaptionButtonsMaximiseMinimiseAndRestore)
{
    HWND w = TopLevel("Buttons", 100, 100, 300, 200);
    auto button = [w](int index) {  // index 0 close, 1 maximise, 2 minimise, from the right
        // The rectangle is read anew for each click because the click before may have maximised,
        // minimised or restored the window.
        RECT r;
        GetWindowRect(w, &r);
        int frame = GetSystemMetrics(SM_CXFRAME);
        // The buttons are 18 pixels apart, and 8 more reach into the button. Index 1 is thus 2 +
        // 18 + 8 = 28 pixels left of the frame's inner edge.
        platform::Click(r.right - frame - 2 - index * 18 - 8, r.top + frame + 10);
        platform::RunUntilIdle();
    };
    button(1);
    EXPECT_TRUE(IsZoomed(w));
    // On a maximised window the same button restores it.
    button(1);
    EXPECT_FALSE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 100);
    button(2);
    EXPECT_TRUE(IsIconic(w));
    // A minimised window still answers at the place of its minimise button, and there the click
    // restores it.
    button(2);
    EXPECT_FALSE(IsIconic(w));
    GetWindowRect(w, &r);
    // The old rectangle is back: 100 + 300 = 400.
    EXPECT_EQ(r.right, 400);
}

TEST_F(LayerTest, HugeSizesAndPositionsAreBounded)
{
    // Left edge plus width does not fit into an int, so the size has to be bounded before the
    // right edge is computed.
    HWND w = TopLevel("Huge", 0x7FFFFFF0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
    ASSERT_NE(w, nullptr);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_LE(r.right - r.left, 8192);
    EXPECT_GT(r.right, r.left);  // no overflow
    // SWP_NOZORDER makes the null insert-after window irrelevant. This time the left edge lies at
    // the negative end of the range.
    SetWindowPos(w, nullptr, -0x7FFFFFFF, 5, 0x7FFFFFFF, 100, SWP_NOZORDER);
    GetWindowRect(w, &r);
    EXPECT_LT(r.left, 0);
    EXPECT_LE(r.right - r.left, 8192);
    // Composing must cope with a window far off the screen, and the image keeps the width of the
    // screen.
    platform::Image screen = platform::ReadScreen();
    EXPECT_EQ(screen.width, 1024);
}
