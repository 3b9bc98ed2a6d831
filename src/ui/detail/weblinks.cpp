#include "ui/detail/weblinks.h"

#include "ui/detail/infodata.h"
#include "widgets/webcontent.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace Viroz {
namespace WebLinks {

namespace {

// Research reports of both kinds open under one page type.
constexpr int kReportPageType = 5;

QUrl normalised(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.adjusted(QUrl::NormalizePathSegments);
}

// A value as QUrlQuery takes it: a "%" and a "+" of the text stay themselves on the wire
// instead of reading as an escape or a blank; "&", "=" and "#" are escaped by QUrlQuery.
QString queryValue(QString text)
{
    return text.replace(QLatin1Char('%'), QLatin1String("%25"))
        .replace(QLatin1Char('+'), QLatin1String("%2B"));
}

} // namespace

QString advisorAddress(const QString &webBase)
{
    return webBase + QStringLiteral("advisor/detail?id=50384&tab=1&from=mac&win=adviser");
}

QString newsAddress(const QString &webBase, const InfoData &item)
{
    QUrl url(webBase + QStringLiteral("stockNews"));
    const int type = (item.infoType == 3 || item.infoType == 4) ? kReportPageType : item.infoType;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("theme"), QStringLiteral("night"));
    query.addQueryItem(QStringLiteral("from"), QStringLiteral("pc"));
    query.addQueryItem(QStringLiteral("stockCode"), queryValue(item.relateCode));
    query.addQueryItem(QStringLiteral("type"), QString::number(type));
    query.addQueryItem(QStringLiteral("pageNo"), QString::number(item.pageNo));
    query.addQueryItem(QStringLiteral("infoCode"), queryValue(item.infoCode));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QStringList securitiesOf(const QString &url)
{
    static const QRegularExpression kCode(QStringLiteral("^[0-9]{10}$"));
    const QUrlQuery query(QUrl(url).query(QUrl::FullyEncoded));
    QStringList codes;
    const QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items) {
        if (item.first == QLatin1String("secCode") && kCode.match(item.second).hasMatch())
            codes.append(item.second);
    }
    return codes;
}

QStringList securitiesOnSite(const QString &url)
{
    return WebContent::isUnderWebBase(QUrl(url)) ? securitiesOf(url) : QStringList();
}

bool sameAddress(const QString &a, const QString &b)
{
    const QUrl left = normalised(a);
    const QUrl right = normalised(b);
    return left.isValid() && right.isValid() && left == right;
}

} // namespace WebLinks
} // namespace Viroz
