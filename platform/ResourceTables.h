// The compiled resources: plain constant tables that the resource compiler
// writes as C++ and the loading calls read. A resource is found by number or,
// when `name` is set, by that name (compared without case).
#pragma once

#include <cstdint>

namespace platform {

struct ResControl {
    const char* className;
    int32_t id;
    const char* text;
    int16_t x, y, cx, cy;  // dialog units
    uint32_t style, exStyle;
};

struct ResDialog {
    int32_t id;
    const char* name;
    const char* caption;
    uint32_t style, exStyle;
    int16_t x, y, cx, cy;  // dialog units
    int32_t fontSize;      // points; 0 with no font line
    const char* fontFace;
    int32_t menuId;        // 0 for none
    const ResControl* controls;  // template order
    int32_t controlCount;
};

// Menu items flattened depth first: a popup's items follow it at depth + 1.
struct ResMenuItem {
    uint16_t depth;
    uint16_t flags;  // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED
    int32_t id;
    const char* text;
};

struct ResMenu {
    int32_t id;
    const char* name;
    const ResMenuItem* items;
    int32_t itemCount;
};

struct ResString {
    int32_t id;
    const char* text;  // UTF-8
};

struct ResAccel {
    uint8_t fVirt;  // FVIRTKEY, FSHIFT, FCONTROL, FALT; 0: key is a character code
    uint16_t key;
    uint16_t cmd;
};

struct ResAccelTable {
    int32_t id;
    const char* name;
    const ResAccel* entries;
    int32_t count;
};

// Bitmaps and icons: 24-bit pictures, rows top down, bytes R, G, B.
struct ResImage {
    int32_t id;
    const char* name;
    int32_t width, height;
    const uint8_t* rgb;
};

struct ResourceModule {
    const ResDialog* dialogs;
    int32_t dialogCount;
    const ResMenu* menus;
    int32_t menuCount;
    const ResString* strings;  // ascending ids
    int32_t stringCount;
    const ResAccelTable* accelerators;
    int32_t acceleratorCount;
    const ResImage* bitmaps;
    int32_t bitmapCount;
    const ResImage* icons;
    int32_t iconCount;
};

} // namespace platform
