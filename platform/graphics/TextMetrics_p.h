#pragma once
// Measures of single characters under the active profile (pal/graphics/internal/TextMetrics.h).
#include <cstddef>
#include <string>

namespace pal::graphics::internal {

// Style 2 is bold; every other style is plain.
int GetCharAdvance(int style, int size, char32_t codePoint);
int GetLineHeight(int style, int size);
int GetBaseline(int style, int size);  // from the top of a line to its baseline

// The code point at index (a surrogate pair counts as one; a lone surrogate is U+FFFD) and how
// many code units it takes.
char32_t DecodeAt(const std::u16string& text, std::size_t index, std::size_t end, std::size_t& units);

}  // namespace pal::graphics::internal
