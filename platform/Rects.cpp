// Rectangle helpers of the GDI interface. Rectangles exclude their right and
// bottom edges; an empty rectangle has no width or no height.
#include <algorithm>

#include "platform/Gdi.h"

namespace win {

// The edges are stored unsorted; a rectangle with right below left simply counts as empty.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect) return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

// A null pointer counts as empty too.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b) return FALSE;
    // Built in a local first, so out may be the same rectangle as a or b. Rectangles that only
    // touch, such as 0..10 and 10..20, give left 10 and right 10, which is empty.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b) return FALSE;
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        SetRectEmpty(out);
        return FALSE;
    }
    // An empty side is ignored; otherwise {0,0,0,0} joined with {50,50,60,60} would stretch to the
    // origin.
    if (IsRectEmpty(a)) *out = *b;
    else if (IsRectEmpty(b)) *out = *a;
    else *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect) return FALSE;
    *rect = {rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

// Each side moves, so the width changes by twice dx. Negative values shrink and may turn the
// rectangle inside out: {0,0,10,10} by -6 gives {6,6,4,4}, which is empty.
BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect) return FALSE;
    *rect = {rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT p)
{
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL CopyRect(RECT* out, const RECT* in)
{
    if (!out || !in) return FALSE;
    *out = *in;
    return TRUE;
}

// Compares edges, not areas: two empty rectangles at different places are unequal.
BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

} // namespace win
