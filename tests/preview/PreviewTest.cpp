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
#include "convert/TextObject.h"
#include "model/Constructors.h"
#include "pictures/Sampling.h"
#include "platform/Window.h"
#include "platform/kernel/Kernel.h"
#include "preview/Preview.h"
#include "preview/PreviewState.h"
#include "preview/Renderer.h"

using namespace preview;

namespace {

// Runs a command and returns its standard output, gathered in pieces of up to 255 characters. A
// failed popen gives an empty string. Standard error is not captured unless the command redirects
// it.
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

// Writes the display as a binary PPM, which wants the top row first, just as the pixels are
// stored. The highest byte of each pixel is dropped: 0x19334c becomes the bytes 19, 33, 4c.
void WritePPM(const std::string& path, const diag::DisplayInfo* d)
{
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << d->width << ' ' << d->height << "\n255\n";
    for (int32_t i = 0; i < d->width * d->height; ++i) {
        const uint32_t px = d->pixels[i];
        f.put(char(px >> 16)).put(char(px >> 8)).put(char(px));
    }
}

// Adds a scene to the display fixture: a global node in the test pool, and helpers that append
// objects, spheres and lights to it. What they allocate goes with the pool, so tests free none of
// it.
class Preview : public previewtest::PreviewTest {
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        world = model::AllocGlobal(&pool);
        // Red, green and blue follow the leading 1. Times 255 and truncated they are 25, 51 and
        // 76, the 0x19334c that the tests below take for background.
        world->upperBackground = ColorRecord{1, 0.1f, 0.2f, 0.3f};
        world->backgroundKind = 2;
    }
    void TearDown() override
    {
        // The previews' own memory goes first, while the displays and the renderer still exist.
        FreePreviewRender(nullptr);
        PreviewTest::TearDown();
    }
    // A red plain material in a list of its own.
    model::ListHead RedMaterial()
    {
        // Only the head is returned by value; the material node stays in the test pool, so the
        // head can be assigned to a shape's list.
        model::ListHead list{model::kClassMaterial, nullptr, nullptr};
        model::Material* m = model::AllocMaterial(&pool);
        m->diffuse = ColorRecord{1, 1, 0, 0};
        m->ambient = ColorRecord{1, 0.4f, 0, 0};
        m->specular = ColorRecord{1, 0.5f, 0.5f, 0.5f};
        m->exponent = 20;
        model::ListAddTail(&list, m);
        return list;
    }

    // Looking along +y from (0, -400, 0); x from -100 to 100 spans the display.
    void Camera()
    {
        // The half extents 100 and 75 match the 4:3 display: at 80 x 60 a pixel covers 2.5 units
        // both ways in the plane y = 0.
        world->eye = {0, -400, 0};
        world->viewPoint = {0, 0, 0};
        world->cameraRight = {100, 0, 0};
        world->cameraUp = {0, 0, 75};
    }
    diag::DisplayInfo* View(int32_t w = 80, int32_t h = 60)
    {
        Camera();
        return Open(w, h);
    }
    model::ObjectNode* AddObject(const char* name)
    {
        model::ObjectNode* o = model::AllocObject(&pool, 1, name);
        // The box is fixed at -50 to 50 on each axis and does not follow the shapes added later.
        o->boxOrigin = {-50, -50, -50};
        o->boxSize = {100, 100, 100};
        model::ListAddTail(&world->objects, o);
        return o;
    }
    model::SphereShape* AddSphere(model::ObjectNode* o, model::Vec3 centre, float radius)
    {
        model::SphereShape* s = model::AllocSphere(&pool, model::kClassShape | model::kShapeSphere);
        s->centre = centre;
        s->radius = {radius, 0, 0};
        model::ListAddTail(&o->shapes, s);
        return s;
    }
    model::PointLight* AddLight(model::Vec3 position, int32_t flags = 0)
    {
        model::PointLight* l = model::AllocPointLight(&pool);
        l->position = position;
        l->colour = ColorRecord{1, 1, 1, 1};
        l->lightFlags = flags;
        model::ListAddTail(&world->lights, l);
        return l;
    }
    // Counts a pool's blocks by walking their chain, so that equal counts before and after a call
    // show that no blocks piled up.
    static size_t Blocks(const model::Pool& p)
    {
        size_t n = 0;
        for (const model::BlockHeader* b = p.next; b; b = b->next)
            ++n;
        return n;
    }

