// The resource compiler: a resource file parsed, checked and emitted, and the
// same bytes read as one of its pictures.
#include <cstdint>
#include <string>

#include "Scratch.h"
#include "tools/rc/ResourceCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzzing::ScratchPath("fuzz.ores");
    const std::string text(reinterpret_cast<const char*>(data), size);
    rc::Resources res;
    std::string error;
    if (rc::ParseResources(text, path, res, error) && rc::CheckResources(res, error))
        rc::EmitResources(res, "fuzzres", "FuzzResources");
    rc::Image image;
    rc::ReadPicture(text, image, error);
    return 0;
}
