#include "ZandDiag/Requesters.h"

#include "model/FileRequest.h"

namespace diag {

namespace {

model::Pool fontPool;

win::HWND WindowOf(const DisplayInfo* owner) { return owner ? owner->window : nullptr; }

} // namespace

const char* LoadRequester(DisplayInfo* owner, const char* title, char* directory, char* fileName, int split,
                          size_t directorySize, size_t nameSize)
{
    return model::FileRequest(WindowOf(owner), title, directory, fileName, split, 0, directorySize, nameSize);
}

const char* SaveRequester(DisplayInfo* owner, const char* title, char* directory, char* fileName, int split,
                          size_t directorySize, size_t nameSize)
{
    return model::FileRequest(WindowOf(owner), title, directory, fileName, split, 1, directorySize, nameSize);
}

model::Pool* FontPool() { return &fontPool; }

int FreeFontOutlineSet(FontOutlineSet* set)
{
    if (!set)
        return 0;
    model::MemFree(&fontPool, set);
    return 1;
}

} // namespace diag
