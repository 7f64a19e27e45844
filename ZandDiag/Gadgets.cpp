// Gadget records and the control scan that makes them from a dialog's children.
#include "ZandDiag/Gadgets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZandDiag/MonoDiag.h"
#include "model/Pool.h"
#include "model/Services.h"
#include "platform/ControlStyles.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"

namespace diag {

namespace {

model::Pool gadgetPool;

uint32_t GadgetSize(int32_t kind)
{
    switch (kind) {
    case infoString: return sizeof(StringGadget);
    case infoInteger: return sizeof(IntegerGadget);
    case infoScroll: return sizeof(ScrollGadget);
    case infoRadio: return sizeof(RadioGadget);
    case infoToggle: return sizeof(ToggleGadget);
    case infoFillText: return sizeof(FillTextGadget);
    default: return 0;  // image buttons and toolbar icons are not made by the scan
    }
}

int32_t Rank(const ControlInfo* g) { return g->node.kind == infoTbIcon ? 0 : g->node.kind == infoFillText ? 1 : 2; }

int Order(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// The radios' window procedure: every message goes to the control's own.
win::LRESULT RadioProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    ProcInfo* info = FindWindowInfo(win::GetParent(hwnd));
    auto* radio = info && info->diag ? static_cast<RadioGadget*>(FindControl(info->diag, win::GetDlgCtrlID(hwnd), infoRadio))
                                     : nullptr;
    if (!radio || !radio->previousProc) {
        model::Beep();
        return 0;
    }
    return win::CallWindowProcA(radio->previousProc, hwnd, message, wParam, lParam);
}

void BindList(DiagInfo* diag, win::HWND control, int32_t id, bool listBox)
{
    if (!diag->firstListId)
        diag->firstListId = id;
    if (diag->listArgumentsLeft <= 0) {
        DiagWarning("ScanDialogControls", __LINE__, "list control without ListInfo argument", id);
        return;
    }
    ListInfo* list = *diag->listArguments++;
    --diag->listArgumentsLeft;
    if (!list)
        return;
    list->diag = diag;
    list->window = control;
    list->id = id;
    list->isListBox = listBox;
}

void ScanButton(DiagInfo* diag, win::HWND control, int32_t id)
{
    const win::DWORD style = static_cast<win::DWORD>(win::GetWindowLongA(control, win::GWL_STYLE));
    if ((style & 0x9) == 0x9) {
        auto* radio = static_cast<RadioGadget*>(AllocControl(diag, id, infoRadio));
        if (radio) {
            auto* leader = static_cast<RadioGadget*>(diag->radioLeader);
            if ((style & win::WS_GROUP) || !leader) {
                ++diag->radioGroupCounter;
                leader = radio;
                diag->radioLeader = radio;
                radio->firstId = radio->lastId = id;
            }
            radio->group = diag->radioGroupCounter;
            radio->leader = leader;
            radio->window = control;
            if (id < leader->firstId)
                leader->firstId = id;
            if (id > leader->lastId)
                leader->lastId = id;
            radio->previousProc = reinterpret_cast<win::WNDPROC>(
                win::SetWindowLongA(control, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(RadioProc)));
        }
    }
    if ((style & 0x3) == 0x3)
        AllocControl(diag, id, infoToggle);
}

// The gadget takes the text buffer over: it lives in the gadget pool, the
// control only borrows it, so it outlives the control.
void ScanFillText(DiagInfo* diag, win::HWND control, int32_t id)
{
    auto* g = static_cast<FillTextGadget*>(AllocControl(diag, id, infoFillText));
    if (!g)
        return;
    win::RECT r;
    win::GetWindowRect(control, &r);
    g->left = r.left;
    g->top = r.top;
    g->window = control;
    g->windowFlag = 1;
    const int32_t width = static_cast<int32_t>(win::GetWindowLongA(control, WordOffset(kWordKind)));
    if (width >= 2)
        g->buffer = static_cast<char*>(model::MemAlloc(&gadgetPool, static_cast<uint32_t>(width) + 1));
    if (g->buffer) {
        g->width = width;
        std::memset(g->buffer, ' ', static_cast<size_t>(width));
        if (win::GetWindowLongA(control, WordOffset(kWordThird)))
            std::free(reinterpret_cast<char*>(win::GetWindowLongA(control, WordOffset(kWordSecond))));
        win::SetWindowLongA(control, WordOffset(kWordSecond), reinterpret_cast<win::LONG_PTR>(g->buffer));
        win::SetWindowLongA(control, WordOffset(kWordThird), 0);
    }
    ++diag->fillTextCount;
}

void ScanKeycode(DiagInfo* diag, win::HWND control, int32_t id)
{
    switch (win::GetWindowLongA(control, WordOffset(kWordKind))) {
    case 1: diag->cancelId = id; break;
    case 2: diag->returnId = id; break;
    case 3: diag->helpId = id; break;
    case 4: diag->closeId = id; break;
    default: break;
    }
    win::DestroyWindow(control);
}

} // namespace

ControlInfo* AllocControl(DiagInfo* diag, int32_t id, int32_t kind)
{
    const uint32_t size = GadgetSize(kind);
    auto* g = size && diag->procInfo ? static_cast<ControlInfo*>(model::MemAlloc(&gadgetPool, size)) : nullptr;
    if (!g) {
        DiagWarning("AllocControl", __LINE__, "not enough memory", id);
        return nullptr;
    }
    model::InitNode(&g->node, kind, static_cast<int32_t>(size));
    g->id = id;
    model::ListAddTail(&diag->procInfo->gadgets, &g->node);
    return g;
}

ControlInfo* FindControl(DiagInfo* diag, int32_t id, int32_t kind)
{
    if (!diag || !diag->procInfo)
        return nullptr;
    for (model::Node* n = diag->procInfo->gadgets.first.get(); n; n = n->next.get()) {
        auto* g = reinterpret_cast<ControlInfo*>(n);
        if (n->kind == kind && g->id == (id & 0xFFFF))
            return g;
    }
    return nullptr;
}

void FreeControls(DiagInfo* diag)
{
    if (!diag || !diag->procInfo)
        return;
    model::ListHead& list = diag->procInfo->gadgets;
    while (model::Node* n = list.first.get()) {
        auto* g = reinterpret_cast<ControlInfo*>(n);
        if (n->kind == infoString) {
            auto* s = static_cast<StringGadget*>(g);
            if (s->previousProc && win::IsWindow(s->window))
                win::SetWindowLongA(s->window, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(s->previousProc));
        } else if (n->kind == infoRadio) {
            auto* r = static_cast<RadioGadget*>(g);
            if (r->previousProc && win::IsWindow(r->window))
                win::SetWindowLongA(r->window, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(r->previousProc));
        } else if (n->kind == infoFillText) {
            auto* f = static_cast<FillTextGadget*>(g);
            if (win::IsWindow(f->window))
                win::SetWindowLongA(f->window, WordOffset(kWordSecond), 0);
            model::MemFree(&gadgetPool, f->buffer);
        }
        model::ListRemove(&list, n);
        model::MemFree(&gadgetPool, g);
    }
}

win::BOOL ScanDialogControls(win::HWND control, win::LPARAM lParam)
{
    auto* diag = reinterpret_cast<DiagInfo*>(lParam);
    // Only the template's controls; the parts of a control are not gadgets.
    if (win::GetParent(control) != diag->window)
        return win::TRUE;
    char cls[32] = "";
    win::GetClassNameA(control, cls, sizeof cls);
    const int32_t id = win::GetDlgCtrlID(control);
    if (std::strcmp(cls, "ListBox") == 0 || std::strcmp(cls, "ComboBox") == 0) {
        BindList(diag, control, id, std::strcmp(cls, "ListBox") == 0);
    } else if (std::strcmp(cls, "Edit") == 0) {
        if (auto* s = static_cast<StringGadget*>(AllocControl(diag, id, infoString)))
            s->window = control;
        AllocControl(diag, id, infoInteger);
    } else if (std::strcmp(cls, "ScrollBar") == 0) {
        win::SetScrollRange(control, win::SB_CTL, 0, kScrollThumbRange, win::FALSE);
        if (AllocControl(diag, id, infoScroll)) {
            BSetRange(diag, id, 0, 100, 10);
            BSetPos(diag, id, 0);
        }
    } else if (std::strcmp(cls, "Button") == 0) {
        ScanButton(diag, control, id);
    } else if (std::strcmp(cls, "keycode") == 0) {
        ScanKeycode(diag, control, id);
    } else if (std::strcmp(cls, "filltext") == 0) {
        ScanFillText(diag, control, id);
    }
    return win::TRUE;
}

int CompareGadgets(model::Node* a, model::Node* b, void*)
{
    auto* ga = reinterpret_cast<ControlInfo*>(a);
    auto* gb = reinterpret_cast<ControlInfo*>(b);
    if (int r = Order(Rank(ga), Rank(gb)))
        return r;
    if (Rank(ga) == 1) {
        auto* fa = static_cast<FillTextGadget*>(ga);
        auto* fb = static_cast<FillTextGadget*>(gb);
        if (int r = Order(fa->left, fb->left))
            return r;
        if (int r = Order(fa->top, fb->top))
            return r;
    }
    return Order(ga->id, gb->id);
}

} // namespace diag
