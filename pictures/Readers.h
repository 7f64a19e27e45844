// The format readers behind DecodePicture. Each gets the picture record and
// the file image (data, size), sets width, height, depth, palette, pixels and
// status, and returns the pixel kind (1 to 4) or 0.
//
// Truncated data: a reader whose header is complete reads what the data holds
// and leaves the rest of the picture zero (black), and the picture counts as
// read; a header that does not fit the data gives status -2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pictures/Picture.h"

namespace pictures {

int32_t LoadJPEG(Picture* picture, const uint8_t* data, size_t size);
int32_t LoadPNMBody(Picture* picture, const uint8_t* body, size_t bodySize, int32_t width, int32_t height,
                    int32_t type);
void SwapTIFF(uint8_t* data, size_t size);
int32_t LoadTIFF(Picture* picture, const uint8_t* data, size_t size);

int32_t LoadRGB8(Picture* picture, const uint8_t* data, size_t size);
int32_t LoadRGBN(Picture* picture, const uint8_t* data, size_t size);
int32_t LoadILBM(Picture* picture, const uint8_t* data, size_t size);
int32_t LoadYUVN(Picture* picture, const uint8_t* data, size_t size);
int32_t ConvertEHB(Picture* picture);
int32_t ConvertHAM(Picture* picture, bool eightPlanes);
void PlanarToChunky(uint8_t* out, const uint8_t* row, int32_t width, int32_t planes);
int InitYUVTables();
int32_t IntLog2(int32_t n);
int32_t LoadGIF(Picture* picture, const uint8_t* data, size_t size);

int32_t LoadPCX(Picture* picture, const uint8_t* data, size_t size);
int32_t LoadPCXPlanar(Picture* picture, const uint8_t* data, size_t size);
int32_t LoadTGA(Picture* picture, const uint8_t* data, size_t size);
int32_t LoadBMP(Picture* picture, const uint8_t* data, size_t size);
int32_t LoadSGI(Picture* picture, const uint8_t* data, size_t size);
int32_t LoadRawPicture(Picture* picture, const uint8_t* data, size_t size);

// Shared steps of the readers.

// Sets width and height when they are within the caps; otherwise status -2
// (zero or negative) or -1 (too large) and false.
bool SetPictureSize(Picture* picture, int64_t width, int64_t height);
// A zero-filled block for the picture, or null with status -1.
void* AllocPictureBlock(Picture* picture, uint64_t bytes);
// A palette of count entries (zero-filled) set into the picture, or null with
// status -1.
uint32_t* AllocPalette(Picture* picture, int32_t count);
// The 256-entry grey palette k x 0x010101; false with status -1.
bool SetGreyPalette(Picture* picture);
void FillGreyRamp(uint32_t* palette);
// Frees pixels and palette of a picture that a reader is abandoning.
void DropPictureData(Picture* picture);

} // namespace pictures
