/*
 * Allocates window records from one pool and chains them in one list, which lookup and counting
 * walk from the front. A record's node header is set up before it is linked, and a record is
 * unlinked before its block is freed, so the walks do not follow freed memory.
 */
#include "ZandDiag/WindowInfo.h"

#include "model/Pool.h"

namespace diag {

namespace {

model::Pool windowInfoPool;
model::ListHead windowInfos{0, {}, {}};

} // namespace

ProcInfo* NewWindowInfo(win::HWND window)
{
    auto* info = static_cast<ProcInfo*>(model::MemAlloc(&windowInfoPool, sizeof(ProcInfo)));
    if (!info)
        return nullptr;
    model::InitNode(&info->node, 0, sizeof(ProcInfo));
    info->window = window;
    model::ListAddTail(&windowInfos, &info->node);
    return info;
}

ProcInfo* FindWindowInfo(win::HWND window)
{
    for (model::Node* n = windowInfos.first.get(); n; n = n->next.get()) {
        // The cast relies on node being the first member of ProcInfo.
        auto* info = reinterpret_cast<ProcInfo*>(n);
        if (info->window == window)
            return info;
    }
    return nullptr;
}

int FreeWindowInfo(ProcInfo* info)
{
    if (!info)
        return 0;
    model::ListRemove(&windowInfos, &info->node);
    model::MemFree(&windowInfoPool, info);
    return 1;
}

int WindowInfoCount()
{
    int count = 0;
    for (model::Node* n = windowInfos.first.get(); n; n = n->next.get())
        ++count;
    return count;
}

} // namespace diag
