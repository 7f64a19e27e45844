// The material editor's test preview of a textured sphere (texture fitting,
// the renderer freed and bound again, the test scene built, the frame drawn)
// against the same scene drawn again through RenderPreview into the same
// display of dialog 263, side by side. Goal: at most 1.2 x.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "ZandDiag/Display.h"
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/ObjectEditor/MaterialEditor.h"
#include "ZandEdit/Quinx.h"
#include "ZandRay/Render.h"
#include "model/Constructors.h"
#include "pictures/PictureCache.h"
#include "platform/Resources.h"
#include "preview/Preview.h"
#include "resources/Resources.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A 256 x 256 picture of colour bands as a binary PPM.
bool WriteTexture(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n256 256\n255\n");
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const unsigned char rgb[3] = {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                          static_cast<unsigned char>((x ^ y) & 0xff)};
            std::fwrite(rgb, 1, 3, f);
        }
    return std::fclose(f) == 0;
}

// The sphere of the test scene the last MaterialTest built.
model::ShapeNode* TestSphere(model::GlobalNode* root)
{
    model::Node* floor = root->objects.first;
    model::Node* sphere = floor ? floor->next.get() : nullptr;
    return sphere ? static_cast<model::ShapeNode*>(static_cast<model::ObjectNode*>(sphere)->shapes.first.get())
                  : nullptr;
}

} // namespace

int main()
{
    pictures::Cache().verbosity = 0;  // as the program runs: no picture messages in the log
    platform::AddResourceModule(resources::ProgramResources());
    diag::RegisterDisplayClass(nullptr);
    diag::DisplayInfo* owner = diag::HDisplay(0, 0, "Ombrix V1.0 [bench]");
    edit::shell.applicationWindow = owner;
    edit::shell.world = model::AllocGlobal(&edit::shell.worldPool);
    const std::string texture = "/tmp/material_preview_bench_" + std::to_string(getpid()) + ".ppm";
    if (!owner || !edit::shell.world || !WriteTexture(texture)) {
        std::fprintf(stderr, "material_preview_bench: no window, world or texture\n");
        return 1;
    }
    model::SphereShape* sphere = model::AllocSphere(&edit::shell.worldPool, model::kClassShape | model::kShapeSphere);
    sphere->radius = {50, 0, 0};
    model::TextureMaterial* t = model::AllocTexture(&edit::shell.worldPool);
    model::SetTemplateDefaults(t);
    model::CopyText(t->pictureName, texture.c_str(), model::kPictureNameSize);
    model::ListAddTail(&sphere->materials, t);

    diag::DiagInfo dialog{};
    diag::ListInfo rows{}, kinds{};
    diag::ListInfo* lists[] = {&rows, &kinds};
    if (!diag::OpenDiag(owner, &dialog, edit::kMaterialDialog, lists, 2)) {
        std::fprintf(stderr, "material_preview_bench: dialog 263 does not open\n");
        return 1;
    }
    edit::MaterialTestPreview(&dialog, &sphere->materials, sphere);  // the picture loaded once
    diag::DisplayInfo* display = dialog.embeddedDisplay;
    if (!display) {
        std::fprintf(stderr, "material_preview_bench: no test display\n");
        return 1;
    }

    constexpr int kRounds = 60;
    double editor = 1e30, direct = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        Clock::time_point t0 = Clock::now();
        edit::MaterialTestPreview(&dialog, &sphere->materials, sphere);
        editor = std::min(editor, Seconds(t0));

        // The scene the preview just built, the sphere wearing the material again.
        model::GlobalNode* root = ray::TestRoot();
        model::ShapeNode* test = TestSphere(root);
        if (!test) {
            std::fprintf(stderr, "material_preview_bench: no test scene\n");
            return 1;
        }
        test->materials = sphere->materials;
        t0 = Clock::now();
        preview::RenderPreview(root, "Material Test", display);
        direct = std::min(direct, Seconds(t0));
        model::ListInit(&test->materials);
    }
    std::printf("material test preview (%d x %d, textured sphere): %.3f ms\n", display->width, display->height,
                editor * 1e3);
    std::printf("same scene through RenderPreview:               %.3f ms\n", direct * 1e3);
    std::printf("ratio: %.2f (goal <= 1.20)\n", editor / direct);
    preview::FreeTestRender(display);
    diag::CloseDiag(&dialog);
    std::remove(texture.c_str());
    return 0;
}
