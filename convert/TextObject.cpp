/*
 * Turns text into solid letter meshes. For each byte of a string, the glyph's contours are split
 * out of one flat point list, resampled along long edges and triangulated; the triangles whose
 * centre lies in the filled area become the two caps, and each contour becomes a wall. Splitting
 * and inside tests work on the glyph's own points, while caps use the resampled ones. Temporary
 * arrays come from one scratch pool shared by all letters and emptied after each, so letters are
 * built one at a time and finished meshes hold copies. A glyph set in the expected layout can also
 * be built from the views' font.
 */
#include "convert/TextObject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "convert/Triangulate.h"
#include "model/Constructors.h"
#include "views/OutlineFont.h"

namespace convert {
namespace {

constexpr float kLetterDepth = 50;

// Quadrant of t relative to p, counted counter-clockwise from p's upper right.
int QuadrantOf(double px, double py, double tx, double ty)
{
    // The comparisons are half-open: a t level with p counts as above it, and one with equal x as
    // right of it. Each point thus gets exactly one quadrant, even when t lies on an axis through
    // p.
    if (ty < py)
        return tx < px ? 0 : 1;
    return tx < px ? 3 : 2;
}

// The quarter turns around t of the edge (x1, y1) -> (x2, y2) whose quadrants
// differ by delta.
int QuadrantStep(int delta, double x1, double y1, double x2, double y2, double tx, double ty)
{
    // Quadrants are cyclic, so a difference of 3 is really one step the other way, as from 3 to 0,
    // where delta is -3 and the step is 1.
    switch (delta) {
    case -3: return 1;
    case 3: return -1;
    case 2:
    case -2: {
        // Opposite quadrants leave the direction open, so the x where the edge meets the height ty
        // decides it. Such quadrants lie on different sides of ty, so y1 - y2 is not zero. With t
        // = (0, 0), the edge (1, 1) -> (-1, -3) gives delta 2 and xi = 0.5, which passes right of
        // t and yields -2.
        const double xi = x2 - (x1 - x2) * (y2 - ty) / (y1 - y2);
        return xi > tx ? -delta : delta;
    }
    default: return delta;
    }
}

// Holds the arrays of the letter being built. BuildLetter empties it before returning, so nothing
// kept in a letter may point into it.
model::Pool textScratch;

// The glyph's contours: starts[c] .. starts[c + 1] - 1, each ending with its
// closing point. starts has room for one entry per point and the end.
int32_t GlyphContours(const diag::FontOutlineSet* font, const diag::FontOutline& glyph, model::Pool* scratch,
                      int32_t** starts)
{
    *starts = static_cast<int32_t*>(
        model::MemAlloc(scratch, static_cast<uint32_t>(sizeof(int32_t) * (static_cast<size_t>(glyph.pointCount) + 1))));
    // Callers treat running out of memory like a glyph without contours.
    if (!*starts)
        return 0;
    return SplitContours(glyph.points, *starts, std::fabs(static_cast<double>(font->fontHeight)), glyph.pointCount);
}

const diag::FontOutline* Glyph(const diag::FontOutlineSet* font, int32_t index)
{
    if (!font || index < 0 || index >= diag::kOutlineChars)
        return nullptr;
    const diag::FontOutline& g = font->glyphs[index];
    // The index counts from the start of the glyph table and is not a character code; callers
    // subtract kFirstOutlineChar first.
    return g.points && g.pointCount > 0 && g.contourCount > 0 ? &g : nullptr;
}

void SetCount(model::TriangleMesh* mesh, int32_t vertices, int32_t triangles, int32_t columns, int32_t rows)
{
    mesh->vertexCount = vertices;
    mesh->triangleCount = triangles;
    mesh->gridColumns = columns;
    mesh->gridRows = rows;
}

model::MeshTriangle* Triangles(model::TriangleMesh* mesh)
{
    // The triangle array starts right behind the last vertex, so vertexCount must be set through
    // SetCount before this is called.
    return reinterpret_cast<model::MeshTriangle*>(model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset) +
                                                  mesh->vertexCount);
}

// The wall along one contour of k points: a strip between y = 0 and y = 50.
void AddWall(model::ObjectNode* letter, model::Pool* pool, const float* p, int32_t k, double x)
{
    model::TriangleMesh* wall = model::AllocTriangleMesh(pool, 2 * k, 2 * k);
    if (!wall)
        return;
    // The strip is a closed grid of k columns and one row: two vertices per contour point and two
    // triangles per contour edge.
    SetCount(wall, 2 * k, 2 * k, k, 1);
    auto* v = model::At<model::MeshVertex>(wall, model::kMeshVerticesOffset);
    for (int32_t j = 0; j < k; ++j) {
        // The glyph's y becomes the letter's z, because y is the direction of depth. Even vertices
        // lie at y = 0 and odd ones at kLetterDepth.
        const float px = static_cast<float>(x + p[2 * j]), pz = p[2 * j + 1];
        v[2 * j].position = {px, 0, pz};
        v[2 * j + 1].position = {px, kLetterDepth, pz};
    }
    model::MeshTriangle* t = Triangles(wall);
    for (int32_t j = 0; j < k; ++j) {
        // The remainders join the last column to the first. For k = 4 and j = 3, u is 8 and the
        // triangles are (6, 0, 7) and (1, 7, 0).
        const int32_t u = 2 * j + 2;
        t[2 * j] = {{u - 2, u % (2 * k), u - 1}, {}};
        t[2 * j + 1] = {{(u + 1) % (2 * k), u - 1, u % (2 * k)}, {}};
    }
    model::ListAddTail(&letter->shapes, wall);
}

// A flat mesh at height y that copies points and indices out of the caller's arrays. It is not
// attached to a letter here, so the caller must either list it or free it.
model::TriangleMesh* Cap(model::Pool* pool, const float* xs, const float* ys, int32_t points, const int32_t* tris,
                         int32_t count, double x, float y)
{
    model::TriangleMesh* cap = model::AllocTriangleMesh(pool, points, count);
    if (!cap)
        return nullptr;
    SetCount(cap, points, count, 0, 0);
    auto* v = model::At<model::MeshVertex>(cap, model::kMeshVerticesOffset);
    for (int32_t i = 0; i < points; ++i)
        v[i].position = {static_cast<float>(x + xs[i]), y, ys[i]};
    model::MeshTriangle* t = Triangles(cap);
    for (int32_t i = 0; i < count; ++i)
        t[i] = {{tris[3 * i], tris[3 * i + 1], tris[3 * i + 2]}, {}};
    return cap;
}

// Resampled contours: contour c is points starts[c] .. starts[c + 1] - 1,
// closed from its last point back to its first.
struct OutlinePoints {
    std::vector<float> x, y;
    std::vector<int32_t> starts;
};

// Bounds the splitting: after this many splits the next triangulation is returned even if contour
// edges are still missing.
constexpr int kConformingRounds = 8;

// Triangulates the outline's points so that every contour edge is an edge of
// the triangulation: a Delaunay triangulation of the points alone may cut
// across a thin stroke, and triangles kept by their centre then leave gaps
// between the caps and the walls. Each round splits the contour edges that
// are missing at their middle (the point lies on the wall, so the walls stay
// as they are) and triangulates again. The triangles (as TriangulatePoints
// gives them) or null.
int32_t* ConformingTriangles(OutlinePoints* outline)
{
    for (int round = 0;; ++round) {
        int32_t* all = TriangulatePoints(static_cast<int32_t>(outline->x.size()), outline->x.data(), outline->y.data());
        if (!all || round == kConformingRounds)
            return all;
        std::vector<uint64_t> edges;
        std::vector<bool> used(outline->x.size());
        // The smaller index goes into the high half, so an edge has the same key in both
        // directions: (5, 2) and (2, 5) match.
        auto key = [](int32_t a, int32_t b) {
            return (static_cast<uint64_t>(std::min(a, b)) << 32) | static_cast<uint32_t>(std::max(a, b));
        };
        for (int32_t t = 0; all[3 * t] != -1; ++t)
            for (int k = 0; k < 3; ++k) {
                edges.push_back(key(all[3 * t + k], all[3 * t + (k + 1) % 3]));
                used[all[3 * t + k]] = true;
            }
        // The binary search for contour edges below needs sorted keys. Edges shared by two
        // triangles appear twice, which does no harm.
        std::sort(edges.begin(), edges.end());
        OutlinePoints split;
        split.starts.push_back(0);
        bool changed = false;
        const size_t contours = outline->starts.size() - 1;
        for (size_t c = 0; c < contours; ++c) {
            const int32_t first = outline->starts[c], end = outline->starts[c + 1];
            for (int32_t i = first; i < end; ++i) {
                const int32_t j = i + 1 < end ? i + 1 : first;
                // Old points are all kept, and a midpoint goes directly after the start of its
                // edge, so contour order survives. If only edge 1-2 of a four-point contour is
                // missing, the midpoint becomes point 2 and the old points 2 and 3 become 3 and 4.
                split.x.push_back(outline->x[i]), split.y.push_back(outline->y[i]);
                // A point the triangulation dropped as a duplicate has no edges.
                if (j == i || !used[i] || !used[j] || std::binary_search(edges.begin(), edges.end(), key(i, j)))
                    continue;
                const float mx = (outline->x[i] + outline->x[j]) / 2, my = (outline->y[i] + outline->y[j]) / 2;
                // An edge too short to split further stays missing.
                if ((mx == outline->x[i] && my == outline->y[i]) || (mx == outline->x[j] && my == outline->y[j]))
                    continue;
                split.x.push_back(mx), split.y.push_back(my);
                changed = true;
            }
            split.starts.push_back(static_cast<int32_t>(split.x.size()));
        }
        // The indices in the result refer to the outline as it stands, so the outline may only be
        // replaced when another triangulation follows.
        if (!changed)
            return all;
        std::free(all);
        *outline = std::move(split);
    }
}

}  // namespace

