// Rectangles and clip regions. A region is a list of disjoint rectangles;
// rectangles are half-open (right and bottom excluded).
#pragma once

#include <vector>

#include "platform/WinTypes.h"

namespace platform {

// Reversed edges count as empty as well as zero size.
inline bool RectEmpty(const win::RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
win::RECT RectIntersect(const win::RECT& a, const win::RECT& b);
win::RECT RectUnion(const win::RECT& a, const win::RECT& b);
win::RECT RectOffset(const win::RECT& r, int dx, int dy);
inline bool RectContains(const win::RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Holds no empty rectangles: add drops them, and subtract and intersect store only pieces with an
// area. That is why empty() can test the list alone.
class Region {
public:
    Region() = default;
    // Goes through add, so an empty rectangle makes an empty region.
    explicit Region(const win::RECT& r) { add(r); }

    bool empty() const { return rects_.empty(); }
    // The live list, not a copy; do not change the region while iterating over it.
    const std::vector<win::RECT>& rects() const { return rects_; }
    win::RECT bounds() const;
    bool contains(int x, int y) const;

    void clear() { rects_.clear(); }
    void add(const win::RECT& r);
    void subtract(const win::RECT& r);
    void intersect(const win::RECT& r);
    void intersect(const Region& other);
    void offset(int dx, int dy);

private:
    std::vector<win::RECT> rects_;
};

} // namespace platform
