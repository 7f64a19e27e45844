// The resource compiler: reads resource files of our text format and writes
// them as C++ tables (platform/ResourceTables.h). Every error names the file and
// line; a file with an error gives no output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct ResId {
    int32_t id = 0;
    std::string name;  // set for named resources
};

struct Control {
    std::string className, text;
    int32_t id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0, exStyle = 0;
};

struct Dialog {
    ResId id;
    std::string caption, fontFace;
    uint32_t style = 0, exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    int fontSize = 0;
    int32_t menuId = 0;
    int menuLine = 0;
    std::vector<Control> controls;
};

struct MenuItem {
    int depth = 0;
    uint32_t flags = 0;
    int32_t id = 0;
    std::string text;
};

struct Menu {
    ResId id;
    std::vector<MenuItem> items;
};

struct Accel {
    uint8_t fVirt = 0;
    uint16_t key = 0, cmd = 0;
};

struct AccelTable {
    ResId id;
    std::vector<Accel> entries;
};

struct Image {
    ResId id;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top down, R G B
};

struct Resources {
    std::vector<Dialog> dialogs;
    std::vector<Menu> menus;
    std::vector<std::pair<int32_t, std::string>> strings;
    std::vector<AccelTable> accelerators;
    std::vector<Image> bitmaps, icons;
};

// Parses one file's text into out; `path` names it in messages and is the base
// of relative picture paths. False with a "path:line: error: ..." message.
bool ParseResources(const std::string& text, const std::string& path, Resources& out, std::string& error);
// Checks across files: duplicate ids and names, dialog menus that do not exist.
bool CheckResources(const Resources& res, std::string& error);
// C++ source defining `const platform::ResourceModule& <ns>::<symbol>()`.
std::string EmitResources(const Resources& res, const std::string& ns, const std::string& symbol);

// Pictures: binary or text PPM (P6, P3), at most 4096 x 4096.
bool ReadPicture(const std::string& data, Image& image, std::string& error);

} // namespace rc
