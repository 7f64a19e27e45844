/*
 * Keeps the clickable markers of an editor view and handles the rubber band used to select with
 * the mouse. Markers sit in a chain of fixed-size blocks from the list's pool; each block's first
 * used entries are live, and list->fill remembers where adding last stopped. Finding, flagging and
 * drawing walk the blocks in order. The band has no state here: the caller keeps start and end
 * between RubberStart, RubberMove and RubberEnd, and they must match what was last drawn, because
 * drawing the same band again is what erases it.
 */
#include "views/Markers.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/kernel/Parallel.h"
#include "views/NibbleDriver.h"

namespace views {

namespace {

MarkBlock* First(const MarkList* list) { return static_cast<MarkBlock*>(list->blocks.first.get()); }
MarkBlock* Next(const MarkBlock* b) { return static_cast<MarkBlock*>(b->next.get()); }

template <typename F>
void ForEachUsed(MarkList* list, F&& f)
{
    for (MarkBlock* b = First(list); b; b = Next(b))
        for (int32_t i = 0; i < b->used; ++i)
            f(&b->entries[i]);
}

// A square neighbourhood, edges included. The subtraction is done in 64 bits because two far apart
// 32-bit coordinates could overflow.
bool Near(const MarkEntry& e, const int32_t p[2])
{
    return std::abs(int64_t{e.x} - p[0]) <= kMarkNear && std::abs(int64_t{e.y} - p[1]) <= kMarkNear;
}

void Order(int32_t a[2], int32_t b[2])
{
    for (int i = 0; i < 2; ++i)
        if (a[i] > b[i])
            std::swap(a[i], b[i]);
}

// Sorts the caller's corners in place, so a = (10, 2), b = (4, 8) come back as (4, 2) and (10, 8).
// Markers on the edge count as inside.
void FlagRect(MarkList* list, int32_t a[2], int32_t b[2], bool on)
{
    Order(a, b);
    ForEachUsed(list, [&](MarkEntry* e) {
        if (e->x >= a[0] && e->x <= b[0] && e->y >= a[1] && e->y <= b[1])
            e->flags = on ? (e->flags | kMarkSelected) : (e->flags & ~kMarkSelected);
    });
}

void DrawMarks(ViewInfo* view, MarkList* list, bool bySelection)
{
    auto code = [bySelection](const MarkEntry& e) { return !bySelection || (e.flags & kMarkSelected) ? 2 : 0; };
    NibbleBuffer* const buffer = NibbleViewBuffer(view);
    if (!buffer) {
        ForEachUsed(list, [&](MarkEntry* e) { DrawMarker(view, e->x, e->y, code(*e)); });
        return;
    }
    // An editor draws tens of thousands a frame: a nibble view gets each
    // square straight into its buffer, without DrawMarker's dispatch, and
    // many of them on every core, each core a run of blocks.
    if (MarkCount(list) < kNibbleSpreadWork) {
        ForEachUsed(list, [&](MarkEntry* e) { NibbleSquare(buffer, e->x, e->y, kMarkerRadius, code(*e)); });
        return;
    }
    std::vector<const MarkBlock*> blocks;
    for (const MarkBlock* b = First(list); b; b = Next(b))
        blocks.push_back(b);
    const size_t pieces = NibbleSpreadPieces();
    NibbleSpread(buffer, pieces, [&](size_t p, NibbleBuffer* into) {
        int64_t low = INT32_MAX, high = INT32_MIN;
        // Splits the blocks evenly without gaps or overlap: 10 blocks in 4 pieces give 0-2, 2-5,
        // 5-7 and 7-10, ends excluded. A piece without markers returns a first row above its last.
        for (size_t k = blocks.size() * p / pieces; k < blocks.size() * (p + 1) / pieces; ++k)
            for (int32_t i = 0; i < blocks[k]->used; ++i) {
                const MarkEntry& e = blocks[k]->entries[i];
                NibbleSquare(into, e.x, e.y, kMarkerRadius, code(e));
                low = std::min<int64_t>(low, e.y), high = std::max<int64_t>(high, e.y);
            }
        // Rows of the squares, kept inside the 32 bits of NibbleRows.
        return NibbleRows{static_cast<int32_t>(std::max<int64_t>(low - kMarkerRadius, INT32_MIN)),
                          static_cast<int32_t>(std::min<int64_t>(high + kMarkerRadius, INT32_MAX))};
    });
}

// An empty block at the list's end; null without memory.
MarkBlock* AddBlock(MarkList* list)
{
    auto* b = static_cast<MarkBlock*>(model::MemAlloc(&list->pool, sizeof(MarkBlock)));
    if (!b)
        return nullptr;
    model::InitNode(b, 0, sizeof(MarkBlock));
    b->capacity = kMarkBlockCapacity;
    model::ListAddTail(&list->blocks, b);
    return b;
}

// One drawing of the band: exclusive-or in layer 2, nothing cleared.
void DrawBand(ViewInfo* view, const int32_t start[2], const int32_t end[2])
{
    ClearView(view, 0);
    DrawCorner(view, start, end, kDrawXor | 2);
    ShowView(view);
}

} // namespace

// Takes the first free slot from the fill block on and adds a block when there is none. Without a
// pixel the slot keeps its old position, and flags are not written in either case.
int MarkAdd(MarkList* list, const int32_t* pixel, void* item, int32_t kind, double parameter)
{
    MarkBlock* b = list->fill ? list->fill : First(list);
    while (b && b->used >= b->capacity)
        b = Next(b);
    if (!b && !(b = AddBlock(list)))
        return 0;
    MarkEntry& e = b->entries[b->used++];
    if (pixel)
        e.x = pixel[0], e.y = pixel[1];
    e.kind = kind;
    e.item = item;
    e.parameter = static_cast<float>(parameter);
    list->fill = b;
    return 1;
}

// Works in three steps: reserve runs of free slots, let fill write them, then raise the used
// counts. A failed allocation returns before fill is called, so no marker appears. From
// kNibbleSpreadWork markers on, fill runs on several threads at once and must touch only its own
// run.
int MarkAddMany(MarkList* list, int32_t count, const std::function<void(int32_t, int32_t, MarkEntry*)>& fill)
{
    // The runs of free slots the markers go to, as MarkAdd would take them;
    // blocks are added as needed.
    struct Run {
        MarkBlock* block;
        int32_t first;  // of the markers
    };
    std::vector<Run> runs;
    MarkBlock* b = list->fill ? list->fill : First(list);
    for (int32_t placed = 0; placed < count;) {
        while (b && b->used >= b->capacity)
            b = Next(b);
        if (!b && !(b = AddBlock(list)))
            return 0;  // blocks added so far stay, empty
        runs.push_back({b, placed});
        placed += std::min(count - placed, b->capacity - b->used);
        // The used counts have not moved yet, so staying on this block would hand out the same
        // slots twice.
        b = Next(b);
    }
    // A run ends where the next begins, the last one at count: 10 markers with 4 slots free in the
    // first block give runs at 0 and 4, of 4 and 6 markers.
    auto size = [&](size_t k) { return (k + 1 < runs.size() ? runs[k + 1].first : count) - runs[k].first; };
    auto each = [&](size_t k) { fill(runs[k].first, size(k), runs[k].block->entries + runs[k].block->used); };
    if (count >= kNibbleSpreadWork)
        kernel::ParallelFor(runs.size(), 4, each);
    else
        for (size_t k = 0; k < runs.size(); ++k)
            each(k);
    // Must follow the filling, since each run finds its first slot through the old used count.
    for (size_t k = 0; k < runs.size(); ++k)
        runs[k].block->used += size(k);
    if (!runs.empty())
        list->fill = runs.back().block;
    return 1;
}

int MarkAddInt(MarkList* list, const int32_t* pixel, intptr_t item, int32_t kind)
{
    return MarkAdd(list, pixel, reinterpret_cast<void*>(item), kind, 0);
}

// Keeps the first block for reuse and frees the others; 0 when the list has no block at all.
int MarkClear(MarkList* list)
{
    MarkBlock* first = First(list);
    if (!first)
        return 0;
    while (MarkBlock* b = Next(first)) {
        model::ListRemove(&list->blocks, b);
        model::MemFree(&list->pool, b);
    }
    first->used = 0;
    // Covers the whole block, not just the used part, because MarkAdd leaves the flags of a slot
    // as it finds them.
    for (MarkEntry& e : first->entries)
        e.flags = 0;
    list->fill = first;
    return 1;
}

// Resets the counts but keeps blocks and entries, so markers added again with MarkAdd in the same
// order find their selection flags still set.
void MarkRewind(MarkList* list)
{
    for (MarkBlock* b = First(list); b; b = Next(b))
        b->used = 0;
    list->fill = First(list);
}

void MarkDeselectAll(MarkList* list)
{
    ForEachUsed(list, [](MarkEntry* e) { e->flags &= ~kMarkSelected; });
}

void MarkSelectRect(MarkList* list, int32_t a[2], int32_t b[2]) { FlagRect(list, a, b, true); }

void MarkDeselectRect(MarkList* list, int32_t a[2], int32_t b[2]) { FlagRect(list, a, b, false); }

MarkEntry* MarkFind(MarkList* list, const int32_t pixel[2])
{
    MarkEntry* best = nullptr;
    ForEachUsed(list, [&](MarkEntry* e) {
        // With several markers in reach the smallest parameter wins, and on a tie the earlier one
        // in the list.
        if (Near(*e, pixel) && (!best || e->parameter < best->parameter))
            best = e;
    });
    return best;
}

MarkEntry* MarkToggle(MarkList* list, const int32_t pixel[2])
{
    MarkEntry* e = MarkFind(list, pixel);
    if (e)
        e->flags ^= kMarkSelected;
    return e;
}

// Closes holes by moving entries, so the order changes and a MarkEntry pointer held from before
// may show another marker.
int32_t MarkRemoveAt(MarkList* list, const int32_t pixel[2])
{
    int32_t removed = 0;
    for (MarkBlock* b = First(list); b; b = Next(b)) {
        for (int32_t i = 0; i < b->used;) {
            if (!Near(b->entries[i], pixel)) {
                ++i;
                continue;
            }
            // Fill the hole with the last used entry of the list.
            MarkBlock* last = b;
            for (MarkBlock* n = Next(b); n; n = Next(n))
                if (n->used > 0)
                    last = n;
            // i stays put because the entry moved in has not been tested. With A, B, C and both A
            // and C near, C replaces A, is found near too and is replaced by B, which stays: 2
            // removed.
            b->entries[i] = last->entries[--last->used];
            ++removed;
        }
    }
    // Free emptied trailing blocks, keeping the first.
    for (MarkBlock* b = static_cast<MarkBlock*>(list->blocks.last.get()); b && b != First(list) && b->used == 0;) {
        MarkBlock* prev = static_cast<MarkBlock*>(b->previous.get());
        model::ListRemove(&list->blocks, b);
        model::MemFree(&list->pool, b);
        b = prev;
    }
    list->fill = First(list);
    return removed;
}

int32_t MarkCount(const MarkList* list)
{
    int32_t n = 0;
    for (MarkBlock* b = First(list); b; b = Next(b))
        n += b->used;
    return n;
}

void MarkDraw(ViewInfo* view, MarkList* list) { DrawMarks(view, list, false); }

void MarkDrawSel(ViewInfo* view, MarkList* list) { DrawMarks(view, list, true); }

void MarkFree(MarkList* list)
{
    // The blocks live in the pool, so the list head and fill must be reset with it or they would
    // point to freed memory.
    model::MemFreeAll(&list->pool);
    model::ListInit(&list->blocks);
    list->fill = nullptr;
}

int RubberStart(ViewInfo* view, const int32_t point[2], int32_t start[2], int32_t end[2])
{
    if (!InView(view, point))
        return 0;
    ViewClamp(view, point, start);
    end[0] = start[0], end[1] = start[1];
    // Draws the first, one-point band so that the first RubberMove has something to erase.
    DrawBand(view, start, end);
    return 1;
}

void RubberMove(ViewInfo* view, const int32_t point[2], int32_t start[2], int32_t end[2])
{
    // Erases the old band, which needs end still unchanged; only then may the new point go in.
    DrawBand(view, start, end);
    ViewClamp(view, point, end);
    DrawBand(view, start, end);
}

int RubberEnd(ViewInfo* view, const int32_t point[2], int32_t start[2], int32_t end[2], float* corner1,
              float* corner2, int32_t kind)
{
    // The corners come from the band as last drawn, not from point, which reaches end only after
    // the band is erased.
    if (corner1 && corner2) {
        float p[2], q[2];
        PixelToView(view, start, p);
        PixelToView(view, end, q);
        RectToBox(corner1, corner2, p, q, kind);
    }
    DrawBand(view, start, end);
    return ViewClamp(view, point, end);
}

// Turns two corners in 0 to 1 view coordinates, y downward, into a box in the view's -1 to 1 range
// with depth 0 to 1: (0.25, 0.5) and (0.75, 0.25) give (-0.5, 0, 0) and (0.5, 0.5, 1). The camera
// view gets these two corners as they are, other kinds a world corner and a size.
void RectToBox(float c1[3], float c2[3], const float p0[2], const float q0[2], int32_t kind)
{
    double p[2] = {std::min(p0[0], q0[0]), std::max(p0[1], q0[1])};
    double q[2] = {std::max(p0[0], q0[0]), std::min(p0[1], q0[1])};
    // A band without width or height, such as a plain click, would give an empty box; both axes
    // are widened by 0.1 on each side.
    if (p[0] == q[0] || p[1] == q[1])
        p[0] -= 0.1, q[0] += 0.1, p[1] += 0.1, q[1] -= 0.1;
    const float a[3] = {static_cast<float>(2 * p[0] - 1), static_cast<float>(1 - 2 * p[1]), 0};
    const float b[3] = {static_cast<float>(2 * q[0] - 1), static_cast<float>(1 - 2 * q[1]), 1};
    if (kind == kViewCamera) {
        std::copy(a, a + 3, c1);
        std::copy(b, b + 3, c2);
        return;
    }
    float far[3];
    ViewToWorld(a, c1);
    ViewToWorld(b, far);
    // A box of minimum corner and positive size, so that a view pushed from
    // it keeps the depth direction of the view it was drawn in.
    for (int i = 0; i < 3; ++i) {
        // Where the view runs against a world axis the size comes out negative: c1 = 5 and far = 2
        // give -3, which becomes corner 2 and size 3.
        c2[i] = far[i] - c1[i];
        if (c2[i] < 0) {
            c1[i] = far[i];
            c2[i] = -c2[i];
        }
    }
}

} // namespace views
