/*
 * Holds an area as a top-left corner plus a size and works out the far corner and the tests from
 * them on each call. Sizes are stored as given, negative ones included.
 */
#pragma once
#include "pal/graphics/Dimension.h"
#include "pal/graphics/Point.h"

namespace pal::graphics {

struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Rectangle() = default;
    Rectangle(int px, int py, int w, int h) : x(px), y(py), width(w), height(h) {}
    Rectangle(const Point& p, const Dimension& d) : x(p.x), y(p.y), width(d.width), height(d.height) {}
    void SetBounds(int px, int py, int w, int h) { x = px; y = py; width = w; height = h; }
    void SetPosition(int px, int py) { x = px; y = py; }
    void SetSize(int w, int h) { width = w; height = h; }
    Point GetTopLeft() const { return Point(x, y); }
    // One past the last column and row: (10, 20) sized 30 x 40 gives (40, 60), a point Contains
    // rejects. The sums must fit an int.
    Point GetBottomRight() const { return Point(x + width, y + height); }
    bool Contains(const Point& p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Rectangle& a, const Rectangle& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const Rectangle& a, const Rectangle& b) { return !(a == b); }
};

}  // namespace pal::graphics
