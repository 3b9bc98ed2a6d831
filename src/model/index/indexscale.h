#pragma once

// The one mapping from indicator values to pixel rows, shared by every K-line and intraday
// model. Every pane, overlay and strip places its values through IndexScale, so a flat or
// broken range never reaches an integer conversion:
//
//     const IndexScale scale(maxValue, minValue, plotHeight);
//     if (const auto y = scale.y(value, top))   // std::optional<int>
//         painter->drawPoint(x, *y);
//
// offset() is the distance below the row of maxValue, not truncated (for panes that draw with
// fractional coordinates); y() truncates it toward zero and adds the pane's top row.
// No pixel exists, and the caller skips that point or series, when max − min is 0 or not
// finite, when the value is not finite, or when the offset lies further than 2^24 pixels away
// (far outside any pane, and beyond what an int may safely take).

#include <cmath>
#include <optional>

namespace Viroz {

// A model's range is unset while maxValue holds UNSET_MAX_VALUE; a calculation starts the
// minimum at UNSET_MIN_VALUE so that the first value widens both ends.
constexpr double UNSET_MAX_VALUE = -2147483647.0;
constexpr double UNSET_MIN_VALUE = 2147483647.0;

class IndexScale
{
public:
    IndexScale(double maxValue, double minValue, double plotHeight)
        : m_max(maxValue)
        , m_min(minValue)
        , m_height(plotHeight)
    { }

    // False when no value of this range has a pixel.
    bool isDrawable() const
    {
        const double span = m_max - m_min;
        return std::isfinite(m_max) && std::isfinite(m_min) && std::isfinite(m_height)
            && std::isfinite(span) && span != 0.0;
    }

    std::optional<double> offset(double value) const
    {
        if (!isDrawable() || !std::isfinite(value))
            return std::nullopt;
        const double result = (m_max - value) * m_height / (m_max - m_min);
        if (!(std::fabs(result) < MAX_OFFSET))
            return std::nullopt;
        return result;
    }

    std::optional<int> y(double value, int top) const
    {
        const auto pixels = offset(value);
        if (!pixels)
            return std::nullopt;
        return int(*pixels) + top;
    }

    double maxValue() const { return m_max; }
    double minValue() const { return m_min; }
    double plotHeight() const { return m_height; }

private:
    static constexpr double MAX_OFFSET = 16777216.0;
    double m_max;
    double m_min;
    double m_height;
};

} // namespace Viroz
