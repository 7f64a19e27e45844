// Pictures on screen: a picture file in a window of its own, and the scaled
// preview the browsers and the Settings dialog draw into a display.
#include <cstring>

#include "ZandDiag/Display.h"
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/Browsers.h"
#include "model/Paths.h"
#include "model/Pool.h"
#include "pictures/PictureCache.h"
#include "pictures/Sampling.h"

namespace edit {

namespace {

// The picture column or row of display pixel i, truncated, never past the
// picture's last one.
int32_t Step(int32_t i, float step, int32_t size)
{
    // A picture 100 wide in a preview 300 wide has a step of about 0.333, so pixel 299 reads
    // column 99. The limit below catches a product that float rounding pushes up to size.
    const auto p = static_cast<int32_t>(static_cast<float>(i) * step);
    return p < size ? p : size - 1;
}

} // namespace

// Returns the positive status of the picture after its window was closed, or a value of 0 or less
// when nothing could be shown.
int32_t ShowPicture(const char* path)
{
    model::Picture* picture = path && path[0] ? pictures::GetPicture(path) : nullptr;
    if (!picture)
        return -1;
    if (picture->status <= 0 || !pictures::PictureHasPixels(picture)) {
        // Read before FreePictures, which releases the cache the record belongs to. A good status
        // without pixels is reported as -1.
        const int32_t status = picture->status <= 0 ? picture->status : -1;
        pictures::FreePictures();
        return status;
    }
    model::Pool pool;
    auto* row = static_cast<uint32_t*>(
        model::MemAlloc(&pool, static_cast<uint32_t>(picture->width) * static_cast<uint32_t>(sizeof(uint32_t))));
    char title[model::kPathMax] = "";
    model::SplitPath(path, nullptr, title);
    // Without a row buffer no window is opened, so both failures share the clean-up below.
    diag::DisplayInfo* display = row ? diag::ColorDisplay(picture->width, picture->height, title) : nullptr;
    if (!display) {
        pictures::FreePictures();
        model::MemFreeAll(&pool);
        return -1;
    }
    diag::ResetSegments(display);
    for (int32_t y = 0; y < picture->height; ++y) {
        pictures::GetPictureRow(picture, row, y);
        for (int32_t x = 0; x < picture->width; ++x)
            diag::PutPixel(display, row[x]);
        // A nonzero result ends the drawing early; the part drawn so far stays up until
        // WaitColorDisplay returns.
        if (diag::DisplayProgress(display, 0, y))
            break;
        diag::FlushLine(display);
    }
    const int32_t format = picture->status;
    diag::WaitColorDisplay(display);
    diag::CloseColorDisplay(display);
    pictures::FreePictures();
    model::MemFreeAll(&pool);
    return format;
}

model::Picture* DrawPreview(diag::DisplayInfo* display, const char* path, int bright)
{
    if (!display)
        return nullptr;
    const int32_t w = display->width, h = display->height;
    model::Picture* picture = path && path[0] ? pictures::GetPicture(path) : nullptr;
    // A picture without pixels is treated like a missing one, and the display is filled with
    // black.
    if (picture && !pictures::PictureHasPixels(picture))
        picture = nullptr;
    diag::ResetSegments(display);
    // Steps in floats: a preview larger than the picture repeats its pixels,
    // a smaller one skips them.
    const float sx = picture && w > 0 ? static_cast<float>(picture->width) / static_cast<float>(w) : 0;
    const float sy = picture && h > 0 ? static_cast<float>(picture->height) / static_cast<float>(h) : 0;
    for (int32_t y = 0; y < h; ++y) {
        // Without a picture the size is 0 and Step gives -1, which is not used because the loop
        // below then reads no pixels.
        const int32_t row = Step(y, sy, picture ? picture->height : 0);
        for (int32_t x = 0; x < w; ++x) {
            uint32_t value = 0;
            if (picture) {
                value = pictures::GetPicturePixel(picture, Step(x, sx, picture->width), row);
                // Halves the three colour bytes in one shift. The mask drops the lowest bit of
                // each byte so that it cannot fall into its neighbour: 0xff0180 becomes 0xfe0080,
                // then 0x7f0040.
                if (!bright)
                    value = (value & 0xfefefe) >> 1;
            }
            diag::PutPixel(display, value);
        }
        diag::FlushLine(display);
    }
    if (picture)
        pictures::FreePicture(picture);
    return picture;
}

model::Picture* DrawPreviewBright(diag::DisplayInfo* display, const char* path) { return DrawPreview(display, path, 1); }
model::Picture* DrawPreviewDim(diag::DisplayInfo* display, const char* path) { return DrawPreview(display, path, 0); }

// False means only that the control has no display; an unreadable picture still gives true, with a
// black area.
bool PreviewInControl(diag::DiagInfo* dialog, int32_t control, const char* path)
{
    diag::DisplayInfo* display = diag::BDisplay(dialog, control);
    if (!display)
        return false;
    DrawPreviewBright(display, path);
    diag::RedrawDisplay(display);
    return true;
}

} // namespace edit
