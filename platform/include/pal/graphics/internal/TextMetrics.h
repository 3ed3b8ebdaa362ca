#pragma once
// Which advances text is measured with (see Font.h). The process starts with the fixed metrics; the
// application may switch to the real font's from a setting, tests through pal::test.
namespace pal::graphics::internal {

enum class TextMetricsProfile { Fixed, RealFont };

void SetTextMetricsProfile(TextMetricsProfile profile);
TextMetricsProfile GetTextMetricsProfile();

}  // namespace pal::graphics::internal

namespace pal::test {

inline void UseRealFontMetrics(bool on)
{
    pal::graphics::internal::SetTextMetricsProfile(on ? pal::graphics::internal::TextMetricsProfile::RealFont
                                                      : pal::graphics::internal::TextMetricsProfile::Fixed);
}

}  // namespace pal::test