int32_t SplitContours(const float* points, int32_t* starts, double size, int32_t count)
{
    // A squared distance, matching the comparison in atFirst. A font height of 100 gives 1, so a
    // point within one unit of the first closes the contour.
    const double t = 0.0001 * size * size;
    int32_t contours = 0, i = 0;
    while (i < count) {
        starts[contours++] = i;
        const double fx = points[2 * i], fy = points[2 * i + 1];
        auto atFirst = [&](int32_t k) {
            const double dx = points[2 * k] - fx, dy = points[2 * k + 1] - fy;
            return dx * dx + dy * dy <= t;
        };
        // The search starts behind the first point, which would otherwise match itself.
        int32_t k = i + 1;
        while (k < count && !atFirst(k))
            ++k;
        // Past the closing point and any further copies of the first point.
        for (++k; k < count && points[2 * k] == fx && points[2 * k + 1] == fy;)
            ++k;
        i = k;
    }
    // The end is count and not i, since i runs one past count when the last contour has no closing
    // point.
    starts[contours] = count;
    return contours;
}

int InsideContour(const float* points, double x, double y, int32_t start, int32_t end)
{
    // A single point cannot enclose anything.
    if (end - start < 2)
        return 0;
    int sum = 0;
    for (int32_t i = start; i < end; ++i) {
        // The last point is joined to the first. If the contour already ends with an exact copy of
        // its first point, this edge has no length and adds 0.
        const int32_t j = i + 1 < end ? i + 1 : start;
        const double x1 = points[2 * i], y1 = points[2 * i + 1], x2 = points[2 * j], y2 = points[2 * j + 1];
        const int delta = QuadrantOf(x2, y2, x, y) - QuadrantOf(x1, y1, x, y);
        sum += QuadrantStep(delta, x1, y1, x2, y2, x, y);
    }
    // One full turn in either direction means inside. Around (0, 0), the corners (1, 1), (-1, 1),
    // (-1, -1), (1, -1) have quadrants 0, 1, 2, 3, and the steps 1 + 1 + 1 + 1 give 4. A point
    // outside a simple contour sums to 0.
    return sum == 4 || sum == -4;
}

