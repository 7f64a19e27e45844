// One handle drag step in the Object editor on a mesh of 100,352 triangles,
// headless through the real message queue (mouse move -> vertex moved -> view
// drawn), against the views' full wire refresh of that shape (edges, points,
// projection, clipping), in one run.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "ZandDiag/Dialog.h"
#include "ZandDiag/Display.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"
#include "ZandEdit/ObjectEditor/ShapeCommands.h"
#include "ZandEdit/Quinx.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "resources/Resources.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kSide = 225, kSteps = 40;
Clock::time_point gStart, gEnd;

edit::ShapeCommandResult StartDrag(model::ObjectNode*, model::ShapeNode* current)
{
    // The first handle under the view's centre region: the mesh's middle vertex.
    views::MarkList& list = edit::EditorState().handles;
    const views::MarkEntry* h = &static_cast<views::MarkBlock*>(list.blocks.first.get())->entries[0];
    int32_t index = 0, middle = (kSide * kSide) / 2;
    for (model::Node* n = list.blocks.first; n; n = n->next)
        for (int32_t k = 0; k < static_cast<views::MarkBlock*>(n)->used; ++k, ++index)
            if (index == middle)
                h = &static_cast<views::MarkBlock*>(n)->entries[k];
    const views::ViewInfo* view = edit::EditorState().context.view;
    win::POINT p{view->originX + h->x, view->originY + h->y};
    win::HWND window = edit::ObjectEditorWindow()->window;
    win::ClientToScreen(window, &p);
    platform::MouseMove(p.x, p.y);
    platform::MouseDown(platform::MouseButton::Left);
    for (int32_t i = 1; i <= kSteps; ++i)
        platform::MouseMove(p.x + i, p.y + (i & 1));
    platform::MouseUp(platform::MouseButton::Left);
    win::PostMessageA(window, win::WM_COMMAND, edit::kCmdModify, 0);
    gStart = Clock::now();
    return {current, 0};
}

edit::ShapeCommandResult StopClock(model::ObjectNode*, model::ShapeNode* current)
{
    gEnd = Clock::now();
    return {current, 0};
}

} // namespace

int main()
{
    platform::ResetWindowSystem();
    platform::AddResourceModule(resources::ProgramResources());
    diag::RegisterDisplayClass(nullptr);
    diag::SetToolkitResources(nullptr, win::LoadAcceleratorsA(nullptr, "ShortCuts"));
    edit::shell.applicationWindow = diag::HDisplay(0, 0, "bench");
    edit::shell.world = model::AllocGlobal(&edit::shell.worldPool);
    views::SetWireResolution(16);
    views::InitWireRings();

    constexpr int32_t kVertices = kSide * kSide, kTriangles = 2 * (kSide - 1) * (kSide - 1);
    model::ObjectNode* object = model::AllocObject(&edit::shell.worldPool, 1, "Mesh");
    model::MatIdentity(&object->matrix);
    model::TriangleMesh* mesh = model::AllocTriangleMesh(&edit::shell.worldPool, kVertices, kTriangles);
    mesh->vertexCount = kVertices;
    mesh->triangleCount = kTriangles;
    auto* v = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
    auto* t = reinterpret_cast<model::MeshTriangle*>(v + kVertices);
    for (int32_t i = 0; i < kVertices; ++i)
        v[i] = {{static_cast<float>(i % kSide), static_cast<float>(i / kSide), 0}, {0, 0, 1}};
    for (int32_t r = 0, n = 0; r < kSide - 1; ++r)
        for (int32_t c = 0; c < kSide - 1; ++c) {
            const int32_t a = r * kSide + c;
            t[n++] = {{a, a + 1, a + kSide}, {0, 0, 1}};
            t[n++] = {{a + 1, a + kSide + 1, a + kSide}, {0, 0, 1}};
        }
    model::ListAddTail(&object->shapes, mesh);
    views::AllocWires(object);
    views::SizeWires(object);
    views::MakeWireEdges(object);
    views::MakeWirePoints(object);

    edit::RegisterShapeCommand(edit::kCmdDeleteShape, StartDrag);
    edit::RegisterShapeCommand(edit::kCmdModify, StopClock);
    // One drag of 40 steps through the editor's queue, per visit of the editor.
    auto dragStep = [&] {
        std::string error;
        platform::QueueInputScript("key DELETE\n", &error);
        edit::ObjectEditor(object);
        return std::chrono::duration<double>(gEnd - gStart).count() / (kSteps + 1);
    };

    // Reference: the full wire refresh of the mesh shape on a view of the same size.
    const float o[3] = {0, 0, -1}, s[3] = {kSide, kSide, 2}, zero[3] = {0, 0, 0};
    views::Viewport vp;
    views::SetViewport(&vp, 1024, 700);
    model::Wire* w = model::GetWire(mesh);
    auto refreshTime = [&] {
        views::SetViewTransform(o, s, zero, zero, views::kViewPlan);
        constexpr int kRounds = 20;
        const auto t0 = Clock::now();
        for (int r = 0; r < kRounds; ++r) {
            w->flags &= model::kWireMarked;
            views::MakeWireEdges(object);
            views::MakeWirePoints(object);
            views::ProjectWire(w);
            views::ClipWireSegments(w, &vp);
        }
        return std::chrono::duration<double>(Clock::now() - t0).count() / kRounds;
    };
    // Both sides in turn, five times, the best of each: a busy machine slows
    // one round of either side, not the comparison.
    double step = 1e9, refresh = 1e9;
    for (int round = 0; round < 5; ++round) {
        step = std::min(step, dragStep());
        refresh = std::min(refresh, refreshTime());
    }
    std::printf("mesh of %d triangles, %d handles: drag step %.2f ms, full wire refresh %.2f ms\n", kTriangles,
                kVertices, 1e3 * step, 1e3 * refresh);
    std::printf("handle drag step / full wire refresh: %.2f (goal <= 1.5)\n", step / refresh);
    return 0;
}
