// The ray tracer on scene A (checker floor, reflective ellipsoid, sphere minus
// sphere, box, torus, one point light) at 1920 x 1440, one ray per pixel, on
// one thread and on all cores, each against POV-Ray 3.7 rendering the same
// scene on as many threads side by side; and the cost per ray of triangle
// meshes of 1,000 to 100,000 triangles on one thread (tracing time, the
// preparation of the grids timed apart).
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZandRay/Fields.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/Render.h"
#include "model/Constructors.h"
#include "model/Records.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that povray starts
// with our environment.
extern char** environ;

using namespace ray;

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

constexpr int32_t kWidth = 1920, kHeight = 1440;

// The same scene as SceneA in POV-Ray's language: camera, light, sizes and main colours use the
// same numbers, so a change to one has to be made in the other or the ratios compare different
// pictures. POV-Ray's torus lies in the x-z plane, hence the turn about x to lay it flat as in
// SceneA.
const char kPovScene[] =
    "camera { location <0,-1130,770> look_at <0,-150,0> sky <0,0,1> right <-4/3,0,0> angle 50 }\n"
    "light_source { <10000,-10000,10000> color rgb 1 }\n"
    "plane { z, 0 pigment { checker color rgb 1 color rgb 0.2 scale 100 } finish { phong 0.3 } }\n"
    "sphere { <0,0,1>, 1 scale <150,100,100> pigment { color rgb <0.5,1,1> } finish { phong 0.5 reflection 0.2 } }\n"
    "difference { sphere { <300,0,120>, 120 } sphere { <300,-80,160>, 90 } pigment { color rgb <1,0.5,0.2> } }\n"
    "box { <-400,-50,0>, <-250,100,150> pigment { color rgb <0.3,0.3,1> } }\n"
    "torus { 100, 25 rotate 90*x translate <0,300,130> pigment { color rgb <1,1,0.3> } }\n";

// Holds every scene built here. Each run of scene A adds another one, and all are freed together
// at the end of main.
model::Pool pool;

// origin is the lowest corner of the object's bounding box and size its full extent. The ellipsoid
// centred at (0, 0, 100) with half axes 150, 100 and 100 therefore gets (-150, -100, 0) and (300,
// 200, 200).
Node* AddObject(model::GlobalNode* root, Vec3 origin, Vec3 size, bool csg)
{
    model::ObjectNode* o = csg ? model::AllocCSGObject(&pool, 1, "o") : model::AllocObject(&pool, 1, "o");
    o->boxOrigin = model::Vec3{origin.x, origin.y, origin.z};
    o->boxSize = model::Vec3{size.x, size.y, size.z};
    model::ListAddTail(&root->objects, o);
    return o;
}

// Fills the material by byte offset, so the numbers must follow the record's layout. The second
// colour is always a tenth of the main one, and the material is appended to the shape's own list.
void Paint(Node* shape, Color c, float reflection, float specular, float exponent)
{
    model::Material* m = model::AllocMaterial(&pool);
    F<Color>(m, 24) = c;
    F<Color>(m, 40) = Color{1, c.r * 0.1f, c.g * 0.1f, c.b * 0.1f};
    F<Color>(m, 56) = Color{1, specular, specular, specular};
    F<float>(m, 72) = reflection;
    F<float>(m, 80) = 1;
    F<float>(m, 84) = exponent;
    model::ListAddTail(HeadAt(shape, shape::kMaterials), m);
}

// A torus needs its own allocator for the record that has room for the two radii; the caller must
// set those afterwards. The shape joins the object's list and is returned so that Paint can be
// applied.
Node* Solid(Node* object, int32_t number, Vec3 base, Vec3 a1, Vec3 a2, Vec3 a3)
{
    model::SolidShape* s = number == model::kShapeTorus ? model::AllocTorus(&pool, number)
                                                        : model::AllocSolidShape(&pool, number);
    s->base = {base.x, base.y, base.z};
    s->direction1 = {a1.x, a1.y, a1.z};
    s->direction2 = {a2.x, a2.y, a2.z};
    s->direction3 = {a3.x, a3.y, a3.z};
    model::ListAddTail(HeadAt(object, object::kShapes), s);
    return s;
}