int32_t TriangulateGlyph(const diag::FontOutlineSet* font, model::Pool* scratch, int32_t* pointCount,
                         int32_t** triangles, float** xs, float** ys, int32_t character)
{
    *pointCount = 0, *triangles = nullptr, *xs = nullptr, *ys = nullptr;
    const diag::FontOutline* glyph = Glyph(font, character);
    int32_t* starts = nullptr;
    const int32_t contours = glyph ? GlyphContours(font, *glyph, scratch, &starts) : 0;
    if (contours == 0)
        return 0;
    const float* p = glyph->points;
    const double h = font->fontHeight;
    OutlinePoints outline;
    outline.starts.push_back(0);
    // Adds the point at fraction t of the way from glyph point i to i + 1, so i must not be the
    // last point of its contour.
    auto emit = [&](int32_t i, double t) {
        outline.x.push_back(static_cast<float>(p[2 * i] * (1 - t) + p[2 * i + 2] * t));
        outline.y.push_back(static_cast<float>(p[2 * i + 1] * (1 - t) + p[2 * i + 3] * t));
    };
    for (int32_t c = 0; c < contours; ++c) {
        // The closing point only serves as the end of the last edge and is not emitted; the
        // resampled contours close implicitly.
        for (int32_t i = starts[c]; i + 1 < starts[c + 1]; ++i) {
            emit(i, 0);
            // Edges long against the font height get inner points.
            const double ex = h != 0 ? (p[2 * i + 2] - p[2 * i]) * 100 / h : 0;
            const double ey = h != 0 ? (p[2 * i + 3] - p[2 * i + 1]) * 100 / h : 0;
            // Squared length in percent of the font height, so the sign of the height does not
            // matter. At height 100, an edge of 30 units gives 900 and gains two inner points,
            // while one of 40 gives 1600 and gains four.
            const double length = ex * ex + ey * ey;
            if (length >= 1200)
                for (double t : {0.2, 0.4, 0.6, 0.8})
                    emit(i, t);
            else if (length >= 600)
                emit(i, 0.2), emit(i, 0.8);
        }
        outline.starts.push_back(static_cast<int32_t>(outline.x.size()));
    }
    int32_t* all = ConformingTriangles(&outline);
    if (!all)
        return 0;
    // Read only now, because ConformingTriangles may have added points to the outline.
    const int32_t m = static_cast<int32_t>(outline.x.size());
    const uint32_t room = static_cast<uint32_t>(sizeof(float) * static_cast<size_t>(m));
    float* px = static_cast<float*>(model::MemAlloc(scratch, room));
    float* py = static_cast<float*>(model::MemAlloc(scratch, room));
    int32_t total = 0;
    while (all[3 * total] != -1)
        ++total;
    auto* kept = static_cast<int32_t*>(
        model::MemAlloc(scratch, static_cast<uint32_t>(sizeof(int32_t) * 3 * (static_cast<size_t>(total) + 1))));
    // Only the triangle list is on the C heap and needs freeing here. The scratch blocks stay
    // until the pool's owner empties it.
    if (!px || !py || !kept) {
        std::free(all);
        return 0;
    }
    std::memcpy(px, outline.x.data(), room);
    std::memcpy(py, outline.y.data(), room);
    int32_t count = 0;
    for (int32_t t = 0; t < total; ++t) {
        int32_t a = all[3 * t], b = all[3 * t + 1], c = all[3 * t + 2];
        const double cx = (double{px[a]} + px[b] + px[c]) / 3, cy = (double{py[a]} + py[b] + py[c]) / 3;
        int inside = 0;
        // Counting the enclosing contours gives the even-odd rule: in a ring-shaped glyph, a
        // centre in the stroke is inside one contour and kept, one in the hole is inside two and
        // dropped.
        for (int32_t k = 0; k < contours; ++k)
            inside += InsideContour(p, cx, cy, starts[k], starts[k + 1]);
        if (inside % 2 == 0)
            continue;
        // A positive cross product means counter-clockwise, so two corners are swapped to make the
        // triangle clockwise. (0, 0), (1, 0), (0, 1) gives 1 and becomes (0, 0), (0, 1), (1, 0).
        if ((double{px[b]} - px[a]) * (double{py[c]} - py[a]) - (double{px[c]} - px[a]) * (double{py[b]} - py[a]) >= 0)
            std::swap(b, c);
        kept[3 * count] = a, kept[3 * count + 1] = b, kept[3 * count + 2] = c;
        ++count;
    }
    std::free(all);
    *pointCount = m, *triangles = kept, *xs = px, *ys = py;
    return count;
}

