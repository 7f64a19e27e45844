// Font faces of the layer: LOGFONT requests matched through fontconfig to
// installed TrueType faces and opened with FreeType at a pixel size.
#pragma once

#include <string>

#include "platform/WinTypes.h"

typedef struct FT_FaceRec_* FT_Face;

namespace platform {

struct FontFace {
    FT_Face face = nullptr;
    std::string path;
    int pixelSize = 0;  // em size in pixels
    int ascent = 0, descent = 0;  // pixels above and below the baseline
};

// Initialises fontconfig once (released at exit); false when it cannot be used.
bool FontconfigReady();
// Face for a LOGFONT; never null, but face->face is null when no font file is usable.
FontFace* FaceFor(const win::LOGFONTA& log);
// File chosen for a face name and weight (for tests and diagnostics).
std::string FontFileFor(const char* faceName, bool bold, bool italic);

} // namespace platform
