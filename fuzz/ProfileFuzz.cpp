// Profile (ini) files: every section and key listed and read, then a key set
// and a section removed through the rewrite.
#include <cstdint>
#include <string>
#include <vector>

#include "Scratch.h"
#include "platform/kernel/Profile.h"

namespace {

// The NUL-separated names of a listing.
std::vector<std::string> Names(const char* section, const char* file)
{
    std::vector<char> buffer(1 << 16);
    win::DWORD n = win::GetPrivateProfileStringA(section, nullptr, "", buffer.data(),
                                                 static_cast<win::DWORD>(buffer.size()), file);
    std::vector<std::string> names;
    for (win::DWORD at = 0; at < n && buffer[at];) {
        names.emplace_back(buffer.data() + at);
        at += static_cast<win::DWORD>(names.back().size()) + 1;
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzzing::ScratchPath("fuzz.ini");
    fuzzing::WriteInput(path, data, size);
    const char* file = path.c_str();
    char value[64];
    for (const std::string& section : Names(nullptr, file)) {
        for (const std::string& key : Names(section.c_str(), file)) {
            win::GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, file);
            win::GetPrivateProfileIntA(section.c_str(), key.c_str(), 0, file);
        }
    }
    win::WritePrivateProfileStringA("Ombrix", "key", "value", file);
    win::WritePrivateProfileStringA("Ombrix", nullptr, nullptr, file);
    return 0;
}