model::ObjectNode* BuildLetter(const diag::FontOutlineSet* font, model::Pool* pool, double x, int32_t depth,
                               int32_t character)
{
    const int32_t index = character - diag::kFirstOutlineChar;
    const diag::FontOutline* glyph = Glyph(font, index);
    if (!glyph)
        return nullptr;
    int32_t points = 0, *tris = nullptr, *starts = nullptr;
    float *xs = nullptr, *ys = nullptr;
    const int32_t count = TriangulateGlyph(font, &textScratch, &points, &tris, &xs, &ys, index);
    // TriangulateGlyph does not hand out its contour starts, so the same split is repeated for the
    // walls.
    const int32_t contours = count > 0 ? GlyphContours(font, *glyph, &textScratch, &starts) : 0;
    const char name[2] = {static_cast<char>(character), 0};
    // A failure here does not return at once, so that the scratch pool is still emptied below.
    model::ObjectNode* letter = contours > 0 ? model::AllocObject(pool, depth, name) : nullptr;
    if (letter) {
        const float* p = glyph->points;
        for (int32_t c = 0; c < contours; ++c) {
            // The wall's points end before the one back at the first point;
            // the contour's end bounds the search.
            const int32_t s = starts[c], end = starts[c + 1];
            int32_t k = 1;
            while (s + k < end) {
                const double dx = p[2 * (s + k)] - p[2 * s], dy = p[2 * (s + k) + 1] - p[2 * s + 1];
                if (dx * dx + dy * dy < 0.1)
                    break;
                ++k;
            }
            // A single point has no edge to raise a wall on. AddWall gets the contour without its
            // closing point, as it joins the ends itself.
            if (k >= 2)
                AddWall(letter, pool, p + 2 * s, k, x);
        }
        // The caps are added as a pair or not at all; if the back one cannot be allocated, the
        // front one, not yet listed, is freed. The letter then keeps just its walls.
        if (model::TriangleMesh* front = Cap(pool, xs, ys, points, tris, count, x, 0)) {
            if (model::TriangleMesh* back = Cap(pool, xs, ys, points, tris, count, x, kLetterDepth)) {
                model::ListAddTail(&letter->shapes, front);
                model::ListAddTail(&letter->shapes, back);
            } else {
                model::MemFree(pool, front);
            }
        }
    }
    // Must come after the caps are built, since xs, ys, tris and starts all point into this pool.
    model::MemFreeAll(&textScratch);
    return letter;
}

