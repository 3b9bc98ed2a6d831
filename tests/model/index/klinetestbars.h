#pragma once

// Bar lists for the K-line model tests: a seeded random walk, flat and degenerate bars, and a
// bitwise comparison of series.

#include "model/klinedescmodel.h"

#include <QVector>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace KlineTest {

// A small deterministic generator (the same numbers on every library and machine).
class Random
{
public:
    explicit Random(uint64_t seed)
        : m_state(seed * 6364136223846793005ULL + 1442695040888963407ULL)
    { }
    // In [0, 1).
    double next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(m_state >> 11) / double(1ULL << 53);
    }
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    uint64_t m_state;
};

inline Viroz::KlineDescModel bar(
    float open, float high, float low, float close, qint64 volume = 100000, qint64 amount = 1000000)
{
    Viroz::KlineDescModel b;
    b.open = open;
    b.high = high;
    b.low = low;
    b.close = close;
    b.volume = volume;
    b.amount = amount;
    return b;
}

// A bar of a day (or a minute: the same number as lMinute), for the chart tests.
inline Viroz::KlineDescModel datedBar(qint64 date, float open, float high, float low, float close)
{
    Viroz::KlineDescModel b = bar(open, high, low, close);
    b.date = date;
    b.lMinute = date;
    return b;
}

inline Viroz::KlineDescModel closeBar(float close)
{
    return bar(close, close, close, close);
}

// The next bar of a walk that starts from close.
inline Viroz::KlineDescModel walkBar(Random &random, float previousClose, int date)
{
    const float open = float(previousClose * (1 + random.between(-0.02, 0.02)));
    const float close = float(open * (1 + random.between(-0.05, 0.05)));
    const float high = float(std::max(open, close) * (1 + random.between(0, 0.02)));
    const float low = float(std::min(open, close) * (1 - random.between(0, 0.02)));
    Viroz::KlineDescModel b = bar(open, high, low, close, qint64(random.between(1e5, 5e7)), 0);
    b.amount = qint64(double(b.volume) * (high + low) / 2);
    b.date = 20200000 + date;
    return b;
}

inline QVector<Viroz::KlineDescModel> walk(uint64_t seed, int count, float start = 10.0f)
{
    Random random(seed);
    QVector<Viroz::KlineDescModel> bars;
    float close = start;
    for (int i = 0; i < count; ++i) {
        bars.append(walkBar(random, close, i));
        close = bars.last().close;
    }
    return bars;
}

template<typename T>
bool sameBits(const T &a, const T &b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Equal length and equal bits, element by element.
template<typename List>
bool sameSeries(const List &a, const List &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!sameBits(a.at(i), b.at(i)))
            return false;
    return true;
}

} // namespace KlineTest
