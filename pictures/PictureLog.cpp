/*
 * Formats picture messages and drops them unless the cache's verbosity exceeds their level; the
 * default of 1 lets level 0 through but not level 1.
 */
#include "pictures/PictureLog.h"

#include <cstdarg>
#include <cstdio>

#include "model/Log.h"
#include "pictures/PictureCache.h"

namespace pictures {

namespace {

void Write(int level, const char* format, va_list args)
{
    if (!PictureLogOn(level))
        return;
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    // Passed as an argument, so percent signs in a file name are not taken for formats.
    model::PrintOut("%s", text);
}

} // namespace

bool PictureLogOn(int level) { return Cache().verbosity > level; }

void PictureLogAt(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Write(level, format, args);
    va_end(args);
}

void PictureLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Write(0, format, args);
    va_end(args);
}

} // namespace pictures
