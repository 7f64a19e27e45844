/*
 * Sends the JPEG library's messages to the program log and turns its fatal errors into a jump, so
 * that the wrapper's setjmp returns a second time, with 1.
 */
#include "pictures/JpegError.h"

#include "model/Log.h"

namespace pictures {

namespace {

void OutputMessage(j_common_ptr cinfo)
{
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    if (!error->log)
        return;
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    model::PrintOut("JPEG: %s\n", text);
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    // The function that called setjmp must not have returned yet.
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

} // namespace

jpeg_error_mgr* InitJpegError(JpegError* error, bool log)
{
    jpeg_error_mgr* manager = jpeg_std_error(&error->manager);
    manager->error_exit = ErrorExit;
    manager->output_message = OutputMessage;
    error->log = log;
    return manager;
}

} // namespace pictures
