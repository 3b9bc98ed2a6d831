#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <algorithm>
#include <array>

namespace Viroz {

// One display cell of the simple lists, built once when its row is added: the text (or the
// first line of a two-line cell), its colour and font family, the alignment (0 left,
// 1 centred, 2 right; always vertically centred) and an optional second line.
struct SimpleItemData
{
    QString text;
    QString color;
    int field = 0;
    QString subText;
    QString subColor;
    int align = 0;
    QString font;
    QString subFont;
};

// One row of a simple list. The user fills the fields its columns show; the model builds
// `cells`.
class SimpleModel
{
public:
    QString name;
    QString code; // six-digit exchange code, shown under the name of a two-line cell
    QString secCode; // ten-character security code
    float preClose = 0;
    float price = 0;
    float open = 0; // 0 until the first trade
    QString changeText;
    float speed = 0; // a ratio: 0.0123 is 1.23 %
    std::array<double, 4> moneyFlow { { 0, 0, 0, 0 } }; // inflow, outflow, inflow, outflow
    double financeBalance = 0;
    double lendBalance = 0;
    double financeBuy = 0;
    double financeRepay = 0;
    double lendSell = 0;
    double lendRepay = 0;
    double marginBalance = 0;
    QString tradeDate;
    int limitUpCount = 0;
    QString leadName;
    QList<SimpleItemData> cells;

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

Q_DECLARE_METATYPE(Viroz::SimpleItemData)
