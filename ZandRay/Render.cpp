#include "ZandRay/Render.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "ZandDiag/Display.h"
#include "ZandRay/PictureBinding.h"
#include "ZandRay/CSG.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/TraceThreads.h"
#include "ZandRay/Tracer.h"
#include "ZandRay/save/ImageSave.h"
#include "model/Constructors.h"
#include "model/OptionTables.h"
#include "model/Options.h"
#include "model/Paths.h"
#include "model/RecordOps.h"
#include "model/Services.h"

namespace ray {
namespace {

model::Pool renderPool;

Node* RelinkCopy(Node* original, char* buffer, uint32_t* offset)
{
    auto* copy = reinterpret_cast<Node*>(buffer + *offset);
    *offset += static_cast<uint32_t>(original->size);
    copy->next = nullptr;
    copy->previous = nullptr;
    auto* origBase = reinterpret_cast<char*>(original);
    model::ForEachChildHead(original, [&](ListHead* head) {
        auto* copyHead = reinterpret_cast<ListHead*>(reinterpret_cast<char*>(copy) +
                                                     (reinterpret_cast<char*>(head) - origBase));
        model::ListInit(copyHead);
        for (Node* c = head->first; c; c = c->next)
            model::ListAddTail(copyHead, RelinkCopy(c, buffer, offset));
    });
    return copy;
}

// The centre of the world's scene box (as the editor views make it): the
// boxes of the top-level objects with the eye and the view point; its margins
// keep the centre. Without a valid object box, the default box about the origin.
Vec3 SceneBoxCentre(const model::GlobalNode* world)
{
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    auto add = [&](const float* p) {
        for (int i = 0; i < 3; ++i) {
            if (p[i] < lo[i])
                lo[i] = p[i];
            if (p[i] > hi[i])
                hi[i] = p[i];
        }
    };
    for (const Node* n = world->objects.first; n; n = n->next) {
        const auto* o = static_cast<const model::ObjectNode*>(n);
        const float a[3] = {o->boxOrigin.x, o->boxOrigin.y, o->boxOrigin.z};
        const float b[3] = {a[0] + o->boxSize.x, a[1] + o->boxSize.y, a[2] + o->boxSize.z};
        add(a);
        add(b);
    }
    for (int i = 0; i < 3; ++i)
        if (!(hi[i] >= lo[i]) || !std::isfinite(lo[i]) || !std::isfinite(hi[i]))
            return Vec3{0, 0, 0};
    add(&world->eye.x);
    add(&world->viewPoint.x);
    float centre[3];
    for (int i = 0; i < 3; ++i) {
        const double extent = double(hi[i]) - lo[i];
        centre[i] = extent > 0 && std::isfinite(extent) ? float(lo[i] + extent / 2) : lo[i];
    }
    return Vec3{centre[0], centre[1], centre[2]};
}

// Twice the eye's distance to the centre, in doubles: a far scene box would
// overflow the float squares. Capped at the largest float.
float EyeLightIntensity(Vec3 eye, Vec3 centre)
{
    const double dx = double(eye.x) - centre.x, dy = double(eye.y) - centre.y, dz = double(eye.z) - centre.z;
    return static_cast<float>(std::fmin(2 * std::sqrt(dx * dx + dy * dy + dz * dz), double(FLT_MAX)));
}

// Swaps the Pictures folder option for one command.
struct PicturesFolder {
    char saved[model::kPathMax];
    explicit PicturesFolder(const char* folder)
    {
        std::memcpy(saved, model::programOptions.pictures, sizeof saved);
        model::CopyText(model::programOptions.pictures, folder, sizeof model::programOptions.pictures);
    }
    ~PicturesFolder() { std::memcpy(model::programOptions.pictures, saved, sizeof saved); }
};

model::GlobalNode* testRoot = nullptr;
model::ObjectNode* floorObject = nullptr;
model::ObjectNode* sphereObject = nullptr;
model::FlatShape* floorShape = nullptr;
model::SolidShape* sphereShape = nullptr;
model::ChessMaterial* floorMaterial = nullptr;
model::PointLight* testLight = nullptr;
model::Pool testPool;  // the static test records: arena blocks, kept for the run

}  // namespace

model::Pool& RenderPool() { return renderPool; }

Node* CopyWorldTree(Node* node, model::Pool* pool)
{
    uint32_t size = model::NodeTreeSize(node, 0, 0);
    auto* buffer = static_cast<char*>(model::MemAlloc(pool, size));
    if (!buffer)
        return nullptr;
    model::CopyNodeTree(node, buffer, 0, 0);
    uint32_t offset = 0;
    return RelinkCopy(node, buffer, &offset);
}

namespace {

int32_t renderThreads = 0;

// What tracing one row needs; a row depends on nothing traced before it (its
// shadow cache starts empty, its soft shadows draw from its own seed), so
// that rows may be traced in any order, by any thread.
struct RowTracer {
    Node* root;
    int32_t width;
    double dx;
    Vec3 eye, D, right, up;
    bool phong;
    const double* ys;       // y of each row, as the top-down walk gives it
    const uint32_t* seeds;  // soft-shadow seed of each row; null without soft shadows

