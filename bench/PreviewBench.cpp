// A preview frame of a world of about 100,000 triangles (a mesh sphere and a
// few analytic shapes) at 640 x 480, Gouraud shaded with a z-buffer and one
// light, against Mesa's software renderer (OSMesa, one thread) drawing the
// same triangles with the same per-vertex lighting, side by side. The
// tessellation into the renderer's arrays is timed apart.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZandDiag/Display.h"
#include "convert/Tessellate.h"
#include "model/Constructors.h"
#include "model/Records.h"
#include "preview/Rasterise.h"
#include "preview/Renderer.h"

#ifdef OMBRIX_HAVE_OSMESA
#include <GL/osmesa.h>
#endif

using namespace preview;

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// kTarget counts the triangles of one winding; the two passes together hold twice as many.
constexpr int32_t kWidth = 640, kHeight = 480, kTarget = 100000, kFrames = 15;
constexpr float kEye[3] = {0, -620, 260}, kView[3] = {0, 0, 10}, kRight[3] = {300, 0, 0}, kUp[3] = {0, 0, 1};
constexpr float kLight[3] = {-400, -700, 900};
constexpr float kAmbient[3] = {0.3f, 0.2f, 0.1f}, kDiffuse[3] = {0.9f, 0.6f, 0.3f}, kSpecular[3] = {0.5f, 0.5f, 0.5f};
constexpr double kPower = 20;

model::Pool pool;

// T must match number: TorusShape only with kShapeTorus, since the other numbers get a plain
// SolidShape without the two radii, and the cast to T is not checked.
template <typename T>
T* Solid(int32_t number, model::Vec3 base, model::Vec3 d1, model::Vec3 d2, model::Vec3 d3)
{
    // The inner cast gives both branches of the conditional the common type SolidShape*; the outer
    // one then goes down to T.
    auto* s = static_cast<T*>(number == model::kShapeTorus ? static_cast<model::SolidShape*>(model::AllocTorus(&pool, number))
                                                           : model::AllocSolidShape(&pool, number));
    s->base = base, s->direction1 = d1, s->direction2 = d2, s->direction3 = d3;
    return s;
}

// A latitude-longitude sphere of rows x columns quads as a triangle mesh.
model::TriangleMesh* MeshSphere(int32_t rows, int32_t columns, float radius)
{
    // There are rows + 1 rings because both poles count, and each pole is stored as columns
    // coinciding points. With 4 rows and 5 columns that makes 25 vertices and 40 triangles; the
    // quads at the poles each have one triangle without area.
    const int32_t vertices = (rows + 1) * columns, triangles = 2 * rows * columns;
    model::TriangleMesh* mesh = model::AllocTriangleMesh(&pool, vertices, triangles);
    mesh->vertexCount = vertices;
    mesh->triangleCount = triangles;
    // The triangles lie directly behind the last vertex in the same record, so their address
    // depends on the vertex count given to the allocator.
    auto* v = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
    auto* t = reinterpret_cast<model::MeshTriangle*>(v + vertices);
    for (int32_t j = 0; j <= rows; ++j)
        for (int32_t i = 0; i < columns; ++i) {
            // theta runs from pole to pole inclusive, while phi stops one step short of the full
            // circle because the last column joins the first again. The shift in z puts the lowest
            // point at -radius + radius - 20 = -20, the height of the floor.
            const double theta = M_PI * j / rows, phi = 2 * M_PI * i / columns;
            v[j * columns + i].position = {float(radius * std::sin(theta) * std::cos(phi)),
                                           float(radius * std::sin(theta) * std::sin(phi) + 40),
                                           float(radius * std::cos(theta) + radius - 20)};
        }
    int32_t k = 0;
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < columns; ++i) {
            // The modulo closes the ring: with 5 columns, j = 1 and i = 4 give a = 9, b = 5, c =
            // 14 and d = 10.
            const int32_t a = j * columns + i, b = j * columns + (i + 1) % columns, c = a + columns, d = b + columns;
            // k moves on in the first assignment, and the comma orders the other two after it, so
            // k - 1 names the same triangle in all three.
            t[k++].vertex[0] = a, t[k - 1].vertex[1] = b, t[k - 1].vertex[2] = c;
            t[k++].vertex[0] = b, t[k - 1].vertex[1] = d, t[k - 1].vertex[2] = c;
        }
    return mesh;
}

