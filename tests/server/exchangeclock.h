#pragma once

#include "core/chinatime.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/wire/localserver.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// The exchange's clock at a time of China time on a day, the fixtures' trading day unless given.
inline Viroz::Fixtures::MarketClock exchangeAt(
    const QTime &time, const QDate &date = QDate(2020, 8, 13))
{
    return Viroz::LocalServer::clockAt(
        QDateTime::fromSecsSinceEpoch(Viroz::ChinaTime::toSecsSinceEpoch(date, time), Qt::UTC));
}