    void Trace(int32_t j, uint32_t* out) const
    {
        ClearShadowCaches();
        if (seeds)
            gTrace.random = seeds[j];
        const double y = ys[j];
        double x = -1.0;
        for (int32_t i = 0; i < width; ++i) {
            ++gTrace.stats.pixels;
            ++gTrace.stats.rays;
            Ray r{eye, D + right * static_cast<float>(x) + up * static_cast<float>(y), Color{}};
            int hit = phong ? PTraceRay(&r, root, 0, 1, 1.0) : VTraceRay(&r, root, 0, 1, 1.0);
            if (!hit)
                BackgroundColor(x, y, &r, root, &r.color);
            out[i] = GammaColor(r.color, gRender.gamma);
            x += dx;
        }
    }
};

// Rows of the ring: a thread the system holds back for a while must not stop
// the others, so the ring holds some megabytes of rows (at least a few rows a
// thread, at most the picture).
int32_t RingRows(int32_t width, int32_t height, int32_t threads)
{
    const int64_t budget = (int64_t{4} << 20) / (int64_t{width} * 4);
    return int32_t(std::clamp<int64_t>(budget, std::min<int64_t>(4 * int64_t{threads}, height), height));
}

// Rows traced by a pool of threads into a ring of row buffers and handed to
// the render's own thread strictly in order. A thread takes the next row as
// soon as it is free, at most a ring ahead of the row delivered last; the
// render's own thread traces rows too while the one it hands on next is not
// ready (with its own state and the last thread number).
class RowPool {
public:
    RowPool(const RowTracer& tracer, int32_t height, int32_t threads)
        : tracer_(tracer), height_(height), ring_(RingRows(tracer.width, height, threads)),
          buffers_(size_t(ring_) * size_t(tracer.width)), done_(size_t(ring_), -1),
          threads_(threads - 1, [this](int32_t) { Work(); })
    {
    }
    bool Running() const { return threads_.Running() > 0; }
    // The number the render's own thread traces under (the threads take those before it).
    int32_t OwnNumber() const { return threads_.Running(); }
    // Row j (rows are taken in order 0, 1, ...) once traced: its pixels.
    const uint32_t* Take(int32_t j)
    {
        std::unique_lock lock(mutex_);
        while (done_[size_t(j % ring_)] != j) {
            if (next_ < height_ && next_ < delivered_ + ring_) {
                const int32_t k = next_++;
                lock.unlock();
                tracer_.Trace(k, Buffer(k));
                lock.lock();
                done_[size_t(k % ring_)] = k;
                continue;
            }
            wanted_ = j;
            traced_.wait(lock, [&] { return done_[size_t(j % ring_)] == j; });
            wanted_ = -1;
        }
        return Buffer(j);
    }
    // Row j was delivered: its buffer takes a later row.
    void Release(int32_t j)
    {
        bool waiting;
        {
            std::lock_guard lock(mutex_);
            done_[size_t(j % ring_)] = -1;
            delivered_ = j + 1;
            waiting = blocked_ > 0;
        }
        if (waiting)
            free_.notify_all();
    }
    // The statistics of all threads, once they are finished.
    TraceStats Finish() { return threads_.Join(); }

private:
    uint32_t* Buffer(int32_t j) { return &buffers_[size_t(j % ring_) * size_t(tracer_.width)]; }
    void Work()
    {
        for (;;) {
            int32_t j;
            {
                std::unique_lock lock(mutex_);
                j = next_++;
                if (j >= height_)
                    return;
                if (j >= delivered_ + ring_) {
                    ++blocked_;
                    free_.wait(lock, [&] { return j < delivered_ + ring_; });
                    --blocked_;
                }
            }
            tracer_.Trace(j, Buffer(j));
            bool wanted;
            {
                std::lock_guard lock(mutex_);
                done_[size_t(j % ring_)] = j;
                wanted = j == wanted_;
            }
            if (wanted)
                traced_.notify_one();
        }
    }