// The preview's two passes: every face in one winding, then in the other;
// each pass keeps the triangles facing the eye.
struct World {
    std::vector<RenderVertex> vertices;
    std::vector<RenderTriangle> passes[2];
};

// What the walk callbacks need, handed through their user pointer because the lambdas capture
// nothing. base is the index of the shape's first vertex in the world's shared array.
struct Put {
    World* w;
    int32_t base;
};

// Tessellates a shape and appends its vertices and its faces to both passes.
void Append(World* w, model::ShapeNode* shape)
{
    convert::VertexTable table;
    convert::FaceList faces;
    // A shape that PolyShape turns down adds nothing to the world; the table and the list are
    // released below in either case.
    if (convert::PolyShape(&table, &faces, shape)) {
        // base has to be taken before the array grows, as the old size is where this shape's
        // vertices begin.
        Put put{w, int32_t(w->vertices.size())};
        // The array gets its full size before the walk, so the callback can store each vertex at
        // its own number whatever order the walk takes. VertexNumber comes before both walks,
        // which rely on those numbers.
        w->vertices.resize(size_t(put.base + convert::VertexNumber(&table)));
        convert::VertexWalk(
            &table,
            [](convert::TessVertex* v, void* user) {
                const auto* p = static_cast<Put*>(user);
                RenderVertex& r = p->w->vertices[size_t(p->base + v->number)];
                // Clears the fields that are not copied here, leaving position and texture
                // coordinates as the only input to the renderer.
                r = RenderVertex{};
                r.x = v->x, r.y = v->y, r.z = v->z, r.u = v->u, r.v = v->v;
            },
            &put);
        convert::FaceWalk(
            &faces,
            [](convert::TessFace* f, void* user) {
                auto* p = static_cast<Put*>(user);
                // Grid faces add no triangles of their own to either pass.
                if (f->kind == convert::kFaceGrid)
                    return;
                // Turns a corner into an index in the shared array: a shape whose base is 100
                // stores its vertex 3 as 103.
                auto n = [&](int i) { return p->base + f->corners[i]->number; };
                // The second pass gets the same corners in reverse, so whichever side of the face
                // is towards the eye, one of the two passes has the winding that is kept.
                p->w->passes[0].push_back({{n(0), n(1), n(2)}, 0});
                p->w->passes[1].push_back({{n(2), n(1), n(0)}, 0});
                // A quad is split along the diagonal from corner 0 to corner 2. The second
                // triangle, 2, 3, 0, turns the same way round as the first, and its mirror goes to
                // the other pass.
                if (f->kind == convert::kFaceQuad) {
                    p->w->passes[0].push_back({{n(2), n(3), n(0)}, 0});
                    p->w->passes[1].push_back({{n(0), n(3), n(2)}, 0});
                }
            },
            &put);
    }
    convert::VertexFree(&table);
    convert::FaceFree(&faces);
}

