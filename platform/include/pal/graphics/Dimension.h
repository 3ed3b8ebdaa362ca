/*
 * Pairs a width with a height and stores any int unchecked, zero and negative included.
 */
#pragma once

namespace pal::graphics {

struct Dimension {
    int width = 0;
    int height = 0;
    Dimension() = default;
    Dimension(int w, int h) : width(w), height(h) {}
    void SetSize(int w, int h) { width = w; height = h; }
    // Sides are not interchangeable: 2 by 3 differs from 3 by 2.
    friend bool operator==(const Dimension& a, const Dimension& b) { return a.width == b.width && a.height == b.height; }
    friend bool operator!=(const Dimension& a, const Dimension& b) { return !(a == b); }
};

}  // namespace pal::graphics
