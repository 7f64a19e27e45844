// Planar triangulation of seeded random points against qhull (through
// scipy.spatial.Delaunay) on the same points, timed in one run; also the growth
// of our time from 10,000 to 100,000 points against n log n.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "convert/Triangulate.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes the data file, the point count and the rounds. The file holds all x and then all y, so it
// is read as two rows and transposed into pairs. Reading and widening to double happen before the
// clock starts, so only the triangulation is timed.
const char* const kScript =
    "import sys, time, numpy\n"
    "from scipy.spatial import Delaunay\n"
    "n = int(sys.argv[2])\n"
    "p = numpy.fromfile(sys.argv[1], dtype=numpy.float32).reshape(2, n).T.astype(numpy.float64)\n"
    "best = 1e9\n"
    "for _ in range(int(sys.argv[3])):\n"
    "    t = time.perf_counter(); d = Delaunay(p); best = min(best, time.perf_counter() - t)\n"
    "print(best, len(d.simplices))\n";

// Best of rounds of TriangulatePoints; the triangle count goes to *triangles.
double OurTime(const std::vector<float>& xs, const std::vector<float>& ys, int rounds, long* triangles)
{
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = Clock::now();
        int32_t* result = convert::TriangulatePoints(static_cast<int32_t>(xs.size()), xs.data(), ys.data());
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
        long n = 0;
        // The result is a list of index triples ended by a -1 where the next triple would begin:
        // 0, 1, 2, 2, 1, 3, -1 counts as two triangles. A null result counts as none. The clock
        // has already been read, so counting costs no measured time.
        while (result && result[3 * n] != -1)
            ++n;
        *triangles = n;
        // The array belongs to the caller, so each round frees its own.
        std::free(result);
    }
    return best;
}

// qhull's best time on the same points, or a negative value when Python with
// scipy cannot be run.
double QhullTime(const std::vector<float>& xs, const std::vector<float>& ys, int rounds, long* triangles)
{
    // mkstemp writes the final name into this array, so it must be writable, and the script's name
    // can be built only after the call. The descriptor is closed at once because the file is
    // opened again by name.
    char data[] = "/tmp/ombrix-tri-XXXXXX";
    const int fd = mkstemp(data);
    if (fd < 0)
        return -1;
    close(fd);
    const std::string script = std::string(data) + ".py";
    FILE* f = std::fopen(data, "wb");
    FILE* s = std::fopen(script.c_str(), "w");
    double seconds = -1;
    if (f && s) {
        // The order of the two writes must match the script, which takes the first n floats as x
        // and the rest as y.
        std::fwrite(xs.data(), sizeof(float), xs.size(), f);
        std::fwrite(ys.data(), sizeof(float), ys.size(), f);
        std::fputs(kScript, s);
    }
    if (f)
        std::fclose(f);
    if (s)
        std::fclose(s);
    // Debian's scipy lives with the system interpreter.
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        const std::string command = std::string(python) + " " + script + " " + data + " " +
                                    std::to_string(xs.size()) + " " + std::to_string(rounds) + " 2>/dev/null";
        if (FILE* p = popen(command.c_str(), "r")) {
            // popen succeeds as soon as a shell starts, even when the interpreter or scipy is
            // missing. Only two values read from the output prove that the script ran.
            const int got = std::fscanf(p, "%lf %ld", &seconds, triangles);
            pclose(p);
            if (got == 2)
                break;
            // A partial read may have set the time already, so it is made negative again before
            // the next interpreter is tried or the function returns.
            seconds = -1;
        }
    }
    std::remove(data);
    std::remove(script.c_str());
    return seconds;
}

} // namespace

int main()
{
    // The fixed seed gives the same points on every run, so times can be compared between runs.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> d(0, 1000);
    double ours[2] = {};
    const int sizes[2] = {10000, 100000};
    for (int i = 0; i < 2; ++i) {
        const int n = sizes[i];
        std::vector<float> xs(n), ys(n);
        for (int k = 0; k < n; ++k)
            xs[k] = d(rng), ys[k] = d(rng);
        long ourTriangles = 0, qhullTriangles = 0;
        ours[i] = OurTime(xs, ys, 7, &ourTriangles);
        const double qhull = QhullTime(xs, ys, 7, &qhullTriangles);
        std::printf("%6d points: ours %8.3f ms (%ld triangles)", n, ours[i] * 1e3, ourTriangles);
        if (qhull > 0)
            std::printf(", qhull %8.3f ms (%ld triangles), ratio ours/qhull %.2f\n", qhull * 1e3, qhullTriangles,
                        ours[i] / qhull);
        else
            std::printf(", qhull not available (python3 with scipy)\n");
    }
    // The growth expected of n log n: 10 times the points and 5/4 of the logarithm make 12.5.
    const double nlogn = (100000 * std::log(100000.0)) / (10000 * std::log(10000.0));
    std::printf("growth 10,000 -> 100,000: %.2f x (n log n: %.2f x, ratio %.2f)\n", ours[1] / ours[0], nlogn,
                ours[1] / ours[0] / nlogn);
    return 0;
}
