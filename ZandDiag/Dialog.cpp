// Opening, placing and closing toolkit dialogs.
#include "ZandDiag/Dialog.h"

#include <algorithm>
#include <cstring>

#include "ZandDiag/Display.h"
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Toolkit.h"
#include "platform/ControlStyles.h"
#include "platform/Dialogs.h"
#include "platform/Gdi.h"
#include "platform/Help.h"
#include "platform/Window.h"
#include "platform/kernel/Module.h"

namespace diag {

namespace {

// Creates modeless dialogs from resource templates, binds their controls, places them and tears
// them down again. OpenDiag resets the caller's DiagInfo, creates the window, attaches the record
// through which DiagProc finds that DiagInfo, and has the controls scanned and the bars built
// before PlaceDialog shows the result and links it into the owner's list. CloseDiag undoes this in
// an order that keeps the record alive until the window is gone. The instance and accelerator
// table kept here are shared by the whole toolkit and have to be set before the first dialog is
// opened.
win::HINSTANCE toolkitInstance = nullptr;
win::HACCEL shortCuts = nullptr;

// New dialogs go to the end, and DiagProc relies on that order: it keeps a dialog behind the one
// that follows it in the list.
void AppendDialog(DisplayInfo* owner, DiagInfo* diag)
{
    DialogList& list = owner->dialogs;
    diag->next = nullptr;
    diag->previous = list.last;
    if (list.last)
        list.last->next = diag;
    else
        list.first = diag;
    list.last = diag;
}

void RemoveDialog(DisplayInfo* owner, DiagInfo* diag)
{
    DialogList& list = owner->dialogs;
    // The links are changed only if the dialog is found, so one that was never appended leaves the
    // list as it is.
    for (DiagInfo* d = list.first; d; d = d->next) {
        if (d != diag)
            continue;
        (diag->previous ? diag->previous->next : list.first) = diag->next;
        (diag->next ? diag->next->previous : list.last) = diag->previous;
        break;
    }
    diag->next = diag->previous = nullptr;
}

// A dialog whose template gives no place opens centred over its owner's area
// (the application window is never shown; its size is the screen's).
void CentreOverOwner(DiagInfo* diag)
{
    const platform::ResDialog* t =
        platform::FindDialogTemplate(toolkitInstance, win::MAKEINTRESOURCEA(diag->resourceId));
    // Any nonzero coordinate counts as a place given by the template, and a maximised dialog isn't
    // moved either.
    if (!t || t->x || t->y || (t->style & win::DS_CENTER) || win::IsZoomed(diag->window))
        return;
    const int32_t areaWidth = diag->owner ? diag->owner->width : win::GetSystemMetrics(win::SM_CXSCREEN);
    const int32_t areaHeight = diag->owner ? diag->owner->height : win::GetSystemMetrics(win::SM_CYSCREEN);
    win::RECT r;
    win::GetWindowRect(diag->window, &r);
    // An area 1024 wide and a dialog 400 wide give x = 312. A dialog larger than the area gets 0,
    // which keeps its top-left corner in view.
    const int32_t x = std::max(0, (areaWidth - (r.right - r.left)) / 2);
    const int32_t y = std::max(0, (areaHeight - (r.bottom - r.top)) / 2);
    win::SetWindowPos(diag->window, nullptr, x, y, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

// The first editor window opens maximised; later ones take the rectangle the
// last view saved. Dialogs of a fixed size keep it and open centred, and a
// template shown by itself keeps its caption.
void PlaceDialog(DiagInfo* diag, win::LONG_PTR style)
{
    DisplayInfo* owner = diag->owner;
    int32_t w = 0, h = 0;
    win::RECT saved{};
    if (owner) {
        saved = {owner->savedDialogRect[0], owner->savedDialogRect[1], owner->savedDialogRect[2],
                 owner->savedDialogRect[3]};
        w = saved.right - saved.left;
        h = saved.bottom - saved.top;
        // A saved rectangle at least as large as the owner counts as none, so the dialog is
        // maximised below instead of restored at full size.
        if (w >= owner->width && h >= owner->height)
            w = h = 0;
    }
    if (style & win::WS_VISIBLE) {
        CentreOverOwner(diag);
        win::ShowWindow(diag->window, win::SW_SHOW);
    } else {
        if (!(style & win::WS_THICKFRAME)) {
            CentreOverOwner(diag);
            win::ShowWindow(diag->window, win::SW_SHOWNORMAL);
        } else if (w == 0 && h == 0) {
            win::ShowWindow(diag->window, win::SW_SHOWMAXIMIZED);
        } else {
            // One call sets the position and shows the window; it needs length filled in.
            win::WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            placement.showCmd = win::SW_SHOWNORMAL;
            placement.rcNormalPosition = saved;
            win::SetWindowPlacement(diag->window, &placement);
        }
        if (owner)
            win::SetWindowTextA(diag->window, owner->title);
    }
    win::UpdateWindow(diag->window);
    // The style was read before OpenDiag added DS_3DLOOK, so dialogs that have just gained the bit
    // are painted once more.
    if (!(style & win::DS_3DLOOK))
        win::InvalidateRect(diag->window, nullptr, win::FALSE);
    // Until this point next is null, so the position messages sent during placing don't tie the
    // dialog to another one.
    if (owner)
        AppendDialog(owner, diag);
}

} // namespace

void SetToolkitResources(win::HINSTANCE instance, win::HACCEL table)
{
    toolkitInstance = instance;
    shortCuts = table;
}

win::HINSTANCE ToolkitInstance() { return toolkitInstance; }
win::HACCEL ToolkitShortCuts() { return shortCuts; }

// The DiagInfo is overwritten at once, so a dialog still open in it has to be closed first. It
// must stay at its address while open, because the window's record and the owner's list point to
// it.
int OpenDiag(DisplayInfo* owner, DiagInfo* diag, int32_t resourceId, ListInfo* const* lists, int32_t listCount)
{
    *diag = DiagInfo{};
    diag->size = sizeof(DiagInfo);
    if (!RegisterControlClasses())
        return 0;
    diag->listArguments = lists;
    diag->listArgumentsLeft = lists ? listCount : 0;
    diag->owner = owner;
    diag->resourceId = resourceId;
    diag->dialogProcedure[0] = diag->dialogProcedure[1] = DiagProc;
    // Messages sent during creation arrive before there is a record for the window; DiagProc then
    // answers just WM_INITDIALOG with true.
    diag->window = win::CreateDialogParamA(toolkitInstance, win::MAKEINTRESOURCEA(resourceId), nullptr, DiagProc, 0);
    if (diag->window) {
        win::GetClientRect(diag->window, &diag->clientRect);
        diag->procInfo = NewWindowInfo(diag->window);
        // Without its record the window could never deliver an event, so it is destroyed and the
        // open fails.
        if (!diag->procInfo) {
            win::DestroyWindow(diag->window);
            diag->window = nullptr;
        }
    }
    if (diag->window) {
        diag->procInfo->diag = diag;
        // The low word is the horizontal unit, the high word the vertical: 0x00100008 gives X 8
        // and Y 16.
        const win::LONG units = win::GetDialogBaseUnits();
        diag->baseUnitY = win::HIWORD(static_cast<uint32_t>(units));
        diag->baseUnitX = win::LOWORD(static_cast<uint32_t>(units));
        win::EnumChildWindows(diag->window, ScanDialogControls, reinterpret_cast<win::LPARAM>(diag));
        // Both bars take their gadgets in list order, so sorting comes before them. The toolbar
        // comes before the status bar, which is made only if there is a toolbar.
        model::SortList(&diag->procInfo->gadgets, CompareGadgets, nullptr);
        BuildToolbar(diag);
        BuildStatusBar(diag);
        const win::LONG_PTR style = win::GetWindowLongA(diag->window, win::GWL_STYLE);
        win::SetWindowLongA(diag->window, win::GWL_STYLE, style | win::DS_3DLOOK);
        win::SetClassLongA(diag->window, win::GCL_HICON,
                           reinterpret_cast<win::LONG_PTR>(win::LoadIconA(toolkitInstance, win::MAKEINTRESOURCEA(99))));
        PlaceDialog(diag, style);
    }
    diag->listArguments = nullptr;
    diag->listArgumentsLeft = 0;
    return diag->window != nullptr;
}

// A null window marks a closed dialog, so a second call returns at once.
void CloseDiag(DiagInfo* diag)
{
    if (!diag || !diag->window)
        return;
    FreeEmbeddedDisplay(diag);
    if (diag->toolbar)
        win::DestroyWindow(diag->toolbar);
    // The toolbar draws from this bitmap, so the bitmap goes after it.
    if (diag->toolbarBitmap)
        win::DeleteObject(diag->toolbarBitmap);
    model::MemFree(GadgetPool(), diag->toolbarButtons);
    model::MemFree(GadgetPool(), diag->statusEdges);
    diag->toolbar = nullptr;
    diag->toolbarBitmap = nullptr;
    diag->toolbarButtons = nullptr;
    diag->statusEdges = nullptr;
    if (diag->owner)
        RemoveDialog(diag->owner, diag);
    // WM_DESTROY still finds the record here and sets the command to the close id; the controls
    // and the record are freed only afterwards.
    win::DestroyWindow(diag->window);
    FreeControls(diag);
    FreeWindowInfo(diag->procInfo);
    diag->procInfo = nullptr;
    diag->window = nullptr;
    diag->tooltips = nullptr;  // went with the dialog it belongs to
}

void DiagHelp(DiagInfo* diag, int32_t helpId)
{
    char path[1024];
    // The 8 bytes held back leave room for ".hlp" and its terminator. A length that reaches the
    // limit means a cut path, and no help is opened.
    const win::DWORD length = win::GetModuleFileNameA(nullptr, path, sizeof path - 8);
    if (length == 0 || length >= sizeof path - 8)
        return;
    char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    // Only the file name is searched, so dots in directory names stay: "/opt/a.b/tool.v2.exe"
    // becomes "/opt/a.b/tool.hlp".
    if (char* dot = std::strchr(name, '.'))
        *dot = '\0';
    std::strcat(path, ".hlp");
    win::WinHelpA(diag->window, path, win::HELP_CONTEXT, static_cast<uintptr_t>(helpId & 0xFFFF));
}

// Reading clears the value, so a second call gives 0 until another event is stored.
int32_t GetEventClass(DiagInfo* diag)
{
    const int32_t c = diag->eventClass;
    diag->eventClass = 0;
    return c;
}

int32_t GetEventCode(DiagInfo* diag)
{
    const int32_t c = diag->eventCode;
    diag->eventCode = 0;
    return c;
}

int32_t BTrackMouse(DiagInfo* diag, int32_t flag)
{
    const int32_t previous = diag->mouseTracking;
    diag->mouseTracking = flag;
    return previous;
}

// The position is that of the last move DiagProc saw while tracking was on.
void GetMousePos(DiagInfo* diag, int32_t position[2])
{
    position[0] = diag->mouseX;
    position[1] = diag->mouseY;
}

int32_t PollViewInput(DiagInfo*, double*, double*) { return 0; }

void BRefresh() {}

} // namespace diag
