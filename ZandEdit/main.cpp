// Start-up of the program. Until the editors land it reports which parts of the
// program are built and shows the (still empty) screen of the window system in
// a native window; closing that window ends the program. With "--script FILE"
// it runs headless and plays the input script instead.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/FileDialog.h"
#include "platform/InputScript.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "resources/Resources.h"

int main(int argc, char** argv)
{
    std::printf("Ombrix V1.0\n"
                "Built so far: the scene records with their files, options and maths, the\n"
                "window system with controls, dialogs, menus and common dialogs, the picture\n"
                "library, the editor views and the ray tracer. The editors are not built yet.\n");
    std::fflush(stdout);
    platform::AddResourceModule(resources::ProgramResources());
    platform::InstallCommonDialogs();
    if (argc == 3 && std::strcmp(argv[1], "--script") == 0) {
        std::string error;
        if (!platform::QueueInputScriptFile(argv[2], &error)) {
            std::fprintf(stderr, "ombrix: %s\n", error.c_str());
            return 1;
        }
    } else if (!platform::DisplayAvailable() || !platform::UseScreenPresenter("Ombrix")) {
        std::fprintf(stderr, "ombrix: no display available (DISPLAY is not set or cannot be opened); "
                             "the program needs a graphical display and exits.\n");
        return 1;
    }
    win::MSG msg;
    while (win::GetMessageA(&msg, nullptr, 0, 0)) {
        win::TranslateMessage(&msg);
        win::DispatchMessageA(&msg);
    }
    return 0;
}
