// A drag step of the Scene editor (a mouse move through the message queue:
// the marked objects transformed, the view drawn again) on a world of 100,000
// triangles in 50 objects, against the full wire refresh of the same world
// (edges, points, projection and clipping of every wire), side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ZandDiag/Dialog.h"
#include "ZandDiag/Display.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"
#include "model/Constructors.h"
#include "model/Node.h"
#include "model/Log.h"
#include "model/OptionTables.h"
#include "model/Options.h"
#include "model/RecordOps.h"
#include "platform/Dialogs.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "resources/Resources.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kObjects = 50, kColumns = 25, kRows = 40;  // 2 x 25 x 40 = 2,000 triangles an object
constexpr int kDragSteps = 60, kRefreshRounds = 20;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The median of the times: other work on the machine only lengthens some.
double Median(std::vector<double> v)
{
    // Only the middle element is put in place, which is cheaper than a full sort. The vector is a
    // copy, so the caller's order is kept, and it must not be empty. With an even count the upper
    // of the two middle values is returned: for 60 times that is index 30 in sorted order.
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Builds one sheet in the world's pool, without any wires. The index sets its place, ten sheets to
// a row at a pitch of 100 with a width of 80, so neighbours never overlap: index 23 starts at x =
// -200, y = -50.
model::ObjectNode* MeshObject(int index)
{
    model::Pool* pool = &edit::shell.worldPool;
    const int vertices = (kColumns + 1) * (kRows + 1), triangles = 2 * kColumns * kRows;
    model::ObjectNode* o = model::AllocObject(pool, 1, ("Sheet " + std::to_string(index)).c_str());
    model::TriangleMesh* m = model::AllocTriangleMesh(pool, vertices, triangles);
    m->vertexCount = vertices;
    m->triangleCount = triangles;
    m->gridColumns = kColumns;
    m->gridRows = kRows;
    // The vertices start at a fixed offset inside the mesh record and the triangles follow right
    // behind them, so the pointer to the triangles is only right for the same vertex count that
    // was given to AllocTriangleMesh, here 26 x 41 = 1,066.
    auto* v = model::At<model::MeshVertex>(m, model::kMeshVerticesOffset);
    auto* t = reinterpret_cast<model::MeshTriangle*>(v + vertices);
    const float x0 = -500.0f + 100.0f * (index % 10), y0 = -250.0f + 100.0f * (index / 10);
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c)
            v[r * (kColumns + 1) + c].position = {x0 + 80.0f * c / kColumns, y0 + 80.0f * r / kRows,
                                                  10.0f * ((r + c) % 3)};
    for (int r = 0, k = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // n is the cell's corner at (c, r), and a row holds kColumns + 1 = 26 vertices. For r
            // = 1, c = 2 it is 28, giving the triangles 28, 29, 54 and 55, 54, 29. Both turn the
            // same way round and share the edge 29-54.
            const int n = r * (kColumns + 1) + c;
            t[k].vertex[0] = n, t[k].vertex[1] = n + 1, t[k++].vertex[2] = n + kColumns + 1;
            t[k].vertex[0] = n + kColumns + 2, t[k].vertex[1] = n + kColumns + 1, t[k++].vertex[2] = n + 1;
        }
    model::ListAddTail(&o->shapes, m);
    return o;
}

// Every wire of the world made again from its shape and projected and
// clipped into the view.
void FullWireRefresh(model::ObjectNode* first, const views::Viewport* viewport)
{
    // Every flag except the mark is dropped, so that no wire still counts as made and the calls
    // below do the whole work again, while the selection survives. Edges and points come before
    // projection, which comes before clipping, as each works on the result of the one before.
    edit::ForEachPlaceable(first, [](model::Node*, model::Wire* w) { w->flags &= model::kWireMarked; });
    views::MakeWireEdges(first);
    views::MakeWirePoints(first);
    edit::ForEachPlaceable(first, [viewport](model::Node*, model::Wire* w) {
        views::ProjectWire(w);
        views::ClipWireSegments(w, viewport);
    });
}

// The function runs later, while the editor handles its messages, so whatever it captures by
// reference must live until SceneEditor has returned. The locals of main do.
void Step(std::function<void()> f) { platform::QueueInputStep(std::move(f)); }

} // namespace

