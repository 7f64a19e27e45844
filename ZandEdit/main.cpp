// The program's entry: "ombrix [--script FILE] [scene file or project name]".
// With a script it runs headless and plays the input script; otherwise it
// shows its screen in a native window.
#include <cstdio>
#include <cstring>
#include <string>

#include "ZandEdit/Editors.h"
#include "ZandEdit/Quinx.h"
#include "platform/FileDialog.h"
#include "platform/InputScript.h"
#include "platform/Presenter.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "resources/Resources.h"

int main(int argc, char** argv)
{
    platform::AddResourceModule(resources::ProgramResources());
    platform::InstallCommonDialogs();
    const bool scripted = argc >= 3 && std::strcmp(argv[1], "--script") == 0;
    if (scripted) {
        std::string error;
        if (!platform::QueueInputScriptFile(argv[2], &error)) {
            std::fprintf(stderr, "ombrix: %s\n", error.c_str());
            return 1;
        }
        // The script's words are not the program's arguments.
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    } else if (!platform::DisplayAvailable() || !platform::UseScreenPresenter("Ombrix")) {
        std::fprintf(stderr, "ombrix: no display available (DISPLAY is not set or cannot be opened); "
                             "the program needs a graphical display and exits.\n");
        return 1;
    }
    edit::RegisterEditors();
    const int code = edit::WinMain(argc, argv, 1);
    if (!scripted)
        return code;
    // A scripted run fails when a step could not act (a control that was not
    // there, a dialog nobody answered) or the program ended before the script.
    int failed = 0;
    for (const std::string& f : platform::InputScriptFailures()) {
        std::fprintf(stderr, "ombrix: input script: %s\n", f.c_str());
        failed = 1;
    }
    if (size_t left = platform::PendingInputSteps()) {
        std::fprintf(stderr, "ombrix: input script: %zu step(s) not played\n", left);
        failed = 1;
    }
    return code != 0 ? code : failed ? 3 : 0;
}