    const RowTracer& tracer_;
    const int32_t height_, ring_;
    std::vector<uint32_t> buffers_;
    std::vector<int32_t> done_;  // the row each buffer holds once traced, else -1
    int32_t next_ = 0, delivered_ = 0;
    int32_t wanted_ = -1;  // the row the render's thread waits for
    int32_t blocked_ = 0;  // threads waiting for a free buffer
    std::mutex mutex_;
    std::condition_variable traced_, free_;
    TraceThreads threads_;  // last: started once everything above is ready, joined first
};

}  // namespace

void SetRenderThreads(int32_t threads) { renderThreads = threads; }

int32_t RenderThreads()
{
    if (renderThreads > 0)
        return renderThreads;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int32_t>(std::min(cores, 256u)) : 1;
}

void RenderPicture(Node* root, const char*, diag::DisplayInfo* display, uint32_t* row, const RowSink* sink)
{
    if (!display) {
        model::Beep();
        return;
    }
    int32_t gammaEnable = gRenderOptions.gammaEnable;
    const model::OptionEntry table[] = {model::LongOption("GammaEnable", &gammaEnable), model::EndOption()};
    model::LoadOptions(nullptr, table);
    gRenderOptions.gammaEnable = gammaEnable;
    int32_t threads = RenderThreads();
    gRender.threads = threads;
    PrepareScene(root, &renderPool);
    if (!gammaEnable)
        gRender.gamma = Color{0, 1.0f, 1.0f, 1.0f};
    model::RebuildHierarchy(root);
    const bool colour = display->kind == diag::kDisplayColor;
    if (colour)
        diag::ResetSegments(display);
    int32_t width = F<int32_t>(root, global::kWidth), height = F<int32_t>(root, global::kHeight);
    if (width > kMaxPictureSide || height > kMaxPictureSide || width <= 0 || height <= 0)
        width = height = 0;  // a damaged size: nothing is traced
    const double dx = 2.0 / width, dy = 2.0 / height;
    std::vector<double> ys(static_cast<size_t>(height));
    double y = 1.0;
    for (double& v : ys) {
        v = y;
        y -= dy;
    }
    // Soft shadows take their random numbers from a generator of their row,
    // seeded from the program's generator: the picture is the same for any
    // number of threads. Without them the program's generator is left alone.
    std::vector<uint32_t> seeds;
    if (gRender.softLights > 0)
        for (int32_t j = 0; j < height; ++j)
            seeds.push_back(uint32_t(model::Rand15()) << 15 | uint32_t(model::Rand15()));
    const Vec3 eye = F<Vec3>(root, global::kEye);
    const RowTracer tracer{root,
                           width,
                           dx,
                           eye,
                           F<Vec3>(root, global::kView) - eye,
                           F<Vec3>(root, global::kRight),
                           F<Vec3>(root, global::kUp),
                           root->kind == 0x7ff02002,
                           ys.data(),
                           seeds.empty() ? nullptr : seeds.data()};
    // Threads trace side by side only when no sample loads a picture.
    if (threads > 1 && height > 1 && !SettlePictures(root))
        threads = 1;
    ResetStatistics();
    auto deliver = [&](const uint32_t* pixels, int32_t j) {
        if (colour)
            for (int32_t i = 0; i < width; ++i)
                diag::PutPixel(display, pixels[i]);
        if (row) {
            std::memcpy(row, pixels, sizeof(uint32_t) * size_t(width));
            imagesave::SaveImageLine(display, row);
        }
        if (colour)
            diag::FlushLine(display);
        if (sink && sink->row)
            sink->row(row ? row : pixels, width, j, sink->user);
    };
    bool traced = false;
    if (threads > 1 && height > 1) {
        gRender.threadedLog = true;
        RowPool pool(tracer, height, std::min(threads, height));
        if (pool.Running()) {
            gTrace.thread = pool.OwnNumber();
            for (int32_t j = 0; j < height; ++j) {
                deliver(pool.Take(j), j);
                pool.Release(j);
                WriteCSGMessages();
            }
            AddStatistics(&gTrace.stats, pool.Finish());
            gTrace.thread = 0;
            traced = true;
        }
        gRender.threadedLog = false;
        WriteCSGMessages();
    }
    if (!traced) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width));
        for (int32_t j = 0; j < height; ++j) {
            tracer.Trace(j, pixels.data());
            deliver(pixels.data(), j);
        }
    }
    gRender.threads = 1;
    FreeRenderData(root, &renderPool);
    model::MemFreeAll(&renderPool);
    ReleasePictures();
}

