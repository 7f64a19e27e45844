// The layout of the geometry and spline dialogs: every control inside the
// client area, no two controls overlapping (group boxes hold theirs), the
// mnemonics of a dialog distinct and every edit field reachable by Tab.
#include <cctype>
#include <map>

#include "EditFixture.h"
#include "ZandDiag/Gadgets.h"
#include "platform/Screen.h"
#include "platform/Window.h"

namespace edittest {
namespace {

class DialogLayout : public EditTest {};

bool Overlap(const win::RECT& a, const win::RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string ClassOf(win::HWND w)
{
    char name[64] = "";
    win::GetClassNameA(w, name, sizeof name);
    return name;
}

TEST_F(DialogLayout, ControlsAreInsideApartAndReachable)
{
    for (int id : {245, 246, 247, 248, 251, 252, 253, 285, 287}) {
        SCOPED_TRACE(id);
        diag::DiagInfo d{};
        diag::ListInfo list{};
        diag::ListInfo* lists[] = {&list};
        ASSERT_TRUE(diag::OpenDiag(owner, &d, id, lists, 1));
        win::RECT client;
        win::GetClientRect(d.window, &client);
        struct Item {
            win::RECT r;
            bool group;
        };
        std::vector<Item> items;
        std::map<char, int> mnemonics;
        for (win::HWND c = win::GetWindow(d.window, win::GW_CHILD); c; c = win::GetWindow(c, win::GW_HWNDNEXT)) {
            if (!win::IsWindowVisible(c))
                continue;
            win::RECT r;
            win::GetWindowRect(c, &r);
            win::MapWindowPoints(nullptr, d.window, reinterpret_cast<win::POINT*>(&r), 2);
            EXPECT_TRUE(r.left >= client.left + 4 && r.top >= client.top + 2 && r.right <= client.right - 4 &&
                        r.bottom <= client.bottom - 4)
                << "control " << win::GetDlgCtrlID(c) << " at the edge or outside";
            const auto style = static_cast<uint32_t>(win::GetWindowLongA(c, win::GWL_STYLE));
            const bool group = ClassOf(c) == "Button" && (style & win::BS_TYPEMASK) == win::BS_GROUPBOX;
            items.push_back({r, group});
            if (ClassOf(c) == "Edit") {
                EXPECT_TRUE(style & win::WS_TABSTOP) << "field " << win::GetDlgCtrlID(c);
            }
            char text[128] = "";
            win::GetWindowTextA(c, text, sizeof text);
            for (const char* p = text; *p; ++p)
                if (*p == '&' && p[1])
                    ++mnemonics[static_cast<char>(std::tolower(static_cast<unsigned char>(*++p)))];
        }
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j)
                if (!items[i].group && !items[j].group) {
                    EXPECT_FALSE(Overlap(items[i].r, items[j].r)) << "controls " << i << " and " << j;
                }
        for (const auto& [key, count] : mnemonics)
            EXPECT_EQ(count, 1) << "mnemonic " << key;
        platform::ComposeScreen();
        platform::WritePNG(platform::ReadWindow(d.window),
                           ::testing::TempDir() + "ombrix-dialog-" + std::to_string(id) + ".png");
        diag::CloseDiag(&d);
    }
}

} // namespace
} // namespace edittest
