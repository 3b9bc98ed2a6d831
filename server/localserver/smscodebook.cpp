/*
 * Keeps in memory, per phone number, the latest six-digit code, the unused one it replaced, and
 * the day's request counts. issue() draws a code under the daily limits, take() judges an attempt
 * and spends a right code, and pending() and waitSeconds() only look. Times are seconds given by
 * the caller, so one clock must feed all four methods.
 */
#include "localserver/smscodebook.h"

#include "core/chinatime.h"

#include <QRandomGenerator>

namespace Viroz {

SmsCodeBook::SmsCodeBook(const Rules &rules)
    : m_rules(rules)
{ }

SmsCodeBook::Issue SmsCodeBook::issue(
    const QString &phone, qint64 now, bool byOwnerDevice, QString *code)
{
    // A new day forgets the numbers of the last: what is kept stays bounded by a day's numbers.
    const QDate today = ChinaTime::fromSecsSinceEpoch(now).date();
    if (m_day != today) {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            // A code that may still be taken outlives midnight with its counts reset: with a
            // 300-second lifetime, one sent at 23:58 is still good at 00:02.
            if (it->sent + m_rules.lifetimeSeconds >= now && !it->used) {
                it->strangerRequests = 0;
                it->ownerRequests = 0;
                ++it;
            } else {
                it = m_entries.erase(it);
            }
        }
        m_day = today;
    }
    auto found = m_entries.find(phone);
    if (found == m_entries.end()) {
        if (m_entries.size() >= kMaxNumbersADay)
            return Issue::DailyLimit;
        found = m_entries.insert(phone, Entry());
    }
    Entry &entry = *found;
    int &requests = byOwnerDevice ? entry.ownerRequests : entry.strangerRequests;
    if (requests >= m_rules.dailyLimit)
        return Issue::DailyLimit;
    ++requests;
    // A code already used is not remembered as replaced, so entering it after a new request counts
    // as wrong.
    if (!entry.used)
        entry.replaced = entry.code;
    // The operating system's generator: the codes of one number must not follow from earlier
    // ones.
    entry.code = QStringLiteral("%1").arg(
        QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    entry.sent = now;
    entry.used = false;
    // A new code is guessed afresh; the day's limit bounds how often that can be.
    entry.throttle = AttemptThrottle();
    if (code)
        *code = entry.code;
    return Issue::Sent;
}

SmsCodeBook::Take SmsCodeBook::take(const QString &phone, const QString &code, qint64 now)
{
    const auto found = m_entries.find(phone);
    if (found == m_entries.end() || found->code.isEmpty())
        return Take::Wrong;
    Entry &entry = *found;
    // Asked before the comparison, so even the right code is refused while the wait lasts.
    if (entry.throttle.waitSeconds(now) > 0)
        return Take::TooSoon;
    if (code == entry.code) {
        if (entry.used)
            return Take::Used;
        if (entry.sent + m_rules.lifetimeSeconds < now)
            return Take::Expired;
        entry.used = true;
        entry.replaced.clear();
        entry.throttle = AttemptThrottle();
        return Take::Taken;
    }
    // An outdated code is told apart from a guess and does not lengthen the wait.
    if (!code.isEmpty() && code == entry.replaced)
        return Take::Replaced;
    entry.throttle.fail(now);
    return Take::Wrong;
}

int SmsCodeBook::waitSeconds(const QString &phone, qint64 now) const
{
    const auto found = m_entries.constFind(phone);
    return found == m_entries.constEnd() ? 0 : found->throttle.waitSeconds(now);
}

QString SmsCodeBook::pending(const QString &phone, qint64 now) const
{
    const auto found = m_entries.constFind(phone);
    if (found == m_entries.constEnd() || found->used || found->sent + m_rules.lifetimeSeconds < now)
        return QString();
    return found->code;
}

} // namespace Viroz
