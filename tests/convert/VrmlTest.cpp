/*
 * Builds small scenes in memory, saves them with SaveVRML and checks the written text. World owns
 * the nodes of a scene and offers short helpers to fill it; Export saves it, has an external
 * reader convert the file and returns the text, which the tests compare with golden files and with
 * exact fragments. The fragments pin down the change from the scene's z-up axes to the y-up axes
 * of VRML, in which (x, y, z) becomes (x, z, -y). Other tests hand faces straight to the writer,
 * make writing fail part way, or render the saved file and count coloured pixels.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "convert/Vrml.h"
#include "model/Constructors.h"
#include "model/FileStream.h"
#include "model/Spline.h"
#include "tests/convert/ConvertTestUtil.h"

namespace {

using namespace model;
using converttest::Contains;
using converttest::ReadAll;
using converttest::RunTool;
using converttest::TempDir;

// A scene whose nodes come from one pool and are freed together by the destructor, so pointers
// returned by the helpers are valid only while the World lives. pool has to be declared before
// root, because root's initializer already allocates from it.
struct World {
    Pool pool;
    GlobalNode* root = AllocGlobal(&pool);
    World()
    {
        // The default view looks along +y from ten units away. Tests without a Camera call get
        // their single PerspectiveCamera from these fields.
        root->eye = {0, -10, 2};
        root->viewPoint = {0, 0, 2};
        root->cameraRight = {1, 0, 0};
        root->cameraUp = {0, 0, 0.75f};
        // Kind 2 selects the plain colour, kind 1 the picture. The first number of a colour record
        // is not part of the colour: {1, 0.2, 0.4, 0.6} is written as "0.20 0.40 0.60".
        root->backgroundKind = 2;
        root->upperBackground = {1, 0.2f, 0.4f, 0.6f};
    }
    ~World() { MemFreeAll(&pool); }
    // Without a parent the object goes to the tail of the world's list, otherwise to the tail of
    // the parent's sub-objects. Objects are appended in the order of the calls.
    ObjectNode* Object(const char* name, ObjectNode* parent = nullptr)
    {
        ObjectNode* o = AllocObject(&pool, parent ? 2 : 1, name);
        ListAddTail(parent ? &parent->subObjects : &root->objects, o);
        return o;
    }
    // Returns the shape with its own type, so that a caller can allocate, attach and fill it in
    // one go.
    template <typename S>
    S* Add(ObjectNode* o, S* shape)
    {
        ListAddTail(&o->shapes, shape);
        return shape;
    }
    // The box spans from the corner base along +x, +y and +z, so base is its lowest corner and not
    // its centre.
    SolidShape* Box(ObjectNode* o, Vec3 base, float side)
    {
        SolidShape* b = Add(o, AllocSolidShape(&pool, kShapeBox));
        b->base = base;
        b->direction1 = {side, 0, 0};
        b->direction2 = {0, side, 0};
        b->direction3 = {0, 0, side};
        return b;
    }
    FlatShape* Flat(ObjectNode* o, int32_t number, Vec3 base, Vec3 a, Vec3 b)
    {
        FlatShape* f = Add(o, AllocFlatShape(&pool, number));
        f->base = base, f->direction1 = a, f->direction2 = b;
        return f;
    }
    // Only the diffuse colour differs between callers; ambient and specular are fixed greys, which
    // a test can overwrite through the returned pointer.
    Material* Plain(ShapeNode* s, ColorRecord diffuse)
    {
        Material* m = AllocMaterial(&pool);
        m->diffuse = diffuse;
        m->ambient = {1, 0.1f, 0.1f, 0.1f};
        m->specular = {1, 0.5f, 0.5f, 0.5f};
        ListAddTail(&s->materials, m);
        return m;
    }
    // up and right are the same for every camera, whatever way it looks. A camera looking straight
    // down, such as the one from (1,1,1) to (1,1,0), therefore has a view direction parallel to
    // its up vector.
    void Camera(const char* name, Vec3 eye, Vec3 at)
    {
        CameraPosition* c = AllocCameraPosition(&pool, name);
        c->eye = eye, c->viewPoint = at, c->up = {0, 0, 1}, c->right = {1, 0, 0};
        ListAddTail(&root->specials, c);
    }
    // A template so that point and spot lights share the set-up and the caller keeps the concrete
    // type. The flags default to 0, a light that is on; kLightOff is what makes the writer put "on
    // FALSE".
    template <typename L>
    L* Light(L* light, Vec3 position, int32_t flags = 0)
    {
        light->position = position;
        light->colour = {1, 1, 0.5f, 0.25f};
        light->lightFlags = flags;
        ListAddTail(&root->lights, light);
        return light;
    }
};

// The independent reader does not know the SpinGroup extension node: this is
// its only complaint about a spinning object.
const char kSpinWarning[] = "tovrmlx3d: Warning: VRML/X3D: Unknown node of type \"SpinGroup\" (named \"\")\n";

// Writes the world and checks the file with the independent VRML reader:
// it must convert with nothing on standard error (but the expected warning).
std::string Export(Node* node, const TempDir& dir, const std::string& name, const std::string& expectedErr = "")
{
    // The path ends up between single quotes in a shell command, so name must not contain one.
    const std::string path = dir / name;
    EXPECT_EQ(convert::SaveVRML(node, path.c_str()), 1);
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // read for the others.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    const converttest::ToolRun r = RunTool("tovrmlx3d '" + path + "'", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, expectedErr) << name;
    // A reader that exits with 0 but finds nothing would pass the checks above, so its output must
    // hold at least one node.
    EXPECT_TRUE(Contains(r.out, "Separator {")) << "nothing read from " << name;
    return ReadAll(path);
}

// A world with the default camera, a light at (1, 2, 3), a switched-off spot
// and an object with an umlaut name.
TEST(Vrml, DefaultCameraLightsAndNames)
{
    World w;
    w.Light(AllocPointLight(&w.pool), {1, 2, 3});
    w.Light(AllocSpotLight(&w.pool), {-4, 5, 6}, kLightOff);
    // The literal is split after \xdf because a hex escape would swallow the following e. In the
    // comment line of the file \xdf becomes "ss", \xe4 becomes "ae", and the blank, the hyphen and
    // the slash become underscores, which gives Strasse_Nr_1_ae.
    ObjectNode* o = w.Object("Stra\xdf" "e Nr-1/\xe4");
    w.Plain(w.Box(o, {0, 0, 0}, 2), {1, 0.8f, 0.1f, 0.1f});
    TempDir dir;
    const std::string text = Export(w.root, dir, "Basic.wrl");
    converttest::ExpectGolden(text, "basic.wrl");
    EXPECT_TRUE(Contains(text, "\tDEF Title Info {string \"Basic\"}\n"));
    // The point light at (1, 2, 3) in the new axes: x stays 1, z = 3 becomes y, and y = 2 becomes
    // z = -2.
    EXPECT_TRUE(Contains(text, "\tlocation  1 3 -2\n}\n"));
    EXPECT_TRUE(Contains(text, "PointLight {\n\ton        FALSE\n"));
    EXPECT_TRUE(Contains(text, "\t# Strasse_Nr_1_ae\n"));
    // One camera from the world's view, no Switch and no DEF.
    EXPECT_FALSE(Contains(text, "Switch"));
    EXPECT_FALSE(Contains(text, "DEF Camera"));
    EXPECT_EQ(text.find("PerspectiveCamera"), text.rfind("PerspectiveCamera"));
    EXPECT_TRUE(Contains(text, "\tDEF BackgroundColor Info {string \"0.20 0.40 0.60\"}\n"));
}

// Bits 16 to 18 all set: spin -1, a quarter turn backwards per second.
TEST(Vrml, SpinGroup)
{
    World w;
    ObjectNode* o = w.Object("Spinner");
    // The three bits are read as a signed number: 7 stands for 7 - 8 = -1 and gives -0.25, while 1
    // in the object below gives +0.25. The axis 0 1 0 is the scene's z axis in VRML terms.
    o->objectFlags = 7 << 16;
    w.Box(o, {0, 0, 0}, 1);
    ObjectNode* slow = w.Object("Slow");
    slow->objectFlags = 1 << 16;
    w.Box(slow, {2, 0, 0}, 1);
    TempDir dir;
    // One warning is expected for each of the two spinning objects.
    const std::string text = Export(w.root, dir, "spin.wrl", std::string(kSpinWarning) + kSpinWarning);
    converttest::ExpectGolden(text, "spin.wrl");
    EXPECT_TRUE(Contains(text, "Group {\n\tSpinGroup {\n\t\trotation 0 1 0 -0.25\n\n\n\tSeparator { # Box\n"));
    EXPECT_TRUE(Contains(text, "\tSpinGroup {\n\t\trotation 0 1 0 0.25\n\n"));
    EXPECT_TRUE(Contains(text, "\t}\n\n\t}\n\t}\n"));
}

// Cameras: along +y, names that start with a digit or repeat give valid and
// unique DEF names.
TEST(Vrml, CameraOrientationAndDefNames)
{
    World w;
    w.Camera("Front view", {0, -5, 0}, {0, 5, 0});
    w.Camera("1st", {0, 0, 0}, {3, 0, 0});
    w.Camera("Front view", {1, 1, 1}, {1, 1, 0});
    // "Title" is already taken by the DEF Title node in the file's head, so this camera has to
    // become Title_2 although no other camera has its name.
    w.Camera("Title", {0, 0, 0}, {0, 1, 0});
    SphereShape* s = w.Add(w.Object("Ball"), AllocSphere(&w.pool, kClassShape | kShapeSphere));
    s->centre = {0, 0, 0}, s->radius = {1, 0, 0};
    TempDir dir;
    const std::string text = Export(w.root, dir, "cameras.wrl");
    converttest::ExpectGolden(text, "cameras.wrl");
    EXPECT_TRUE(Contains(text, "DEF Cameras Switch {\n\twhichChild 0\n\tDEF Front_view PerspectiveCamera {\n"));
    // The scene's +y is VRML's -z, the direction a VRML camera looks by default, so the angle is
    // 0. The focal distance is the length from y = -5 to y = 5.
    EXPECT_TRUE(Contains(text, "\t\torientation   0 0 -1    0 # 0 degrees\n\t\tfocalDistance 10\n"));
    EXPECT_TRUE(Contains(text, "\tDEF _1st PerspectiveCamera"));
    EXPECT_TRUE(Contains(text, "\tDEF Front_view_2 PerspectiveCamera"));
    EXPECT_TRUE(Contains(text, "\tDEF Title_2 PerspectiveCamera"));
}

// Chess 8 x 8 red and blue, textures (also with zero extents), a slide and a
// text object.
TEST(Vrml, MaterialsTexturesAndText)
{
    World w;
    ObjectNode* o = w.Object("Patterns");
    FlatShape* disk = w.Flat(o, kShapeDisk, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ChessMaterial* chess = AllocChess(&w.pool);
    // Pixels are written as 0xRRGGBB, so A (red) is 0xff0000 and B (blue) is 0xff. The first row
    // starts with B, and rows starting with A must occur as well.
    chess->diffuseA = {1, 1, 0, 0};
    chess->diffuseB = {1, 0, 0, 1};
    chess->fieldsX = chess->fieldsY = 8;
    ListAddTail(&disk->materials, chess);
    FlatShape* area = w.Flat(o, kShapeArea, {2, 0, 0}, {1, 0, 0}, {0, 1, 0});
    TextureMaterial* t = AllocTexture(&w.pool);
    CopyText(t->pictureName, "pics/Wall.jpg", kPictureNameSize);
    ListAddTail(&area->materials, t);
    SolidShape* box = w.Box(o, {4, 0, 0}, 1);
    TextureMaterial* flat = AllocTexture(&w.pool);
    // Only the part after the last slash or backslash is written, and quotes inside it are escaped
    // so that they don't end the VRML string.
    CopyText(flat->pictureName, "C:\\maps\\flat \"q\".png", kPictureNameSize);
    // The scale is the reciprocal of the stretch, so a stretch of 0 would give infinity. A scale
    // of 1 is written instead. The wrap material below has the same case, with start and end
    // equal.
    flat->xStretch = 0, flat->yStretch = 0, flat->mirrorFlags = kMirrorXSwap;
    ListAddTail(&box->materials, flat);
    SolidShape* wrapped = w.Box(o, {6, 0, 0}, 1);
    TextureWrapMaterial* wrap = AllocTextureWrap(&w.pool);
    CopyText(wrap->pictureName, "wrap.png", kPictureNameSize);
    wrap->xStart = wrap->xEnd = 0.5f, wrap->yStart = wrap->yEnd = 0.25f;
    ListAddTail(&wrapped->materials, wrap);
    SolidShape* slid = w.Box(o, {8, 0, 0}, 1);
    SlideMaterial* slide = AllocSlide(&w.pool, kKindSlide);
    // A slide has no single colour to write, so the mean of both ends is used: (0 + 1) / 2 = 0.5
    // for each part.
    slide->startDiffuse = {1, 0, 0, 0}, slide->endDiffuse = {1, 1, 1, 1};
    ListAddTail(&slid->materials, slide);
    ObjectNode* text = w.Object("Hello \"world\"");
    // The font is packed into the object flags: the family from bit 4 (1 is SANS) and the size
    // from bit 8 (24 here). The string that gets written is the object's name.
    text->objectFlags = kObjectText | kObjectBold | (1 << 4) | (24 << 8);
    TempDir dir;
    const std::string file = Export(w.root, dir, "materials.wrl");
    converttest::ExpectGolden(file, "materials.wrl");
    EXPECT_TRUE(Contains(file, "\t\t\timage    8 8 3\n\t\t\t\t0xff 0xff0000 0xff 0xff0000 "));
    EXPECT_TRUE(Contains(file, "\n\t\t\t\t0xff0000 0xff 0xff0000 "));
    EXPECT_TRUE(Contains(file, "\t\t\tfilename \"Wall.jpg\"\n"));
    EXPECT_TRUE(Contains(file, "\t\t\ttranslation  -0 -0\n\t\t\tscaleFactor  1 1\n"));
    EXPECT_TRUE(Contains(file, "\t\t\tfilename \"flat \\\"q\\\".png\"\n"));
    EXPECT_TRUE(Contains(file, "\t\t\tdiffuseColor  0.5 0.5 0.5\n"));
    EXPECT_TRUE(Contains(file, "\t\t\tstring \"Hello \\\"world\\\"\"\n"));
    EXPECT_TRUE(Contains(file, "\t\t\tsize   24\n\t\t\tfamily SANS\n\t\t\tstyle  BOLD\n"));
    EXPECT_FALSE(Contains(file, "inf"));
    EXPECT_FALSE(Contains(file, "nan"));
}

// What the other worlds leave out: a background picture, textures placed by
// their own start and extent (a wrap with its ends swapped too), a Marmor
// material, Chess sides out of range, and text objects: the matrix moved into
// VRML axes, families and styles, and only their own links.
TEST(Vrml, BackgroundPlacementsChessBoundsAndText)
{
    World w;
    w.root->backgroundKind = 1;
    CopyText(w.root->backgroundPicture, "C:\\sky\\clouds.jpg", kPictureNameSize);
    ObjectNode* o = w.Object("Anchor");
    o->objectFlags = kObjectLinkActive;
    CopyText(o->htmlLink, "http://a/", kLinkSize);
    TextureMaterial* t = AllocTexture(&w.pool);
    CopyText(t->pictureName, "wall.png", kPictureNameSize);
    // Expected x: translation -0.5 / 2 = -0.25, scale 1 / 2 = 0.5. The y axis is turned over:
    // translation 1 + 0.5 / 4 = 1.125, scale -1 / 4 = -0.25.
    t->xStart = 0.5f, t->xStretch = 2, t->yStart = 0.5f, t->yStretch = 4;
    ListAddTail(&w.Box(o, {0, 0, 0}, 1)->materials, t);
    TextureWrapMaterial* wrap = AllocTextureWrap(&w.pool);
    CopyText(wrap->pictureName, "wrap.png", kPictureNameSize);
    // The x ends are put in order first: start 0.25 and extent 0.5 give translation -0.25 / 0.5 =
    // -0.5 and scale 2. In y, start 0 and extent 0.5 give 1 and -2.
    wrap->xStart = 0.75f, wrap->xEnd = 0.25f, wrap->yStart = 0, wrap->yEnd = 0.5f;
    ListAddTail(&w.Box(o, {2, 0, 0}, 1)->materials, wrap);
    MarmorMaterial* marmor = AllocMarmor(&w.pool);
    // Nine different values, so that swapped colours or components would show in the text.
    marmor->diffuse = {1, 0.1f, 0.2f, 0.3f}, marmor->ambient = {1, 0.4f, 0.5f, 0.6f};
    marmor->specular = {1, 0.7f, 0.8f, 0.9f};
    ListAddTail(&w.Box(o, {4, 0, 0}, 1)->materials, marmor);
    // Field counts are held between 1 and 256: (0, 100000) is written as a 1 x 256 image and (-3,
    // 2) as 1 x 2.
    for (auto [x, y] : {std::pair{0, 100000}, std::pair{-3, 2}}) {
        ChessMaterial* chess = AllocChess(&w.pool);
        chess->diffuseA = {1, 1, 1, 1}, chess->fieldsX = x, chess->fieldsY = y;
        ListAddTail(&w.Flat(o, kShapeDisk, {6, 0, 0}, {1, 0, 0}, {0, 1, 0})->materials, chess);
    }
    // Text objects inside the anchored object: the first takes no inherited link.
    ObjectNode* caption = w.Object("Caption", o);
    // Size 0 is written as 100, and family 3 has no VRML name, so the family line is left out.
    caption->objectFlags = kObjectText | kObjectBold | kObjectItalic | (3 << 4);
    // With the numbers 1 to 16 each value shows where it came from. The first written row is 1, 9,
    // -5, 13, that is m[0], m[8], -m[4], m[12]: the matrix is transposed, and the second and third
    // axes are exchanged with one sign turned. m[5] = 6 is negated twice and stays positive.
    for (int i = 0; i < 16; ++i)
        caption->matrix.m[i] = static_cast<float>(i + 1);
    ObjectNode* linked = w.Object("Linked", o);
    linked->objectFlags = kObjectText | kObjectLinkActive | kObjectItalic | (2 << 4) | (12 << 8);
    CopyText(linked->htmlLink, "http://t/", kLinkSize);
    w.Object("Plain", o)->objectFlags = kObjectText;
    TempDir dir;
    const std::string text = Export(w.root, dir, "forms.wrl");
    EXPECT_TRUE(Contains(text, "\n\tDEF BackgroundImage Info {string \"clouds.jpg\"}\n"));
    EXPECT_TRUE(Contains(text, "\t\t\ttranslation  -0.25 1.125\n\t\t\tscaleFactor  0.5 -0.25\n"));
    EXPECT_TRUE(Contains(text, "\t\t\ttranslation  -0.5 1\n\t\t\tscaleFactor  2 -2\n"));
    EXPECT_TRUE(Contains(text, "\t\t\tambientColor  0.4 0.5 0.6\n\t\t\tdiffuseColor  0.1 0.2 0.3\n"
                               "\t\t\tspecularColor 0.7 0.8 0.9\n"));
    const std::string wide = "\t\t\timage    1 256 3\n";
    // An assertion that stops the test, because the loop below starts from the place where this
    // line was found.
    ASSERT_TRUE(Contains(text, wide));
    size_t rows = 0;
    // Starts right behind the image line and steps from line to line. Pixel rows begin with four
    // tabs and 0x; the first other line ends the count.
    for (size_t at = text.find(wide) + wide.size(); text.compare(at, 6, "\t\t\t\t0x") == 0; at = text.find('\n', at) + 1)
        ++rows;
    EXPECT_EQ(rows, 256u);
    EXPECT_TRUE(Contains(text, "\t\t\timage    1 2 3\n\t\t\t\t0x0 \n\t\t\t\t0xffffff \n\t\t\twrapS"));
    // The caption sits in an anchored object but gets a plain Group, unlike ordinary sub-objects,
    // which take over their parent's link.
    EXPECT_TRUE(Contains(text, "Group {\n\tSeparator { # text\n"));
    EXPECT_TRUE(Contains(text, "\t\t\tmatrix 1.00000 9.00000 -5.00000 13.00000\n"
                               "\t\t\t       3.00000 11.00000 -7.00000 15.00000\n"
                               "\t\t\t       -2.00000 -10.00000 6.00000 -14.00000\n"
                               "\t\t\t       4.00000 12.00000 -8.00000 16.00000\n"));
    EXPECT_TRUE(Contains(text, "\t\t\tsize   100\n\t\t\tstyle  (BOLD|ITALIC)\n\t\t}\n"));
    EXPECT_TRUE(Contains(text, "WWWAnchor {\n\tname \"http://t/\"\n\tSeparator { # text\n"));
    EXPECT_TRUE(Contains(text, "\t\t\tsize   12\n\t\t\tfamily TYPEWRITER\n\t\t\tstyle  ITALIC\n"));
    EXPECT_TRUE(Contains(text, "\t\t\tfamily SERIF\n\t\t\tstyle  NONE\n"));
}

// A spline surface is written as its mesh under its own kind name; a shape
// kind without tessellator gets its material and empty lists.
TEST(Vrml, SplineAreaAndShapeWithoutTessellator)
{
    World w;
    ObjectNode* o = w.Object("Sheet");
    SplineSurfaceShape* s = AllocSplineSurface(&w.pool, 4, kClassShape | kShapeSplineArea);
    // Four control points of degree 3 in both directions, so the surface is a single cubic patch.
    // The steps set how finely it is divided.
    for (SplineCurve* c : {&s->curveU, &s->curveV}) {
        c->count = 4, c->degree = 3, c->steps = 4;
        UniformKnots(c, 3, 4, 0);
    }
    // The 16 points lie in one array, row by row. Neighbours along V are therefore 4 entries
    // apart: net[1] is (1, 0, 0) and net[4] is (0, 1, 0), which makes a flat 3 x 3 sheet.
    s->curveV.stride = 4;
    auto* net = At<Vec3>(s, kSplineSurfaceNetOffset);
    for (int i = 0; i < 16; ++i)
        net[i] = {static_cast<float>(i % 4), static_cast<float>(i / 4), 0};
    w.Add(o, s);
    // The shape is allocated as a box and its kind changed afterwards; the writer goes by the
    // kind, so it emits no geometry for it. It has no material of its own, yet a Material node is
    // still expected.
    w.Box(o, {0, 0, 0}, 1)->kind = kClassShape | kShapeSwitchedOff;
    TempDir dir;
    const std::string text = Export(w.root, dir, "spline.wrl");
    const size_t sheet = text.find("\tSeparator { # Spline-Area\n");
    ASSERT_NE(sheet, std::string::npos);
    // An empty list closes with three tabs and a bracket, so four tabs right after the opening
    // line mean that a face follows.
    const std::string list = "coordIndex [\n\t\t\t\t";
    EXPECT_NE(text.find(list, sheet), std::string::npos) << "the mesh has faces";
    EXPECT_TRUE(Contains(text, "\tSeparator { # Switched off!\n\t\tMaterial {\n"));
    EXPECT_TRUE(Contains(text, "\t\tCoordinate3 {\n\t\t\tpoint [\n\t\t\t]\n\t\t}\n"
                               "\t\tIndexedFaceSet {\n\t\t\tcoordIndex [\n\t\t\t]\n\t\t}\n\t}\n"));
}

// A grid face (left only when a spline surface could not be made a mesh for
// lack of memory) has no corners: it writes nothing, the faces around it do.
TEST(Vrml, GridFaceWritesNothing)
{
    TempDir dir;
    const std::string path = dir / "faces.txt";
    auto file = std::make_unique<convert::VrmlFile>();
    file->stream = FileOpen(path.c_str(), kModeWriteBinary);
    ASSERT_NE(file->stream, nullptr);
    convert::TessVertex v[4] = {};
    // Faces are written by the numbers of their vertices. Starting at 10 tells these numbers apart
    // from the positions 0 to 3 in the array.
    for (int i = 0; i < 4; ++i)
        v[i].number = 10 + i;
    convert::TessFace quad{}, grid{}, triangle{};
    quad.kind = convert::kFaceQuad, triangle.kind = convert::kFaceTriangle, grid.kind = convert::kFaceGrid;
    // The triangle takes its corners in reverse order (12, 11, 10) to show that the order is kept.
    // Its fourth corner is null and must not be read.
    for (int i = 0; i < 4; ++i)
        quad.corners[i] = &v[i], triangle.corners[i] = i < 3 ? &v[2 - i] : nullptr;
    for (const convert::TessFace* f : {&quad, &grid, &triangle})
        convert::VrmlPutFace(file.get(), f);
    // Flushed before the close, while the stream can still take the text.
    convert::VrmlFlush(file.get());
    EXPECT_EQ(FileClose(file->stream), 1);
    EXPECT_EQ(ReadAll(path), "\t\t\t\t10, 11, 12, 13, -1,\n\t\t\t\t12, 11, 10, -1,\n");
}

// A sub-object without its own link is anchored with its parent's; links with
// quotes and line breaks stay one string and one comment line.
TEST(Vrml, LinkInheritanceAndEscapes)
{
    World w;
    ObjectNode* parent = w.Object("Parent");
    parent->objectFlags = kObjectLinkActive;
    // The quote, the backslash and the line break are treated differently by place. Inside the
    // VRML string the first two get a backslash; in the comment line they stay as they are. The
    // line break is dropped in both, since in a comment the rest would become VRML code.
    CopyText(parent->htmlLink, "http://example.org/a\"b\\c\nd.html", kLinkSize);
    w.Box(parent, {0, 0, 0}, 1);
    ObjectNode* child = w.Object("Child", parent);
    w.Box(child, {3, 0, 0}, 1);
    ObjectNode* plain = w.Object("Plain");
    w.Box(plain, {6, 0, 0}, 1);
    TempDir dir;
    const std::string text = Export(w.root, dir, "links.wrl");
    converttest::ExpectGolden(text, "links.wrl");
    const std::string anchor = "WWWAnchor {\n\tname \"http://example.org/a\\\"b\\\\cd.html\"\n";
    const size_t first = text.find(anchor);
    ASSERT_NE(first, std::string::npos);
    // Searching on from first + 1 finds a second anchor, which can only be the child's, as "Plain"
    // has no link and gets an ordinary Group.
    EXPECT_NE(text.find(anchor, first + 1), std::string::npos) << "the child is anchored too";
    EXPECT_TRUE(Contains(text, "\t# Child\n\t# http://example.org/a\"b\\cd.html\n"));
    EXPECT_TRUE(Contains(text, "\t# Plain\n\t#\n\nGroup {\n"));
}

// Nothing is reported as written when the disk fills up, and the old file stays.
TEST(Vrml, WriteFailureIsReported)
{
    World w;
    w.Box(w.Object("Box"), {0, 0, 0}, 1);
    TempDir dir;
    const std::string path = dir / "full.wrl";
    converttest::WriteAll(path, "old");
    // The budgets let writing fail at the very start, early in the file and further on; even 1000
    // is too little for this scene.
    for (int64_t budget : {int64_t{0}, int64_t{100}, int64_t{1000}}) {
        SetWriteFailAfter(budget);
        EXPECT_EQ(convert::SaveVRML(w.root, path.c_str()), 0) << budget;
        // The limit outlives the call, so it is lifted with -1 before anything else is written,
        // here or in a later test.
        SetWriteFailAfter(-1);
        EXPECT_EQ(ReadAll(path), "old");
    }
    // A directory that doesn't exist makes the save fail before any text is written. The stream
    // count then shows that none of the failed saves left a stream open.
    EXPECT_EQ(convert::SaveVRML(w.root, (dir / "missing/x.wrl").c_str()), 0);
    EXPECT_EQ(OpenStreamCount(), 0);
}

// Non-finite geometry from a damaged record never reaches the file.
TEST(Vrml, NonFiniteNumbersWrittenAsZero)
{
    World w;
    ObjectNode* o = w.Object("Broken");
    SolidShape* b = w.Box(o, {0, 0, 0}, 1);
    b->base.x = std::numeric_limits<float>::quiet_NaN();
    b->direction1.y = std::numeric_limits<float>::infinity();
    // Eye and view point coincide, so the view direction has length 0 and scaling it to length 1
    // would give NaN.
    w.Camera("Eye", {0, 0, 0}, {0, 0, 0});
    TempDir dir;
    const std::string text = Export(w.root, dir, "broken.wrl");
    // The search heeds case, so the "Info" nodes in the file's head don't match. Names used in
    // this scene must not contain either word.
    EXPECT_FALSE(Contains(text, "inf"));
    EXPECT_FALSE(Contains(text, "nan"));
}

// A red and a green box seen by the world's camera, rendered by the
// independent browser: the picture is not black and shows both colours.
TEST(Vrml, RenderedByIndependentBrowser)
{
    World w;
    w.root->eye = {0, -10, 0};
    w.root->viewPoint = {0, 0, 0};
    w.root->cameraUp = {0, 0, 4};
    w.Light(AllocPointLight(&w.pool), {0, -10, 5});
    // Red covers x from -3 to -1 and green x from 1 to 3, so they stand on either side of the
    // view's centre without overlapping. The light is on the camera's side and lights the faces
    // that are seen.
    Material* red = w.Plain(w.Box(w.Object("Red"), {-3, -1, -1}, 2), {1, 1, 0, 0});
    Material* green = w.Plain(w.Box(w.Object("Green"), {1, -1, -1}, 2), {1, 0, 1, 0});
    red->ambient = {1, 0.3f, 0, 0}, green->ambient = {1, 0, 0.3f, 0};
    TempDir dir;
    Export(w.root, dir, "boxes.wrl");
    const std::string png = dir / "shot.png";
    // The browser needs a display, so xvfb-run supplies a virtual one. The && runs pngtopnm only
    // after a successful screenshot, and the resulting PPM is what ReadPpm reads. In the C++
    // expression / binds tighter than +, so each path is joined before it enters the command.
    const converttest::ToolRun shot = RunTool("xvfb-run -a -s '-screen 0 640x480x24' view3dscene '" +
                                                  dir / "boxes.wrl" + "' --screenshot 0 '" + png +
                                                  "' --geometry 160x120 && pngtopnm '" + png + "' >'" +
                                                  dir / "shot.ppm" + "'",
                                              dir);
    ASSERT_EQ(shot.status, 0) << shot.err;
    const converttest::Rgb8 image = converttest::ReadPpm(dir / "shot.ppm");
    ASSERT_FALSE(image.pixels.empty());
    const int width = image.width, height = image.height;
    const unsigned char* pixels = image.pixels.data();
    int lit = 0, reds = 0, greens = 0;
    for (int i = 0; i < width * height; ++i) {
        const int r = pixels[3 * i], g = pixels[3 * i + 1], b = pixels[3 * i + 2];
        // Each comparison adds 0 or 1. A pixel counts as red or green only if that part exceeds
        // both others by more than 60, which leaves out greys and a white or black background.
        lit += r + g + b > 200;
        reds += r > g + 60 && r > b + 60;
        greens += g > r + 60 && g > b + 60;
    }
    const int total = width * height;
    // At 160 x 120 there are 19200 pixels: more than 960 must be lit, and more than 384 each must
    // be red and green. The low limits allow for differences in shading between renderers.
    EXPECT_GT(lit, total / 20);
    EXPECT_GT(reds, total / 50);
    EXPECT_GT(greens, total / 50);
}

}  // namespace
