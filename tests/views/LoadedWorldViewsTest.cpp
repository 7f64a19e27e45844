// A loaded world brings any value in any field. The every-kind world with
// small random numbers in its data words is saved, damaged word by word,
// loaded, given its wires and drawn in every view kind by the bitmap driver:
// the wires stay inside their arrays and every view draws without faults
// (this test runs under the sanitizers too).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../model/DamagedWorld.h"
#include "../model/TempDir.h"
#include "platform/Gdi.h"
#include "views/BitmapDriver.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

using namespace views;

namespace {

const float kZero[3] = {0, 0, 0};

// Wires of every shape of the tree within their arrays: the number of wires checked.
int SoundWires(ObjectNode* first)
{
    int checked = 0;
    for (ObjectNode* o = first; o; o = static_cast<ObjectNode*>(o->next.get())) {
        for (model::Node* s = o->shapes.first; s; s = s->next) {
            const model::Wire* w = static_cast<ShapeNode*>(s)->wire;
            if (!w)
                continue;
            EXPECT_LE(w->pointCount, w->pointCapacity);
            for (int32_t e = 0; e < 2 * w->edgeCount; ++e)
                EXPECT_LT(w->edges[e], w->pointCount) << "edge " << e / 2;
            ++checked;
        }
        checked += SoundWires(static_cast<ObjectNode*>(o->subObjects.first.get()));
    }
    return checked;
}

// Pixels of the layer that are not white.
int Inked(ViewInfo* view, int layer)
{
    win::HDC dc = static_cast<BitmapView*>(view->driverData)->layers[layer].dc;
    int n = 0;
    for (int y = 0; y < view->height; ++y)
        for (int x = 0; x < view->width; ++x)
            n += win::GetPixel(dc, x, y) != win::RGB(255, 255, 255);
    return n;
}

} // namespace

TEST(LoadedWorldViews, DamagedWorldsDrawInEveryView)
{
    ClearViews();
    GetViewOptions() = ViewOptions{};
    SetWireResolution(16);
    InitWireRings();
    ViewState& state = GetViewState();
    state.positionMark = nullptr;
    testing_files::TempDir dir;
    const std::string path = dir / "world.zwd";
    std::mt19937 gen(23);
    model::Pool pool;
    testing_chunks::ChunkWorld world = testing_chunks::WorldBuilder(&pool).Build();
    testing_chunks::Scramble(world, gen);
    ASSERT_EQ(model::SaveChunkFile(path.c_str(), nullptr, world.global), model::kChunkOk);
    const std::string saved = testing_files::ReadAll(path);
    model::MemFreeAll(&pool);

    ViewInfo* view = BitmapOpenView(0, 0, 160, 120, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(AllocGridSegments(160, 120), 1);
    int drawn = 0, wires = 0, inked[4] = {};
    for (int round = 0; round < 400; ++round) {
        testing_files::WriteAll(path, round ? testing_chunks::Damage(saved, gen, 6) : saved);
        model::Pool loaded;
        auto* root = static_cast<model::GlobalNode*>(testing_chunks::LoadWorld(&loaded, path));
        if (!root)
            continue;
        auto* first = static_cast<ObjectNode*>(root->objects.first.get());
        if (AllocWires(first)) {
            SizeWires(first);
            MakeWireEdges(first);
            MakeWirePoints(first);
            wires += SoundWires(first);
            for (int32_t kind : {kViewPlan, kViewFront, kViewSide, kViewCamera}) {
                ClearViews();
                InvalidateAxisCross();
                state.index = kind;
                state.flags = kViewObjects | kViewNames | kViewPyramid | kViewAxisCross | kViewGrid;
                float origin[3], size[3];
                SceneBox(root, origin, size);
                PushView(origin, size, kZero, kZero, kind, round % 2);
                ClearView(view, 7);
                DrawView(view, root);
                inked[kind] += Inked(view, 0) + Inked(view, 1) > 0;  // objects and grid
            }
            ++drawn;
        }
        FreeWires(first);
        model::MemFreeAll(&loaded);
    }
    view->driver->CloseView(view);
    ClearViews();
    FreeGridSegments();
    FreeWirePool();
    EXPECT_GT(drawn, 150);
    EXPECT_GT(wires, 15 * drawn);  // the shapes got their wires
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_GT(inked[kind], drawn / 2) << "view kind " << kind;  // and showed
}