void BuildTextObject(const diag::FontOutlineSet* font, model::Pool* pool, model::ObjectNode* object, const char* text)
{
    // The low 16 bits of kind are taken as the object's depth, and its letters go one level
    // deeper.
    const int32_t depth = (object->kind & 0xffff) + 1;
    double x = 0;
    // The absolute value makes text run towards positive x for negative heights too. The font is
    // read here without a check, so it must not be null.
    const double advance = std::fabs(static_cast<double>(font->fontHeight));
    // Bytes outside the glyph table (32 .. 127) build nothing but advance.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c, x += advance)
        if (model::ObjectNode* letter = BuildLetter(font, pool, x, depth, *c))
            model::ListAddTail(&object->subObjects, letter);
}

diag::FontOutlineSet* OutlineFontSet(model::Pool* pool)
{
    auto* set = static_cast<diag::FontOutlineSet*>(model::MemAlloc(pool, sizeof(diag::FontOutlineSet)));
    if (!set)
        return nullptr;
    set->fontHeight = 100;
    for (int32_t g = 0; g < diag::kOutlineChars; ++g) {
        const views::Glyph& glyph = views::FontGlyph(static_cast<unsigned char>(g + diag::kFirstOutlineChar));
        if (glyph.edgeCount == 0)
            continue;
        // Contours are runs of edges i -> i + 1 closed by an edge back to the run's start.
        int32_t contours = 0;
        // An edge that does not lead to the next point closes a contour. The edges 0-1, 1-2, 2-3,
        // 3-0 contain one such edge, so four points need room for five.
        for (int32_t e = 0; e < glyph.edgeCount; ++e)
            contours += glyph.edges[2 * e + 1] != glyph.edges[2 * e] + 1;
        const int32_t points = glyph.pointCount + contours;
        auto* p = static_cast<float*>(model::MemAlloc(pool, static_cast<uint32_t>(sizeof(float) * 2 * points)));
        if (!p)
            continue;
        int32_t n = 0, first = -1;
        for (int32_t e = 0; e < glyph.edgeCount; ++e) {
            const int32_t a = glyph.edges[2 * e], b = glyph.edges[2 * e + 1];
            if (first < 0)
                first = a;
            // Source points have three coordinates, of which the first and third are used. One
            // point is written per edge and one more per contour, so the buffer fits as long as a
            // glyph has no more edges than points.
            p[2 * n] = glyph.points[3 * a], p[2 * n + 1] = glyph.points[3 * a + 2], ++n;
            if (b != a + 1) {
                // Repeating the first point gives SplitContours the closing point by which it
                // finds the contour's end.
                p[2 * n] = glyph.points[3 * first], p[2 * n + 1] = glyph.points[3 * first + 2], ++n;
                first = -1;
            }
        }
        set->glyphs[g] = {p, n, contours};
    }
    return set;
}

}  // namespace convert
