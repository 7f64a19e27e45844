// JPEG through the JPEG library, decoding from the file image in memory.
#include <csetjmp>
#include <cstring>

#include "pictures/JpegError.h"
#include "pictures/PictureLog.h"
#include "pictures/Readers.h"

namespace pictures {

namespace {

const JOCTET kEndOfImage[2] = {0xff, 0xd9};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Called only when the data is used up: a truncated file ends here, with an
// end-of-image marker instead of reads past the data.
boolean FillInput(j_decompress_ptr cinfo)
{
    cinfo->src->next_input_byte = kEndOfImage;
    cinfo->src->bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long n)
{
    jpeg_source_mgr* src = cinfo->src;
    if (n <= 0)
        return;
    size_t skip = static_cast<size_t>(n) < src->bytes_in_buffer ? static_cast<size_t>(n) : src->bytes_in_buffer;
    src->next_input_byte += skip;
    src->bytes_in_buffer -= skip;
}

void AttachSource(j_decompress_ptr cinfo, jpeg_source_mgr* src, const uint8_t* data, size_t size)
{
    src->init_source = InitSource;
    src->fill_input_buffer = FillInput;
    src->skip_input_data = SkipInput;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = TermSource;
    src->next_input_byte = data;
    src->bytes_in_buffer = size;
    cinfo->src = src;
}

// Decodes the rows once the header has been read; false when memory ran out
// (the status says why).
bool ReadRows(Picture* picture, j_decompress_ptr cinfo)
{
    size_t width = cinfo->output_width;
    size_t components = cinfo->output_components;
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(width * components), 1);
    if (components == 1) {
        if (!SetGreyPalette(picture))
            return false;
        auto* pixels = static_cast<uint8_t*>(AllocPictureBlock(picture, uint64_t(width) * cinfo->output_height));
        if (!pixels)
            return false;
        picture->pixels = pixels;
        picture->depth = 8;
        while (cinfo->output_scanline < cinfo->output_height) {
            uint8_t* out = pixels + size_t(cinfo->output_scanline) * width;
            jpeg_read_scanlines(cinfo, row, 1);
            std::memcpy(out, row[0], width);
        }
        return true;
    }
    auto* pixels = static_cast<uint32_t*>(AllocPictureBlock(picture, uint64_t(width) * cinfo->output_height * 4));
    if (!pixels)
        return false;
    picture->pixels = reinterpret_cast<uint8_t*>(pixels);
    picture->depth = 24;
    while (cinfo->output_scanline < cinfo->output_height) {
        uint32_t* out = pixels + size_t(cinfo->output_scanline) * width;
        jpeg_read_scanlines(cinfo, row, 1);
        const uint8_t* in = row[0];
        for (size_t x = 0; x < width; ++x, in += 3)
            out[x] = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    }
    return true;
}

} // namespace

// Everything that lives across the setjmp is a plain C record: a jump back
// skips no destructor.
int32_t LoadJPEG(Picture* picture, const uint8_t* data, size_t size)
{
    jpeg_decompress_struct cinfo;
    JpegError error;
    jpeg_source_mgr source;
    cinfo.err = InitJpegError(&error, PictureLogOn());
    if (setjmp(error.jump)) {
        // A corrupt file is an unknown header; only the library's own
        // allocation failure is a lack of memory.
        picture->status = error.manager.msg_code == JERR_OUT_OF_MEMORY ? kStatusNoMemory : kStatusUnknownHeader;
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    AttachSource(&cinfo, &source, data, size);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else if (cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_RGB)
        cinfo.out_color_space = JCS_RGB;
    else {
        picture->status = kStatusUnsupportedType;  // CMYK and YCCK
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    if (!SetPictureSize(picture, cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_start_decompress(&cinfo);
    picture->width = static_cast<int32_t>(cinfo.output_width);
    picture->height = static_cast<int32_t>(cinfo.output_height);
    bool read = ReadRows(picture, &cinfo);
    if (read)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (!read)
        return 0;
    picture->status = kFormatJPEG;
    return picture->depth == 8 ? kPixelsIndexed : kPixelsRGB32;
}

} // namespace pictures
