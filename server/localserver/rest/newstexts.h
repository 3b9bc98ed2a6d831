#pragma once

// The texts of the information items the server invents for a security: the news list gives
// their titles and digests, the site's news page the same item in full. Item index of one kind
// about one security always reads the same.

#include <QString>
#include <QStringList>

namespace Viroz {

namespace Fixtures {
struct Security;
}

namespace NewsTexts {

// infoType: 1 news, 2 announcements, 3 company reports, 4 industry reports; index from 0, the
// newest first; now: the server's moment, in seconds since 1970. A headline on a price move
// reports only what the market has done by the item's publishing moment: the session under way,
// or the last one closed (before the open and on days without trading, the trading day's before).
QString title(const Fixtures::Security &security, int infoType, int index, qint64 now);
QString digest(const Fixtures::Security &security, int infoType, int index);
// What the two exchanges' A shares traded (成交额, yuan) in the first minutes (up to 241) of a
// trading day, as their indices' minutes give it.
double marketAmount(int date, int minutes = 241);
// That of a day against the trading day's before over the same minutes, as a fraction (0.1 is
// 10 % more); 0 without one.
double turnoverChange(int date, int minutes = 241);
QStringList paragraphs(const Fixtures::Security &security, int infoType, int index);
QString source(int infoType, int index);
QString author(int infoType, int index);
// When item index was published, in seconds since 1970: the newest at the last full hour before
// now, each older one an hour and a half before the next.
qint64 publishMoment(int index, qint64 now);
// publishMoment as "yyyy-MM-dd HH:mm:ss", China time.
QString publishTime(int index, qint64 now);

// The market's phase at a rolling news item's publishing moment, which its wording fits.
enum class MarketPhase {
    BeforeAuction, // a trading day before 09:15
    Auction, // the call auction and its match, 09:15 to the open
    Trading,
    Lunch,
    Closed, // a trading day after the close
    NoSession, // a day without trading
};

// A rolling news item about two stocks of one industry's plate, published in phase; variant picks
// one of the phase's wordings.
struct RollNewsText
{
    QString title;
    QString content;
};
RollNewsText rollNews(const Fixtures::Security &first, const Fixtures::Security &second,
    MarketPhase phase, qint64 variant);

// The item code of the news list ("N" + six-digit code + infoType + index), and back; false
// when code is none of them.
QString itemCode(const Fixtures::Security &security, int infoType, int index);
bool readItemCode(const QString &code, QString *shortCode, int *infoType, int *index);

} // namespace NewsTexts

} // namespace Viroz
