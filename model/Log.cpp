#include "model/Log.h"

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
        std::remove(logPath.c_str());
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
