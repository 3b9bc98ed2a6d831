#pragma once

// The pictures of the side panel and the tick window, each loaded from the compiled-in resources
// once, on first use.

class QIcon;
class QImage;

namespace Viroz {

enum class SidePanelIcon {
    AddStock, // ":/window/images/quoteDetail/addMyStock@2x.png"
    DeleteStock, // ":/window/images/quoteDetail/deleteMyStock@2x.png"
};

enum class SidePanelImage {
    RiseArrow, // ":/window/images/increase.png", 9 × 18
    FallArrow, // ":/window/images/decrease.png", 9 × 18
    Dial, // ":/window/images/marketGR@2x.png", 112 × 85 at device pixel ratio 2
    Needle, // ":/window/images/marketGRDirection@2x.png", 24 × 40 at device pixel ratio 2
};

const QIcon &sidePanelIcon(SidePanelIcon which);
// A null image when the resource is missing; painting a null image draws nothing.
const QImage &sidePanelImage(SidePanelImage which);

} // namespace Viroz
