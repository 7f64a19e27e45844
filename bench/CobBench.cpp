// Import of a generated .cob file of 200,000 triangle faces against reading
// the same file and converting its numbers with strtof alone, side by side.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/Cob.h"
#include "model/FileStream.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A grid of columns x rows quads, each split into two triangle faces.
std::string GridFile(int columns, int rows)
{
    // The body is built first because the PolH line in front of it states its length.
    std::string body;
    char line[160];
    body += "Name Grid\nTransform\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";
    std::snprintf(line, sizeof line, "World Vertices %d\n", (columns + 1) * (rows + 1));
    body += line;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            // The height repeats with i * j % 17 and stays between 0 and 2.
            std::snprintf(line, sizeof line, "%f %f %f\n", i * 0.37, j * 0.53, (i * j % 17) * 0.125);
            body += line;
        }
    std::snprintf(line, sizeof line, "Faces %d\n", 2 * columns * rows);
    body += line;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // Corners are numbered row by row. With 200 columns, the first quad of row 1 has a =
            // 201, b = 202, c = 403 and d = 402; its triangles a,b,c and a,c,d share the diagonal
            // a-c.
            const int a = j * (columns + 1) + i, b = a + 1, c = a + columns + 2, d = a + columns + 1;
            // With six-digit indices the two faces take 120 characters, which fits the 160 of
            // line. A much larger grid needs this checked again.
            std::snprintf(line, sizeof line, "Face verts 3 flags 0 mat 0\n<%d,0> <%d,0> <%d,0>\n"
                                             "Face verts 3 flags 0 mat 0\n<%d,0> <%d,0> <%d,0>\n",
                          a, b, c, a, c, d);
            body += line;
        }
    std::snprintf(line, sizeof line, "PolH V0.06 Id 1 Parent 0 Size %08zu\n", body.size() + 1);
    return std::string(convert::kCobHeader) + "\n" + line + body + "END  V1.00 Id 0 Parent 0 Size       0\n";
}

// Reads the file whole and converts every number in it with strtof.
double ReadWithStrtof(const char* path)
{
    model::FileStream* s = model::FileOpen(path, model::kModeReadBinary);
    const int64_t size = model::FileSize(s);
    // The extra byte holds a terminating zero, which stops both the scan below and strtof at the
    // end of the data.
    std::vector<char> data(static_cast<size_t>(size) + 1);
    model::FileRead(s, data.data(), size);
    model::FileClose(s);
    data[static_cast<size_t>(size)] = 0;
    double sum = 0;
    for (char* p = data.data(); *p;) {
        const bool start = (*p >= '0' && *p <= '9') || *p == '-';
        if (!start) {
            ++p;
            continue;
        }
        char* end = nullptr;
        sum += std::strtof(p, &end);
        // A minus sign with no number after it leaves end at p. Stepping one character on then
        // keeps the loop from running forever.
        p = end > p ? end : p + 1;
    }
    return sum;
}

}  // namespace

int main()
{
    const char* path = "/tmp/ombrix-cob-bench.cob";
    {
        // 200 * 500 quads give 200,000 faces, and 201 * 501 gives 100,701 vertices. The message
        // below and the exit test repeat these numbers, so they must change together with the
        // grid.
        const std::string file = GridFile(200, 500);
        std::FILE* f = std::fopen(path, "wb");
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
        std::printf("file: %zu bytes, 200000 faces, 100701 vertices\n", file.size());
    }
    // best[0] is the strtof pass and best[1] is LoadCOB. The checksum adds up all seven rounds, so
    // it is seven times the sum of one pass.
    double best[2] = {1e9, 1e9}, check = 0;
    int32_t triangles = 0;
    for (int round = 0; round < 7; ++round) {
        Clock::time_point t0 = Clock::now();
        check += ReadWithStrtof(path);
        best[0] = std::min(best[0], Seconds(t0));
        model::Pool pool;
        t0 = Clock::now();
        model::ObjectNode* root = convert::LoadCOB(&pool, path);
        best[1] = std::min(best[1], Seconds(t0));
        // Read before MemFreeAll, since the object lives in the pool. A failed import gives -1,
        // which the exit test rejects.
        triangles = root ? static_cast<model::TriangleMesh*>(root->shapes.first.get())->triangleCount : -1;
        model::MemFreeAll(&pool);
    }
    std::remove(path);
    std::printf("read + strtof: %.1f ms (checksum %.0f)\n", best[0] * 1e3, check);
    std::printf("LoadCOB:       %.1f ms (%d triangles)\n", best[1] * 1e3, triangles);
    std::printf("ratio LoadCOB / strtof: %.2f (goal <= 2)\n", best[1] / best[0]);
    // The result depends on the triangle count of the last round, not on the ratio.
    return triangles == 200000 ? 0 : 1;
}
