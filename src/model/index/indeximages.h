#pragma once

// The pictures that the width pane and the signal strips draw: the legend arrows and the
// crossing marker. Each is loaded from the compiled-in resources once, on first use.

class QImage;

namespace Viroz {

enum class IndexImage {
    Up, // ":/window/images/quoteDetail/up@2x.png", 12 × 28
    Down, // ":/window/images/quoteDetail/down@2x.png", 12 × 28
    Increase, // ":/window/images/increase.png", 9 × 18
};

// A null image when the resource is missing; painting a null image draws nothing.
const QImage &indexImage(IndexImage which);

} // namespace Viroz