// Builds a camera from eye, target and horizontal angle. The view must not be straight up or down:
// the cross product with the z axis would be zero and the division by its length fail.
model::GlobalNode* Camera(int32_t width, int32_t height, Vec3 eye, Vec3 look, double angleDegrees)
{
    model::GlobalNode* root = model::AllocGlobal(&pool);
    root->kind = 0x7ff02002;
    root->eye = {eye.x, eye.y, eye.z};
    root->viewPoint = {look.x, look.y, look.z};
    Vec3 d = look - eye;
    Vec3 right = Cross(d, Vec3{0, 0, 1});
    // The factor pi / 360 turns the full angle into half of it in radians. In scene A the eye is
    // 1246.3 from the target, so at 50 degrees right gets a length of 1246.3 x tan 25 = about 581.
    right = right * (Length(d) * std::tan(angleDegrees * M_PI / 360) / Length(right));
    Vec3 up = Cross(right, d);
    // Scaled by the picture's proportions so that pixels come out square: 581 x 1440 / 1920 is
    // about 436.
    up = up * (Length(right) * height / width / Length(up));
    root->cameraRight = {right.x, right.y, right.z};
    root->cameraUp = {up.x, up.y, up.z};
    root->backgroundKind = 2;
    root->traceDepth = 5;
    root->ambient = 0.2f;
    root->minimumLength = 0.01f;
    root->pictureWidth = width;
    root->pictureHeight = height;
    return root;
}

// Both scenes pass an intensity equal to the light's distance from the origin: 17320 is about
// 10000 times the square root of 3, and 1732 the same for 1000.
void AddLight(model::GlobalNode* root, Vec3 position, float intensity)
{
    model::PointLight* l = model::AllocPointLight(&pool);
    F<Vec3>(l, light::kPosition) = position;
    F<Color>(l, light::kColor) = Color{1, 1, 1, 1};
    F<float>(l, light::kIntensity) = intensity;
    model::ListAddTail(&root->lights, l);
}

