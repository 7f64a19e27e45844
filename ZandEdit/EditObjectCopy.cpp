// The Object editor on one object of the world: it edits a private copy,
// which is written back over the object afterwards.
#include <cstring>

#include "ZandEdit/ObjectCommands.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"
#include "ZandEdit/Quinx.h"
#include "model/Pool.h"

namespace edit {

void EditObjectCopy(model::ObjectNode* object)
{
    constexpr auto kHeader = static_cast<uint32_t>(sizeof(model::Node));
    constexpr auto kFull = static_cast<uint32_t>(sizeof(model::ObjectNode));
    const auto size = static_cast<uint32_t>(object->size);
    const uint32_t bytes = size < kFull ? size : kFull;
    auto* copy = bytes > kHeader ? static_cast<model::ObjectNode*>(model::MemAlloc(&shell.worldPool, kFull)) : nullptr;
    if (!copy)
        return;
    std::memcpy(static_cast<void*>(copy), object, bytes);
    copy->next = copy->previous = nullptr;
    model::ListInit(&copy->subObjects);
    ObjectEditor(copy);
    const model::ListHead subObjects = object->subObjects;
    std::memcpy(reinterpret_cast<char*>(object) + kHeader, reinterpret_cast<const char*>(copy) + kHeader,
                bytes - kHeader);
    object->subObjects = subObjects;
    model::MemFree(&shell.worldPool, copy);
}

} // namespace edit
