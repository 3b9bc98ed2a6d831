#pragma once

namespace Viroz::DiscoverFonts {

// Type sizes of the discover pages' painted texts, in pixels. Their layouts place texts at fixed
// points for type measured at 72 dots per inch, where a point is a pixel; as points on a 96-dpi
// screen the texts would run into each other.
constexpr int kTextPixels = 13;
constexpr int kTitlePixels = 18;

} // namespace Viroz::DiscoverFonts
