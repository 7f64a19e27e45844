/*
 * Passes a picture from SaveImageOpen through SaveImageLine to SaveImageClose, choosing the
 * format's functions by the type kept in the one shared WriterState. The format writers send their
 * data through WriteBytes and can end with FinishFile. An open stream means the picture is still
 * good: the first failure drops the file, clears the stream and sets the failed flag, after which
 * rows are only counted and closing gives 0.
 */
#include "ZandRay/save/ImageSave.h"

#include <cstring>

#include "ZandRay/save/WriterState.h"
#include "model/Log.h"
#include "model/OptionTables.h"
#include "model/Paths.h"

namespace imagesave {

namespace {

const char* Extension(int32_t type)
{
    switch (type) {
    case kImageTarga: return ".TGA";
    case kImageRGB8: return ".RGB8";
    case kImageMTV: return ".MTV";
    case kImageTIFF: return ".TIFF";
    case kImagePPM: return ".PPM";
    case kImageJPEG: return ".JPG";
    default: return nullptr;
    }
}

// Every header field of the formats holds sizes up to 65535 (Targa and RGB8
// store 16 bits, MTV and PPM five digits).
constexpr int32_t kMaxSide = 65535;

} // namespace

WriterState& Writer()
{
    static WriterState state;
    return state;
}

model::Pool& WriterPool()
{
    static model::Pool pool;
    return pool;
}

bool WriteBytes(const void* data, int64_t n)
{
    WriterState& w = Writer();
    if (!w.stream)
        return false;
    // A short write counts as a failure too. Dropping the file here makes later calls stop at the
    // stream test above.
    if (model::FileWrite(w.stream, data, n) == n)
        return true;
    AbandonFile();
    return false;
}

void AbandonFile()
{
    WriterState& w = Writer();
    if (w.stream)
        model::FileAbandon(w.stream);
    w.stream = nullptr;
    w.failed = true;
}

int FinishFile(const void* header, int64_t n)
{
    WriterState& w = Writer();
    if (!w.stream)
        return 0;
    // The header goes over the block reserved at the start of the file, since its counts are known
    // only after the last row. It must therefore have the same length as that block.
    if (model::FileSeek(w.stream, 0, 0) < 0 || !WriteBytes(header, n))
        return AbandonFile(), 0;
    int ok = model::FileClose(w.stream);
    // The stream is given up even when closing failed, so that it is not abandoned or closed a
    // second time.
    w.stream = nullptr;
    w.failed = w.failed || !ok;
    return ok && !w.failed;
}

int SaveImageOpen(const char* name, const diag::DisplayInfo* display, int32_t type)
{
    WriterState& w = Writer();
    if (w.stream)
        AbandonFile();  // a picture left open is dropped, not completed
    w.rows = 0;
    w.byteCount = 0;
    w.type = type;
    // Must follow the AbandonFile above, which sets the flag on behalf of the previous picture.
    w.failed = false;
    if (!Extension(type)) {
        model::PrintOut("Save: unknown image type!\n");
        return 0;
    }
    if (display->width < 1 || display->height < 1 || display->width > kMaxSide || display->height > kMaxSide) {
        model::PrintOut("Save: picture size %ld x %ld not supported!\n", long(display->width), long(display->height));
        return 0;
    }
    char path[model::kPathMax];
    const char* folder = model::programOptions.pictures;
    if (!model::JoinPath(path, *folder ? folder : nullptr, name))
        path[0] = 0;
    // Unknown types were turned away above, so the default can only be JPEG.
    switch (type) {
    case kImageTarga: return OpenTarga(path, display->width);
    case kImageRGB8: return OpenRGB8(path);
    case kImageMTV:
    case kImagePPM: return OpenText(path, type);
    case kImageTIFF: return OpenTIFF(path, display->width);
    default: return OpenJPEG(path, display->width, display->height);
    }
}

void SaveImageLine(const diag::DisplayInfo* display, const uint32_t* row)
{
    WriterState& w = Writer();
    if (!row)
        return;
    if (w.stream && w.rows >= kMaxSide)
        AbandonFile();  // more rows than any header can hold
    if (w.stream) {
        switch (w.type) {
        case kImageTarga: LineTarga(row, display->width); break;
        case kImageRGB8: LineRGB8(row, display->width); break;
        case kImageMTV:
        case kImagePPM: LineRGB(row, display->width); break;
        case kImageTIFF: LineTIFF(row, display->width); break;
        case kImageJPEG: LineJPEG(row, display->width); break;
        default: break;
        }
    }
    ++w.rows;
}

int SaveImageClose(const diag::DisplayInfo* display)
{
    WriterState& w = Writer();
    switch (w.type) {
    case kImageTarga: return CloseTarga(display->width);
    case kImageRGB8: return CloseRGB8(display->width, display->height);
    case kImageMTV:
    case kImagePPM: return CloseText(display->width);
    case kImageTIFF: return CloseTIFF();
    case kImageJPEG: return CloseJPEG(display->height);
    default: return 0;
    }
}

bool SaveImageFailed() { return Writer().failed; }

int32_t AddImageExtension(char* name, int32_t type, size_t size)
{
    const char* extension = Extension(type);
    // The number 6, for example, gives 5.
    if (!extension)
        return type - 1;
    char work[model::kPathMax];
    if (!model::CopyPath(work, name))
        return -1;
    model::StripExtension(work);
    // The extra byte is for the final NUL: "shot" with ".TIFF" needs 4 + 5 + 1 = 10 bytes.
    if (std::strlen(work) + std::strlen(extension) + 1 > size)
        return -1;
    std::strcat(work, extension);
    std::strcpy(name, work);
    return 0;
}

} // namespace imagesave
