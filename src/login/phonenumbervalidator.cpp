/*
 * Rewrites what is typed or pasted into a phone field as bare digits while validating it.
 * validate() first has plainForm() drop separators and fold full-width characters, then looks for
 * a country code in front. It returns Intermediate while a prefix may still be incomplete, and it
 * changes input and position only when the result is not Invalid. An empty or short number is
 * Acceptable, so a caller that needs a full one has to check the length itself.
 */
#include "login/phonenumbervalidator.h"

namespace Viroz {

namespace {

// What people put between the parts of a number and round its country code, in plain and in
// full-width forms: "138 0000 0001", "138-0000-0001", "138.0000.0001", "(+86)".
bool isSeparator(QChar c)
{
    static const QString marks = QStringLiteral("-.()\uFF0D\uFF0E\uFF08\uFF09");
    return c.isSpace() || marks.contains(c);
}

} // namespace

PhoneNumberValidator::PhoneNumberValidator(QObject *parent)
    : QValidator(parent)
{ }

bool PhoneNumberValidator::isDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString PhoneNumberValidator::plainForm(const QString &input, int *position)
{
    QString kept;
    kept.reserve(input.size());
    int cursor = 0;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (isSeparator(c))
            continue;
        const QChar plain = c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19
            ? QChar(ushort(c.unicode() - 0xFF10 + '0'))
            : c == QChar(0xFF0B) ? QLatin1Char('+')
                                 : c;
        kept.append(plain);
        // Counts only the kept characters before the old cursor: in "138-0" a cursor at 4 becomes
        // 3.
        if (i < *position)
            ++cursor;
    }
    *position = cursor;
    return kept;
}

QValidator::State PhoneNumberValidator::validate(QString &input, int &position) const
{
    int cursor = position;
    QString kept = plainForm(input, &cursor);

    const QString plusCode = QStringLiteral("+86");
    int dropped = 0;
    if (kept.startsWith(QLatin1Char('+'))) {
        if (kept.size() < plusCode.size()) {
            // "+" or "+8" on the way to the country code.
            if (!plusCode.startsWith(kept))
                return Invalid;
            input = kept;
            position = cursor;
            return Intermediate;
        }
        if (!kept.startsWith(plusCode))
            return Invalid;
        dropped = plusCode.size();
    } else if (kept.startsWith(QLatin1String("0086")) && kept.size() > kDigits) {
        // The country code after the international prefix 00.
        if (kept.size() < kDigits + 4 && isDigits(kept)) {
            // Twelve to fourteen digits may still grow into 0086 and a full number, so the prefix
            // stays until the fifteenth arrives.
            input = kept;
            position = cursor;
            return Intermediate;
        }
        dropped = 4;
    } else if (kept.startsWith(QLatin1String("86")) && kept.size() > kDigits) {
        // No mobile number starts with 8: these are the country code and the number.
        if (kept.size() == kDigits + 1 && isDigits(kept)) {
            // Twelve digits are one short of 86 and a full number; the thirteenth lets the code
            // go.
            input = kept;
            position = cursor;
            return Intermediate;
        }
        dropped = 2;
    }
    kept.remove(0, dropped);
    if (!isDigits(kept) || kept.size() > kDigits)
        return Invalid;
    input = kept;
    // A cursor inside the dropped prefix goes to the start. With "+86 138 0000 0001" and the
    // cursor at its end, 14 - 3 gives 11.
    position = qBound(0, cursor - dropped, kept.size());
    return Acceptable;
}

} // namespace Viroz

#include "moc_phonenumbervalidator.cpp"
