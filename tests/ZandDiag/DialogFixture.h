// Fixture of the dialog tests: the program's and the test dialogs' resources,
// the "ShortCuts" accelerators, an application window as owner, and the events
// WaitDiag turns the waiting messages into.
#pragma once

#include <vector>

#include "DiagFixture.h"
#include "DiagTestResources.h"
#include "ZandDiag/Dialog.h"
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "resources/Resources.h"

namespace diagtest {

struct Event {
    int32_t command, eventClass, code;
    bool operator==(const Event&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Event& e)
{
    return out << std::hex << "{0x" << e.command << ", " << std::dec << e.eventClass << ", 0x" << std::hex << e.code << "}"
               << std::dec;
}

class DialogTest : public DiagTest {
protected:
    void SetUp() override
    {
        DiagTest::SetUp();
        platform::ClearResourceModules();
        platform::AddResourceModule(resources::ProgramResources());
        platform::AddResourceModule(diagres::DiagTestResources());
        diag::SetToolkitResources(nullptr, win::LoadAcceleratorsA(nullptr, "ShortCuts"));
        platform::ResetMessageBoxes();
        owner = diag::HDisplay(0, 0, "Ombrix V1.0 [test]");
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        for (diag::DiagInfo* d : open)
            diag::CloseDiag(d);
        diag::CloseHDisplay(owner);
        platform::ResetMessageBoxes();
        platform::ClearResourceModules();
        DiagTest::TearDown();
    }
    // Opens template id into a record of the test's own.
    diag::DiagInfo* Open(int32_t id, diag::ListInfo* const* lists = nullptr, int32_t count = 0)
    {
        records.push_back(std::make_unique<diag::DiagInfo>());
        diag::DiagInfo* d = records.back().get();
        if (!diag::OpenDiag(owner, d, id, lists, count))
            return nullptr;
        open.push_back(d);
        platform::RunUntilIdle();
        return d;
    }
    // WaitDiag for every waiting message; the calls that gave an event or a command.
    static std::vector<Event> Events(diag::DiagInfo* d)
    {
        std::vector<Event> out;
        win::MSG msg;
        while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE) && msg.message != win::WM_QUIT) {
            const int32_t command = diag::WaitDiag(d);
            const int32_t cls = diag::GetEventClass(d);
            const int32_t code = diag::GetEventCode(d);
            if (command || cls)
                out.push_back({command, cls, code});
        }
        return out;
    }

    diag::DisplayInfo* owner = nullptr;
    std::vector<std::unique_ptr<diag::DiagInfo>> records;
    std::vector<diag::DiagInfo*> open;
};

} // namespace diagtest
