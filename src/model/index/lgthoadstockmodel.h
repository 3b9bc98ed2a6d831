#pragma once

#include "domain/hshkholding.h"
#include "model/index/klineindexmodel.h"

namespace Viroz {

// "陆股通持股": the shares held through the northbound scheme as outlined bars, and their share
// of the circulating shares as a line on its own scale. Record i belongs to day bar i.
class LGTHoadStockModel : public KLineIndexModel
{
public:
    using KLineIndexModel::calculate;
    void calculate(QList<HSHKPositionKline> records, int from, int count);
    void draw(QPainter *painter, int from, int count) override;

    static QString valueToMoney(long long value);

    QList<HSHKPositionKline> hoadStockList;
    QStringList percentTexts; // per visible bar, entry 0 the first visible bar
    QStringList moneyTexts;
    float percentMax = -2147483648.0f;
    float percentMin = 2147483648.0f;

private:
    void drawBorder(QPainter *painter);
};

} // namespace Viroz