    model::GlobalNode* world = nullptr;
};

// Closes the first open colour display when its message arrives, after
// noting the display's size and one pixel.
struct Closer {
    // Zeros remain if the message found no display, and the size checks of the test then fail.
    int32_t width = 0, height = 0;
    uint32_t centre = 0;
} closer;

// Window procedure of a helper window. It stands in for the user: its message waits in the queue
// until RenderPreview's own message loop delivers it, by which time the preview is on screen.
win::LRESULT CloserProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (message == win::WM_USER + 5) {
        if (diag::DisplayInfo* d = diag::FirstColorDisplay()) {
            closer.width = d->width;
            closer.height = d->height;
            // Size and pixel are copied before WM_CLOSE goes out, because the display does not
            // outlive its window.
            closer.centre = d->pixels[size_t(d->height / 2) * d->width + d->width / 2];
            win::SendMessageA(d->window, win::WM_CLOSE, 0, 0);
        }
        return 0;
    }
    return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

// Renders the material test at a fixed size and compares it with a stored picture, allowing small
// differences in colour and a few stray pixels.
TEST_F(Preview, GoldenMaterialTestFrame)
{
    diag::DisplayInfo* d = Open(160, 120);
    model::ListHead red = RedMaterial();
    ASSERT_EQ(MaterialTest(world, &red, d), 1);
    const std::string dir = ::testing::TempDir() + "/preview-golden";
    // The result is ignored, since the directory may be there from an earlier run.
    mkdir(dir.c_str(), 0755);
    const std::string frame = dir + "/frame.ppm";
    WritePPM(frame, d);
    const std::string golden = std::string(OMBRIX_TEST_DATA) + "/preview/material-test-160x120.ppm";
    // With this variable set, the stored picture is replaced by the new frame first, and the
    // comparison then runs against that same frame.
    if (std::getenv("PREVIEW_WRITE_GOLDEN"))
        WritePPM(golden, d);
    // ImageMagick counts the pixels that differ by more than the fuzz.
    const std::string count = Shell("compare -metric AE -fuzz 3% '" + frame + "' '" + golden + "' null: 2>&1");
    // Compare reports its count on standard error, hence the redirection in the command. An empty
    // answer would read as 0 differing pixels, so it is refused before the number is used.
    ASSERT_FALSE(count.empty());
    // One percent of the frame: 192 of 19200 pixels may differ.
    EXPECT_LE(std::atof(count.c_str()), 160 * 120 / 100) << count;
}

