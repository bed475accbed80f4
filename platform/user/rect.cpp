// Rectangles: setting, comparing, moving, growing, intersecting and joining
// them. An empty rectangle has no width or no height.
#include <algorithm>

#include "win16/user.h"

// Works on rectangles with 16-bit edges, where left and top belong to the rectangle and right and
// bottom lie just outside it. Null pointers are tolerated throughout, and IntersectRect and
// UnionRect rely on IsRectEmpty for their empty cases.
void SetRect(RECT* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (rect) *rect = RECT{left, top, right, bottom};
}

void SetRectEmpty(RECT* rect) {
    if (rect) *rect = RECT{};
}

void CopyRect(RECT* to, const RECT* from) {
    if (to && from) *to = *from;
}

// Reversed edges count as empty too, such as {10,0,5,20}, and so does a null pointer.
BOOL IsRectEmpty(const RECT* rect) {
    return !rect || rect->left >= rect->right || rect->top >= rect->bottom ? TRUE : FALSE;
}

// Compares edges, so two empty rectangles at different places are not equal.
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE
                                                                                                              : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom
               ? TRUE
               : FALSE;
}

// Sums are cut back to 16 bits, so an edge at 32767 moved by 1 lands at -32768.
void OffsetRect(RECT* rect, int16_t dx, int16_t dy) {
    if (!rect) return;
    rect->left = static_cast<int16_t>(rect->left + dx);
    rect->right = static_cast<int16_t>(rect->right + dx);
    rect->top = static_cast<int16_t>(rect->top + dy);
    rect->bottom = static_cast<int16_t>(rect->bottom + dy);
}

// Negative amounts shrink, and may push the edges past each other, which IsRectEmpty then reports
// as empty.
void InflateRect(RECT* rect, int16_t dx, int16_t dy) {
    if (!rect) return;
    rect->left = static_cast<int16_t>(rect->left - dx);
    rect->right = static_cast<int16_t>(rect->right + dx);
    rect->top = static_cast<int16_t>(rect->top - dy);
    rect->bottom = static_cast<int16_t>(rect->bottom + dy);
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    // Built in a local, so out may be one of the inputs. Rectangles that only touch, {0,0,10,10}
    // and {10,0,20,10}, give an empty result and FALSE.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *out = RECT{};
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    // An empty input is left out of the join; otherwise a zero rectangle would stretch the result
    // to the origin.
    if (IsRectEmpty(a)) {
        *out = *b;
    } else if (IsRectEmpty(b)) {
        *out = *a;
    } else {
        *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return IsRectEmpty(out) ? FALSE : TRUE;
}
