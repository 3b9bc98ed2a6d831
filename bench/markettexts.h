#pragma once

// The texts of a list as large as the benchmark's, drawn from a synthetic market of that many
// stocks: every row has its own code, name and initials, while industries and concepts repeat
// across rows as they do in real lists.

#include "fixtures/syntheticmarket.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace Bench {

struct MarketTexts
{
    QString code;
    QString name;
    QString pinyin;
    QString industry;
    QString concept; // empty for a stock in no concept plate
};

inline QVector<MarketTexts> marketTexts(int count)
{
    const Viroz::Fixtures::SyntheticMarket market(20200813, count);
    QHash<QString, QString> concepts;
    for (const Viroz::Fixtures::Security *plate : market.plates()) {
        if (plate->plateSet != 102)
            continue;
        for (const Viroz::Fixtures::Security *member : market.plateMembers(plate->code))
            concepts.insert(member->code, plate->name);
    }
    QVector<MarketTexts> texts;
    const QVector<const Viroz::Fixtures::Security *> stocks = market.stocks();
    for (int i = 0; i < count; ++i) {
        const Viroz::Fixtures::Security &s = *stocks.at(i % stocks.size());
        texts.append({ s.code, s.name, s.pinyin, s.industry, concepts.value(s.code) });
    }
    return texts;
}

} // namespace Bench
