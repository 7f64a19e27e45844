// JPEG through the JPEG library, decoding from the file image in memory.
#include <algorithm>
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
// (the status says why). Rows go straight into the picture: bytes for grey,
// blue-green-red-pad words for colour (0x00RRGGBB once the pad is cleared).
bool ReadRows(Picture* picture, j_decompress_ptr cinfo)
{
    size_t width = cinfo->output_width, height = cinfo->output_height;
    bool grey = cinfo->output_components == 1;
    if (grey && !SetGreyPalette(picture))
        return false;
    size_t rowBytes = grey ? width : width * 4;
    auto* pixels = static_cast<uint8_t*>(AllocPictureBlock(picture, uint64_t(rowBytes) * height));
    if (!pixels)
        return false;
    picture->pixels = pixels;
    picture->depth = grey ? 8 : 24;
    JSAMPROW rows[16];
    while (cinfo->output_scanline < height) {
        size_t first = cinfo->output_scanline;
        size_t n = std::min<size_t>(16, height - first);
        for (size_t i = 0; i < n; ++i)
            rows[i] = pixels + (first + i) * rowBytes;
        size_t got = jpeg_read_scanlines(cinfo, rows, JDIMENSION(n));
        if (!grey)
            for (size_t i = 0; i < got; ++i) {
                auto* words = reinterpret_cast<uint32_t*>(rows[i]);
                for (size_t x = 0; x < width; ++x)
                    words[x] &= 0xffffff;
            }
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
        cinfo.out_color_space = JCS_EXT_BGRX;  // little-endian words 0xXXRRGGBB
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