// Appends the analytic shapes first, since only their real triangle count tells how many are left
// for the mesh sphere.
World Tessellate(int32_t* meshTriangles)
{
    World w;
    Append(&w, Solid<model::SolidShape>(model::kShapeBox, {-260, -60, -20}, {90, 0, 0}, {0, 90, 0}, {0, 0, 90}));
    Append(&w, Solid<model::SolidShape>(model::kShapeCylinder, {200, -40, -20}, {50, 0, 0}, {0, 50, 0}, {0, 0, 160}));
    Append(&w, Solid<model::SolidShape>(model::kShapeEllipsoid, {-150, -200, 30}, {50, 0, 0}, {0, 50, 0}, {0, 0, 50}));
    auto* torus = Solid<model::TorusShape>(model::kShapeTorus, {140, -220, 20}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // The torus takes its size from these radii and has unit directions. They must be set before
    // Append, which tessellates the shape at once.
    torus->ringRadius = 60, torus->tubeRadius = 20;
    Append(&w, torus);
    model::FlatShape* floor = model::AllocFlatShape(&pool, model::kShapeArea);
    floor->base = {-400, -400, -20}, floor->direction1 = {800, 0, 0}, floor->direction2 = {0, 800, 0};
    Append(&w, floor);
    // The mesh sphere fills the rest of the budget.
    const int32_t rest = (kTarget - int32_t(w.passes[0].size())) / 2;
    // rest counts quads, shared out at about 1.25 columns a row. For rest = 45000 this gives 189
    // rows and 238 columns, so 89964 triangles; rounding down keeps the mesh within the budget.
    const auto rows = int32_t(std::sqrt(rest / 1.25)), columns = rest / rows;
    *meshTriangles = 2 * rows * columns;
    Append(&w, MeshSphere(rows, columns, 110));
    return w;
}

// Compares with a sample of the sky instead of a fixed colour, so it works for both renderers
// although their pixel formats differ. A drawn pixel that happens to have the sky's exact colour
// is not counted.
size_t Covered(const uint32_t* pixels, uint32_t background)
{
    return size_t(std::count_if(pixels, pixels + kWidth * kHeight, [&](uint32_t p) { return p != background; }));
}

// Takes a copy, so sorting leaves the caller's list alone. With 15 times the result is the eighth
// smallest, which a few disturbed frames do not move; the list must not be empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

#ifdef OMBRIX_HAVE_OSMESA
// The same frame with Mesa: world coordinates through the renderer's own view
// matrix (made a clip matrix with a depth range around the scene), fixed
// function lighting of one positional light, back faces culled.
double MesaFrame(const World& w, size_t* covered, std::string* renderer)
{
    // Asks for RGBA with a 24-bit depth buffer and neither stencil nor accumulation buffer.
    // Returns -1 if no context can be made or bound, which main reports as no Mesa time.
    OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (!ctx)
        return -1;
    // Mesa draws straight into this memory, so it has to live as long as the context is in use.
    std::vector<uint8_t> buffer(size_t(kWidth) * kHeight * 4);
    if (!OSMesaMakeCurrent(ctx, buffer.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
        OSMesaDestroyContext(ctx);
        return -1;
    }
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
        *renderer = name;
    // Per pass one triangle list with its per-vertex normals turned towards
    // the lit side (the renderer's normals point away from the viewer).
    const float* m = Rnd().view;
    std::vector<float> positions, normals[2];
    std::vector<uint32_t> indices[2];
    float wMin = 1e30f, wMax = 0;
    for (const RenderVertex& v : w.vertices) {
        positions.insert(positions.end(), {v.x, v.y, v.z});
        // The fourth row of the view matrix gives the depth that x and y are divided by. The
        // matrix must already hold the camera, so RndCamera has to run before this function.
        const float depth = m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15];
        wMin = std::min(wMin, depth), wMax = std::max(wMax, depth);
    }
    for (int pass = 0; pass < 2; ++pass) {
        normals[pass].assign(3 * w.vertices.size(), 0.0f);
        for (const RenderTriangle& t : w.passes[pass]) {
            const RenderVertex &a = w.vertices[size_t(t.index[0])], &b = w.vertices[size_t(t.index[1])],
                               &c = w.vertices[size_t(t.index[2])];
            // The cross product of the edges a-b and a-c, whose sign follows the winding; the two
            // passes therefore get opposite normals for the same face.
            const float n[3] = {(b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y),
                                (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z),
                                (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)};
            const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // Subtracting turns the normal round, and dividing by the length gives each triangle
            // the same weight whatever its area. Triangles without area, as at the poles, are
            // skipped, which also avoids a division by zero. The sums are left unscaled because
            // GL_NORMALIZE rescales them.
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 3 && len > 0; ++i)
                    normals[pass][3 * size_t(t.index[k]) + i] -= n[i] / len;
            indices[pass].insert(indices[pass].end(),
                                 {uint32_t(t.index[0]), uint32_t(t.index[1]), uint32_t(t.index[2])});
        }
    }
    // The range is half the nearest to twice the farthest depth, with a floor that keeps the near
    // plane positive. Depths of 400 to 1200 give n = 200 and f = 2400.
    const double n = std::max(1e-3, 0.5 * wMin), f = 2.0 * wMax;
    // With those values A is about -1.18 and B about -436.4, so depth 200 maps to -200 / 200 = -1
    // and depth 2400 to 2400 / 2400 = 1, the ends of GL's clip range.
    const double A = -(f + n) / (f - n), B = -2 * f * n / (f - n);
    // Rows of the clip matrix; the renderer's pixel centres are whole numbers.
    double clip[16];
    for (int j = 0; j < 4; ++j) {
        // Maps a pixel position X to (2X + 1 - kWidth) / kWidth, still multiplied by the depth.
        // Pixel 0 lands at -639/640, the centre of GL's first pixel, and pixel 639 at 639/640; the
        // y row does the same with the height.
        clip[0 + j] = (2.0 * m[j] + (1.0 - kWidth) * m[12 + j]) / kWidth;
        clip[4 + j] = (2.0 * m[4 + j] + (1.0 - kHeight) * m[12 + j]) / kHeight;
        clip[8 + j] = -A * m[12 + j] + (j == 3 ? B : 0);  // camera z = -w
        clip[12 + j] = m[12 + j];
    }
    double columnMajor[16];
    // clip is written row by row, but glLoadMatrixd reads column by column.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            columnMajor[c * 4 + r] = clip[r * 4 + c];
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(columnMajor);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    // Clockwise triangles count as front faces and the others are culled. Since every face is in
    // both passes with opposite windings, a face that is not edge-on is drawn in just one of them.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const float zero[4] = {0, 0, 0, 1}, half[4] = {0.5f, 0.5f, 0.5f, 1}, light[4] = {0.8f, 0.8f, 0.8f, 1};
    const float position[4] = {kLight[0], kLight[1], kLight[2], 1};
    // Removes GL's default scene-wide ambient light, so that light 0 is the only source of ambient
    // light.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, zero);
    // GL transforms the position by the modelview matrix in force at this call. That is the
    // identity here, so the light stays in world coordinates like the vertices.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, half);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light);
    const float ambient[4] = {kAmbient[0], kAmbient[1], kAmbient[2], 1};
    const float diffuse[4] = {kDiffuse[0], kDiffuse[1], kDiffuse[2], 1};
    const float specular[4] = {kSpecular[0], kSpecular[1], kSpecular[2], 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, float(kPower));
    glEnable(GL_NORMALIZE);
    glClearColor(0.3f, 0.0f, 0.8f, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // GL keeps only the pointer, so positions must not grow or go away before the last frame is
    // drawn.
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    std::vector<double> times;
    for (int frame = 0; frame < kFrames + 2; ++frame) {
        const auto t0 = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int pass = 0; pass < 2; ++pass) {
            // The positions are shared, but each pass has its own normals, so the pointer changes
            // before each draw.
            glNormalPointer(GL_FLOAT, 0, normals[pass].data());
            glDrawElements(GL_TRIANGLES, GLsizei(indices[pass].size()), GL_UNSIGNED_INT, indices[pass].data());
        }
        // GL may put work off; without waiting for it here, the clock could stop before the
        // picture is done.
        glFinish();
        if (frame >= 2)  // the first frames compile the pipeline
            times.push_back(Seconds(t0));
    }
    const auto* rgba = reinterpret_cast<const uint32_t*>(buffer.data());
    *covered = Covered(rgba, rgba[size_t(kHeight - 1) * kWidth]);  // GL rows run upwards: the top-left sky
    OSMesaDestroyContext(ctx);
    return Median(times);
}
#endif

} // namespace