int32_t PreviewSave(model::GlobalNode* root, const char* path, const RowSink* sink)
{
    model::SetObjectDepths(static_cast<model::ObjectNode*>(root->objects.first.get()), 1);
    Node* copy = CopyWorldTree(root, &renderPool);
    if (!copy)
        return kRenderNoMemory;
    auto* world = static_cast<model::GlobalNode*>(copy);
    const Vec3 eye{world->eye.x, world->eye.y, world->eye.z};
    // An eye that is not finite has no place for the light (and its rays see
    // only the background).
    if (!world->lights.first && std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z)) {
        world->lights.listClass = model::kClassLight;
        model::PointLight* light = model::AllocPointLight(&renderPool);
        if (!light) {
            model::MemFreeAll(&renderPool);
            return kRenderNoMemory;
        }
        const Vec3 centre = SceneBoxCentre(world);
        F<Vec3>(light, light::kPosition) = eye;
        F<Color>(light, light::kColor) = Color{1, 1, 1, 1};
        F<float>(light, light::kIntensity) = EyeLightIntensity(eye, centre);
        model::ListAddTail(&world->lights, light);
    }
    char folder[model::kPathMax], name[model::kPathMax];
    model::SplitPath(path, folder, name);
    diag::DisplayInfo* display = diag::ColorDisplay(160, 120, name);
    if (!display) {
        model::MemFreeAll(&renderPool);
        return kRenderNoDisplay;
    }
    int32_t status = kRenderNoFile;
    {
        PicturesFolder swap(folder);
        world->pictureWidth = display->width;
        world->pictureHeight = display->height;
        world->worldSetting |= 2;
        if (imagesave::SaveImageOpen(name, display, imagesave::kImageJPEG)) {
            uint32_t row[160];
            RenderPicture(copy, name, display, row, sink);
            if (imagesave::SaveImageClose(display))
                status = kRenderDone;
            diag::WaitColorDisplay(display);
        }
    }
    diag::CloseColorDisplay(display);
    model::MemFreeAll(&renderPool);
    return status;
}

