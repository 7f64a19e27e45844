/*
 * Turns a LOGFONTA into an opened FreeType face with pixel metrics. FaceFor normalises the request
 * and asks FontFileFor for a path, which maps the name through FamilyFor and lets Match query
 * fontconfig. Both FontFileFor and FaceFor keep what they find in static maps that are never
 * emptied, so a repeated request costs only a lookup and returned faces stay valid while the
 * program runs.
 */
#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <strings.h>

namespace platform {
namespace {

// FreeType is initialised on first use; a failure is remembered as null and not tried again.
FT_Library Library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

// Names the program asks for, mapped to the installed DejaVu families.
const char* FamilyFor(const char* name)
{
    struct Alias {
        const char* name;
        const char* family;
    };
    static const Alias kAliases[] = {
        {"", "DejaVu Sans"},           {"Arial", "DejaVu Sans"},          {"Helvetica", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"}, {"MS Shell Dlg", "DejaVu Sans"}, {"System", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},     {"Verdana", "DejaVu Sans"},        {"Times New Roman", "DejaVu Serif"},
        {"Times", "DejaVu Serif"},     {"MS Serif", "DejaVu Serif"},      {"Courier New", "DejaVu Sans Mono"},
        {"Courier", "DejaVu Sans Mono"}, {"Fixedsys", "DejaVu Sans Mono"}, {"Terminal", "DejaVu Sans Mono"}};
    for (const Alias& a : kAliases)
        if (strcasecmp(a.name, name) == 0)
            return a.family;
    // An unknown name is passed back as the same pointer, so the caller's string must outlive the
    // result.
    return name;
}


std::string Match(const char* family, bool bold, bool italic)
{
    if (!FontconfigReady())
        return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Fontconfig expects both substitutions on the pattern before FcFontMatch is called.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    FcChar8* format = nullptr;
    // FcFontMatch returns the closest font it has, which may be of another family or format.
    // Anything but TrueType leaves the path empty, and FontFileFor then tries its fallback.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(format)) == "TrueType")
        path = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

} // namespace

bool FontconfigReady()
{
    static bool ready = [] {
        if (!FcInit())
            return false;
        // Registered only after a successful start, and once, because the static initialiser runs
        // once.
        std::atexit(FcFini);  // releases fontconfig's own tables at exit
        return true;
    }();
    return ready;
}

std::string FontFileFor(const char* faceName, bool bold, bool italic)
{
    static std::map<std::string, std::string> cache;
    // The style is part of the key: bold italic Arial is stored as "Arial/bi".
    std::string key = std::string(faceName ? faceName : "") + (bold ? "/b" : "/r") + (italic ? "i" : "");
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    // Only TrueType faces: their outlines are what glyph outlines report.
    std::string path = Match(FamilyFor(faceName ? faceName : ""), bold, italic);
    if (path.empty())
        path = Match("DejaVu Sans", bold, italic);
    // An empty path is cached too, so a failed search is not repeated.
    cache[key] = path;
    return path;
}

FontFace* FaceFor(const win::LOGFONTA& log)
{
    static std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces;
    // The extra zeroed element terminates a face name that fills its whole array.
    char name[win::LF_FACESIZE + 1] = {};
    std::copy(log.lfFaceName, log.lfFaceName + win::LF_FACESIZE, name);
    bool bold = log.lfWeight >= 600;
    std::string path = FontFileFor(name, bold, log.lfItalic != 0);
    // A height of 0 becomes a cell height of 16 pixels.
    int request = log.lfHeight == 0 ? 16 : log.lfHeight;
    // The signed height is in the key because 16 and -16 ask for different sizes of the same file.
    // Names that resolve to one file share a face.
    auto key = std::make_pair(path, request);
    auto it = faces.find(key);
    if (it != faces.end())
        return it->second.get();
    auto f = std::make_unique<FontFace>();
    f->path = path;
    if (Library() && !path.empty() && FT_New_Face(Library(), path.c_str(), 0, &f->face) == 0) {
        FT_Face face = f->face;
        int units = std::max<int>(1, face->units_per_EM);
        int cell = std::max<int>(1, face->ascender - face->descender);
        // Positive heights ask for the cell (ascent + descent), negative ones for the em.
        int em = request < 0 ? -request : std::max(1, static_cast<int>(std::lround(double(request) * units / cell)));
        f->pixelSize = std::min(em, 2048);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(f->pixelSize));
        // FreeType reports these in 64ths of a pixel, and adding 63 rounds up: 800 / 64 = 12.5
        // becomes 13.
        f->ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        f->descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
        // Rounding both parts up can exceed the requested cell, so the descent gives way: for a
        // request of 16, 13 and 4 become 13 and 3.
        if (request > 0 && f->ascent + f->descent != request)
            f->descent = std::max(0, request - f->ascent);
    } else {
        f->face = nullptr;
        f->pixelSize = request < 0 ? -request : request;
        // Without a usable file the metrics are estimated, four fifths above the baseline: 16
        // pixels split into 12 and 4.
        f->ascent = f->pixelSize * 4 / 5;
        f->descent = f->pixelSize - f->ascent;
    }
    FontFace* raw = f.get();
    faces[key] = std::move(f);
    return raw;
}

} // namespace platform
