// Reading a picture's file whole and decoding it.
#include <cstdio>

#include "model/Directory.h"
#include "model/FileStream.h"
#include "model/OptionTables.h"
#include "model/Paths.h"
#include "pictures/PictureCache.h"
#include "pictures/PictureLog.h"
#include "pictures/Readers.h"

namespace pictures {

namespace {

// The name as given, then below the Textures and the Pictures folder; a
// relative name not found so is looked for once more in the same places
// without regard to case.
model::FileStream* OpenPictureFile(const char* name)
{
    const char* folders[3] = {nullptr, model::programOptions.textures, model::programOptions.pictures};
    char path[model::kPathMax];
    for (const char* folder : folders) {
        if (folder && !*folder)
            continue;
        if (model::JoinPath(path, folder, name))
            if (model::FileStream* s = model::FileOpen(path, model::kModeReadBinary))
                return s;
    }
    char native[model::kPathMax];
    if (!model::NativePath(native, name) || native[0] == '/')
        return nullptr;
    for (const char* folder : folders) {
        if (folder && !*folder)
            continue;
        if (model::FindPathNoCase(folder ? folder : ".", native, path))
            if (model::FileStream* s = model::FileOpen(path, model::kModeReadBinary))
                return s;
    }
    return nullptr;
}

} // namespace

void LoadPicture(Picture* picture)
{
    const char* name = picture->name.get();
    if (picture->status == kStatusNotFound)
        return;  // not looked for again until the cache is emptied
    model::FileStream* stream = OpenPictureFile(name);
    if (!stream) {
        PictureLog("%s: not available!\n", name);
        picture->status = kStatusNotFound;
        return;
    }
    int64_t size = model::FileSize(stream);
    if (size <= 0) {
        picture->status = kStatusEmptyFile;
        PictureLog("%s: empty file!\n", name);
        model::FileClose(stream);
        return;
    }
    auto* buffer = static_cast<uint8_t*>(AllocPictureMem(picture, uint64_t(size)));
    if (!buffer) {
        picture->status = kStatusNoMemory;
        PictureLog("%s: not enough memory!!\n", name);
        model::FileClose(stream);
        return;
    }
    if (model::FileRead(stream, buffer, size) != size) {
        // A file that cannot be read whole counts as unreadable, not as its
        // last format.
        PictureLog("%s: not completely loaded!\n", name);
        picture->status = kStatusEmptyFile;
    } else {
        picture->pixelKind = DecodePicture(picture, buffer, size_t(size));
        if (picture->pixelKind != kPixelsNone && !picture->pixels) {
            picture->pixelKind = kPixelsNone;
            picture->status = kStatusUnknownHeader;
        }
        if (picture->pixelKind != kPixelsNone) {
            PictureLog("%s: loaded.\n", name);
            picture->lastUse = static_cast<int32_t>(Cache().useCounter);
        } else {
            DropPictureData(picture);
            char text[40];
            PictureLog("%s: %s", name, StatusText(picture->status, text, sizeof text));
        }
    }
    FreePictureMem(buffer);
    model::FileClose(stream);
}

} // namespace pictures
