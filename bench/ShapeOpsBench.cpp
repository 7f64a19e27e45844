// Extruding a Spline-Area tessellated as a 64 x 64 grid in the Object editor
// (top and four walls made, their wires built, the view drawn) against the
// same wire build and drawing of the same six shapes called directly, inside
// one headless run of the editor. The net has 62 x 62 control points, the
// most its 65 knots allow at degree 2. Spline nets have no conversion of
// kind: the net's own tessellation into its wire is what the direct path
// repeats.
#include <chrono>
#include <cstdio>

#include "ZandDiag/Display.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"
#include "ZandEdit/ObjectEditor/ShapeCommands.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/Quinx.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "model/Spline.h"
#include "platform/InputScript.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "resources/Resources.h"
#include "views/Wires.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kSide = 62, kDegree = 2, kGrid = 64, kRounds = 10;
double gEditor = 0, gDirect = 0;
int32_t gPoints = 0;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

model::SplineSurfaceShape* MakeNet()
{
    auto* net = model::AllocSplineSurface(&edit::shell.worldPool, kSide, model::kClassShape | model::kShapeSplineArea);
    for (model::SplineCurve* c : {&net->curveU, &net->curveV}) {
        model::UniformKnots(c, kDegree, kSide, 0);
        model::ClampKnots(c);
        c->steps = kGrid - 1;
    }
    auto* p = reinterpret_cast<model::Vec3*>(net->curveU.points.get());
    for (int32_t i = 0; i < kSide; ++i)
        for (int32_t j = 0; j < kSide; ++j)
            p[i * kSide + j] = {static_cast<float>(4 * j - 128), static_cast<float>(4 * i - 128),
                                static_cast<float>(((i * 7 + j * 3) % 11) - 5)};
    return net;
}

edit::ShapeCommandResult Measure(model::ObjectNode* object, model::ShapeNode* net)
{
    const model::Vec3 d = {0, 0, 40};
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = Clock::now();
        edit::ExtrudeActiveShapes(object, d, net);
        edit::RedrawObjectView(object, net);
        const auto t1 = Clock::now();
        // The same six wires built again from their records, and drawn.
        gPoints = 0;
        for (model::Node* n = object->shapes.first.get(); n; n = n->next.get()) {
            auto* s = static_cast<model::ShapeNode*>(n);
            views::SizeShapeWire(s);
            views::MakeShapeEdges(s);
            views::MakeShapePoints(s);
            gPoints += s->wire->pointCount;
        }
        edit::RedrawObjectView(object, net);
        const auto t2 = Clock::now();
        gEditor += Seconds(t0, t1);
        gDirect += Seconds(t1, t2);
        while (net->next)
            edit::DeleteShape(object, static_cast<model::ShapeNode*>(net->next.get()));
    }
    win::PostMessageA(edit::ObjectEditorWindow()->window, win::WM_COMMAND, edit::kCmdLeave, 0);
    return {net, 0};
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

    model::ObjectNode* object = model::AllocObject(&edit::shell.worldPool, 1, "Net");
    model::MatIdentity(&object->matrix);
    model::ListAddTail(&object->shapes, MakeNet());
    views::AllocWires(object);
    views::SizeWires(object);
    views::MakeWireEdges(object);
    views::MakeWirePoints(object);

    edit::RegisterShapeCommand(edit::kCmdDeleteShape, Measure);
    std::string error;
    platform::QueueInputScript("key DELETE\n", &error);
    edit::ObjectEditor(object);

    std::printf("Spline-Area of %d x %d points on a %d x %d grid extruded (6 shapes, %d wire points): editor %.2f ms, "
                "direct wire build %.2f ms\n",
                kSide, kSide, kGrid, kGrid, gPoints, 1e3 * gEditor / kRounds, 1e3 * gDirect / kRounds);
    std::printf("extrude in the editor / direct wire build: %.2f (goal <= 1.5)\n", gEditor / gDirect);
    return 0;
}