namespace {

// The thumbnail from step 2 on, into an open display.
int32_t RenderThumbnail(model::GlobalNode* root, model::ObjectNode* object, diag::DisplayInfo* display,
                        const char* path, const RowSink* sink)
{
    root->objects.listClass = model::kClassObject;
    root->lights.listClass = model::kClassLight;
    root->specials.listClass = model::kClassSpecial;
    model::GlobalNode* test = TestRoot();
    if (!test)
        return kRenderNoMemory;
    std::memcpy(static_cast<void*>(test), root, global::kSize);
    test->next = nullptr;
    test->previous = nullptr;
    model::ListInit(&test->objects);
    model::ListInit(&test->lights);
    model::ListInit(&test->specials);
    test->pictureWidth = display->width;
    test->pictureHeight = display->height;
    test->worldSetting = 2;
    test->backgroundKind = 2;
    test->upperBackground = model::ColorRecord{1, 0.7f, 0.7f, 0.7f};
    test->lowerBackground = model::ColorRecord{1, 0.7f, 0.7f, 0.7f};
    const model::Vec3 O = object->boxOrigin, S = object->boxSize;
    const double s = std::sqrt(double(S.x) * S.x + double(S.y) * S.y + double(S.z) * S.z);
    if (!(s >= 0.001)) {
        model::Beep();
        return kRenderNoExtent;
    }
    const double L = 0.4 * s;
    const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6), a225 = 225 * M_PI / 180;
    model::Vec3 centre{float(O.x + S.x / 2), float(O.y + S.y / 2), float(O.z + S.z / 2)};
    test->eye = model::Vec3{float(centre.x + 8 * L * c30 * std::cos(a225)),
                            float(centre.y + 8 * L * c30 * std::sin(a225)), float(centre.z + 8 * L * s30)};
    test->viewPoint = centre;
    model::SetCameraFrame(&test->eye, &test->viewPoint, &test->cameraRight, &test->cameraUp, 7 * L,
                          L * display->width / display->height, L);
    InitTestLight(&test->eye, 8 * s);
    Node* copy = CopyWorldTree(object, &renderPool);
    auto* row = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(display->width), sizeof(uint32_t)));
    int32_t status = kRenderNoMemory;
    if (copy && row) {
        model::ListAddTail(&test->objects, copy);
        char folder[model::kPathMax], name[model::kPathMax];
        model::SplitPath(path, folder, name);
        PicturesFolder swap(folder);
        // The name cut at its first dot, then ".TGA"; a name too long for
        // that opens no file, and the picture is still traced into the display.
        const bool named = imagesave::AddImageExtension(name, imagesave::kImageTarga, sizeof name) == 0;
        const bool open = named && imagesave::SaveImageOpen(name, display, imagesave::kImageTarga);
        RenderPicture(test, static_cast<model::ObjectNode*>(copy)->name, display, row, sink);
        status = open && imagesave::SaveImageClose(display) ? kRenderDone : kRenderNoFile;
    }
    std::free(row);
    // The test root's lists must not point into the freed render pool.
    model::ListInit(&test->objects);
    model::ListInit(&test->lights);
    return status;
}

}  // namespace

int32_t SaveObjectPicture(model::GlobalNode* root, model::ObjectNode* object, diag::DisplayInfo* display,
                          const char* path, const RowSink* sink)
{
    diag::DisplayInfo* own = display ? nullptr : diag::ColorDisplay(120, 120, path);
    if (!display && !own) {
        model::Beep();
        return kRenderNoDisplay;
    }
    const int32_t status = RenderThumbnail(root, object, display ? display : own, path, sink);
    if (own)
        diag::CloseColorDisplay(own);
    model::MemFreeAll(&renderPool);
    return status;
}

model::GlobalNode* TestRoot()
{
    if (!testRoot)
        testRoot = model::AllocGlobal(&testPool);
    return testRoot;
}