TEST_F(Preview, OwnWindowIsShownUntilTheUserClosesIt)
{
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = CloserProc;
    wc.lpszClassName = "PreviewCloser";
    ASSERT_NE(win::RegisterClassA(&wc), 0);
    win::HWND probe = win::CreateWindowExA(0, "PreviewCloser", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(probe, nullptr);
    model::SphereShape* ball = AddSphere(AddObject("ball"), {0, 0, 0}, 40);
    model::ListHead red = RedMaterial();
    ball->materials = red;
    Camera();
    closer = Closer{};
    // Posted before the call, because RenderPreview without a display returns only once its window
    // is closed, and nothing after it could close the window.
    win::PostMessageA(probe, win::WM_USER + 5, 0, 0);
    EXPECT_EQ(RenderPreview(world, "ball", nullptr), 1);
    EXPECT_EQ(closer.width, 320);
    EXPECT_EQ(closer.height, 240);
    EXPECT_GT(closer.centre >> 16, (closer.centre >> 8) & 0xff);  // the red ball in the middle
    // The preview's own display never enters the opened list, so the count must be back to what
    // the test itself holds.
    EXPECT_EQ(diag::OpenDisplayCount(), int32_t(opened.size()));
    EXPECT_EQ(Rnd().display, nullptr);  // freed with its window
    // The vertex array goes together with the window, not only the renderer's display.
    EXPECT_EQ(preview::Preview().vertexCapacity, 0);
    win::DestroyWindow(probe);
}

TEST_F(Preview, PlainDisplayOnlyBeeps)
{
    // This display does not come from Open, so tear-down does not know it and the test closes it
    // itself.
    diag::DisplayInfo* plain = diag::NDisplay(20, 20, "plain");
    // Compared as a difference, so beeps from earlier tests do not matter.
    const int beeps = kernel::BeepCount();
    EXPECT_EQ(RenderPreview(world, "world", plain), 0);
    EXPECT_EQ(kernel::BeepCount(), beeps + 1);
    diag::CloseNDisplay(plain);
}

// The x of each light tells which one was used: 4 while both are on, 1 once the second is off,
// 8000 when neither is left.
TEST_F(Preview, TheLastLightThatIsOnLightsTheFrame)
{
    diag::DisplayInfo* d = View();
    AddLight({1, 2, 3});
    model::PointLight* second = AddLight({4, 5, 6});
    ASSERT_EQ(RenderPreview(world, "w", d), 1);
    EXPECT_EQ(Rnd().lightPosition[0], 4);
    second->lightFlags = model::kLightOff;
    ASSERT_EQ(RenderPreview(world, "w", d), 1);
    EXPECT_EQ(Rnd().lightPosition[0], 1);
    // The list hands out plain nodes, so the first one is cast back to the light that AddLight put
    // there.
    static_cast<model::PointLight*>(world->lights.first.get())->lightFlags = model::kLightOff;
    ASSERT_EQ(RenderPreview(world, "w", d), 1);
    EXPECT_EQ(Rnd().lightPosition[0], 8000);  // none on: the default light
}

TEST_F(Preview, AShapeWithoutMaterialWearsTheDefault)
{
    diag::DisplayInfo* d = View();
    model::ObjectNode* o = AddObject("pair");
    model::ListHead red = RedMaterial();
    AddSphere(o, {-50, 0, 0}, 30)->materials = red;
    AddSphere(o, {50, 0, 0}, 30);
    ASSERT_EQ(RenderPreview(world, "w", d), 1);
    // At 2.5 units a pixel the centres x = -50 and x = 50 fall on columns 20 and 60, and a radius
    // of 30 covers about 12 pixels, so both samples lie well inside their spheres.
    const uint32_t left = At(d, 20, 30), right = At(d, 59, 30);
    // Red above blue shows the left sphere's material without fixing the exact shade, which
    // depends on the lighting.
    EXPECT_GT(left >> 16, left & 0xff);
    EXPECT_EQ(right >> 16, right & 0xff);  // grey, not the red of the shape before
    EXPECT_EQ(right >> 16, (right >> 8) & 0xff);
    EXPECT_NE(right, 0x19334cu);           // and not the background
}

TEST_F(Preview, MaterialMappings)
{
    diag::DisplayInfo* d = View();
    // RenderMaterial is called directly here, without RenderPreview to bind the renderer first.
    ASSERT_EQ(RndInit(d), 1);
    model::ObjectNode* o = AddObject("o");
    model::SphereShape* ball = AddSphere(o, {0, 0, 0}, 30);
    model::ChessMaterial* chess = model::AllocChess(&pool);
    chess->diffuseA = ColorRecord{1, 1, 0, 0};
    chess->diffuseB = ColorRecord{1, 0, 0, 1};
    model::ListAddTail(&ball->materials, chess);
    // The expected scale is fields / 32: 8 fields give 0.25 and 64 give 2. Zero fields give 0, and
    // a negative count keeps its sign.
    struct {
        int32_t fields;
        double scale;
    } fields[] = {{8, 0.25}, {5, 5.0 / 32}, {64, 2}, {0, 0}, {-4, -0.125}};
    for (auto f : fields) {
        chess->fieldsX = chess->fieldsY = f.fields;
        EXPECT_EQ(RenderMaterial(d, ball), 1);
        // u in [0, 1) becomes s = u / (32 / fields): the texel column trunc(u fields).
        EXPECT_DOUBLE_EQ(Rnd().scaleU, f.scale) << f.fields;
        EXPECT_DOUBLE_EQ(Rnd().scaleV, f.scale) << f.fields;
    }
    EXPECT_EQ(Rnd().texture, ChessPicture());
    // Entry 0 holds diffuseA and entry 1 diffuseB. The corner texel uses entry 1, so it is blue,
    // and its neighbours in both directions are red.
    EXPECT_EQ(ChessPicture()->palette[0], 0xff0000u);
    EXPECT_EQ(ChessPicture()->palette[1], 0x0000ffu);
    EXPECT_EQ(pictures::GetPicturePixel(ChessPicture(), 0, 0), 0x0000ffu);  // entry 1
    EXPECT_EQ(pictures::GetPicturePixel(ChessPicture(), 1, 0), 0xff0000u);
    EXPECT_EQ(pictures::GetPicturePixel(ChessPicture(), 0, 1), 0xff0000u);
    // Texture wrap over an empty x range: a zero scale, no infinity.
    model::TextureWrapMaterial* wrap = model::AllocTextureWrap(&pool);
    wrap->xStart = wrap->xEnd = 0.3f;
    wrap->yStart = 0.25f, wrap->yEnd = 0.75f;
    std::strcpy(wrap->pictureName, "no-such-wrap.ppm");
    // Emptied first, so that the wrap replaces the chess material instead of following it.
    model::ListInit(&ball->materials);
    model::ListAddTail(&ball->materials, wrap);
    // The picture does not exist, yet the material still counts as set and its mapping can be
    // read.
    EXPECT_EQ(RenderMaterial(d, ball), 1);
    EXPECT_FLOAT_EQ(Rnd().offsetU, 0.3f);
    EXPECT_EQ(Rnd().scaleU, 0);
    // One over the range: 1 / (0.75 - 0.25) = 2.
    EXPECT_DOUBLE_EQ(Rnd().scaleV, 2);
    // An Area ignores the texture's own origin and scale.
    model::FlatShape* area = model::AllocFlatShape(&pool, model::kShapeArea);
    model::TextureMaterial* texture = model::AllocTexture(&pool);
    texture->xStart = 0.5f, texture->xStretch = 4;
    texture->mirrorFlags = model::kMirrorYSwap;
    model::ListAddTail(&area->materials, texture);
    EXPECT_EQ(RenderMaterial(d, area), 1);
    // Offset 0 and scale 1, not the 0.5 and 4 set above. The Y swap does still count: offset 1
    // with scale -1 makes v run backwards.
    EXPECT_EQ(Rnd().offsetU, 0);
    EXPECT_EQ(Rnd().offsetV, 1);
    EXPECT_EQ(Rnd().scaleU, 1);
    EXPECT_EQ(Rnd().scaleV, -1);
    EXPECT_EQ(preview::Preview().mirrorV, 1);
    // Slide: the means of start and end colours; Wood and none set nothing.
    model::SlideMaterial* slide = model::AllocSlide(&pool, model::kKindSlide);
    slide->startDiffuse = ColorRecord{1, 1, 0, 0};
    slide->endDiffuse = ColorRecord{1, 0, 0, 1};
    model::ListInit(&ball->materials);
    model::ListAddTail(&ball->materials, slide);
    EXPECT_EQ(RenderMaterial(d, ball), 1);
    // Red goes from 1 to 0 and blue from 0 to 1, so both means are 0.5.
    EXPECT_FLOAT_EQ(Rnd().diffuse[0], 0.5f);
    EXPECT_FLOAT_EQ(Rnd().diffuse[2], 0.5f);
    // The texture of the material before must not stay bound.
    EXPECT_EQ(Rnd().texture, nullptr);
    model::ListInit(&ball->materials);
    model::ListAddTail(&ball->materials, model::AllocWood(&pool));
    // The result 0 tells the caller that this material set nothing.
    EXPECT_EQ(RenderMaterial(d, ball), 0);
}

TEST_F(Preview, MissingPicturesAreNamedOnceAndTheBackgroundFallsBack)
{
    diag::DisplayInfo* d = View();
    model::ObjectNode* o = AddObject("o");
    for (const char* name : {"missing-one.tga", "missing-two.tga"}) {
        model::TextureMaterial* t = model::AllocTexture(&pool);
        std::strcpy(t->pictureName, name);
        t->xStretch = t->yStretch = 1;
        AddSphere(o, {0, 0, 0}, 30)->materials.listClass = model::kClassMaterial;
        // AddSphere appends at the tail, so the last shape is the sphere just made.
        model::ListAddTail(&static_cast<model::ShapeNode*>(o->shapes.last.get())->materials, t);
    }
    ASSERT_EQ(RenderPreview(world, "w", d), 1);
    // Both pictures are missing; the name kept is the first one met, not the last.
    EXPECT_STREQ(MissingTextureName(), "missing-one.tga");
    // A background picture that does not load: the upper colour, and its name.
    world->backgroundKind = 1;
    std::strcpy(world->backgroundPicture, "missing-background.ppm");
    ASSERT_EQ(RenderPreview(world, "w", d), 1);
    // The two textures are still missing as well, but the background's name is the one reported.
    EXPECT_STREQ(MissingTextureName(), "missing-background.ppm");
    EXPECT_EQ(At(d, 0, 0), 0x19334cu);
    // All there: no name.
    world->backgroundKind = 2;
    // Without shapes no texture is asked for, and the name from the frame before must be cleared.
    model::ListInit(&o->shapes);
    ASSERT_EQ(RenderPreview(world, "w", d), 1);
    EXPECT_STREQ(MissingTextureName(), "");
}

TEST_F(Preview, TextObjectsTakeOneCellPerCharacter)
{
    diag::DisplayInfo* d = View();
    ASSERT_EQ(RndInit(d), 1);
    const TextGlyph& a = Glyph3D('A');
    const TextGlyph& b = Glyph3D('B');
    ASSERT_GT(a.indexCount, 0);
    ASSERT_GT(b.indexCount, 0);
    // A blank and a code beyond the printable range have no triangles, while each code from 33 to
    // 126 must have some.
    EXPECT_EQ(Glyph3D(' ').indexCount, 0);
    EXPECT_EQ(Glyph3D(200).indexCount, 0);
    for (unsigned char c = 33; c < 127; ++c)
        EXPECT_GT(Glyph3D(c).indexCount, 0) << c;
    // The control character in the second case draws nothing but still takes a cell, which moves B
    // from 100 to 200. The octal escape ends after three digits, so the B after it stays a letter
    // of its own.
    struct {
        const char* text;
        int32_t size;
        float bCell;  // where B's cell starts
    } cases[] = {{"AB", 100, 100}, {"A\001B", 100, 200}, {"AB", 30, 30}};
    for (auto& tc : cases) {
        RenderText(d, nullptr, tc.text, tc.size);
        // Vertices lie in text order: A's come first and B's start at a.vertexCount, since the
        // character between them adds none.
        const RenderVertex* v = preview::Preview().vertexArray;
        float aMin = 1e9f, aMax = -1e9f, bMin = 1e9f, bMax = -1e9f, yMax = 0;
        for (int32_t i = 0; i < a.vertexCount; ++i)
            aMin = std::min(aMin, v[i].x), aMax = std::max(aMax, v[i].x), yMax = std::max(yMax, v[i].y);
        for (int32_t i = a.vertexCount; i < a.vertexCount + b.vertexCount; ++i)
            bMin = std::min(bMin, v[i].x), bMax = std::max(bMax, v[i].x);
        EXPECT_GE(aMin, 0) << tc.text;
        EXPECT_LE(aMax, tc.size) << tc.text;
        EXPECT_GE(bMin, tc.bCell) << tc.text;
        EXPECT_LE(bMax, tc.bCell + tc.size) << tc.text;
        // Depth grows with the size: 50 at size 100 and 15 at size 30.
        EXPECT_FLOAT_EQ(yMax, 0.5f * tc.size) << tc.text;  // the letters' depth
    }
    // Drawn through a text object of font size 0: 100 units a character.
    model::ObjectNode* text = AddObject("AB");
    text->objectFlags = model::kObjectText;
    // The view is centred on x = 100, where A's cell ends and B's begins. It spans x from -50 to
    // 250 over 80 columns, 3.75 units each, so the border falls on column 40.
    world->eye = {100, -600, 50};
    world->viewPoint = {100, 0, 50};
    world->cameraRight = {150, 0, 0};
    ASSERT_EQ(RenderPreview(world, "text", d), 1);
    size_t inA = 0, inB = 0;
    // The background is not black and so is part of Lit; it has to be left out by its colour.
    for (auto [x, y] : Lit(d))
        if (At(d, x, y) != 0x19334cu)
            (x < 40 ? inA : inB) += 1;
    EXPECT_GT(inA, 50u);
    EXPECT_GT(inB, 50u);
}

// Both caps of a letter share one winding. Drawn in both windings, a letter
// (an object of meshes, or a text object from the 3-D font) shows its lit cap
// from the front and from behind alike.
TEST_F(Preview, LettersShowALitCapFromEitherSide)
{
    diag::DisplayInfo* d = Open(80, 60);
    diag::FontOutlineSet* font = convert::OutlineFontSet(&pool);
    ASSERT_NE(font, nullptr);
    for (bool textObject : {false, true}) {
        // Each pass starts from an empty scene, or the letter of the first pass would be drawn
        // again in the second.
        model::ListInit(&world->objects);
        model::ListInit(&world->lights);
        model::ObjectNode* text = AddObject("H");
        if (textObject)
            text->objectFlags = model::kObjectText;
        else
            convert::BuildTextObject(font, &pool, text, "H");
        size_t drawn[2] = {};
        for (int side = 0; side < 2; ++side) {
            // Straight onto the cap at y = 0 from the front, onto the one at y = 50 from behind.
            const float y = side == 0 ? -400 : 450;
            // The eye is 400 units from the cap it looks at on both sides: -400 to 0, and 450 to
            // 50. The letter therefore appears equally large, and the two pixel counts can be
            // compared.
            world->eye = {50, y, 50};
            world->viewPoint = {50, side == 0 ? 0.0f : 50.0f, 50};
            // Right is turned round along with the eye, so the letter is seen from behind and not
            // mirrored.
            world->cameraRight = {side == 0 ? 100.0f : -100.0f, 0, 0};
            model::ListInit(&world->lights);
            // The light sits at the eye, so the cap being looked at is lit equally from either
            // side.
            AddLight({50, y, 50});
            ASSERT_EQ(RenderPreview(world, "H", d), 1);
            // Lit: brighter than the ambient share alone (0.1 of the default grey).
            for (auto [x, py] : Lit(d)) {
                const uint32_t c = At(d, x, py);
                // An ambient share of 0.1 gives at most 25, well below 40. The background's blue
                // is 76 and would pass that limit, hence the separate test for it.
                drawn[side] += c != 0x19334cu && (c & 0xff) > 40;
            }
        }
        EXPECT_GT(drawn[0], 300u) << (textObject ? "text object" : "letter object");
        // A fifth either way is allowed; a cap left dark or dropped from behind would fall far
        // below that.
        EXPECT_NEAR(double(drawn[1]), double(drawn[0]), 0.2 * double(drawn[0])) << (textObject ? "text object" : "letter object");
    }
}

TEST_F(Preview, GridFacesAreLeftOut)
{
    convert::VertexTable vertices;
    convert::FaceList faces;
    const float p[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    convert::TessVertex* v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = convert::VertexAdd(&vertices, p[i], 0);
    // A grid is a valid entry of the list, so the walk does meet it; the callbacks have to pass
    // over it without making a triangle.
    ASSERT_GE(convert::FaceAddGrid(&faces, 4, 4, 3, 3, 4, 4, 0), 0);  // no corners
    ASSERT_GE(convert::FaceAddTri(&faces, v[0], v[1], v[2]), 0);
    // Numbered before the walk, because the index array refers to vertices by their numbers.
    convert::VertexNumber(&vertices);
    ASSERT_TRUE(GrowArrays(3, 4));
    int32_t made = 0;
    convert::FaceWalk(&faces, RenderPutFace, &made);
    EXPECT_EQ(made, 1);
    // The counter is handed on, not reset, so the reversed triangle lands in entry 1 behind the
    // first one.
    convert::FaceWalk(&faces, RenderPutFaceBack, &made);
    EXPECT_EQ(made, 2);
    // The reversed winding begins with the last corner: vertex 2 in front, where the triangle was
    // added as 0, 1, 2.
    EXPECT_EQ(preview::Preview().indexArray[1].index[0], 2);
    convert::VertexFree(&vertices);
    convert::FaceFree(&faces);
}

TEST_F(Preview, ObjectWithoutExtentOnlyBeeps)
{
    diag::DisplayInfo* d = View();
    model::ObjectNode* o = AddObject("flat");
    AddSphere(o, {0, 0, 0}, 10);
    // The sphere keeps its radius of 10; it is the object's box that decides whether there is
    // anything to show.
    o->boxSize = {0, 0, 0};
    const int beeps = kernel::BeepCount();
    ObjectTest(world, o, &world->eye, &world->viewPoint, &world->cameraRight, &world->cameraUp, d);
    EXPECT_EQ(kernel::BeepCount(), beeps + 1);
    // The beep comes before the renderer is bound, so the display keeps its black pixels.
    EXPECT_EQ(Rnd().display, nullptr);
    EXPECT_EQ(Lit(d).size(), 0u);
}

TEST_F(Preview, RepeatedTestPreviewsDoNotGrowThePools)
{
    diag::DisplayInfo* d = View();
    model::ObjectNode* o = AddObject("chair");
    model::ListHead red = RedMaterial();
    AddSphere(o, {0, 0, 0}, 30)->materials = red;
    AddSphere(o, {20, 0, 0}, 10);
    // Emptied so that the block counts start from nothing, whatever ran before.
    model::MemFreeAll(&ray::RenderPool());
    size_t render = 0, driver = 0;
    std::vector<uint32_t> first;
    for (int round = 0; round < 5; ++round) {
        // As the material editor's "On all": no FreeTestRender in between.
        ObjectTest(world, o, &world->eye, &world->viewPoint, &world->cameraRight, &world->cameraUp, d);
        EXPECT_EQ(MaterialTest(world, &red, d), 1);
        // The first round sets the baseline. The driver may keep what it allocates then, but later
        // rounds must not add to it. The frame is copied because the next round draws over it.
        if (round == 0) {
            render = Blocks(ray::RenderPool());
            driver = Blocks(preview::Preview().pool);
            first.assign(d->pixels, d->pixels + d->width * d->height);
        }
    }
    // The render pool has to be empty after the first round already, not merely constant.
    EXPECT_EQ(render, 0u);
    EXPECT_EQ(Blocks(ray::RenderPool()), render);
    EXPECT_EQ(Blocks(preview::Preview().pool), driver);
    // The display now holds the fifth round's frame, which must equal the first one pixel for
    // pixel.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), d->pixels));  // every frame drawn whole
    // The list ends after its second node, so the rounds have not kept appending objects to the
    // shared root.
    EXPECT_EQ(ray::TestRoot()->objects.first->next->next.get(), nullptr);
}
