#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <algorithm>
#include <array>

namespace Viroz {

// A signal tag of a quote row as the compact list reads it: the tag number that selects the
// marker (1 to 41) and the value shown beside it. The view models' tag record sits above this
// kit and is turned into this pair by whoever fills a row.
struct CompactTag
{
    int tag = 0;
    int value = 0;
};

// One display cell of the compact list: text, colour, the field id, the font family and, for
// the signal tags, a second value.
struct CompactItemData
{
    QString text;
    QString color;
    int field = 0;
    QString font;
    QString extra;
};

// One row of the compact quote list; `cells` is built by the model.
class CompactModel
{
public:
    int seq = 0;
    QString name;
    QString secCode;
    float preClose = 0;
    float price = 0;
    float open = 0; // 0 until the first trade
    float high = 0;
    float low = 0;
    float speed = 0; // a ratio
    double curVolume = 0;
    std::array<float, 4> moneyFlow { { 0, 0, 0, 0 } }; // in, out, in, out
    float turnover = 0; // a ratio
    float turnoverZ = 0;
    float volumeRatio = 0;
    float sealAmount = 0;
    float sealTurnoverRatio = 0;
    float sealRatio = 0;
    float base5 = 0;
    float base10 = 0;
    float base20 = 0;
    float volume = 0;
    float amount = 0;
    float circValue = 0;
    float circValueZ = 0;
    float totalValue = 0;
    float orderRatio = 0;
    int flatCount = 0;
    int riseCount = 0;
    int fallCount = 0;
    bool flash = false;
    CompactTag shortTag;
    CompactTag longTag;
    QList<CompactItemData> cells;

    // Whether the day's first trade has happened (a price and an open): before it the price is
    // the call auction's indicative one, and the figures of trades read "--".
    bool traded() const { return price != 0 && open != 0; }
    // Whether money has flowed: flows are of the continuous trades by their side, which the call
    // auction's match is not; until the first of them every flow is 0 and reads "--".
    bool flowed() const
    {
        return traded() && std::any_of(moneyFlow.cbegin(), moneyFlow.cend(), [](auto flow) {
            return flow != 0;
        });
    }
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::CompactItemData)
