#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace Viroz {
class SecQuote;
class StrategySelectItem;
} // namespace Viroz

// One stock a strategy picked, as its card shows it.
struct StockOpPick
{
    QString name;
    QString code;
    QString ratioText; // the change in per cent with two decimals and "%", or "--"
    float ratio = 0; // change as a fraction; its sign chooses the colour

    // Takes the change from a pushed quote of this stock; a quote without a previous close
    // shows "--" in the neutral colour.
    void applyQuote(const Viroz::SecQuote &quote);
    static QString textOf(float ratio);
};

// A strategy of the stock-opportunity tab: the card of the list and the summary above the pool.
struct StockOpData
{
    QString name;
    QString labels; // label texts joined with "+"
    QString brief;
    QString updateDate; // yyyyMMdd
    QString description;
    QString note;
    bool shown = false;
    // -1 until a strategy is assigned; no server strategy has it.
    int strategyId = -1;
    QList<StockOpPick> picks;

    static StockOpData fromItem(const Viroz::StrategySelectItem &item);
    // The item data role the list's rows carry their record under.
    static constexpr int Role = 257;
    static void registerMetaType();
};

Q_DECLARE_METATYPE(StockOpData)
