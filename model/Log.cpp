#include "model/Log.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace model {
namespace {

std::string logPath = "ombrix.out";
bool firstDone = false;
int openCount = 0;
bool exitHandlerSet = false;
FILE* logStream = nullptr;  // open only while a message is written

void CloseLogStream()
{
    if (logStream && logStream != stderr)
        std::fclose(logStream);
    logStream = nullptr;
}

} // namespace

int PrintOut(const char* format, ...)
{
    if (!firstDone) {
        // A fresh log for each run. Only a regular file is emptied: a log path
        // that names a device or a terminal is left alone.
        struct stat st;
        if (stat(logPath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            if (FILE* f = std::fopen(logPath.c_str(), "w"))
                std::fclose(f);
        firstDone = true;
    }
    logStream = std::fopen(logPath.c_str(), "a");
    FILE* out = logStream ? logStream : stderr;
    va_list args;
    va_start(args, format);
    int n = std::vfprintf(out, format, args);
    va_end(args);
    std::fflush(out);
    CloseLogStream();
    return n;
}

int OpenLib()
{
    if (openCount++ == 0 && !exitHandlerSet) {
        std::atexit(CloseLogStream);
        exitHandlerSet = true;
    }
    return 1;
}

int CloseLib()
{
    if (openCount > 0 && --openCount == 0)
        CloseLogStream();
    return 1;
}

void SetLogPath(const std::string& path) { logPath = path; }
const std::string& LogPath() { return logPath; }
void ResetLog() { firstDone = false; }

} // namespace model
