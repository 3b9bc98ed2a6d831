/*
 * Cleans the typed or pasted code first, then judges the cleaned text.
 */
#include "login/smscodevalidator.h"

#include "login/phonenumbervalidator.h"

namespace Viroz {

SmsCodeValidator::SmsCodeValidator(QObject *parent)
    : QValidator(parent)
{ }

QValidator::State SmsCodeValidator::validate(QString &input, int &position) const
{
    int cursor = position;
    const QString kept = PhoneNumberValidator::plainForm(input, &cursor);
    if (!PhoneNumberValidator::isDigits(kept) || kept.size() > kDigits)
        return Invalid;
    // Text and cursor are written back only on acceptance, so a refusal leaves the caller's cursor
    // alone.
    input = kept;
    position = cursor;
    return Acceptable;
}

} // namespace Viroz

#include "moc_smscodevalidator.cpp"
