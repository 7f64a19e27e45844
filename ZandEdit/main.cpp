// Start-up of the program. Until the editors land it reports which parts of the
// program are built and shows the (still empty) screen of the window system in
// a native window; closing that window ends the program. With "--script FILE"
// it runs headless and plays the input script instead.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/InputScript.h"
#include "platform/Screen.h"
#include "platform/Window.h"

int main(int argc, char** argv)
{
    std::printf("Ombrix V1.0\n"
                "Built so far: the scene data model's nodes, typed lists, kind names,\n"
                "memory pools, log and services, and the window system (windows,\n"
                "messages, GDI, text, screen presenters). The editors are not built yet.\n");
    std::fflush(stdout);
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
