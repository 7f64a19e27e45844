// The picture cache: one Picture per requested name, loaded from the file's
// content, pixels evicted least recently used first when memory runs out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/Node.h"
#include "model/Pool.h"
#include "pictures/Picture.h"

namespace pictures {

struct PictureCache {
    model::ListHead pictures{kPictureListClass, nullptr, nullptr};
    model::Pool pool;
    uint32_t useCounter = 0;
    void* yuvTables = nullptr;  // built by InitYUVTables, dies with the pool
    int verbosity = 1;          // log messages only while above 0
};

// The program's one cache.
PictureCache& Cache();

Picture* GetPicture(const char* name);
void LoadPicture(Picture* picture);
int32_t DecodePicture(Picture* picture, uint8_t* data, size_t size);
void* AllocPictureMem(Picture* picture, uint64_t bytes);
void FreePicture(Picture* picture);
void FreePictures();
void SortPicturesByUse();
bool PictureHasPixels(const Picture* picture);

// Marks the picture as the one used last (eviction frees the least recently
// used first). While stamps are held nothing is marked: a render on several
// threads looks all its pictures up before it starts, and threads writing one
// shared counter at every sample would wait on each other.
void StampUse(Picture* picture);
void HoldUseStamps(bool hold);

// Log text for a failure status (the part after "name: ").
const char* StatusText(int32_t status, char* buffer, size_t size);

// Frees a reader's block of the picture pool (null is ignored).
void FreePictureMem(void* block);

} // namespace pictures
