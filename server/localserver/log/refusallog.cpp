#include "localserver/log/refusallog.h"

#include "localserver/log/serverlogging.h"

#include <QStringList>

namespace Viroz {

namespace {

// How each kind reads in a summary, after its count.
const char *const kSummaryNames[RefusalLog::KindCount] = {
    "portfolio requests without their account's live ticket",
    "requests of functions their connection does not answer",
    "requests refused",
    "replies too long for a frame",
    "connections closed for malformed data",
    "connections closed for silence or an unfinished frame",
    "connections refused beyond the connection cap",
    "connections closed to make room for another client's",
    "connections closed or held back to keep the connections within their memory budget",
    "request bodies dropped for smaller ones",
    "HTTP requests left waiting for a worker thread",
    "REST requests with a parameter out of range",
    "REST requests whose body cannot be read",
    "message-push subscriptions without their user's live token",
    "SMS codes refused beyond the day's",
    "scan tokens issued",
};

constexpr int kFirstNotice = RefusalLog::ScanTokenIssued;

// The refusals in one line, what the server handed out in another.
void writeSummary(const QVector<int> &counted, qint64 elapsedMs)
{
    QStringList refused;
    QStringList noticed;
    int refusedTotal = 0;
    int noticedTotal = 0;
    for (int kind = 0; kind < RefusalLog::KindCount; ++kind) {
        if (counted.value(kind) == 0)
            continue;
        const QString part
            = QStringLiteral("%1 %2").arg(counted.at(kind)).arg(QLatin1String(kSummaryNames[kind]));
        if (kind < kFirstNotice) {
            refused << part;
            refusedTotal += counted.at(kind);
        } else {
            noticed << part;
            noticedTotal += counted.at(kind);
        }
    }
    const QString seconds = QString::number(double(elapsedMs) / 1000, 'f', 1);
    if (refusedTotal > 0)
        qCWarning(lcLocalServer, "refused %d more in the last %s s, not written out one by one: %s",
            refusedTotal, qPrintable(seconds), qPrintable(refused.join(QStringLiteral(", "))));
    if (noticedTotal > 0)
        qCInfo(lcLocalServer, "%d more in the last %s s, not written out one by one: %s",
            noticedTotal, qPrintable(seconds), qPrintable(noticed.join(QStringLiteral(", "))));
}

} // namespace

RefusalLog::RefusalLog(int periodMs)
    : m_summary(KindCount, &writeSummary, periodMs)
{ }

} // namespace Viroz
