// Opening a 200 MB world in the Scene editor (the project loaded, set up, its
// wires made and the editor's first drawing done, up to the editor waiting for
// input) against a plain read of the same file, side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "ZandDiag/Display.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"
#include "model/ChunkFile.h"
#include "model/Constructors.h"
#include "model/Log.h"
#include "model/Node.h"
#include "model/OptionTables.h"
#include "model/Options.h"
#include "platform/Dialogs.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "resources/Resources.h"
#include "views/Wires.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 3;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// 400 objects of one 10,000-triangle mesh and 40 spheres with a material and
// a cut-out each: about 200 MB.
model::GlobalNode* BuildWorld(model::Pool* pool)
{
    model::GlobalNode* g = model::AllocGlobal(pool);
    const int32_t vertices = 10000, triangles = 10000;
    for (int i = 0; i < 400; ++i) {
        model::ObjectNode* o = model::AllocObject(pool, 1, ("Object " + std::to_string(i)).c_str());
        model::ListAddTail(&g->objects, o);
        model::TriangleMesh* mesh = model::AllocTriangleMesh(pool, vertices, triangles);
        mesh->vertexCount = vertices;
        mesh->triangleCount = triangles;
        auto* v = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
        for (int32_t k = 0; k < vertices; ++k)
            v[k].position = {static_cast<float>(k % 100), static_cast<float>(i), static_cast<float>(k / 100)};
        auto* t = reinterpret_cast<model::MeshTriangle*>(v + vertices);
        for (int32_t k = 0; k < triangles; ++k)
            t[k] = {{k, (k + 1) % vertices, (k + 100) % vertices}, {0, 0, 1}};
        model::ListAddTail(&o->shapes, mesh);
        for (int s = 0; s < 40; ++s) {
            model::SphereShape* sphere = model::AllocSphere(pool, model::kClassShape | model::kShapeSphere);
            model::ListAddTail(&o->shapes, sphere);
            model::ListAddTail(&sphere->materials, model::AllocMaterial(pool));
            model::ListAddTail(&sphere->conditions, model::AllocCircleCondition(pool, 0));
        }
    }
    return g;
}

// Plain reading of the whole file into one buffer.
bool PlainRead(const std::string& path, std::vector<char>& buffer)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const off_t size = lseek(fd, 0, SEEK_END);
    lseek(fd, 0, SEEK_SET);
    buffer.resize(static_cast<size_t>(size));
    bool ok = true;
    for (off_t done = 0; ok && done < size;) {
        ssize_t r = read(fd, buffer.data() + done, static_cast<size_t>(size - done));
        ok = r > 0;
        done += ok ? r : 0;
    }
    close(fd);
    return ok;
}

// Loads the project and runs the Scene editor until it first waits for input;
// that step ends the editor again. Returns the seconds up to that moment.
double OpenInSceneEditor(const std::string& path)
{
    Clock::time_point ready{};
    platform::QueueInputStep([&ready] {
        ready = Clock::now();
        platform::KeyDown(win::VK_MENU);
        platform::KeyPress('F');
        platform::KeyUp(win::VK_MENU);
    });
    platform::QueueInputStep([] { platform::TypeText("x"); });
    const Clock::time_point t0 = Clock::now();
    if (!edit::LoadProject(path.c_str()))
        return -1;
    const int32_t result = edit::SceneEditor();
    edit::DiscardWorld();
    return result == edit::kCmdExit ? Seconds(t0, ready) : -1;
}

} // namespace

int main()
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ombrix-open-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Options");
    const std::string path = (dir / "big.zwd").string();
    {
        model::Pool pool;
        model::GlobalNode* g = BuildWorld(&pool);
        if (model::SaveChunkFile(path.c_str(), nullptr, g) != model::kChunkOk)
            return 1;
        model::MemFreeAll(&pool);
    }
    platform::ResetWindowSystem();
    platform::AddResourceModule(resources::ProgramResources());
    diag::RegisterDisplayClass(nullptr);
    model::SetLogPath(dir / "bench.out");
    model::SetDefaultOptionsFile((dir / "Options/Default").c_str());
    views::SetWireResolution(model::programOptions.angleStep);
    views::InitWireRings();
    edit::shell.applicationWindow = diag::HDisplay(0, 0, "bench");

    double open = 1e9, read = 1e9, first = 0;
    std::vector<char> buffer;
    for (int round = 0; round < kRounds; ++round) {
        const Clock::time_point t0 = Clock::now();
        if (!PlainRead(path, buffer))
            return 1;
        read = std::min(read, Seconds(t0, Clock::now()));
        const double s = OpenInSceneEditor(path);
        if (s < 0)
            return 1;
        open = std::min(open, s);
        first = round == 0 ? s : first;
    }
    std::printf("open world: %.1f MB file\n", std::filesystem::file_size(path) / 1e6);
    std::printf("open in the Scene editor (load, set-up, wires, first drawing) %.3f s / plain read %.3f s (best of %d): "
                "%.2f (goal <= 3)\n",
                open, read, kRounds, open / read);
    // The first open of a process finds no freed pages to reuse: its memory
    // comes fresh from the kernel.
    std::printf("first open of the process (fresh memory) %.3f s: %.2f\n", first, first / read);
    diag::CloseHDisplay(edit::shell.applicationWindow);
    platform::ResetWindowSystem();
    std::filesystem::remove_all(dir);
    return 0;
}
