#include "domain/accountticket.h"

#include "tars/recordcodec.h"

namespace Viroz {

namespace {

// A real ticket is Base64 text and passes through unchanged; anything that could end the quoted
// text early is escaped, so that a ticket can never add members or code to the page's data.
QString escaped(const QString &text, QChar quote)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == quote || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

QString AccountTicket::writeToJsonString() const
{
    return QStringLiteral("\"stAccountTicket\":{\"sTicket\":\"")
        + escaped(sTicket, QLatin1Char('"')) + QStringLiteral("\"}");
}

QString AccountTicket::writeToMacJsonString() const
{
    return QStringLiteral("'dtticket':'") + escaped(sTicket, QLatin1Char('\''))
        + QStringLiteral("'");
}

} // namespace Viroz

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::AccountTicket>;
