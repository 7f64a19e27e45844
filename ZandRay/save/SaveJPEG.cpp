// JPEG through the JPEG library, 8 rows at a time, into a FileStream. Library
// errors (a failed write among them) jump back here, end the picture and are
// reported; they never end the program.
#include <csetjmp>
#include <cstring>

#include "ZandRay/save/WriterState.h"
#include "model/Log.h"
#include "pictures/JpegError.h"

namespace imagesave {

namespace {

constexpr size_t kOutputBufferSize = 4096;
constexpr int kRowBlock = 8;

struct Destination {
    jpeg_destination_mgr manager;  // first, so the library's pointer is ours
    model::FileStream* stream;
    JOCTET* buffer;
};

} // namespace

struct JpegWriter {
    jpeg_compress_struct cinfo;
    pictures::JpegError error;
    Destination destination;
    uint8_t* rows;  // kRowBlock rows of width x 3 bytes from the writer pool
    JSAMPROW rowPointers[kRowBlock];
    int waiting;          // rows filled, not yet handed over
    uint32_t handedOver;  // rows given to the library
    bool live;            // the compression object exists
};

namespace {

JpegWriter writer;

void InitDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kOutputBufferSize));
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = kOutputBufferSize;
}

void WriteOut(j_compress_ptr cinfo, size_t n)
{
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    if (model::FileWrite(d->stream, d->buffer, int64_t(n)) != int64_t(n))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

boolean EmptyBuffer(j_compress_ptr cinfo)
{
    WriteOut(cinfo, kOutputBufferSize);
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = kOutputBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    WriteOut(cinfo, kOutputBufferSize - d->manager.free_in_buffer);
    if (!model::FileFlush(d->stream))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

void Release()
{
    if (writer.live)
        jpeg_destroy_compress(&writer.cinfo);
    writer.live = false;
    model::MemFree(&WriterPool(), writer.rows);
    writer.rows = nullptr;
}

// Runs one step of the library. On a library error the compression object
// is destroyed, the file dropped and false returned. The frame holds nothing
// with a destructor.
bool Guarded(void (*step)(JpegWriter*))
{
    if (setjmp(writer.error.jump)) {
        Release();
        AbandonFile();
        return false;
    }
    step(&writer);
    return true;
}

void Start(JpegWriter* w)
{
    jpeg_compress_struct* c = &w->cinfo;
    c->dest = &w->destination.manager;
    c->input_components = 3;
    c->in_color_space = JCS_RGB;
    jpeg_set_defaults(c);
    jpeg_set_quality(c, 75, TRUE);
    jpeg_start_compress(c, TRUE);
}

void HandOver(JpegWriter* w)
{
    if (w->waiting > 0)
        jpeg_write_scanlines(&w->cinfo, w->rowPointers, JDIMENSION(w->waiting));
    w->handedOver += uint32_t(w->waiting);
    w->waiting = 0;
}

// Waiting rows, then black rows up to the picture's height, then the end.
void Finish(JpegWriter* w)
{
    HandOver(w);
    std::memset(w->rows, 0, size_t(w->cinfo.image_width) * 3);
    while (w->handedOver < w->cinfo.image_height) {
        jpeg_write_scanlines(&w->cinfo, w->rowPointers, 1);
        ++w->handedOver;
    }
    jpeg_finish_compress(&w->cinfo);
}

} // namespace

int OpenJPEG(const char* path, int32_t width, int32_t height)
{
    WriterState& state = Writer();
    Release();
    size_t rowBytes = size_t(width) * 3;
    writer.rows = static_cast<uint8_t*>(model::MemAlloc(&WriterPool(), uint32_t(rowBytes * kRowBlock)));
    if (!writer.rows) {
        model::PrintOut("Save JPEG: now row mem!\n");
        return 0;
    }
    for (int i = 0; i < kRowBlock; ++i)
        writer.rowPointers[i] = writer.rows + size_t(i) * rowBytes;
    writer.waiting = 0;
    writer.handedOver = 0;
    writer.cinfo.err = pictures::InitJpegError(&writer.error, true);
    jpeg_create_compress(&writer.cinfo);
    writer.live = true;
    state.stream = model::FileOpen(path, model::kModeWriteBinary);
    if (!state.stream) {
        Release();
        model::PrintOut("Save JPEG: file (%s) not created!\n", path);
        return 0;
    }
    writer.destination.manager.init_destination = InitDestination;
    writer.destination.manager.empty_output_buffer = EmptyBuffer;
    writer.destination.manager.term_destination = TermDestination;
    writer.destination.stream = state.stream;
    writer.cinfo.image_width = JDIMENSION(width);
    writer.cinfo.image_height = JDIMENSION(height);
    return Guarded(Start) ? 1 : 0;
}

void LineJPEG(const uint32_t* row, int32_t width)
{
    if (!writer.live || writer.handedOver + uint32_t(writer.waiting) >= writer.cinfo.image_height)
        return;  // rows beyond the picture's height are dropped
    uint8_t* out = writer.rowPointers[writer.waiting];
    for (int32_t x = 0; x < width; ++x, out += 3) {
        out[0] = uint8_t(row[x] >> 16);
        out[1] = uint8_t(row[x] >> 8);
        out[2] = uint8_t(row[x]);
    }
    if (++writer.waiting == kRowBlock)
        Guarded(HandOver);
}

int CloseJPEG(int32_t)
{
    WriterState& state = Writer();
    if (!writer.live || !state.stream) {
        Release();
        return 0;
    }
    bool ok = Guarded(Finish);
    Release();
    if (!ok)
        return 0;
    int closed = model::FileClose(state.stream);
    state.stream = nullptr;
    state.failed = state.failed || !closed;
    return closed && !state.failed;
}

} // namespace imagesave