int main()
{
    setenv("LP_NUM_THREADS", "0", 1);  // Mesa's rasteriser on the calling thread only
    // Done before ColorDisplay opens the window that the picture goes to.
    diag::RegisterDisplayClass(nullptr);
    diag::DisplayInfo* display = diag::ColorDisplay(kWidth, kHeight, "preview bench");
    if (!display || !RndInit(display)) {
        std::printf("preview bench: no colour display\n");
        return 1;
    }
    int32_t meshTriangles = 0;
    auto t0 = Clock::now();
    // Tessellated once; our renderer and Mesa then draw the very same arrays.
    World world = Tessellate(&meshTriangles);
    const double tessellation = Seconds(t0);

    // Set once, outside the timed loop. MesaFrame later builds its own projection from the view
    // matrix left by this call.
    RndCamera(display, kEye, kView, kRight, kUp);
    // The 0.8 has to agree with the light array in MesaFrame, and the materials below come from
    // the same constants as Mesa's; otherwise the two pictures no longer compare.
    const ColorRecord lightColour{1, 0.8f, 0.8f, 0.8f};
    const ColorRecord ambient{1, kAmbient[0], kAmbient[1], kAmbient[2]};
    const ColorRecord diffuse{1, kDiffuse[0], kDiffuse[1], kDiffuse[2]};
    const ColorRecord specular{1, kSpecular[0], kSpecular[1], kSpecular[2]};
    std::vector<double> times;
    for (int frame = 0; frame < kFrames + 2; ++frame) {
        t0 = Clock::now();
        // Inside the clock on purpose, to match the depth clear that Mesa's frame time includes.
        RndInit(display);  // a fresh z-buffer
        RndClear(display);
        RndLight(display, kLight, &lightColour);
        RndMaterial(display, &ambient, &diffuse, &specular, nullptr, kPower);
        for (std::vector<RenderTriangle>& pass : world.passes)
            RndMesh(display, world.vertices.data(), pass.data(), int32_t(world.vertices.size()),
                    int32_t(pass.size()));
        // Drops two warm-up frames, as the Mesa loop does, leaving kFrames times for the median.
        if (frame >= 2)
            times.push_back(Seconds(t0));
    }
    const double ours = Median(times);
    const size_t oursCovered = Covered(display->pixels, display->pixels[0]);
    const size_t faces = world.passes[0].size();
    std::printf("preview frame %dx%d: %zu triangles (mesh sphere %d), %zu vertices\n", kWidth, kHeight, faces,
                meshTriangles, world.vertices.size());
    std::printf("  tessellation (timed apart):  %8.2f ms\n", tessellation * 1e3);
    std::printf("  ours (Gouraud, z-buffer):    %8.2f ms  (%zu pixels covered)\n", ours * 1e3, oursCovered);
#ifdef OMBRIX_HAVE_OSMESA
    size_t mesaCovered = 0;
    std::string renderer;
    const double mesa = MesaFrame(world, &mesaCovered, &renderer);
    // MesaFrame gives -1 without a context, so no ratio is worked out from a missing time.
    if (mesa > 0) {
        std::printf("  Mesa OSMesa (one thread):    %8.2f ms  (%zu pixels covered; %s)\n", mesa * 1e3, mesaCovered,
                    renderer.c_str());
        std::printf("  ratio ours / Mesa: %.2f (goal <= 1.0)\n", ours / mesa);
    } else {
        std::printf("  Mesa OSMesa: no context could be made; only our time is given\n");
    }
#else
    std::printf("  Mesa OSMesa: not available in this build (libosmesa6-dev); only our time is given\n");
#endif
    // Comes after MesaFrame, which still reads the renderer's view matrix, and before the display
    // is closed.
    RndInit(nullptr);
    diag::CloseColorDisplay(display);
    return 0;
}
