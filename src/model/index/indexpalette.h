#pragma once

// The colours of the indicator panes, read from the current skin at every paint so that a skin
// change shows at the next repaint. Fixed series colours are the shared constants.

#include <QColor>
#include <QString>

namespace Viroz {

struct IndexPalette
{
    int skinId = 1;
    QColor rise; // rising values and bars
    QColor fall; // falling values
    QColor grid;
    QColor title;
    QColor fallingBar; // falling volume, amount and hot-money bars
    QColor risingFill; // fill of hollow rising bars
    QColor risingVolume; // rising bars of the intraday volume pane
    QColor accent; // hot-money MA10
    QColor inflow; // buy runs and lines of the signal strips
    QColor outflow; // sell runs and lines of the signal strips
    QColor banker[4]; // banker-lift levels: strong, rising, none, falling
    QColor trendRed;
    QColor trendBlue;

    // The palette of the cache manager's current skin.
    static IndexPalette current();
};

// Fixed colours, the same in both skins.
namespace IndexColors {
inline const QColor neutral()
{
    return QColor(0xd3, 0xd8, 0xdf);
} // "#d3d8df"
inline const QColor line1()
{
    return QColor(0xff, 0x8d, 0x1f);
} // "#ff8d1f"
inline const QColor line2()
{
    return QColor(0x00, 0x96, 0xff);
} // "#0096ff"
inline const QColor line3()
{
    return QColor(0xdd, 0x34, 0x81);
} // "#dd3481"
inline const QColor purple()
{
    return QColor(0xb8, 0x33, 0xa1);
} // "#b833a1"
inline const QColor dmiAdx()
{
    return QColor(0x1a, 0x93, 0xf4);
} // "#1a93f4"
inline const QColor dmiAdxr()
{
    return QColor(0x06, 0xce, 0xe6);
} // "#06cee6"
inline const QColor orange()
{
    return QColor(0xf5, 0x8f, 0x26);
} // "#f58f26"
inline const QColor cyan()
{
    return QColor(0x02, 0xe2, 0xf4);
} // "#02e2f4"
inline const QColor green()
{
    return QColor(0x2c, 0xab, 0x6a);
} // "#2cab6a"
inline const QColor bollMiddle()
{
    return QColor(0x07, 0xbe, 0xd5);
} // "#07bed5"
inline const QColor band()
{
    return QColor(0x49, 0x41, 0x18);
} // "#494118"
inline const QColor chipText()
{
    return QColor(0xbc, 0xbf, 0xc4);
} // "#bcbfc4"
inline const QColor widthUp()
{
    return QColor(0xff, 0x00, 0x00);
} // "#ff0000"
inline const QColor widthDown()
{
    return QColor(0x00, 0xff, 0x00);
} // "#00ff00"
} // namespace IndexColors

} // namespace Viroz
