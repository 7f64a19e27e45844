// The preview driver through RenderPreview and the test previews: the golden
// frame of the test scene, lights, materials, missing pictures and the
// lifetimes of what the previews allocate.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "PreviewFixture.h"
#include "ZandRay/Render.h"
#include "model/Constructors.h"
#include "platform/Window.h"
#include "platform/kernel/Kernel.h"
#include "preview/Preview.h"
#include "preview/Renderer.h"

using namespace preview;

namespace {

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, f))
            out += buf;
        pclose(f);
    }
    return out;
}

void WritePPM(const std::string& path, const diag::DisplayInfo* d)
{
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << d->width << ' ' << d->height << "\n255\n";
    for (int32_t i = 0; i < d->width * d->height; ++i) {
        const uint32_t px = d->pixels[i];
        f.put(char(px >> 16)).put(char(px >> 8)).put(char(px));
    }
}

class Preview : public previewtest::PreviewTest {
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        world = model::AllocGlobal(&pool);
        world->upperBackground = ColorRecord{1, 0.1f, 0.2f, 0.3f};
        world->backgroundKind = 2;
    }
    void TearDown() override
    {
        FreePreviewRender(nullptr);
        PreviewTest::TearDown();
    }
    // A red plain material in a list of its own.
    model::ListHead RedMaterial()
    {
        model::ListHead list{model::kClassMaterial, nullptr, nullptr};
        model::Material* m = model::AllocMaterial(&pool);
        m->diffuse = ColorRecord{1, 1, 0, 0};
        m->ambient = ColorRecord{1, 0.4f, 0, 0};
        m->specular = ColorRecord{1, 0.5f, 0.5f, 0.5f};
        m->exponent = 20;
        model::ListAddTail(&list, m);
        return list;
    }

    model::GlobalNode* world = nullptr;
};

} // namespace

TEST_F(Preview, GoldenMaterialTestFrame)
{
    diag::DisplayInfo* d = Open(160, 120);
    model::ListHead red = RedMaterial();
    ASSERT_EQ(MaterialTest(world, &red, d), 1);
    const std::string dir = ::testing::TempDir() + "/preview-golden";
    mkdir(dir.c_str(), 0755);
    const std::string frame = dir + "/frame.ppm";
    WritePPM(frame, d);
    const std::string golden = std::string(OMBRIX_TEST_DATA) + "/preview/material-test-160x120.ppm";
    if (std::getenv("PREVIEW_WRITE_GOLDEN"))
        WritePPM(golden, d);
    // ImageMagick counts the pixels that differ by more than the fuzz.
    const std::string count = Shell("compare -metric AE -fuzz 3% '" + frame + "' '" + golden + "' null: 2>&1");
    ASSERT_FALSE(count.empty());
    EXPECT_LE(std::atof(count.c_str()), 160 * 120 / 100) << count;
}