model::GlobalNode* SceneA()
{
    model::GlobalNode* root = Camera(kWidth, kHeight, {0, -1130, 770}, {0, -150, 0}, 50);
    AddLight(root, {10000, -10000, 10000}, 17320);
    // The floor itself is flat, so its box reaches one unit above and below it to have some
    // thickness.
    Node* floor = AddObject(root, {-20000, -20000, -1}, {40000, 40000, 2}, false);
    model::FlatShape* area = model::AllocFlatShape(&pool, model::kShapeArea);
    area->direction1 = {20000, 0, 0};
    area->direction2 = {0, 20000, 0};
    model::ListAddTail(HeadAt(floor, object::kShapes), area);
    model::ChessMaterial* chess = model::AllocChess(&pool);
    // Two sets of three colours, one for each kind of square, in the order Paint uses: offsets 24,
    // 40 and 56 for the white squares and 72, 88 and 104 for the grey ones. The grey of 0.2 is the
    // second checker colour in kPovScene.
    F<Color>(chess, 24) = Color{1, 1, 1, 1};
    F<Color>(chess, 40) = Color{1, 0.1f, 0.1f, 0.1f};
    F<Color>(chess, 56) = Color{1, 0.3f, 0.3f, 0.3f};
    F<Color>(chess, 72) = Color{1, 0.2f, 0.2f, 0.2f};
    F<Color>(chess, 88) = Color{1, 0.02f, 0.02f, 0.02f};
    F<Color>(chess, 104) = Color{1, 0.3f, 0.3f, 0.3f};
    for (uint32_t off : {136u, 140u})
        F<float>(chess, off) = 1;
    for (uint32_t off : {144u, 148u})
        F<float>(chess, off) = 40;
    F<int32_t>(chess, 156) = 200;  // 400 squares of 100 across 40,000
    F<int32_t>(chess, 160) = 200;
    model::ListAddTail(&area->materials, chess);

    Node* ell = AddObject(root, {-150, -100, 0}, {300, 200, 200}, false);
    Paint(Solid(ell, model::kShapeEllipsoid, {0, 0, 100}, {150, 0, 0}, {0, 100, 0}, {0, 0, 100}),
          Color{1, 0.5f, 1, 1}, 0.2f, 0.5f, 40);

    // The box needs to hold only sphere a, 300 ± 120 in x and so on, because taking b away can
    // never make the object larger.
    Node* csg = AddObject(root, {180, -120, 0}, {240, 240, 240}, true);
    model::CSGSphereShape* a = model::AllocCSGSphere(&pool, 0x50500002);
    a->centre = {300, 0, 120};
    a->radius = {120, 0, 0};
    a->csgMode = 0;
    model::CSGSphereShape* b = model::AllocCSGSphere(&pool, 0x50500002);
    b->centre = {300, -80, 160};
    b->radius = {90, 0, 0};
    b->csgMode = 0x8000;
    model::ListAddTail(HeadAt(csg, object::kShapes), a);
    model::ListAddTail(HeadAt(csg, object::kShapes), b);
    // Both spheres get the same paint, as the single pigment of POV-Ray's difference covers both.
    Paint(a, Color{1, 1, 0.5f, 0.2f}, 0, 0, 100000);
    Paint(b, Color{1, 1, 0.5f, 0.2f}, 0, 0, 100000);

    Node* box = AddObject(root, {-400, -50, 0}, {150, 150, 150}, false);
    Paint(Solid(box, model::kShapeBox, {-400, -50, 0}, {150, 0, 0}, {0, 150, 0}, {0, 0, 150}),
          Color{1, 0.3f, 0.3f, 1}, 0, 0, 100000);

    // Ring plus tube radius is 125, so around the centre (0, 300, 130) the box runs from -125 to
    // 125 in x and 175 to 425 in y; in z it is the tube alone, 105 to 155.
    Node* torus = AddObject(root, {-125, 175, 105}, {250, 250, 50}, false);
    Node* t = Solid(torus, model::kShapeTorus, {0, 300, 130}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    F<float>(t, shape::kRing) = 100;
    F<float>(t, shape::kTube) = 25;
    Paint(t, Color{1, 1, 1, 0.3f}, 0, 0, 100000);
    return root;
}

// A sphere of about `triangles` triangles as a latitude-longitude grid.
model::GlobalNode* MeshScene(int32_t triangles, int32_t size)
{
    // With twice as many segments as rings there are 4 x rings x rings triangles, rounded down:
    // asking for 1000 gives 15 rings and 900 triangles, 10000 gives exactly 10000, and 100000
    // gives 158 rings and 99856.
    int32_t rings = static_cast<int32_t>(std::sqrt(triangles / 4.0));
    int32_t segments = 2 * rings;
    model::GlobalNode* root = Camera(size, size, {0, -600, 200}, {0, 0, 0}, 40);
    AddLight(root, {1000, -1000, 1000}, 1732);
    // One unit wider than the sphere's radius of 200 on every side, so the surface does not touch
    // the box.
    Node* obj = AddObject(root, {-201, -201, -201}, {402, 402, 402}, false);
    int32_t nv = (rings + 1) * segments, nt = 2 * rings * segments;
    model::TriangleMesh* m = model::AllocTriangleMesh(&pool, nv, nt);
    m->vertexCount = nv;
    m->triangleCount = nt;
    m->gridColumns = segments;  // a grid of points: triangle 2 (r segments + s) and its pair
    m->gridRows = rings;
    Node* mn = m;
    mesh::Vertex* v = mesh::Vertices(mn);
    for (int32_t r = 0; r <= rings; ++r)
        for (int32_t s = 0; s < segments; ++s) {
            double th = M_PI * r / rings, ph = 2 * M_PI * s / segments;
            v[r * segments + s].position =
                Vec3{float(200 * std::sin(th) * std::cos(ph)), float(200 * std::sin(th) * std::sin(ph)),
                     float(200 * std::cos(th))};
        }
    mesh::Triangle* tri = mesh::Triangles(mn);
    int32_t n = 0;
    for (int32_t r = 0; r < rings; ++r)
        for (int32_t s = 0; s < segments; ++s) {
            // Wraps the last segment to the first, as the meridian at the full turn is not stored
            // twice.
            int32_t s1 = (s + 1) % segments;
            // The two triangles share the edge from (r + 1, s) to (r, s + 1) and turn the same
            // way. They must stay in this order, quad after quad and row after row, because
            // gridColumns and gridRows declare the mesh to be such a grid.
            tri[n++] = mesh::Triangle{{r * segments + s, (r + 1) * segments + s, r * segments + s1}, {}};
            tri[n++] = mesh::Triangle{{(r + 1) * segments + s1, r * segments + s1, (r + 1) * segments + s}, {}};
        }
    model::ListAddTail(HeadAt(obj, object::kShapes), m);
    Paint(m, Color{1, 0.8f, 0.8f, 0.8f}, 0, 0.3f, 40);
    return root;
}

// Writes the three bytes in the order PPM wants, so 0x336699 goes out as 33, 66, 99. user must be
// an open file; Render passes this sink only when it has one.
void WriteRow(const uint32_t* row, int32_t width, int32_t, void* user)
{
    for (int32_t i = 0; i < width; ++i) {
        const char rgb[3] = {char(row[i] >> 16), char(row[i] >> 8), char(row[i])};
        std::fwrite(rgb, 1, 3, static_cast<FILE*>(user));
    }
}

// RAY_BENCH_PICTURE=<file> keeps the picture as a binary PPM for a look.
double Render(model::GlobalNode* root, const char* picture = nullptr)
{
    // Only the kind and the size are given; the other fields stay zero.
    diag::DisplayInfo display{};
    display.kind = diag::kDisplayColor;
    display.width = root->pictureWidth;
    display.height = root->pictureHeight;
    FILE* f = picture ? std::fopen(picture, "wb") : nullptr;
    if (f)
        std::fprintf(f, "P6\n%d %d\n255\n", root->pictureWidth, root->pictureHeight);
    RowSink sink{WriteRow, f};
    // The scene was built before the call, so its construction is not timed. The preparation is,
    // and so is the writing of the rows when a picture is kept.
    auto t0 = Clock::now();
    RenderPicture(root, "bench", &display, nullptr, f ? &sink : nullptr);
    double t = Seconds(t0);
    if (f)
        std::fclose(f);
    return t;
}

// The preparation alone (grids included), on a copy: the part of a render's
// time that is not tracing.
double Prepare(model::GlobalNode* root)
{
    // The copy lives in its own pool, so root reaches the later Render as it was built. Copying is
    // done before the clock starts.
    model::Pool copyPool;
    Node* copy = CopyWorldTree(root, &copyPool);
    auto t0 = Clock::now();
    PrepareScene(copy, &copyPool);
    double t = Seconds(t0);
    // Must come before MemFreeAll, which takes away the tree that this call works on.
    FreeRenderData(copy, &copyPool);
    model::MemFreeAll(&copyPool);
    return t;
}

struct PovTimes {
    double wall = -1;   // negative when it cannot run
    double trace = -1;  // its own "Trace Time" (its start-up, some 0.7 s, not included)
};

// The seconds of POV-Ray's "Trace Time:" statistics line in its messages.
double TraceTimeOf(const std::string& path)
{
    // Takes the number after the bracket that follows the label, so a line ending in "(12.345
    // seconds)" gives 12.345. The last matching line wins, and -1 means that the file or the line
    // was not there.
    double t = -1;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, f))
            if (const char* at = std::strstr(line, "Trace Time:"))
                if (const char* open = std::strchr(at, '('))
                    t = std::atof(open + 1);
        std::fclose(f);
    }
    return t;
}

