// The program's entry: "ombrix [--script FILE] [scene file or project name]".
// With a script it runs headless and plays the input script; otherwise it
// shows its screen in a native window.
#include <cstdio>
#include <cstring>
#include <string>

#include "ZandEdit/Quinx.h"
#include "platform/FileDialog.h"
#include "platform/InputScript.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "resources/Resources.h"

int main(int argc, char** argv)
{
    platform::AddResourceModule(resources::ProgramResources());
    platform::InstallCommonDialogs();
    if (argc >= 3 && std::strcmp(argv[1], "--script") == 0) {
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
    return edit::WinMain(argc, argv, 1);
}
