#include "localserver/smscodebook.h"

#include "core/chinatime.h"

#include <QRandomGenerator>

namespace Viroz {

SmsCodeBook::SmsCodeBook(const Rules &rules)
    : m_rules(rules)
{ }

SmsCodeBook::Issue SmsCodeBook::issue(const QString &phone, qint64 now, QString *code)
{
    Entry &entry = m_entries[phone];
    const QDate today = ChinaTime::fromSecsSinceEpoch(now).date();
    if (entry.day != today) {
        entry.day = today;
        entry.requests = 0;
    }
    if (entry.requests >= m_rules.dailyLimit)
        return Issue::DailyLimit;
    ++entry.requests;
    // The operating system's generator: the codes of one number must not follow from earlier
    // ones.
    entry.code = QStringLiteral("%1").arg(
        QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    entry.sent = now;
    entry.wrongInARow = 0;
    if (code)
        *code = entry.code;
    return Issue::Sent;
}

bool SmsCodeBook::take(const QString &phone, const QString &code, qint64 now)
{
    const auto found = m_entries.find(phone);
    if (found == m_entries.end() || found->code.isEmpty()
        || found->sent + m_rules.lifetimeSeconds < now)
        return false;
    if (code != found->code) {
        if (++found->wrongInARow >= m_rules.wrongCodeLimit)
            found->code.clear();
        return false;
    }
    found->code.clear();
    found->wrongInARow = 0;
    return true;
}

QString SmsCodeBook::pending(const QString &phone, qint64 now) const
{
    const auto found = m_entries.constFind(phone);
    if (found == m_entries.constEnd() || found->sent + m_rules.lifetimeSeconds < now)
        return QString();
    return found->code;
}

} // namespace Viroz
