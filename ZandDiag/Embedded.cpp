// The display drawn into a dialog's control, and the gadget dump.
#include <cstdlib>

#include "ZandDiag/Display.h"
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "model/Log.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace diag {

namespace {

// The control paints as it always does, then the picture goes over it: no
// repaint of the control (uncovered, invalidated, or after its dialog) hides it.
win::LRESULT EmbeddedDisplayProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    // The display hangs on the parent dialog's record, so each message looks it up from there.
    ProcInfo* info = FindWindowInfo(win::GetParent(hwnd));
    DisplayInfo* display = info && info->diag ? info->diag->embeddedDisplay : nullptr;
    // controlProc is still null while BDisplay is swapping the procedures; a message arriving then
    // gets the default handling.
    if (!display || !display->controlProc)
        return win::DefWindowProcA(hwnd, message, wParam, lParam);
    // The control must run first: its own painting would otherwise cover the picture.
    const win::LRESULT result = win::CallWindowProcA(display->controlProc, hwnd, message, wParam, lParam);
    if (message == win::WM_PAINT) {
        if (win::HDC dc = win::GetDC(hwnd)) {
            // The context is published only while PaintDisplay runs and is cleared before the
            // release, so no stale handle stays in the display.
            display->deviceContext = dc;
            PaintDisplay(display, dc);
            display->deviceContext = nullptr;
            win::ReleaseDC(hwnd, dc);
        }
    }
    return result;
}

} // namespace

// A dialog has at most one embedded display: once it exists, later calls return it whatever id
// they pass. Null means that the window, the control, the procedure record or the memory was not
// there.
DisplayInfo* BDisplay(DiagInfo* diag, int32_t id)
{
    if (diag->embeddedDisplay)
        return diag->embeddedDisplay;
    win::HWND control = diag->window ? win::GetDlgItem(diag->window, id) : nullptr;
    if (!control || !diag->procInfo)
        return nullptr;
    // Zeroed memory leaves controlProc null, which EmbeddedDisplayProc tests, and the scroll
    // offsets at 0.
    auto* d = static_cast<DisplayInfo*>(std::calloc(1, sizeof(DisplayInfo)));
    if (!d)
        return nullptr;
    win::RECT r;
    GetWindowSize(control, &r, 1);
    d->kind = kDisplayColor;
    d->window = control;
    d->procInfo = diag->procInfo;
    d->clientWidth = r.right;
    d->clientHeight = r.bottom;
    d->lastProgress = -1;
    // The buffer comes before the control's procedure is replaced, so a failure here has only the
    // record to free.
    if (!AllocDisplayBuffer(d, r.right, r.bottom)) {
        std::free(d);
        return nullptr;
    }
    // The display is attached before the swap, because EmbeddedDisplayProc finds it through diag
    // as soon as it is installed.
    diag->embeddedDisplay = d;
    d->controlProc = reinterpret_cast<win::WNDPROC>(
        win::SetWindowLongA(control, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(EmbeddedDisplayProc)));
    return d;
}

// Undoes BDisplay in reverse: the control gets its procedure back first, so no later paint can
// reach the freed buffer. A second call finds no display and does nothing.
void FreeEmbeddedDisplay(DiagInfo* diag)
{
    DisplayInfo* d = diag->embeddedDisplay;
    if (!d)
        return;
    // The control may already be destroyed with its dialog; then there is no procedure to restore.
    if (d->controlProc && win::IsWindow(d->window))
        win::SetWindowLongA(d->window, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(d->controlProc));
    FreeDisplayBuffer(d);
    // The procedure record may point to this same display and must not keep the pointer after the
    // free.
    if (diag->procInfo && diag->procInfo->display == d)
        diag->procInfo->display = nullptr;
    std::free(d);
    diag->embeddedDisplay = nullptr;
}

// The node's kind decides which gadget type the record is cast to, so a kind must match the type
// its record was made with.
void DumpGadget(ControlInfo* g)
{
    const long id = g->id;
    switch (g->node.kind) {
    case infoString: model::PrintOut("str %8ld: %s\n", id, static_cast<StringGadget*>(g)->text); break;
    case infoInteger: {
        auto* i = static_cast<IntegerGadget*>(g);
        model::PrintOut("int %8ld: %8ld %8ld # %8ld\n", id, static_cast<long>(i->min), static_cast<long>(i->max),
                        static_cast<long>(i->value));
        break;
    }
    case infoScroll: {
        auto* s = static_cast<ScrollGadget*>(g);
        model::PrintOut("scr %8ld: %8ld %8ld # %8ld %8ld %8ld\n", id, static_cast<long>(s->min), static_cast<long>(s->max),
                        static_cast<long>(s->value), static_cast<long>(s->lastValue), static_cast<long>(s->page));
        break;
    }
    case infoImage: model::PrintOut("img %8ld\n", id); break;
    case infoRadio: {
        auto* r = static_cast<RadioGadget*>(g);
        // Hexadecimal keeps the two halves of a radio id apart: BSetRadio takes the key from the
        // high 16 bits. A button without a leader prints 0 as the selection.
        model::PrintOut("rad %8lx: %8lx %8lx # %8lx\n", id, static_cast<long>(r->leader ? r->leader->selected : 0),
                        static_cast<long>(r->key), static_cast<long>(r->group));
        break;
    }
    case infoToggle:
        model::PrintOut("tgl %8ld: %s\n", id, static_cast<ToggleGadget*>(g)->state ? "true" : "false");
        break;
    case infoTbIcon: {
        auto* t = static_cast<TbIconGadget*>(g);
        model::PrintOut("tbi %8ld: %8ld %8ld # %s\n", id, static_cast<long>(t->left), static_cast<long>(t->top),
                        LoadText(g->id));
        break;
    }
    case infoFillText: {
        auto* f = static_cast<FillTextGadget*>(g);
        model::PrintOut("txt %8ld: %8ld %8ld # %8ld %s\n", id, static_cast<long>(f->left), static_cast<long>(f->top),
                        static_cast<long>(f->width), f->buffer ? f->buffer : "");
        break;
    }
    default: model::PrintOut("unknown gadgetinfo!\n"); break;
    }
}

} // namespace diag
