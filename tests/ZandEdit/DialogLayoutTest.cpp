// Every dialog template of the program, opened as the program opens it: each
// control lies inside its dialog, no two overlap (group boxes aside), each text
// fits its control at the dialog's font, the mnemonics of a dialog are distinct
// and every edit field is reached by Tab.
#include <algorithm>
#include <cctype>
#include <map>

#include "ShellFixture.h"
#include "ZandDiag/Gadgets.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/ResourceTables.h"
#include "platform/Window.h"

namespace {

using edittest::ShellTest;

// A snapshot of one control taken before any check runs. The text keeps its '&' marks, because the
// mnemonic count needs them, and is cut at 255 characters by the buffer it is read into.
struct Child {
    win::HWND hwnd;
    std::string cls, text;
    win::RECT rect;  // in the dialog's client area
    uint32_t style;
};

// Walks the sibling chain of the dialog's direct children. Hidden controls are left out, so they
// may share a place with visible ones. A child of a hidden dialog does not count as visible
// either, so the dialog must be shown before this call or the list comes back empty.
std::vector<Child> Children(win::HWND dialog)
{
    std::vector<Child> out;
    for (win::HWND c = win::GetWindow(dialog, win::GW_CHILD); c; c = win::GetWindow(c, win::GW_HWNDNEXT)) {
        if (!win::IsWindowVisible(c))
            continue;
        Child child{c, "", "", {}, static_cast<uint32_t>(win::GetWindowLongA(c, win::GWL_STYLE))};
        char buffer[256] = "";
        win::GetClassNameA(c, buffer, sizeof buffer);
        child.cls = buffer;
        win::GetWindowTextA(c, buffer, sizeof buffer);
        child.text = buffer;
        win::GetWindowRect(c, &child.rect);
        // A RECT is two POINTs laid end to end, hence the cast and the count of 2; both corners
        // move from screen to client coordinates in one call.
        win::MapWindowPoints(nullptr, dialog, reinterpret_cast<win::POINT*>(&child.rect), 2);
        out.push_back(child);
    }
    return out;
}

// The low four bits of a button's style hold one type value, not separate flags, so they are
// masked and compared as a whole.
bool IsGroupBox(const Child& c) { return c.cls == "Button" && (c.style & 0xF) == 0x7; }
bool IsCheckOrRadio(const Child& c)
{
    const uint32_t type = c.style & 0xF;
    return c.cls == "Button" && (type == 0x2 || type == 0x3 || type == 0x4 || type == 0x9 || type == 0x5 || type == 0x6);
}
// Controls the toolkit builds around the template's: bars and their tips.
bool IsToolkitPart(const Child& c)
{
    return c.cls == "ToolbarWindow32" || c.cls == "msctls_statusbar32" || c.cls == "tooltips_class32";
}

// The text's width and height at the control's font, without '&' marks.
win::SIZE TextSize(const Child& c)
{
    std::string shown;
    // Drops a marking '&' and keeps the character after it, so "&&" leaves one '&': "Cut &&
    // &Paste" is measured as "Cut & Paste". A tab ends the measured text, and an '&' in last place
    // stays because nothing follows it.
    for (size_t i = 0; i < c.text.size(); ++i) {
        if (c.text[i] == '&' && i + 1 < c.text.size())
            ++i;
        if (c.text[i] == '\t')
            break;
        shown += c.text[i];
    }
    win::HDC dc = win::GetDC(c.hwnd);
    auto font = reinterpret_cast<win::HGDIOBJ>(win::SendMessageA(c.hwnd, win::WM_GETFONT, 0, 0));
    // WM_GETFONT gives null for a control that uses the system font; the device context then keeps
    // its own default and there is nothing to restore.
    win::HGDIOBJ old = font ? win::SelectObject(dc, font) : nullptr;
    win::SIZE size{0, 0};
    win::GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    if (old)
        win::SelectObject(dc, old);
    win::ReleaseDC(c.hwnd, dc);
    return size;
}

TEST_F(ShellTest, EveryDialogTemplateIsLaidOutCleanly)
{
    const platform::ResourceModule& module = resources::ProgramResources();
    ASSERT_GT(module.dialogCount, 0);
    for (int32_t i = 0; i < module.dialogCount; ++i) {
        const platform::ResDialog& t = module.dialogs[i];
        SCOPED_TRACE(testing::Message() << "dialog " << t.id);
        // Zeroed afresh for each template, so no list state passes from one dialog to the next.
        // All 16 are offered whether or not the template has that many lists.
        diag::ListInfo lists[16]{};
        diag::ListInfo* pointers[16];
        for (int k = 0; k < 16; ++k)
            pointers[k] = &lists[k];
        diag::DiagInfo d{};
        ASSERT_NE(diag::OpenDiag(edit::shell.applicationWindow, &d, t.id, pointers, 16), 0);
        if (t.style & win::DS_MODALFRAME) {
            // A dialog shows itself with its caption, not maximised over the
            // editor under the owner's title.
            char caption[128] = "";
            win::GetWindowTextA(d.window, caption, sizeof caption);
            EXPECT_STREQ(caption, t.caption ? t.caption : "");
        }
        // Has to come before Children(), which lists visible controls.
        win::ShowWindow(d.window, win::SW_SHOW);
        win::RECT client;
        win::GetClientRect(d.window, &client);
        std::vector<Child> children = Children(d.window);
        std::map<char, int> mnemonics;
        for (const Child& c : children) {
            if (IsToolkitPart(c))
                continue;
            SCOPED_TRACE(testing::Message() << c.cls << " \"" << c.text << "\" id " << win::GetDlgCtrlID(c.hwnd));
            // The inner ++k steps over the character after an '&', so "&&" is consumed as a pair
            // and counts as no mnemonic. Letters are folded to lower case: "&Save" and "&skip"
            // both count for 's' and clash.
            for (size_t k = 0; k + 1 < c.text.size(); ++k)
                if (c.text[k] == '&' && c.text[++k] != '&')
                    ++mnemonics[static_cast<char>(std::tolower(static_cast<unsigned char>(c.text[k])))];
            if (c.cls == "Edit") {
                EXPECT_TRUE(c.style & win::WS_TABSTOP) << "an edit field Tab does not reach";
            }
            EXPECT_GE(c.rect.left, 0);
            EXPECT_GE(c.rect.top, 0);
            EXPECT_LE(c.rect.right, client.right);
            EXPECT_LE(c.rect.bottom, client.bottom);
            // Edit fields, combo boxes and list boxes hold content, not a label, so their text
            // need not fit.
            if (!c.text.empty() && c.cls != "Edit" && c.cls != "ComboBox" && c.cls != "ListBox") {
                const win::SIZE need = TextSize(c);
                int width = c.rect.right - c.rect.left;
                if (IsCheckOrRadio(c))
                    width -= 16;  // the box and the gap before the text
                else if (c.cls == "Button" && !IsGroupBox(c))
                    width -= 6;  // the frame
                const bool wraps = c.cls == "Static" && (c.style & 0xF) <= 2;
                // Rounds the text's width up to whole lines: 250 pixels in a control 100 wide give
                // (250 + 99) / 100 = 3 lines. The inner max keeps a control without width from
                // dividing by zero, the outer one keeps at least one line.
                const int lines = wraps ? std::max(1, static_cast<int>((need.cx + width - 1) / std::max(width, 1))) : 1;
                if (!wraps) {
                    EXPECT_LE(need.cx, width);
                }
                // Two pixels of height are forgiven except for group boxes.
                EXPECT_LE(lines * need.cy, c.rect.bottom - c.rect.top + (IsGroupBox(c) ? 0 : 2));
            }
        }
        for (const auto& [key, count] : mnemonics)
            EXPECT_EQ(count, 1) << "mnemonic '" << key << "' used " << count << " times";
        for (size_t a = 0; a < children.size(); ++a)
            for (size_t b = a + 1; b < children.size(); ++b) {
                const Child& p = children[a];
                const Child& q = children[b];
                if (IsGroupBox(p) || IsGroupBox(q) || IsToolkitPart(p) || IsToolkitPart(q))
                    continue;
                // The comparisons are strict because right and bottom lie just outside a
                // rectangle: controls spanning 10 to 20 and 20 to 30 touch and pass, while 10 to
                // 21 and 20 to 30 overlap.
                const bool overlap = p.rect.left < q.rect.right && q.rect.left < p.rect.right &&
                                     p.rect.top < q.rect.bottom && q.rect.top < p.rect.bottom;
                EXPECT_FALSE(overlap) << p.cls << " \"" << p.text << "\" and " << q.cls << " \"" << q.text << "\"";
            }
        diag::CloseDiag(&d);
    }
}

} // namespace
