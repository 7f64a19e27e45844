// toolkit_demo [--script FILE]: a dialog built on the toolkit, for a person in
// the screen presenter or, with an input script, headless. Every event of the
// WaitDiag loop goes to standard output with the value of the gadget that gave
// the command; Escape, Cancel or closing the window ends it.
#include <cstdio>
#include <cstring>
#include <string>

#include "ZandDiag/Dialog.h"
#include "ZandDiag/Display.h"
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/Lists.h"
#include "model/Pool.h"
#include "platform/InputScript.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "resources/Resources.h"

namespace diagdemo {

const platform::ResourceModule& DemoResources();

} // namespace diagdemo

namespace {

constexpr int32_t kTemplate = 660;
constexpr int32_t kSize = 920, kScroller = 930, kList = 960, kShownSize = 970, kLastEvent = 971;

// The value behind a command, by the kind of gadget its id has.
void PrintValue(diag::DiagInfo* d, diag::ListInfo* list, diag::NameEntry* names, int32_t command)
{
    // The high word can hold a radio group's key, so the gadget's id is the low word: 0x103AD
    // belongs to gadget 941.
    const int32_t id = command & 0xFFFF;
    char text[64];
    if (id == list->id) {
        // Called to bring list->value up to date. The returned value is the earlier selection and
        // is not needed.
        diag::BGetList(list, names, command);
        // The links lead from node to node and are read back as entries, which relies on the node
        // standing at the start of a NameEntry. With an empty list the loop does not run and
        // nothing is printed.
        for (diag::NameEntry* e = names; e; e = reinterpret_cast<diag::NameEntry*>(e->node.next.get()))
            if (e->value == list->value)
                std::printf("  list %ld: %s\n", static_cast<long>(id), e->text);
    } else if (id == kSize || id == kScroller) {
        const int32_t value = diag::BGetPos(d, id);
        std::printf("  %s %ld: %ld\n", id == kSize ? "integer" : "scroller", static_cast<long>(id), static_cast<long>(value));
        // The integer gadget also shows its value in the dialog; the scroller's goes to standard
        // output alone.
        if (id == kSize) {
            std::snprintf(text, sizeof text, "Size %ld", static_cast<long>(value));
            diag::BSetFillText(d, kShownSize, text);
        }
    } else if (diag::FindControl(d, id, diag::infoRadio)) {
        // Printed in hexadecimal so that the group's key and the chosen id can be told apart.
        std::printf("  radio %ld: 0x%lx\n", static_cast<long>(id), static_cast<long>(diag::BGetRadio(d, id)));
    } else if (diag::FindControl(d, id, diag::infoToggle)) {
        std::printf("  toggle %ld: %ld\n", static_cast<long>(id), static_cast<long>(diag::BGetCheck(d, id)));
    }
}

int Run(diag::DisplayInfo* owner)
{
    // List and dialog live on this function's stack, so the dialog has to be closed before it
    // returns.
    diag::ListInfo list{};
    diag::ListInfo* lists[] = {&list};
    diag::DiagInfo dialog{};
    if (!diag::OpenDiag(owner, &dialog, kTemplate, lists, 1)) {
        std::fprintf(stderr, "toolkit_demo: the dialog cannot be opened\n");
        return 1;
    }
    model::Pool pool;
    model::ListHead names{0, {}, {}};
    diag::NameEntry* first = nullptr;
    const char* shapes[] = {"Kugel", "Wuerfel", "Kegel", "Zylinder", "Torus", "Ebene"};
    // The values are 10, 20 and so on up to 60, and `first` ends as the head of the list.
    // Selecting 10 below therefore picks the first shape.
    for (size_t i = 0; i < sizeof shapes / sizeof shapes[0]; ++i)
        first = diag::ListAddName(&names, &pool, 10 * (i + 1), shapes[i]);
    diag::BSetList(&list, first, 10);
    diag::BSetRange(&dialog, kSize, 1, 100, 0);
    diag::BSetPos(&dialog, kSize, 8);
    diag::BSetRange(&dialog, kScroller, 0, 100, 10);
    // A radio group's key goes into the high word of its commands.
    diag::BSetRadio(&dialog, 1 << 16 | 941);
    diag::BSetRadio(&dialog, 2 << 16 | 901);
    // The same wording PrintValue uses later, matching the position set above.
    diag::BSetFillText(&dialog, kShownSize, "Size 8");
    for (;;) {
        const int32_t command = diag::WaitDiag(&dialog);
        // Class and code are read from the dialog right after the wait, so that they belong to the
        // event whose command was returned.
        const int32_t eventClass = diag::GetEventClass(&dialog);
        const int32_t code = diag::GetEventCode(&dialog);
        // A wait can end with nothing to report; such rounds are not printed.
        if (!command && !eventClass)
            continue;
        std::printf("command 0x%lx class %ld code 0x%lx\n", static_cast<long>(command), static_cast<long>(eventClass),
                    static_cast<long>(code));
        char text[64];
        std::snprintf(text, sizeof text, "0x%lx %ld 0x%lx", static_cast<long>(command), static_cast<long>(eventClass),
                      static_cast<long>(code));
        diag::BSetFillText(&dialog, kLastEvent, text);
        // The test for a command comes first: an event without one would otherwise match an id
        // that is 0 and end the loop.
        if (command && (command == dialog.cancelId || command == dialog.closeId))
            break;
        if (command)
            PrintValue(&dialog, &list, first, command);
    }
    diag::CloseDiag(&dialog);
    // The pool is emptied after the dialog is closed, so the entries last as long as the list that
    // shows them.
    model::MemFreeAll(&pool);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Line buffering lets a reader see each event as it happens, even when the output goes to a
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Two forms are accepted: no arguments at all, or --script with one file. Anything else prints
    // the usage and ends with status 2.
    const bool scripted = argc == 3 && std::strcmp(argv[1], "--script") == 0;
    if (argc != 1 && !scripted) {
        std::fprintf(stderr, "usage: toolkit_demo [--script FILE]\n");
        return 2;
    }
    std::string error;
    // The script is queued before any window exists, and a file that cannot be used ends the
    // program here.
    if (scripted && !platform::QueueInputScriptFile(argv[2], &error)) {
        std::fprintf(stderr, "toolkit_demo: %s\n", error.c_str());
        return 1;
    }
    // With a script both calls are skipped and the program runs without a presenter. Otherwise a
    // display is looked for before the presenter is started.
    if (!scripted && (!platform::DisplayAvailable() || !platform::UseScreenPresenter("Ombrix toolkit"))) {
        std::fprintf(stderr, "toolkit_demo: no display; give --script FILE to run headless\n");
        return 1;
    }
    // The resources are added first because the accelerator table below and the dialog's template
    // are looked up by name or number.
    platform::AddResourceModule(resources::ProgramResources());
    platform::AddResourceModule(diagdemo::DemoResources());
    diag::SetToolkitResources(nullptr, win::LoadAcceleratorsA(nullptr, "ShortCuts"));
    // The window class has to exist before HDisplay can create the owner window.
    if (!diag::RegisterDisplayClass(nullptr))
        return 1;
    diag::DisplayInfo* owner = diag::HDisplay(0, 0, "Ombrix V1.0 [toolkit demo]");
    if (!owner)
        return 1;
    const int status = Run(owner);
    diag::CloseHDisplay(owner);
    // Failures are gathered after the dialog has run and the owner is closed, when the script has
    // had its chance to play.
    for (const std::string& f : platform::InputScriptFailures())
        std::fprintf(stderr, "toolkit_demo: %s\n", f.c_str());
    // A failure of Run takes precedence. Otherwise the status is 1 if the script reported failures
    // and 0 if it did not.
    return status ? status : platform::InputScriptFailures().empty() ? 0 : 1;
}