// POV-Ray on the same scene, on threads threads (0: its default, all cores).
PovTimes RunPovRay(int threads)
{
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's. If it fails, the default PovTimes says that POV-Ray did not run.
    char dir[] = "/tmp/raybenchXXXXXX";
    if (!mkdtemp(dir))
        return {};
    std::string scene = std::string(dir) + "/scene-a.pov", out = std::string(dir) + "/scene-a.png",
                messages = std::string(dir) + "/messages.txt";
    if (FILE* f = std::fopen(scene.c_str(), "w")) {
        std::fputs(kPovScene, f);
        std::fclose(f);
    }
    std::string input = "+I" + scene, output = "+O" + out, w = "+W" + std::to_string(kWidth),
                h = "+H" + std::to_string(kHeight);
    std::string workers = "+WT" + std::to_string(threads > 0 ? threads : 1);
    // With threads = 0 the slot for the thread count is itself a null pointer and ends the list
    // early, leaving POV-Ray its default. -D turns off the preview window and -A the antialiasing,
    // which keeps it to one ray per pixel. The strings must live until the spawn.
    const char* argv[] = {"povray", "-D", "-V", w.c_str(), h.c_str(), "-A", input.c_str(), output.c_str(),
                          threads > 0 ? workers.c_str() : nullptr, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to the messages file first, then standard error is made a copy of it,
    // so both end up in the one file that TraceTimeOf searches.
    posix_spawn_file_actions_addopen(&actions, 1, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid;
    auto t0 = Clock::now();
    int rc = posix_spawnp(&pid, "povray", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: pid has a value only if the spawn worked, and status only once waitpid
    // returns. A signal or a non-zero exit code counts as not having run.
    bool ok = rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    PovTimes times;
    if (ok) {
        // Read before the messages are searched, so it covers only the process, its start-up
        // included.
        times.wall = Seconds(t0);
        times.trace = TraceTimeOf(messages);
    }
    // Done after failed runs as well; the files go first because rmdir removes only an empty
    // directory.
    std::remove(scene.c_str());
    std::remove(out.c_str());
    std::remove(messages.c_str());
    rmdir(dir);
    return times;
}

// The best of a few runs: other work on the machine only ever adds time.
double Best(int runs, double (*f)())
{
    // -1 stands for no result yet, and a negative time from f ends the series at once.
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        const double t = f();
        if (t < 0)
            return t;
        if (best < 0 || t < best)
            best = t;
    }
    return best;
}

// Wall time and trace time are minimised separately, so the two may come from different runs. One
// failed run makes the whole result unavailable, even after good ones.
PovTimes BestPov(int runs, int threads)
{
    PovTimes best;
    for (int i = 0; i < runs; ++i) {
        const PovTimes t = RunPovRay(threads);
        if (t.wall < 0)
            return t;
        if (best.wall < 0 || t.wall < best.wall)
            best.wall = t.wall;
        if (t.trace > 0 && (best.trace < 0 || t.trace < best.trace))
            best.trace = t.trace;
    }
    return best;
}

// Finishes the line that main began with our own time, which is why it starts with a comma and why
// each way out prints the newline.
void PrintPov(const char* what, double ours, const PovTimes& pov, double goal)
{
    if (pov.wall < 0) {
        std::printf(", POV-Ray not available, no ratio\n");
        return;
    }
    std::printf(", POV-Ray 3.7 %s %.3f s, ratio ours / POV-Ray = %.3f (goal <= %.2f)\n", what, pov.wall,
                ours / pov.wall, goal);
    if (pov.trace > 0)
        std::printf("    (POV-Ray's own trace time, without its start-up: %.3f s, ours / that = %.3f)\n", pov.trace,
                    ours / pov.trace);
}

}  // namespace

int main()
{
    // Scene A on one thread and on all cores, each beside POV-Ray on as many.
    const int32_t cores = RenderThreads();
    // The core count above has to be read before this call changes the setting.
    SetRenderThreads(1);
    // The lambda captures nothing and so converts to the plain function pointer Best takes. Each
    // run gets a newly built scene.
    const double one = Best(3, [] { return Render(SceneA()); });
    // Statistics of the last single-thread render; saved here because the later renders leave
    // their own.
    const uint32_t rays = gTrace.stats.traced;
    const PovTimes povOne = BestPov(2, 1);
    SetRenderThreads(0);
    const double all = Best(5, [] { return Render(SceneA(), std::getenv("RAY_BENCH_PICTURE")); });
    const PovTimes povAll = BestPov(5, 0);
    std::printf("scene A %dx%d (%.2f M traced rays), best of a few runs:\n", kWidth, kHeight, rays / 1e6);
    std::printf("scene A one thread: ours %.3f s", one);
    PrintPov("on one thread", one, povOne, 0.5);
    std::printf("scene A all %d cores: ours %.3f s", cores, all);
    PrintPov("on its default threads", all, povAll, 0.1);
    // On 8 cores, for example, the goal is a speed-up of at least 6.4.
    std::printf("scene A speed-up on %d cores: ours %.2f x our one thread (goal >= %.1f = 0.8 x cores)", cores,
                one / all, 0.8 * cores);
    if (povOne.trace > 0 && povAll.trace > 0)
        std::printf(", POV-Ray's trace time %.2f x its one thread", povOne.trace / povAll.trace);
    std::printf("\n");

    // The meshes on one thread: the cost per ray of the grid itself.
    SetRenderThreads(1);
    // Zero until the first mesh has been measured; its cost per ray then becomes the base, so the
    // first line shows 1.00.
    double base = 0;
    for (int32_t t : {1000, 10000, 100000}) {
        model::GlobalNode* root = MeshScene(t, 800);
        double prepare = Prepare(root);
        // Render's time includes the preparation, so the time measured on the copy is taken off to
        // leave the tracing. The statistics used below come from this render.
        double s = Render(root) - prepare;
        double perRay = s / gTrace.stats.traced;
        if (base == 0)
            base = perRay;
        std::printf("mesh %6d triangles (grid %d, %.1f triangle tests and %.1f cells a ray, preparation %.3f s): "
                    "%.2f M rays/s, cost per ray %.2f x the 1,000-triangle mesh\n",
                    t, F<int32_t>(HeadAt(HeadAt(root, global::kObjects)->first, object::kShapes)->first, mesh::kResolution),
                    double(gTrace.stats.triangles) / gTrace.stats.traced, double(gTrace.stats.grids) / gTrace.stats.traced,
                    prepare, gTrace.stats.traced / s / 1e6, perRay / base);
    }
    model::MemFreeAll(&pool);
    return 0;
}
