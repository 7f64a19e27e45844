// dialog_demo [SCRIPT]: the test dialog with every control class,
// for a person in the screen presenter, or replaying an input script headless.
// The File menu opens the file dialog, the View menu the colour and font
// choosers; OK, Cancel or closing the window ends it.
#include <cstdio>
#include <string>

#include "platform/ColorDialog.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FileDialog.h"
#include "platform/FontDialog.h"
#include "platform/InputScript.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "resources/Resources.h"
#include "tests/resources/TestResources.h"

using namespace win;

namespace {

// Shows the test dialog modeless and runs its message loop, fed by a person at the screen or by an
// input script. DemoProc fills the controls, keeps the scroll bar moving and opens the file and
// colour choosers on menu commands. OK and Cancel set this flag, which main tests before it waits
// for the next message. The exit code tells whether the script ran without failures.
bool g_done = false;

INT_PTR DemoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        for (const char* t : {"Kugel", "Wuerfel", "Kegel", "Zylinder", "Torus", "Ebene", "Licht", "Kamera"})
            SendDlgItemMessageA(dialog, 106, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        for (const char* t : {"Rot", "Gruen", "Blau"})
            SendDlgItemMessageA(dialog, 107, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessageA(dialog, 107, CB_SETCURSEL, 0, 0);
        SetScrollRange(GetDlgItem(dialog, 108), SB_CTL, 0, 100, TRUE);
        return TRUE;
    }
    // A scroll bar control does not move its own thumb: the procedure works out the new position
    // and sets it.
    if (message == WM_HSCROLL) {
        HWND bar = GetDlgItem(dialog, 108);
        int pos = GetScrollPos(bar, SB_CTL);
        switch (LOWORD(wParam)) {
        case SB_LINELEFT: --pos; break;
        case SB_LINERIGHT: ++pos; break;
        case SB_PAGELEFT: pos -= 10; break;
        case SB_PAGERIGHT: pos += 10; break;
        // The thumb position comes in the high word, so it is limited to 16 bits.
        case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = HIWORD(wParam); break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = 100; break;
        default: break;
        }
        // pos can be just outside the range here, such as -1 after a line left at 0. Keeping it
        // within 0 to 100 is left to SetScrollPos.
        SetScrollPos(bar, SB_CTL, pos, TRUE);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL: g_done = true; break;
    case 807: {
        char file[260] = "", title[64] = "";
        // The filter is a list of name and pattern pairs, each string ended by a zero. The
        // literal's own final zero adds the empty string that ends the list.
        OPENFILENAMEA ofn{sizeof ofn, dialog, "Worlds\0*.zan\0All files\0*.*\0", 1, file, sizeof file, title,
                          sizeof title, nullptr, "Open", OFN_HIDEREADONLY | OFN_NOCHANGEDIR, nullptr};
        if (GetOpenFileNameA(&ofn))
            SetDlgItemTextA(dialog, 101, title);
        break;
    }
    case 840: {
        // Local to this command, so custom colours added in one call are gone at the next.
        COLORREF custom[16] = {};
        CHOOSECOLORA cc{sizeof cc, dialog, nullptr, RGB(0, 128, 255), custom, CC_RGBINIT, 0};
        // Shows the raw COLORREF in decimal, with red in the low byte: RGB(0, 128, 255) appears as
        // 16744448.
        if (ChooseColorA(&cc))
            SetDlgItemInt(dialog, 101, cc.rgbResult, FALSE);
        break;
    }
    default: break;
    }
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    bool scripted = argc >= 2;
    if (!scripted && !platform::UseScreenPresenter("Ombrix dialogs")) {
        std::fprintf(stderr, "dialog_demo: no display; give an input script to run headless\n");
        return 1;
    }
    std::string error;
    if (scripted && !platform::QueueInputScriptFile(argv[1], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    platform::AddResourceModule(resources::ProgramResources());
    // Dialog template 200 is looked up in this module, so its handle is the one kept.
    HINSTANCE tests = platform::AddResourceModule(testres::TestResources());
    platform::InstallCommonDialogs();
    HWND dialog = CreateDialogParamA(tests, MAKEINTRESOURCEA(200), nullptr, DemoProc, 0);
    if (!dialog)
        return 1;
    ShowWindow(dialog, SW_SHOWNORMAL);
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error, and either ends the loop.
    // IsDialogMessageA has already dispatched what it accepts, so the rest alone is translated and
    // dispatched.
    while (!g_done && GetMessageA(&msg, nullptr, 0, 0) > 0)
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    for (const std::string& f : platform::InputScriptFailures())
        std::fprintf(stderr, "dialog_demo: %s\n", f.c_str());
    // A failed script step makes the exit code 1, so a headless run can serve as a check.
    return platform::InputScriptFailures().empty() ? 0 : 1;
}
