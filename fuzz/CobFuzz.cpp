// trueSpace ASCII object files: imported into a pool, every shape of the
// object tree read, then the pool freed whole.
#include <cstdint>
#include <string>

#include "Scratch.h"
#include "convert/Cob.h"
#include "model/Log.h"
#include "model/Node.h"
#include "model/Pool.h"

using namespace model;

namespace {

// Reads every byte of every record below node, so a record that claims more
// than it holds shows as a sanitizer report.
uint32_t Touch(Node* node)
{
    ListHead head{};
    ListAddTail(&head, node);
    uint32_t sum = 0;
    WalkTree(
        &head,
        [](ListHead*, Node* n, void* user) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(n);
            for (int32_t i = 0; i < n->size; ++i)
                *static_cast<uint32_t*>(user) += bytes[i];
        },
        &sum);
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        SetLogPath(fuzzing::ScratchPath("log.txt"));
        return fuzzing::ScratchPath("object.cob");
    }();
    ResetLog();
    fuzzing::WriteInput(path, data, size);
    Pool pool;
    if (ObjectNode* object = convert::LoadCOB(&pool, path.c_str()))
        Touch(object);
    MemFreeAll(&pool);
    return 0;
}
