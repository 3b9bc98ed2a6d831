#include "localserver/holders/smscodebook.h"

#include "core/chinatime.h"

#include <QRandomGenerator>

#include <algorithm>

namespace Viroz {

SmsCodeBook::SmsCodeBook(const Rules &rules)
    : m_rules(rules)
    , m_numbers(size_t(std::max(1, rules.numbersADay)))
{ }

bool SmsCodeBook::isLive(const Code &code, qint64 now) const
{
    return !code.used && code.sent + m_rules.lifetimeSeconds >= now;
}

void SmsCodeBook::startDay(const QDate &today, qint64 now)
{
    // A new day forgets the numbers of the last: what is kept stays bounded by a day's numbers.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        QVector<Code> &codes = it->codes;
        codes.erase(std::remove_if(codes.begin(), codes.end(),
                        [this, now](const Code &code) { return !isLive(code, now); }),
            codes.end());
        if (codes.isEmpty()) {
            it = m_entries.erase(it);
            continue;
        }
        it->ownerRequests = 0;
        it->asked.clear();
        ++it;
    }
    m_numbers.clear();
    m_day = today;
}

void SmsCodeBook::forget(const QString &holder, const QString &phone)
{
    const auto found = m_entries.find(phone);
    if (found == m_entries.end())
        return;
    QVector<Asked> &asked = found->asked;
    asked.erase(std::remove_if(asked.begin(), asked.end(),
                    [&holder](const Asked &a) { return a.holder == holder; }),
        asked.end());
    QVector<Code> &codes = found->codes;
    codes.erase(std::remove_if(codes.begin(), codes.end(),
                    [&holder](const Code &c) { return !c.byOwnerDevice && c.holder == holder; }),
        codes.end());
    if (asked.isEmpty() && codes.isEmpty() && found->ownerRequests == 0)
        m_entries.erase(found);
}

SmsCodeBook::Issue SmsCodeBook::issue(const QString &phone, const QString &device,
    const QString &holder, bool byOwnerDevice, qint64 now, QString *code)
{
    const QDate today = ChinaTime::fromSecsSinceEpoch(now).date();
    if (m_day != today)
        startDay(today, now);
    auto found = m_entries.find(phone);
    const auto askedBy = [&holder](Entry &entry) {
        return std::find_if(entry.asked.begin(), entry.asked.end(),
            [&holder](const Asked &a) { return a.holder == holder; });
    };
    if (!byOwnerDevice && (found == m_entries.end() || askedBy(*found) == found->asked.end())) {
        // A number new to the holder today takes a place among its numbers; the place another
        // holder gives up takes that one's requests for its number along.
        const auto always = [](const QString &) { return true; };
        const auto giveUp
            = [this](const QString &loser, const QString &number) { forget(loser, number); };
        if (!m_numbers.makeRoom(holder, always, giveUp))
            return Issue::NoNumbersLeft;
        m_numbers.push(holder, phone);
        found = m_entries.find(phone);
        if (found == m_entries.end())
            found = m_entries.insert(phone, Entry());
        found->asked.append(Asked { holder, 0 });
    } else if (found == m_entries.end()) {
        found = m_entries.insert(phone, Entry());
    }
    Entry &entry = *found;
    int &requests = byOwnerDevice ? entry.ownerRequests : askedBy(entry)->requests;
    if (requests >= m_rules.dailyLimit)
        return Issue::DailyLimit;
    ++requests;

    // Codes no longer good go: a number holds no more codes than were asked for it lately.
    QVector<Code> &codes = entry.codes;
    auto mine = std::find_if(
        codes.begin(), codes.end(), [&device](const Code &c) { return c.device == device; });
    if (mine == codes.end()) {
        codes.erase(std::remove_if(codes.begin(), codes.end(),
                        [this, now](const Code &c) { return !isLive(c, now); }),
            codes.end());
        codes.append(Code());
        mine = codes.end() - 1;
        mine->device = device;
    }
    mine->holder = byOwnerDevice ? QString() : holder;
    mine->byOwnerDevice = byOwnerDevice;
    mine->replaced = mine->used ? QString() : mine->code;
    // The operating system's generator: the codes of one number must not follow from earlier
    // ones.
    mine->code = QStringLiteral("%1").arg(
        QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    mine->sent = now;
    mine->used = false;
    // A new code is guessed afresh; the day's limit bounds how often that can be.
    mine->throttle = AttemptThrottle();
    if (code)
        *code = mine->code;
    return Issue::Sent;
}

SmsCodeBook::Take SmsCodeBook::take(
    const QString &phone, const QString &device, const QString &code, qint64 now)
{
    const auto found = m_entries.find(phone);
    if (found == m_entries.end())
        return Take::Wrong;
    QVector<Code> &codes = found->codes;
    const auto mine = std::find_if(
        codes.begin(), codes.end(), [&device](const Code &c) { return c.device == device; });
    // Nothing was asked for from this device: nothing it tries can be right, and nobody else's
    // code is slowed down by it.
    if (mine == codes.end() || mine->code.isEmpty())
        return Take::Wrong;
    if (mine->throttle.waitSeconds(now) > 0)
        return Take::TooSoon;
    if (code == mine->code) {
        if (mine->used)
            return Take::Used;
        if (mine->sent + m_rules.lifetimeSeconds < now)
            return Take::Expired;
        mine->used = true;
        mine->replaced.clear();
        mine->throttle = AttemptThrottle();
        return Take::Taken;
    }
    if (!code.isEmpty() && code == mine->replaced)
        return Take::Replaced;
    mine->throttle.fail(now);
    return Take::Wrong;
}

int SmsCodeBook::waitSeconds(const QString &phone, const QString &device, qint64 now) const
{
    const auto found = m_entries.constFind(phone);
    if (found == m_entries.constEnd())
        return 0;
    for (const Code &code : found->codes) {
        if (code.device == device)
            return code.throttle.waitSeconds(now);
    }
    return 0;
}

QString SmsCodeBook::pending(const QString &phone, qint64 now) const
{
    const auto found = m_entries.constFind(phone);
    if (found == m_entries.constEnd())
        return QString();
    const Code *latest = nullptr;
    for (const Code &code : found->codes) {
        if (isLive(code, now) && (!latest || code.sent >= latest->sent))
            latest = &code;
    }
    return latest ? latest->code : QString();
}

} // namespace Viroz
