/*
 * Does set arithmetic on areas held as lists of rectangles that do not overlap. Adding first cuts
 * away what the list already covers and appends only the rest, while subtracting splits each
 * rectangle around the cut. Subtracting and intersecting build a new list and swap it in at the
 * end. Neighbouring pieces are not joined again, so a list can grow with repeated cuts.
 */
#include "platform/Region.h"

#include <algorithm>

namespace platform {

// Any kind of miss comes back as the zero rectangle, so callers need only test RectEmpty.
win::RECT RectIntersect(const win::RECT& a, const win::RECT& b)
{
    win::RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    if (RectEmpty(r))
        return {0, 0, 0, 0};
    return r;
}

win::RECT RectUnion(const win::RECT& a, const win::RECT& b)
{
    if (RectEmpty(a))
        return b;
    if (RectEmpty(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

win::RECT RectOffset(const win::RECT& r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The empty start value is ignored by RectUnion, so it does not pull the result towards the
// origin.
win::RECT Region::bounds() const
{
    win::RECT b{0, 0, 0, 0};
    for (const win::RECT& r : rects_)
        b = RectUnion(b, r);
    return b;
}

bool Region::contains(int x, int y) const
{
    for (const win::RECT& r : rects_)
        if (RectContains(r, x, y))
            return true;
    return false;
}

void Region::add(const win::RECT& r)
{
    if (RectEmpty(r))
        return;
    // The new rectangle is cut, not the stored ones. With {0,0,10,10} held, adding {5,0,15,10}
    // appends only {10,0,15,10}.
    Region piece;
    piece.rects_.push_back(r);
    for (const win::RECT& have : rects_)
        piece.subtract(have);
    rects_.insert(rects_.end(), piece.rects_.begin(), piece.rects_.end());
}

void Region::subtract(const win::RECT& cut)
{
    if (RectEmpty(cut))
        return;
    std::vector<win::RECT> out;
    for (const win::RECT& r : rects_) {
        win::RECT i = RectIntersect(r, cut);
        if (RectEmpty(i)) {
            out.push_back(r);
            continue;
        }
        // Up to four pieces: above, below, left and right of the cut.
        if (r.top < i.top)
            out.push_back({r.left, r.top, r.right, i.top});
        if (i.bottom < r.bottom)
            out.push_back({r.left, i.bottom, r.right, r.bottom});
        // The side pieces are only as tall as the cut because the strips above and below take the
        // full width. Cutting {3,3,6,6} out of {0,0,10,10} leaves {0,0,10,3}, {0,6,10,10},
        // {0,3,3,6} and {6,3,10,6}.
        if (r.left < i.left)
            out.push_back({r.left, i.top, i.left, i.bottom});
        if (i.right < r.right)
            out.push_back({i.right, i.top, r.right, i.bottom});
    }
    rects_.swap(out);
}

void Region::intersect(const win::RECT& clip)
{
    std::vector<win::RECT> out;
    for (const win::RECT& r : rects_) {
        win::RECT i = RectIntersect(r, clip);
        if (!RectEmpty(i))
            out.push_back(i);
    }
    rects_.swap(out);
}

// Pairwise overlaps of two disjoint lists are disjoint too, so no cutting is needed.
void Region::intersect(const Region& other)
{
    std::vector<win::RECT> out;
    for (const win::RECT& a : rects_)
        for (const win::RECT& b : other.rects_) {
            win::RECT i = RectIntersect(a, b);
            if (!RectEmpty(i))
                out.push_back(i);
        }
    rects_.swap(out);
}

void Region::offset(int dx, int dy)
{
    for (win::RECT& r : rects_)
        r = RectOffset(r, dx, dy);
}

} // namespace platform
