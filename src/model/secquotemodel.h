#pragma once

#include "model/otherdatamodel.h"

#include <QList>
#include <QString>

namespace Viroz {

// The quote snapshot of one security as the charts, indicator panes and the quote side panel
// use it: the wire snapshot's fields 0 to 43 in order, its further data and field 201.
class SecQuoteModel
{
public:
    QString dtSecCode;
    QString name;
    float preClose = 0; // previous close (wire field 2)
    float open = 0;
    float high = 0;
    float low = 0;
    float now = 0;
    float value7 = 0;
    float value8 = 0;
    qint64 volume = 0;
    qint64 curVolume = 0; // volume of the latest trade
    float amount = 0;
    qint64 value12 = 0;
    qint64 value13 = 0;
    float value14 = 0;
    float value15 = 0;
    float turnoverRate = 0; // fraction
    QList<float> bidPrices; // best first
    QList<qint32> bidVolumes;
    QList<float> askPrices; // best first
    QList<qint32> askVolumes;
    qint16 value21 = 0;
    qint64 value22 = 0;
    int value23 = 0;
    float value24 = 0;
    int riseCount = 0;
    int fallCount = 0;
    float circShares = 0; // circulating shares, in units of 10,000 shares (wire field 27)
    float pushPreClose = 0; // the previous close again (wire field 28)
    qint64 value29 = 0;
    float value30 = 0;
    float totalValue = 0;
    float circValue = 0;
    int lotSize = 0; // shares per hand (wire field 33)
    float value34 = 0;
    float value35 = 0;
    float value36 = 0;
    int quoteTime = 0; // seconds since the epoch
    int value38 = 0;
    float value39 = 0;
    float limitUp = 0; // wire field 40, 0 when none
    float limitDown = 0; // wire field 41, 0 when none
    qint64 value42 = 0;
    float volumeRatio = 0;
    OtherDataModel otherData;
    float value201 = 0;
};

} // namespace Viroz
