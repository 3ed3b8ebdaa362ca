#pragma once
// Enumerations of the graphics layer. The numeric values are the ones application code passes.

namespace pal::graphics {

// Every bitmap is stored as 32-bit ARGB8888 whatever format is asked; RGB565 only means "opaque".
enum BitmapPixelFormat {
    BITMAP_PIXEL_FORMAT_RGB565 = 1,
    BITMAP_PIXEL_FORMAT_ARGB8888 = 2,
};

// How a pixel buffer handed to a bitmap is scaled to the screen; only "none" exists here.
enum BufferScaling {
    BUFFER_SCALING_NONE = 1,
    BUFFER_SCALING_AUTO = 2,  // accepted, treated as none
};

enum LineStyle {
    LINE_STYLE_SOLID = 1,
};

// 0 is accepted as plain.
enum FontStyle {
    FONT_STYLE_MIN = 0,
    FONT_STYLE_PLAIN = 1,
    FONT_STYLE_BOLD = 2,
};

enum TextHorizontalAlignment {
    TEXT_ALIGNMENT_LEFT = 1,
    TEXT_ALIGNMENT_CENTER = 2,
    TEXT_ALIGNMENT_RIGHT = 3,
};

enum TextVerticalAlignment {
    TEXT_ALIGNMENT_TOP = 1,
    TEXT_ALIGNMENT_MIDDLE = 2,
    TEXT_ALIGNMENT_BOTTOM = 3,
};

enum TextWrapStyle {
    TEXT_WRAP_NONE = 1,            // one line per hard line break; abbreviated with "..." when enabled
    TEXT_WRAP_CHARACTER_WRAP = 2,  // a line breaks before the first character that does not fit
    TEXT_WRAP_WORD_WRAP = 3,       // a line breaks at its last blank; a word longer than a line breaks by character
};

}  // namespace pal::graphics
