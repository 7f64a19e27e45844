// Options files: loaded into the program's option tables (which appends the
// keys the file lacks), saved over, then read line by line and looked up.
#include <cstdint>
#include <string>

#include "AllOptions.h"
#include "Scratch.h"
#include "model/Log.h"
#include "model/OptionTables.h"
#include "model/Options.h"

using namespace model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        SetLogPath(fuzzing::ScratchPath("log.txt"));
        SetDefaultOptionsFile(fuzzing::ScratchPath("default.opt").c_str());
        return fuzzing::ScratchPath("Quinx");
    }();
    ResetLog();
    ResetProgramOptions();
    ResetOptionMarks();
    fuzzing::WriteInput(path, data, size);
    LoadOptions("Quinx", fuzzing::kAllOptionTables);
    SaveOptions("Quinx", fuzzing::kAllOptionTables);
    // The file as written again, and the input itself, read by the look-ups.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            fuzzing::WriteInput(path, data, size);
        OptionsText* text = ReadOptionsFile("Quinx");
        if (!text)
            continue;
        char key[kOptionKeyMax], value[kOptionValueMax];
        while (NextOptionLine(text, key, value)) {
        }
        int32_t l;
        float f;
        double d;
        char s[16];
        FindOptionLong(text, "GridActive", &l);
        FindOptionFloat(text, "GridMove", &f);
        FindOptionDouble(text, "AspectRatio", &d);
        FindOptionString(text, "ObjectPath", s, sizeof s);
        FreeOptionsFile(text);
    }
    return 0;
}