int main()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ombrix-scene-drag-bench";
    std::filesystem::create_directories(dir / "Options");
    platform::ResetWindowSystem();
    platform::AddResourceModule(resources::ProgramResources());
    diag::RegisterDisplayClass(nullptr);
    model::SetLogPath(dir / "bench.out");
    model::SetDefaultOptionsFile((dir / "Options/Default").c_str());
    model::programOptions.gridActive = 0;
    views::SetWireResolution(model::programOptions.angleStep);
    views::InitWireRings();
    edit::shell.applicationWindow = diag::HDisplay(0, 0, "bench");
    if (!edit::NewWorld())
        return 1;
    model::GlobalNode* w = edit::shell.world;
    // The wires are freed while the list still leads to their objects. After that both ends of the
    // list are cleared, so that ListAddTail starts from an empty list.
    views::FreeWires(edit::FirstObject(w->objects));  // the default floor goes
    w->objects.first = w->objects.last = nullptr;
    for (int i = 0; i < kObjects; ++i)
        model::ListAddTail(&w->objects, MeshObject(i));
    if (!edit::SetupWorld())
        return 1;
    model::ObjectNode* first = edit::FirstObject(w->objects);
    // The whole tree is marked, so each drag step has to transform all 50 objects and not just
    // one.
    model::SelectTree(first, 1);
    edit::SceneState().mode = edit::kModeMove;

    // Each step runs when the one before has been handled: the time between
    // two moves is one drag step.
    std::vector<Clock::time_point> moves;
    std::vector<double> refreshes;
    const int x0 = 300, y0 = 400;
    Step([&] { platform::MouseMove(x0, y0); });
    Step([] { platform::MouseDown(platform::MouseButton::Left); });
    // One move more than the steps to be measured, because the first one only starts the drag.
    // Every move shifts the mouse by 4 and -2 pixels, so no step repeats the position before it.
    for (int i = 1; i <= kDragSteps + 1; ++i)
        Step([&moves, i] {
            moves.push_back(Clock::now());
            platform::MouseMove(x0 + 4 * i, y0 - 2 * i);
        });
    Step([&] {
        // This stamp ends the interval of the last move. It is taken before the button is
        // released, so the end of the drag is not measured.
        moves.push_back(Clock::now());
        platform::MouseUp(platform::MouseButton::Left);
    });
    Step([&] {
        // The refresh is timed from inside the running editor, where its view exists, and after
        // the release, so no drag is under way.
        const views::Viewport* viewport = &edit::SceneState().view->viewport;
        FullWireRefresh(first, viewport);  // warm
        for (int r = 0; r < kRefreshRounds; ++r) {
            const Clock::time_point t0 = Clock::now();
            FullWireRefresh(first, viewport);
            refreshes.push_back(Seconds(t0, Clock::now()));
        }
        // The answer has to be waiting before the exit command of the next step brings up the
        // question, or the run would stop at the box.
        platform::QueueMessageBoxAnswer(win::IDNO);  // the changed world is not saved
        platform::KeyDown(win::VK_MENU);
        platform::KeyPress('F');
        platform::KeyUp(win::VK_MENU);
    });
    Step([] { platform::KeyPress('X'); });
    // All the queued steps run inside this call. The moves and refreshes are empty until it
    // returns.
    const int32_t result = edit::SceneEditor();
    // The 62 stamps in moves, 61 from the moves and one from the release, give 60 intervals once
    // the first is left out.
    std::vector<double> steps;
    for (size_t i = 2; i < moves.size(); ++i)  // the first move only starts the drag
        steps.push_back(Seconds(moves[i - 1], moves[i]));
    const double step = Median(steps), refresh = Median(refreshes);
    // Counted from the world itself and not from the constants. The cast holds because each object
    // left in the world has a triangle mesh as its first shape. The objects must still exist here,
    // so the world is discarded only afterwards.
    int64_t triangles = 0;
    for (model::ObjectNode* o = first; o; o = edit::NextObject(o))
        triangles += static_cast<model::TriangleMesh*>(edit::FirstShape(o))->triangleCount;
    std::printf("scene drag: %lld triangles in %d objects, %d drag steps, %d full refreshes\n",
                static_cast<long long>(triangles), kObjects, kDragSteps, kRefreshRounds);
    std::printf("drag step (move, transform, redraw) %.3f ms / full wire refresh %.3f ms (medians): %.2f (goal <= 1.5)\n",
                step * 1e3, refresh * 1e3, step / refresh);
    edit::DiscardWorld();
    diag::CloseHDisplay(edit::shell.applicationWindow);
    platform::ResetWindowSystem();
    std::filesystem::remove_all(dir);
    // The exit code tells whether the editor was left through its exit command. The measured ratio
    // has no effect on it.
    return result == edit::kCmdExit ? 0 : 1;
}
