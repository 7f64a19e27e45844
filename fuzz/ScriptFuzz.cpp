// Input scripts: parsed and queued (never played: a script names files to
// write), then cleared.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/InputScript.h"
#include "platform/Presenter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    if (!platform::QueueInputScript(std::string(reinterpret_cast<const char*>(data), size), &error) &&
        platform::PendingInputSteps() != 0)
        std::abort();  // a refused script queues nothing
    platform::ClearInputSteps();
    return 0;
}
