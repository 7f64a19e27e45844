// The state of the writer of the current picture, shared by the per-type steps.
#pragma once

#include <cstdint>

#include "ZandRay/save/ImageSave.h"
#include "model/FileStream.h"
#include "model/Pool.h"

namespace imagesave {


struct WriterState {
    int32_t type = 0;
    int32_t rows = 0;          // SaveImageLine calls with a row
    model::FileStream* stream = nullptr;  // null while no file is open
    bool failed = false;       // a write failed: the picture is dropped
    uint32_t byteCount = 0;    // RGB8, MTV, PPM
    uint32_t runColour = 0;    // RGB8 run
    uint32_t runLength = 0;
    uint8_t tiffHeader[476] = {};
    uint8_t* targaBuffer = nullptr;
};

WriterState& Writer();
model::Pool& WriterPool();

// Writes n bytes; a short write abandons the file and marks the picture
// failed. Does nothing (false) while no file is open.
bool WriteBytes(const void* data, int64_t n);
// Rewrites the header at the start of the file and closes it; 1 when the
// whole file is in place.
int FinishFile(const void* header, int64_t n);
// Drops the file being written (the name keeps any older file).
void AbandonFile();

// Per type: open (1 or 0), line, close.
int OpenTarga(const char* path, int32_t width);
void LineTarga(const uint32_t* row, int32_t width);
int CloseTarga(int32_t width);
int OpenRGB8(const char* path);
void LineRGB8(const uint32_t* row, int32_t width);
int CloseRGB8(int32_t width, int32_t displayHeight);
int OpenText(const char* path, int32_t type);
void LineRGB(const uint32_t* row, int32_t width);
int CloseText(int32_t width);
int OpenTIFF(const char* path, int32_t width);
void LineTIFF(const uint32_t* row, int32_t width);
int CloseTIFF();
int OpenJPEG(const char* path, int32_t width, int32_t height);
void LineJPEG(const uint32_t* row, int32_t width);
int CloseJPEG(int32_t height);

// Little- and big-endian stores into header bytes.
inline void Put16LE(uint8_t* p, uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }
inline void Put32LE(uint8_t* p, uint32_t v) { Put16LE(p, v), Put16LE(p + 2, v >> 16); }
inline void Put16BE(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 8), p[1] = uint8_t(v); }
inline void Put32BE(uint8_t* p, uint32_t v) { Put16BE(p, v >> 16), Put16BE(p + 2, v); }

} // namespace imagesave
