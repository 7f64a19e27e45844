// Chunk files of a 200 MB world: loading (read, validation, relink; also of
// the big-endian form, which is swapped) against reading the same file into
// memory, and saving against writing that many bytes, measured side by side.
// Prints the ratios.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/ChunkFile.h"
#include "model/Constructors.h"
#include "tests/model/ChunkWorld.h"

using namespace model;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Objects with one large mesh each and a few small records, about 200 MB.
GlobalNode* BuildWorld(Pool* pool)
{
    // Everything is allocated from the caller's pool, which therefore has to outlive the returned
    // world.
    GlobalNode* g = AllocGlobal(pool);
    const int32_t vertices = 10000, triangles = 10000;
    for (int i = 0; i < 400; ++i) {
        ObjectNode* o = AllocObject(pool, 1, "Object");
        ListAddTail(&g->objects, o);
        TriangleMesh* mesh = AllocTriangleMesh(pool, vertices, triangles);
        mesh->vertexCount = vertices;
        mesh->triangleCount = triangles;
        auto* v = At<MeshVertex>(mesh, kMeshVerticesOffset);
        for (int32_t k = 0; k < vertices; ++k)
            v[k].position = {static_cast<float>(k), static_cast<float>(i), 1.0f};
        auto* t = reinterpret_cast<MeshTriangle*>(v + vertices);
        // The indices wrap round at the end so that they stay in range: triangle 9999 uses
        // vertices 9999, 0 and 1.
        for (int32_t k = 0; k < triangles; ++k)
            t[k] = {{k, (k + 1) % vertices, (k + 2) % vertices}, {0, 0, 1}};
        ListAddTail(&o->shapes, mesh);
        // 400 objects with 40 spheres each, every sphere with a material and a condition, add
        // 48,000 small records, so the file is not just a few large blocks.
        for (int s = 0; s < 40; ++s) {
            SphereShape* sphere = AllocSphere(pool, kClassShape | kShapeSphere);
            ListAddTail(&o->shapes, sphere);
            ListAddTail(&sphere->materials, AllocMaterial(pool));
            ListAddTail(&sphere->conditions, AllocCircleCondition(pool, 0));
        }
    }
    return g;
}

// Plain writing of n bytes in 1 MiB pieces: open, write, close.
bool PlainWrite(const std::string& path, const char* data, size_t n)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0;
    // write may take fewer bytes than asked, so the loop advances by what was really written. An
    // error or a zero result ends it as a failure.
    for (size_t done = 0; ok && done < n;) {
        ssize_t w = write(fd, data + done, std::min<size_t>(n - done, 1 << 20));
        ok = w > 0;
        done += ok ? static_cast<size_t>(w) : 0;
    }
    // The order matters: close is not called for a failed open, but it does run after a failed
    // write, and its own error counts as well.
    return fd >= 0 && close(fd) == 0 && ok;
}

// Plain reading of a whole file into a fresh block of the pool.
bool PlainRead(Pool* pool, const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const off_t size = lseek(fd, 0, SEEK_END);
    // Without going back to the start, the first read would return 0 at the end of the file and
    // count as a failure.
    lseek(fd, 0, SEEK_SET);
    // The block is left to the pool, and the caller releases it with MemFreeAll. Its allocation is
    // part of the measured time, as LoadChunkFile's own allocations are.
    char* block = static_cast<char*>(MemAlloc(pool, static_cast<uint32_t>(size)));
    bool ok = block != nullptr;
    for (off_t done = 0; ok && done < size;) {
        ssize_t r = read(fd, block + done, static_cast<size_t>(size - done));
        ok = r > 0;
        done += ok ? r : 0;
    }
    close(fd);
    return ok;
}

} // namespace

int main()
{
    // The process id in the name keeps two runs at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ombrix-chunkbench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string world = (dir / "big.zwd").string(), plain = (dir / "plain.bin").string();
    Pool pool, scratch;
    GlobalNode* g = BuildWorld(&pool);
    // The expected file size, worked out before anything is saved. It sets the length of the plain
    // write and is what the loads are checked against.
    const uint32_t bytes = NodeTreeSize(g, 0, 0) + kChunkRootSize + kChunkHeaderSize;
    std::vector<char> data(bytes, 1);
    std::printf("world file: %.1f MB\n", bytes / 1e6);

    // Each time is the minimum over its rounds; the large start value gives way to the first
    // sample.
    double save = 1e9, write = 1e9, load = 1e9, read = 1e9, loadSwapped = 1e9;
    int failures = 0;
    for (int round = 0; round < 5; ++round) {
        auto t0 = Clock::now();
        failures += !PlainWrite(plain, data.data(), bytes);
        write = std::min(write, Seconds(t0));
        t0 = Clock::now();
        // Saving has to come before the two reads below, which both take the file it has just
        // written.
        failures += SaveChunkFile(world.c_str(), nullptr, g) != kChunkOk;
        save = std::min(save, Seconds(t0));

        t0 = Clock::now();
        failures += !PlainRead(&scratch, world);
        read = std::min(read, Seconds(t0));
        // Emptied outside the clock, so that the load starts with a pool as empty as the plain
        // read had.
        MemFreeAll(&scratch);
        t0 = Clock::now();
        ChunkLoad result;
        // A load also counts as failed when nodeBytes, which leaves out 8 bytes of the file, does
        // not match the size computed above.
        failures += !LoadChunkFile(&scratch, world.c_str(), &result) || result.nodeBytes + 8 != bytes;
        load = std::min(load, Seconds(t0));
        MemFreeAll(&scratch);
    }
    {
        // The swapped form replaces the saved file under the same name, so the native rounds must
        // be over by now. The block's end frees both large copies before the next timing starts.
        std::vector<char> native(bytes);
        FileStream* in = FileOpen(world.c_str(), kModeReadBinary);
        failures += !in || FileRead(in, native.data(), bytes) != bytes;
        FileClose(in);
        const std::string swapped = testing_chunks::ToBigEndian(std::string(native.data(), bytes));
        failures += !PlainWrite(world, swapped.data(), swapped.size());
    }
    for (int round = 0; round < 5; ++round) {
        auto t0 = Clock::now();
        ChunkLoad result;
        // Requiring kByteOrderSwapped makes sure that this round really timed the swapping path
        // and not a native load.
        failures += !LoadChunkFile(&scratch, world.c_str(), &result) || result.byteOrder != kByteOrderSwapped ||
                    result.nodeBytes + 8 != bytes;
        loadSwapped = std::min(loadSwapped, Seconds(t0));
        MemFreeAll(&scratch);
    }
    std::filesystem::remove_all(dir);
    std::printf("save %.3f s, plain write %.3f s: ratio %.2f (limit 2)\n", save, write, save / write);
    std::printf("load %.3f s, plain read %.3f s: ratio %.2f (limit 2)\n", load, read, load / read);
    // There is no plain read of the swapped file; the baseline is the read time of the native one.
    std::printf("big-endian load %.3f s: ratio %.2f (limit 2)\n", loadSwapped, loadSwapped / read);
    if (failures)
        std::printf("%d operations failed\n", failures);
    // Only failed operations change the exit code. A ratio above its limit is just printed.
    return failures ? 1 : 0;
}
