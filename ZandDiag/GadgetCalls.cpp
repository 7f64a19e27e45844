// The B calls: values, ranges, radio groups, toggles, texts and enabling of a
// dialog's controls, kept in step with the menu items of the same ids.
#include <cstdio>
#include <cstring>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Gdi.h"
#include "platform/Menus.h"
#include "platform/Window.h"

namespace diag {

namespace {

// The window class tells which gadget record belongs to a control. Missing is apart from Other
// because BSetPos and BGetPos warn only about a control that exists but has no position.
enum class ControlClass { Missing, ScrollBar, Edit, Other };

ControlClass ClassOf(win::HWND control)
{
    if (!control)
        return ControlClass::Missing;
    char cls[16] = "";
    // A longer class name is cut to 15 characters and so cannot match either name.
    win::GetClassNameA(control, cls, sizeof cls);
    return std::strcmp(cls, "ScrollBar") == 0 ? ControlClass::ScrollBar
           : std::strcmp(cls, "Edit") == 0    ? ControlClass::Edit
                                              : ControlClass::Other;
}

// Windows knows a control by the low 16 bits of the id; the high half is used as a radio group's
// key. 0x00120065 finds control 0x65.
win::HWND Control(DiagInfo* diag, int32_t id) { return diag->window ? win::GetDlgItem(diag->window, id & 0xFFFF) : nullptr; }

void SetMenuCheck(DiagInfo* diag, int32_t id, bool checked)
{
    if (win::HMENU menu = win::GetMenu(diag->window))
        win::CheckMenuItem(menu, static_cast<win::UINT>(id & 0xFFFF), checked ? win::MF_CHECKED : win::MF_UNCHECKED);
}

void CheckToolbarButton(DiagInfo* diag, int32_t id, bool checked)
{
    if (diag->toolbar)
        win::SendMessageA(diag->toolbar, win::TB_CHECKBUTTON, static_cast<win::WPARAM>(id & 0xFFFF), checked);
}

// The control, the menu item and the toolbar button with its normal or
// disabled image (the second half of the image strip).
void SetEnabled(DiagInfo* diag, int32_t id, bool enable)
{
    // Control, menu item, image button and toolbar button are each optional; one that is absent
    // does not stop the others.
    if (win::HWND control = Control(diag, id))
        win::EnableWindow(control, enable);
    if (win::HMENU menu = win::GetMenu(diag->window))
        win::EnableMenuItem(menu, static_cast<win::UINT>(id & 0xFFFF), enable ? win::MF_ENABLED : win::MF_GRAYED);
    if (auto* image = static_cast<ImageGadget*>(FindControl(diag, id, infoImage))) {
        // The flag is set before the button is drawn, so the drawing can follow the new state.
        image->disabled = !enable;
        DrawImageButton(diag, image);
    }
    if (!diag->toolbar)
        return;
    win::SendMessageA(diag->toolbar, win::TB_ENABLEBUTTON, static_cast<win::WPARAM>(id & 0xFFFF), enable);
    auto* icon = static_cast<TbIconGadget*>(FindControl(diag, id, infoTbIcon));
    // With 10 icons, the button of image 3 shows image 13 while disabled.
    if (icon && diag->toolbarBitmap)
        win::SendMessageA(diag->toolbar, win::TB_CHANGEBITMAP, static_cast<win::WPARAM>(id & 0xFFFF),
                          icon->imageIndex + (enable ? 0 : diag->toolbarIconCount));
}

// The lower bound is applied last, so it wins if the bounds are crossed.
int32_t Limit(int32_t v, int32_t lo, int32_t hi)
{
    if (v > hi)
        v = hi;
    return v < lo ? lo : v;
}

} // namespace

void BEnable(DiagInfo* diag, int32_t id) { SetEnabled(diag, id, true); }
void BDisable(DiagInfo* diag, int32_t id) { SetEnabled(diag, id, false); }

// An id equal to the dialog's own resource id also sets the window title; that comparison uses the
// whole id, not its low half.
void BSetLabel(DiagInfo* diag, int32_t id, const char* text)
{
    if (win::HWND control = Control(diag, id))
        win::SetWindowTextA(control, text);
    if (id == diag->resourceId && diag->window)
        win::SetWindowTextA(diag->window, text);
}

void BSetText(DiagInfo* diag, int32_t id, const char* text) { win::SetDlgItemTextA(diag->window, id, text); }

// Returns a static buffer of at most 255 characters that the next call overwrites, so a caller who
// needs the text longer passes a buffer of its own. That copy is cut to size - 1 characters and
// terminated.
const char* BGetText(DiagInfo* diag, int32_t id, char* buffer, size_t size)
{
    static char text[256];
    text[0] = '\0';
    win::GetDlgItemTextA(diag->window, id, text, sizeof text);
    if (buffer && size > 0) {
        std::strncpy(buffer, text, size - 1);
        buffer[size - 1] = '\0';
    }
    return text;
}

// Shows text in a field of fixed width. The buffer must hold width + 1 bytes.
void BSetFillText(DiagInfo* diag, int32_t id, const char* text)
{
    auto* g = static_cast<FillTextGadget*>(FindControl(diag, id, infoFillText));
    if (!g) {
        DiagWarning("BSetFillText", __LINE__, "infoFillText not found", id);
        return;
    }
    if (!g->buffer)
        return;
    const size_t length = text ? std::strlen(text) : 0;
    const size_t n = length < static_cast<size_t>(g->width) ? length : static_cast<size_t>(g->width);
    std::memcpy(g->buffer, text, n);
    // Padding with spaces wipes the rest of a longer earlier text: with width 8, "abc" is followed
    // by five spaces.
    std::memset(g->buffer + n, ' ', static_cast<size_t>(g->width) - n);
    g->buffer[g->width] = '\0';
    // A field with a nonzero status bar part is shown by the bar; one with its own window is drawn
    // at once, without waiting for a paint message.
    if (diag->statusBar && g->part) {
        win::SendMessageA(diag->statusBar, win::SB_SETTEXTA, static_cast<win::WPARAM>(g->part),
                          reinterpret_cast<win::LPARAM>(g->buffer));
    } else if (g->windowFlag && win::IsWindow(g->window)) {
        win::RECT r;
        GetWindowSize(g->window, &r, 0);
        win::HDC dc = win::GetDC(g->window);
        DrawFillText(dc, &r, g->buffer, g->width);
        win::ReleaseDC(g->window, dc);
    }
}

// The two ends may come in either order. Setting a range passes the stored value through BSetPos
// again, so it is brought inside the new limits.
void BSetRange(DiagInfo* diag, int32_t id, int32_t a, int32_t b, int32_t page)
{
    const int32_t lo = a < b ? a : b, hi = a < b ? b : a;
    switch (ClassOf(Control(diag, id))) {
    case ControlClass::ScrollBar:
        if (auto* g = static_cast<ScrollGadget*>(FindControl(diag, id, infoScroll))) {
            // The top position is the one that shows the last page: range 0..100 with page 20
            // gives max 80. The page is cut to the length of the range, so max never falls below
            // min.
            g->page = page < hi - lo ? page : hi - lo;
            g->min = lo;
            g->max = hi - g->page;
            BSetPos(diag, id, g->value);
        } else {
            DiagWarning("BSetRange", __LINE__, "infoScroll not found", id);
        }
        break;
    case ControlClass::Edit:
        if (auto* g = static_cast<IntegerGadget*>(FindControl(diag, id, infoInteger))) {
            g->min = lo;
            g->max = hi;
            BSetPos(diag, id, g->value);
        } else {
            DiagWarning("BSetRange", __LINE__, "infoInteger not found", id);
        }
        break;
    default: break;
    }
}

// Clamps the value to the gadget's range, stores it and updates the control. A missing control is
// passed over in silence, as it is in BGetPos.
void BSetPos(DiagInfo* diag, int32_t id, int32_t value)
{
    win::HWND control = Control(diag, id);
    switch (ClassOf(control)) {
    case ControlClass::ScrollBar:
        if (auto* g = static_cast<ScrollGadget*>(FindControl(diag, id, infoScroll))) {
            const int32_t v = Limit(value, g->min, g->max);
            // The two fields are set together, so a later difference tells BGetPos that value was
            // changed elsewhere.
            g->value = g->lastValue = v;
            // The thumb moves on a fixed scale whatever the range: value 20 in 0..80 lies at a
            // quarter of kScrollThumbRange. The test for equal limits avoids a division by zero.
            const int32_t thumb =
                g->max == g->min ? 0 : static_cast<int32_t>(static_cast<double>(v - g->min) / (g->max - g->min) * kScrollThumbRange);
            // In a wide range several values share one thumb position, and the bar is then left
            // alone.
            if (thumb != g->lastThumb) {
                win::SetScrollPos(control, win::SB_CTL, thumb, win::TRUE);
                g->lastThumb = thumb;
            }
        } else {
            DiagWarning("BSetPos", __LINE__, "infoScroll not found", id);
        }
        break;
    case ControlClass::Edit:
        if (auto* g = static_cast<IntegerGadget*>(FindControl(diag, id, infoInteger))) {
            const int32_t v = Limit(value, g->min, g->max);
            // An unchanged value leaves the field's text as it is, so BGetPos has to correct such
            // text itself.
            if (v != g->value) {
                g->value = v;
                win::SetDlgItemInt(diag->window, id, static_cast<win::UINT>(v), win::TRUE);
            }
        } else {
            DiagWarning("BSetPos", __LINE__, "infoInteger not found", id);
        }
        break;
    case ControlClass::Other: DiagWarning("BSetPos", __LINE__, "gadget type not found", id); break;
    case ControlClass::Missing: break;
    }
}

// Reading also repairs: a scroll bar is brought in step with its stored value, and an edit field's
// typed number is clamped, stored and written back if it was out of range.
int32_t BGetPos(DiagInfo* diag, int32_t id)
{
    switch (ClassOf(Control(diag, id))) {
    case ControlClass::ScrollBar:
        if (auto* g = static_cast<ScrollGadget*>(FindControl(diag, id, infoScroll))) {
            if (g->value != Limit(g->lastValue, g->min, g->max))
                BSetPos(diag, id, g->value);
            return g->value;
        }
        DiagWarning("BGetPos", __LINE__, "infoScroll not found", id);
        return 0;
    case ControlClass::Edit: {
        win::BOOL number = win::FALSE;
        const int32_t read = static_cast<int32_t>(win::GetDlgItemInt(diag->window, id, &number, win::TRUE));
        auto* g = static_cast<IntegerGadget*>(FindControl(diag, id, infoInteger));
        // With no record there is no range to apply, so the number comes back as read.
        if (!g) {
            DiagWarning("BGetPos", __LINE__, "infoInteger not found", id);
            return read;
        }
        // Text that is not a number leaves the stored value in force and is not rewritten.
        const int32_t v = number ? read : g->value;
        // With range 0..100 and 100 stored, a typed 150 goes to BSetPos, which clamps it to 100
        // and sees no change; the test after it then writes 100 over the 150.
        if (v != g->value)
            BSetPos(diag, id, v);
        // A number beyond the range is rewritten even when its clamped value
        // was stored already, and BSetPos saw no change.
        if (number && read != g->value)
            win::SetDlgItemInt(diag->window, id, static_cast<win::UINT>(g->value), win::TRUE);
        return g->value;
    }
    case ControlClass::Other: DiagWarning("BGetPos", __LINE__, "gadget type not found", id); return 0;
    case ControlClass::Missing: return 0;
    }
    return 0;
}

// Selects one button of a group and brings the dialog, toolbar and menu into line. The selection
// is kept as a whole id in the group's leader, where BGetRadio reads it.
void BSetRadio(DiagInfo* diag, int32_t radioId)
{
    auto* g = static_cast<RadioGadget*>(FindControl(diag, radioId, infoRadio));
    if (!g)
        return;
    // The first selection gives the whole group its key, the high half of the id: 0x00120065 sets
    // 0x00120000. A high half of 0 leaves the key at 0, and BGetRadio goes on treating the group
    // as not initialized.
    if (!g->key) {
        if (!diag->procInfo) {
            DiagWarning("BSetRadio", __LINE__, "procedure info not found!", radioId);
            return;
        }
        for (model::Node* n = diag->procInfo->gadgets.first.get(); n; n = n->next.get()) {
            // The cast relies on the node lying at the start of ControlInfo; r is used as a radio
            // record only after the kind has been tested.
            auto* r = static_cast<RadioGadget*>(reinterpret_cast<ControlInfo*>(n));
            if (n->kind == infoRadio && r->group == g->group)
                r->key = radioId & static_cast<int32_t>(0xFFFF0000u);
        }
    }
    RadioGadget* leader = g->leader;
    // Kept before it is overwritten, because the old button and menu item still have to be
    // updated. It is 0 when nothing was selected yet.
    const int32_t previous = leader->selected;
    leader->selected = radioId;
    win::CheckRadioButton(diag->window, leader->firstId, leader->lastId, radioId & 0xFFFF);
    CheckToolbarButton(diag, radioId, true);
    if (previous)
        RepaintImageButton(diag, previous);
    RepaintImageButton(diag, radioId);
    // The old item is unchecked before the new one is checked, so selecting the same button again
    // leaves its item checked.
    if (previous)
        SetMenuCheck(diag, previous, false);
    SetMenuCheck(diag, radioId, true);
    if (g->window)
        win::SetFocus(g->window);
}

// Returns the id passed in when the gadget is unknown or its group has no key, so only the warning
// tells this from a real selection.
int32_t BGetRadio(DiagInfo* diag, int32_t id)
{
    auto* g = static_cast<RadioGadget*>(FindControl(diag, id, infoRadio));
    if (!g) {
        DiagWarning("BGetRadio", __LINE__, "procedure info not found", id);
        return id;
    }
    if (!g->key) {
        DiagWarning("BGetRadio", __LINE__, "radio button not initialized", id);
        return id;
    }
    return g->leader->selected;
}

// Any nonzero state counts as checked and is stored as 1. A control without a toggle record still
// gets its check mark, and BGetCheck then reads it from the control.
void BSetCheck(DiagInfo* diag, int32_t id, int32_t state)
{
    if (auto* g = static_cast<ToggleGadget*>(FindControl(diag, id, infoToggle)))
        g->state = state ? 1 : 0;
    win::CheckDlgButton(diag->window, id & 0xFFFF, state ? win::BST_CHECKED : win::BST_UNCHECKED);
    SetMenuCheck(diag, id, state != 0);
    CheckToolbarButton(diag, id, state != 0);
    RepaintImageButton(diag, id);
}

// The stored state comes before the control's own mark. Without a record, an indeterminate mark
// counts as unchecked.
int32_t BGetCheck(DiagInfo* diag, int32_t id)
{
    if (auto* g = static_cast<ToggleGadget*>(FindControl(diag, id, infoToggle)))
        return g->state;
    return win::IsDlgButtonChecked(diag->window, id & 0xFFFF) == win::BST_CHECKED;
}

// Leaves the colour and the value in the control's own window words and asks for a repaint without
// erasing. Those words must exist in the control's window class. Returns 0 only when the control
// is missing.
int BSetColor(DiagInfo* diag, int32_t id, int32_t value, uint32_t colour)
{
    win::HWND control = Control(diag, id);
    if (!control)
        return 0;
    win::SetWindowLongA(control, WordOffset(kWordKind), static_cast<win::LONG_PTR>(colour));
    win::SetWindowLongA(control, WordOffset(kWordSecond), value);
    win::InvalidateRect(control, nullptr, win::FALSE);
    return 1;
}

// Holds the value to 0..1000, so 1200 is stored as 1000. It goes into the same window word as
// BSetColor's value, and whichever call comes last decides it.
void BSetProp(DiagInfo* diag, int32_t id, int32_t value)
{
    win::HWND control = Control(diag, id);
    if (!control)
        return;
    win::SetWindowLongA(control, WordOffset(kWordSecond), Limit(value, 0, 1000));
    win::InvalidateRect(control, nullptr, win::FALSE);
}

} // namespace diag
