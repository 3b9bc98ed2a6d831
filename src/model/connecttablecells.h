#pragma once

// The cell texts and colours the two connect tables (top-ten deals and holdings ranking) share.
// Each table decides for itself which values read as missing before it asks for a text.

#include "cache/cachemanager.h"
#include "model/displayrules.h"

#include <QColor>
#include <QString>

#include <cmath>

namespace Viroz {
namespace ConnectTableCells {

// 万 above 10000, 亿 from 100000000, else the plain two-decimal text.
inline QString magnitudeText(float x)
{
    const float m = std::fabs(x);
    if (m > 10000 && m < 100000000)
        return DisplayRules::f2(x / 10000.f) + QStringLiteral("万");
    if (m >= 100000000)
        return DisplayRules::f2(x / 100000000.f) + QStringLiteral("亿");
    return DisplayRules::f2(x);
}

// As the float form, with the bounds on the exact magnitude (the most negative value included).
inline QString magnitudeText(long long v)
{
    const unsigned long long m
        = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    if (m < 10001)
        return DisplayRules::f2(double(v));
    if (m <= 99999999)
        return DisplayRules::f2(double(v) / 10000.0) + QStringLiteral("万");
    return DisplayRules::f2(double(v) / 100000000.0) + QStringLiteral("亿");
}

// Grey at exactly 0, fall below, rise otherwise (not-a-number included).
inline QColor signColor(float x)
{
    if (x == 0)
        return QColor(COLOR_TEXT);
    const CacheManager *cache = CacheManager::instance();
    return QColor(x < 0 ? cache->downColor : cache->upColor);
}

} // namespace ConnectTableCells
} // namespace Viroz
