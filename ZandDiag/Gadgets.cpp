// Gadget records and the control scan that makes them from a dialog's children.
#include "ZandDiag/Gadgets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Toolkit.h"
#include "model/Pool.h"
#include "model/Services.h"
#include "platform/ControlStyles.h"
#include "platform/Dialogs.h"
#include "platform/Gdi.h"
#include "platform/Resources.h"
#include "platform/Window.h"

namespace diag {

namespace {

// The gadget records and the fill text buffers both come from this pool, so FreeControls has to
// give both back to it.
model::Pool gadgetPool;
// Zero means not chosen yet. The first toolbar icon scanned sets the size, and later icons keep it
// until ResetToolbarCellSize.
int32_t toolbarCell = 0;

// A kind without a case yields 0, which AllocControl treats as a failure, so a new gadget kind
// needs its size here before it can be allocated.
uint32_t GadgetSize(int32_t kind)
{
    switch (kind) {
    case infoString: return sizeof(StringGadget);
    case infoInteger: return sizeof(IntegerGadget);
    case infoScroll: return sizeof(ScrollGadget);
    case infoRadio: return sizeof(RadioGadget);
    case infoToggle: return sizeof(ToggleGadget);
    case infoFillText: return sizeof(FillTextGadget);
    case infoTbIcon: return sizeof(TbIconGadget);
    case infoImage: return sizeof(ImageGadget);
    default: return 0;
    }
}

// CompareGadgets casts by rank, so ranks 0 and 1 must each stand for a single gadget kind.
int32_t Rank(const ControlInfo* g) { return g->node.kind == infoTbIcon ? 0 : g->node.kind == infoFillText ? 1 : 2; }

// Compares instead of subtracting, because the difference of two int32_t values can overflow and
// turn the order round.
int Order(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// The radios' window procedure: every message goes to the control's own.
win::LRESULT RadioProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    ProcInfo* info = FindWindowInfo(win::GetParent(hwnd));
    auto* radio = info && info->diag ? static_cast<RadioGadget*>(FindControl(info->diag, win::GetDlgCtrlID(hwnd), infoRadio))
                                     : nullptr;
    // Without a record or a saved procedure there is nowhere to pass the message, so it ends here
    // with a beep and 0.
    if (!radio || !radio->previousProc) {
        model::Beep();
        return 0;
    }
    return win::CallWindowProcA(radio->previousProc, hwnd, message, wParam, lParam);
}

void BindList(DiagInfo* diag, win::HWND control, int32_t id, bool listBox)
{
    // The first list control is noted even when no ListInfo is left for it; a stored 0 counts as
    // not set.
    if (!diag->firstListId)
        diag->firstListId = id;
    if (diag->listArgumentsLeft <= 0) {
        DiagWarning("ScanDialogControls", __LINE__, "list control without ListInfo argument", id);
        return;
    }
    // Arguments are matched to controls by scan order alone, so a null one still uses up its
    // place. With arguments A, null, B the second list control stays unbound and the third gets B.
    ListInfo* list = *diag->listArguments++;
    --diag->listArgumentsLeft;
    if (!list)
        return;
    list->diag = diag;
    list->window = control;
    list->id = id;
    list->isListBox = listBox;
}

// A radio of the group being scanned, or the leader of a new one.
RadioGadget* AddRadio(DiagInfo* diag, int32_t id, bool startsGroup, win::HWND control)
{
    auto* radio = static_cast<RadioGadget*>(AllocControl(diag, id, infoRadio));
    if (!radio)
        return nullptr;
    auto* leader = static_cast<RadioGadget*>(diag->radioLeader);
    // The first radio leads a group even without the group flag, so that every radio has a leader
    // to hold the selection and the id range.
    if (startsGroup || !leader) {
        ++diag->radioGroupCounter;
        leader = radio;
        diag->radioLeader = radio;
        radio->firstId = radio->lastId = id;
    }
    radio->group = diag->radioGroupCounter;
    radio->leader = leader;
    radio->window = control;
    // The leader's range grows to take in each member whatever the order of the ids: leader 105
    // followed by 102 and 107 ends with firstId 102 and lastId 107.
    if (id < leader->firstId)
        leader->firstId = id;
    if (id > leader->lastId)
        leader->lastId = id;
    return radio;
}

void ScanButton(DiagInfo* diag, win::HWND control, int32_t id)
{
    win::DWORD style = static_cast<win::DWORD>(win::GetWindowLongA(control, win::GWL_STYLE));
    char text[32] = "";
    win::GetWindowTextA(control, text, sizeof text);
    long bitmapId = 0;
    char letter = 0;
    // Both parts must convert: "BMP00120R" gives 120 and 'R', while "BMP00120" gives the number
    // alone and leaves the button to its window style.
    if (std::sscanf(text, "BMP%05ld%c", &bitmapId, &letter) == 2) {
        // The letter makes the button a radio or a toggle (the window keeps its style).
        if (letter == 'R')
            style |= win::WS_GROUP | win::BS_AUTORADIOBUTTON;
        else if (letter == 'r')
            style |= win::BS_AUTORADIOBUTTON;
        else if (letter == 'T' || letter == 't')
            style |= win::BS_AUTOCHECKBOX;
        // The image hooks the window before the radio does, so RadioProc saves ImageButtonProc as
        // the procedure to call next. When no image can be made, the button still gets its radio
        // or toggle record below.
        MakeImageButton(diag, control, id, static_cast<int32_t>(bitmapId));
    }
    // BS_AUTORADIOBUTTON is 9 and BS_AUTOCHECKBOX is 3. A radio fails the toggle test below
    // because 9 & 3 is 1, and a check box fails this one because 3 & 9 is 1.
    if ((style & 0x9) == 0x9) {
        if (RadioGadget* radio = AddRadio(diag, id, (style & win::WS_GROUP) != 0, control))
            radio->previousProc = reinterpret_cast<win::WNDPROC>(
                win::SetWindowLongA(control, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(RadioProc)));
    }
    if ((style & 0x3) == 0x3)
        AllocControl(diag, id, infoToggle);
}

// A toolbar button: its bitmap, its kind by the letter of "BMP%05ld%c", the
// radio or toggle gadget that goes with it. The control itself goes.
void ScanTbIcon(DiagInfo* diag, win::HWND control, int32_t id)
{
    if (!toolbarCell) {
        win::HDC dc = win::GetDC(diag->window);
        toolbarCell = ToolbarCellFor(win::GetDeviceCaps(dc, win::LOGPIXELSX));
        win::ReleaseDC(diag->window, dc);
    }
    auto* g = static_cast<TbIconGadget*>(AllocControl(diag, id, infoTbIcon));
    char text[32] = "";
    win::GetWindowTextA(control, text, sizeof text);
    win::RECT r;
    win::GetWindowRect(control, &r);
    // Text and rectangle are read first because they go with the window. The control is destroyed
    // even when no record could be allocated.
    win::DestroyWindow(control);
    if (!g)
        return;
    // Screen coordinates are enough here, as CompareGadgets uses them to put the icons in order.
    g->left = r.left;
    g->top = r.top;
    long bitmapId = 0;
    char letter = 0;
    // An icon whose text does not match keeps its record in the list, but it gets no bitmap from
    // here and is not counted.
    if (std::sscanf(text, "BMP%05ld%c", &bitmapId, &letter) != 2)
        return;
    g->bitmapId = static_cast<int32_t>(bitmapId);
    g->buttonStyle = letter == 'R' ? 2 : letter == 'r' ? 3 : letter == 'T' || letter == 't' ? 4 : 1;
    // The icon and its radio or toggle are separate records under one id. A toolbar radio has no
    // window, hence the null, and is not subclassed.
    if (g->buttonStyle == 2 || g->buttonStyle == 3)
        AddRadio(diag, id, g->buttonStyle == 2, nullptr);
    else if (g->buttonStyle == 4)
        AllocControl(diag, id, infoToggle);
    g->bitmap = win::LoadBitmapA(ToolkitInstance(), win::MAKEINTRESOURCEA(g->bitmapId));
    win::BITMAP bm{};
    // The widest and the highest picture are tracked separately, so the two maxima may come from
    // different icons: 16 x 24 and 20 x 18 give 20 and 24.
    if (g->bitmap && win::GetObjectA(g->bitmap, sizeof bm, &bm)) {
        if (bm.bmWidth > diag->widestIcon)
            diag->widestIcon = bm.bmWidth;
        if (bm.bmHeight > diag->highestIcon)
            diag->highestIcon = bm.bmHeight;
    }
    ++diag->toolbarIconCount;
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
    // The extra byte leaves room for a terminator after width characters. A width below 2 gets no
    // buffer, and the control then keeps the one it has.
    if (width >= 2)
        g->buffer = static_cast<char*>(model::MemAlloc(&gadgetPool, static_cast<uint32_t>(width) + 1));
    if (g->buffer) {
        g->width = width;
        std::memset(g->buffer, ' ', static_cast<size_t>(width));
        // The control's own buffer is freed before its pointer is overwritten. Clearing the third
        // word afterwards tells the control that it does not own the new one, which belongs to the
        // pool and must not reach free().
        if (win::GetWindowLongA(control, WordOffset(kWordThird)))
            std::free(reinterpret_cast<char*>(win::GetWindowLongA(control, WordOffset(kWordSecond))));
        win::SetWindowLongA(control, WordOffset(kWordSecond), reinterpret_cast<win::LONG_PTR>(g->buffer));
        win::SetWindowLongA(control, WordOffset(kWordThird), 0);
    }
    ++diag->fillTextCount;
}

void ScanKeycode(DiagInfo* diag, win::HWND control, int32_t id)
{
    // When two controls carry the same kind, the one scanned later wins. The control is destroyed
    // for an unknown kind too.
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

model::Pool* GadgetPool() { return &gadgetPool; }

int32_t ToolbarCellFor(int dpi)
{
    // Tested from the top down, so the first match decides: 96 dpi gives 30, 120 gives 40, 144
    // gives 50, 192 gives 55 and 216 gives 60.
    return dpi > 200 ? 60 : dpi > 165 ? 55 : dpi >= 140 ? 50 : dpi >= 112 ? 40 : 30;
}

int32_t ToolbarCellSize() { return toolbarCell; }
void ResetToolbarCellSize() { toolbarCell = 0; }

ControlInfo* AllocControl(DiagInfo* diag, int32_t id, int32_t kind)
{
    const uint32_t size = GadgetSize(kind);
    // An unknown kind or a dialog without a ProcInfo fails in the same way as an exhausted pool,
    // with the same warning and null, so callers need a single check.
    auto* g = size && diag->procInfo ? static_cast<ControlInfo*>(model::MemAlloc(&gadgetPool, size)) : nullptr;
    if (!g) {
        DiagWarning("AllocControl", __LINE__, "not enough memory", id);
        return nullptr;
    }
    model::InitNode(&g->node, kind, static_cast<int32_t>(size));
    g->id = id;
    // Adding at the tail keeps the list in scan order until it is sorted.
    model::ListAddTail(&diag->procInfo->gadgets, &g->node);
    return g;
}

ControlInfo* FindControl(DiagInfo* diag, int32_t id, int32_t kind)
{
    if (!diag || !diag->procInfo)
        return nullptr;
    for (model::Node* n = diag->procInfo->gadgets.first.get(); n; n = n->next.get()) {
        auto* g = reinterpret_cast<ControlInfo*>(n);
        // The mask lets callers pass a whole radio id: 0x00030065 finds the gadget with id 0x65.
        // The kind must match as well, since one id can have several records. A stored id outside
        // 0..65535 is not found.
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
    // The head is taken again on each pass, so the loop ends only because every record is unlinked
    // below.
    while (model::Node* n = list.first.get()) {
        auto* g = reinterpret_cast<ControlInfo*>(n);
        if (n->kind == infoString) {
            auto* s = static_cast<StringGadget*>(g);
            // The window may be gone by now, and a procedure can be put back only into one that
            // still exists.
            if (s->previousProc && win::IsWindow(s->window))
                win::SetWindowLongA(s->window, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(s->previousProc));
        } else if (n->kind == infoRadio) {
            auto* r = static_cast<RadioGadget*>(g);
            if (r->previousProc && win::IsWindow(r->window))
                win::SetWindowLongA(r->window, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(r->previousProc));
        } else if (n->kind == infoImage) {
            FreeImageButton(static_cast<ImageGadget*>(g));
        } else if (n->kind == infoTbIcon) {
            if (auto* t = static_cast<TbIconGadget*>(g); t->bitmap)
                win::DeleteObject(t->bitmap);
        } else if (n->kind == infoFillText) {
            auto* f = static_cast<FillTextGadget*>(g);
            // The control still points at the pool's buffer, so its pointer is cleared before that
            // memory is given back.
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
    // The comparisons below are case-sensitive, and a class that is not among them simply gets no
    // gadget.
    char cls[32] = "";
    win::GetClassNameA(control, cls, sizeof cls);
    const int32_t id = win::GetDlgCtrlID(control);
    if (std::strcmp(cls, "ListBox") == 0 || std::strcmp(cls, "ComboBox") == 0) {
        BindList(diag, control, id, std::strcmp(cls, "ListBox") == 0);
    } else if (std::strcmp(cls, "Edit") == 0) {
        // An edit control gets two records under one id, so it can be looked up as text or as a
        // number.
        if (auto* s = static_cast<StringGadget*>(AllocControl(diag, id, infoString)))
            s->window = control;
        AllocControl(diag, id, infoInteger);
    } else if (std::strcmp(cls, "ScrollBar") == 0) {
        win::SetScrollRange(control, win::SB_CTL, 0, kScrollThumbRange, win::FALSE);
        // The defaults need the record, so they are set only after it was allocated: range 0 to
        // 100, page 10, position 0.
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
    } else if (std::strcmp(cls, "tbicon") == 0) {
        ScanTbIcon(diag, control, id);
    }
    // TRUE keeps the enumeration going, so a control that failed does not stop the ones after it.
    return win::TRUE;
}

int CompareGadgets(model::Node* a, model::Node* b, void*)
{
    auto* ga = reinterpret_cast<ControlInfo*>(a);
    auto* gb = reinterpret_cast<ControlInfo*>(b);
    // Past this point both gadgets have the same rank, which is what permits the casts below.
    if (int r = Order(Rank(ga), Rank(gb)))
        return r;
    if (Rank(ga) == 0) {
        auto* ta = static_cast<TbIconGadget*>(ga);
        auto* tb = static_cast<TbIconGadget*>(gb);
        // Tops are compared exactly, so an icon at top 10, left 200 comes before one at top 11,
        // left 5.
        if (int r = Order(ta->top, tb->top))
            return r;
        return Order(ta->left, tb->left);
    }
    if (Rank(ga) == 1) {
        auto* fa = static_cast<FillTextGadget*>(ga);
        auto* fb = static_cast<FillTextGadget*>(gb);
        // Left comes first here, and fill texts at the same place fall through to the id
        // comparison at the end.
        if (int r = Order(fa->left, fb->left))
            return r;
        if (int r = Order(fa->top, fb->top))
            return r;
    }
    // Records of different kinds that share an id compare equal here.
    return Order(ga->id, gb->id);
}

} // namespace diag
