// Chunk files of either byte order: what loads is walked byte by byte, saved
// again (the saved file must load to the same tree) and, when it is a world,
// given its wires and drawn in every view kind by the bitmap driver.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Scratch.h"
#include "model/ChunkFile.h"
#include "model/Log.h"
#include "model/Records.h"
#include "views/BitmapDriver.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

using namespace model;

namespace {

const float kZero[3] = {0, 0, 0};
volatile uint32_t gSink;  // keeps the walk's reads

// Reads every byte of every record and the names of its kind and lists.
void Walk(ListHead* list)
{
    WalkTree(
        list,
        [](ListHead* head, Node* n, void*) {
            const char* kindName = TypeName(n->kind);  // null for kinds without a name
            const char* listName = HeadName(head->listClass);
            uint32_t sum = (kindName ? uint8_t(kindName[0]) : 0u) + (listName ? uint8_t(listName[0]) : 0u);
            for (int32_t i = 0; i < n->size; ++i)
                sum += static_cast<uint8_t>(reinterpret_cast<const char*>(n)[i]);
            gSink = sum;
        },
        nullptr);
}

// The saved copy loads again with the same records.
void ResaveAndReload(ListHead* list, uint32_t nodeBytes)
{
    const std::string path = fuzzing::ScratchPath("again.zwd");
    if (SaveChunkFile(path.c_str(), list, nullptr) != kChunkOk)
        return;
    Pool pool;
    ChunkLoad again;
    if (!LoadChunkFile(&pool, path.c_str(), &again) || again.nodeBytes != nodeBytes)
        std::abort();
    MemFreeAll(&pool);
}

void Draw(GlobalNode* world)
{
    static views::ViewInfo* view = [] {
        views::SetWireResolution(16);
        views::InitWireRings();
        views::AllocGridSegments(160, 120);
        return views::BitmapOpenView(0, 0, 160, 120, nullptr);
    }();
    if (!view)
        std::abort();
    auto* first = static_cast<ObjectNode*>(world->objects.first.get());
    if (views::AllocWires(first)) {
        views::SizeWires(first);
        views::MakeWireEdges(first);
        views::MakeWirePoints(first);
        views::ViewState& state = views::GetViewState();
        for (int32_t kind : {views::kViewPlan, views::kViewFront, views::kViewSide, views::kViewCamera}) {
            views::ClearViews();
            views::InvalidateAxisCross();
            state.positionMark = nullptr;
            state.index = kind;
            state.flags = views::kViewObjects | views::kViewNames | views::kViewPyramid | views::kViewAxisCross |
                          views::kViewGrid;
            float origin[3], size[3];
            views::SceneBox(world, origin, size);
            views::PushView(origin, size, kZero, kZero, kind, 1);
            views::ClearView(view, 7);
            views::DrawView(view, world);
        }
    }
    views::FreeWires(first);
    views::ClearViews();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        SetLogPath(fuzzing::ScratchPath("log.txt"));
        return fuzzing::ScratchPath("world.zwd");
    }();
    ResetLog();
    fuzzing::WriteInput(path, data, size);
    Pool pool;
    ChunkLoad load;
    if (LoadChunkFile(&pool, path.c_str(), &load)) {
        auto* list = At<ListHead>(load.root, sizeof(Node));
        Walk(list);
        ResaveAndReload(list, load.nodeBytes);
        Node* first = list->first;
        if (first && (first->kind & 0xfff00000) == 0x7ff00000 && first->size == int32_t(sizeof(GlobalNode)))
            Draw(static_cast<GlobalNode*>(first));
    }
    MemFreeAll(&pool);
    return 0;
}
