/*
 * A pair of integer coordinates, (0, 0) until set and compared by value; Rectangle takes one as
 * its top-left corner.
 */
#pragma once

namespace pal::graphics {

struct Point {
    int x = 0;
    int y = 0;
    Point() = default;
    Point(int px, int py) : x(px), y(py) {}
    void SetPosition(int px, int py) { x = px; y = py; }
    friend bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const Point& a, const Point& b) { return !(a == b); }
};

}  // namespace pal::graphics
