// Streaming image writers: a picture is written row by row while it is being
// made, its header completed when the file is closed. One picture at a time.
//
// A file appears under its name only when SaveImageClose completes it; a
// failed open, write or close leaves any older file of that name untouched.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZandDiag/DisplayInfo.h"

namespace imagesave {

enum ImageType : int32_t {
    kImageTarga = 1,  // 24-bit run-length Targa
    kImageRGB8 = 2,   // IFF RGB8
    kImageMTV = 3,
    kImageTIFF = 4,   // uncompressed RGB
    kImagePPM = 5,    // binary PPM (P6)
    kImageJPEG = 7,
};

// Opens name below the Pictures folder for a picture of the display's size;
// 1, or 0 with a log message.
int SaveImageOpen(const char* name, const diag::DisplayInfo* display, int32_t type);
// Appends one row of display->width pixels 0x00RRGGBB; a null row does nothing.
void SaveImageLine(const diag::DisplayInfo* display, const uint32_t* row);
// Completes the header and closes: 1 when the whole file was written, 0 when
// a write, the close or nothing open made it fail.
int SaveImageClose(const diag::DisplayInfo* display);
// True when a write of the current picture has failed (the rest is dropped).
bool SaveImageFailed();

// Cuts name (a buffer of size bytes) at its first '.' and appends the type's
// extension: 0; type - 1 for a number that is not an image type; -1 when the
// result would not fit. The name is unchanged unless the result is 0.
int32_t AddImageExtension(char* name, int32_t type, size_t size);

} // namespace imagesave