void InitTestObjects()
{
    model::GlobalNode* root = TestRoot();
    if (!root)
        return;
    if (!floorObject) {
        floorObject = model::AllocObject(&testPool, 0, "floor");
        sphereObject = model::AllocObject(&testPool, 0, "floor");
        if (!floorObject || !sphereObject)
            return;
    }
    floorObject->boxOrigin = model::Vec3{-150, -150, -1};
    floorObject->boxSize = model::Vec3{400, 400, 2};
    std::memcpy(static_cast<void*>(sphereObject), floorObject, object::kSize);
    sphereObject->next = nullptr;
    sphereObject->previous = nullptr;
    model::CopyText(sphereObject->name, "sphere", sizeof sphereObject->name);
    sphereObject->boxOrigin = model::Vec3{-51, -51, -41};
    sphereObject->boxSize = model::Vec3{102, 102, 102};
    model::ListInit(&floorObject->shapes);
    model::ListInit(&sphereObject->shapes);
    model::ListAddTail(&root->objects, floorObject);
    model::ListAddTail(&root->objects, sphereObject);
}

void InitTestLight(const model::Vec3* position, double intensity)
{
    model::GlobalNode* root = TestRoot();
    if (!root)
        return;
    if (!testLight && !(testLight = model::AllocPointLight(&testPool)))
        return;
    testLight->next = nullptr;
    testLight->previous = nullptr;
    model::CopyText(model::At<char>(testLight, 60), "Light", 128);
    F<Vec3>(testLight, light::kPosition) = position ? Vec3{position->x, position->y, position->z} : Vec3{0, -10000, 10000};
    F<Color>(testLight, light::kColor) = Color{1, 1, 1, 1};
    F<float>(testLight, light::kIntensity) = position ? static_cast<float>(intensity) : 32660.0f;
    model::ListAddTail(&root->lights, testLight);
}

void InitTestShapes()
{
    if (!floorObject)
        return;
    if (!floorShape) {
        floorShape = model::AllocFlatShape(&testPool, model::kShapeArea);
        sphereShape = model::AllocSolidShape(&testPool, model::kShapeEllipsoid);
        if (!floorShape || !sphereShape)
            return;
    }
    floorShape->next = floorShape->previous = nullptr;
    sphereShape->next = sphereShape->previous = nullptr;
    floorShape->base = model::Vec3{50, 50, -50};
    floorShape->direction1 = model::Vec3{200, 0, 0};
    floorShape->direction2 = model::Vec3{0, 200, 0};
    sphereShape->base = model::Vec3{0, 0, 10};
    sphereShape->direction1 = model::Vec3{50, 0, 0};
    sphereShape->direction2 = model::Vec3{0, 50, 0};
    sphereShape->direction3 = model::Vec3{0, 0, 50};
    model::ListInit(&floorShape->materials);
    model::ListAddTail(&floorObject->shapes, floorShape);
    model::ListAddTail(&sphereObject->shapes, sphereShape);
}

void InitTestFloorMaterial()
{
    if (!floorShape)
        return;
    if (!floorMaterial && !(floorMaterial = model::AllocChess(&testPool)))
        return;
    Node* m = floorMaterial;
    m->next = m->previous = nullptr;
    F<Color>(m, 24) = Color{1, 1, 1, 1};
    F<Color>(m, 40) = Color{1, 0.5f, 0.5f, 0.5f};
    F<Color>(m, 56) = Color{1, 0.3f, 0.3f, 0.3f};
    for (uint32_t off : {72u, 88u, 104u})
        F<Color>(m, off) = Color{1, 0, 0, 0};
    const float values[8] = {0, 0, 0, 0, 1, 1, 100000, 100000};
    for (int i = 0; i < 8; ++i)
        F<float>(m, 120 + 4 * i) = values[i];
    F<int32_t>(m, 156) = 8;
    F<int32_t>(m, 160) = 8;
    model::ListAddTail(&floorShape->materials, m);
}

}  // namespace ray
