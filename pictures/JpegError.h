// The JPEG library's error manager for our two wrappers (reading, writing):
// the library's default error exit ends the process, ours jumps back to the
// wrapper, and its messages go to our log.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace pictures {

struct JpegError {
    jpeg_error_mgr manager;  // first, so the library's pointer is ours
    std::jmp_buf jump;
    bool log;                // messages to the program log (else dropped)
};

// Sets up the manager and returns the pointer to hand to the library. The
// jump buffer must be filled by setjmp before any library call that can fail.
jpeg_error_mgr* InitJpegError(JpegError* error, bool log);

} // namespace pictures
