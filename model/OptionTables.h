// The program's option variables and the tables that bind them to the keys of
// the options files "Default", "Quinx" and "Convert".
#pragma once

#include <cstdint>

#include "model/Options.h"

namespace model {

struct ProgramOptions {
    // Default file.
    char zandrovaUser[kPathMax] = "";  // preset to "<unknown>" at start-up
    double aspectRatio = 0.65;
    // Default file, default-folders table.
    char scriptPath[kPathMax] = "";
    char pictures[kPathMax] = "";
    char textures[kPathMax] = "";
    char data[kPathMax] = "";
    char defaultName[kPathMax] = "Intro";
    // "Quinx": requester folders, editor settings, external programs.
    char objectPath[kPathMax] = "";
    char materials[kPathMax] = "";
    char bumps[kPathMax] = "";
    char conditions[kPathMax] = "";
    int32_t shapeEdit = 1;
    int32_t gridActive = 1;
    double gridMove = 10.0;
    double gridRot = 15.0;
    char cobPath[kPathMax] = "";
    char cobName[kPathMax] = "";
    char vrmlBrowser[kPathMax] = "";
    char htmlEditor[kPathMax] = "";
    int32_t units = 1;  // cm
    int32_t objectNames = 1;
    // "Convert".
    int32_t angleStep = 16;
    int32_t copyTexture = 1;
    char convertPath[kPathMax] = "";
};

extern ProgramOptions programOptions;

// Test hook: every variable back to its initial value.
void ResetProgramOptions();

extern const OptionEntry kDefaultTable[];
extern const OptionEntry kDefaultFoldersTable[];
extern const OptionEntry kSavedDefaultsTable[];
extern const OptionEntry kQuinxTable[];
extern const OptionEntry kQuinxIncludeTable[];
extern const OptionEntry kQuinxModelTable[];
extern const OptionEntry kConvertTable[];

} // namespace model
