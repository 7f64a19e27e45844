// Showing and choosing pictures and files: the picture window, the scaled
// preview, the sorted directory and file rows, the object browser and the
// Texture Selection dialog.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "ZandDiag/DisplayInfo.h"
#include "ZandDiag/Lists.h"
#include "model/FileRequest.h"
#include "model/Paths.h"
#include "model/Records.h"

namespace edit {

struct ObjectListState;

// Shows the picture file in a window drawn row by row until the user closes
// it: the format code (positive); the picture's status when it is 0 or
// negative; -1 when it cannot be loaded or no window is available.
int32_t ShowPicture(const char* path);

// Fills the display with the picture scaled to its size by nearest pixels
// (bright 0: each channel halved), black without a picture. The picture, or
// null; its pixels are released afterwards.
model::Picture* DrawPreview(diag::DisplayInfo* display, const char* path, int bright);
model::Picture* DrawPreviewBright(diag::DisplayInfo* display, const char* path);
model::Picture* DrawPreviewDim(diag::DisplayInfo* display, const char* path);
// DrawPreviewBright into the dialog's display in control (made on first use)
// and shown; the dialog repaints it from then on. False without a display.
bool PreviewInControl(diag::DiagInfo* dialog, int32_t control, const char* path);

// Deepest sub-directory level ListDirTree descends to.
inline constexpr int32_t kMaxDirDepth = 16;

// Sorted rows of the directory and all its sub-directories (full paths), and
// of the directory's files (names) without those ending in the excluded suffix
// (any case). Each row's value is its own text; the rows live until the next
// call of the same function or FreeBrowserRows.
diag::NameEntry* ListDirTree(const char* directory);
diag::NameEntry* ListFiles(const char* directory, const char* excludedSuffix);
void FreeBrowserRows();
// Row order: by upper-case characters over the shorter text, then shorter
// first.
int CompareRowTexts(model::Node* a, model::Node* b, void* user);
// The value of the first row equal (any case) to the path's file name part,
// or to the whole text; 0 when none.
uintptr_t FindFileRow(diag::NameEntry* rows, const char* path);
uintptr_t FindPathRow(diag::NameEntry* rows, const char* text);

// The filter table (size in bytes) the browsers' "Search" hands to the file
// requester; cleared when a browser closes.
void SetBrowserFilter(const model::FileFilter* table, int32_t size);
// "*.*", "*.gif", "*.bmp", "*.jpg", each described by "(pattern)".
void InitPictureFilters();

// Dialog 233 or 234: an object file chosen in the directory tree with its
// thumbnail as preview. The path (a buffer the next browser call overwrites)
// or null. With split set, directory and fileName (buffers of their sizes)
// receive the chosen path's parts. state is the caller's object list; the
// browser leaves it alone.
const char* ObjectBrowser(diag::DisplayInfo* owner, const char* title, char* directory, char* fileName,
                          ObjectListState* state, int32_t dialogId, int split,
                          size_t directorySize = model::kPathMax, size_t nameSize = model::kPathMax);

// The thumbnail the preview shows for an object file, named as the thumbnail
// writer names it: beside the file, its name cut at the first '.' and ".TGA"
// appended. Null (out empty) when it does not fit.
char* ThumbnailPath(char* out, const char* objectPath, size_t size = model::kPathMax);

// Dialog 293: a picture chosen under the Textures folder. 1 with the name in
// name (size bytes: relative to the Textures folder when it lies inside it,
// else the full path), else 0 and name unchanged.
int TextureSelect(diag::DisplayInfo* owner, char* name, size_t size, const char* title);

} // namespace edit
