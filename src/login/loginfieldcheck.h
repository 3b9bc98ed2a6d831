#pragma once

#include <QString>

namespace Viroz {

// The checks the sign-in window's forms make before anything is sent. Each gives the text the
// form shows, or an empty text when the value passes.
namespace LoginFieldCheck {

// Eleven digits of a mainland mobile number: "1", then 3 to 9, then nine digits.
QString phoneError(const QString &phone);
// The typed picture code against the one drawn; letters in either case.
QString pictureCodeError(const QString &typed, const QString &drawn);
QString smsCodeError(const QString &code);
// A new password, 6 to 20 characters, typed the same twice.
QString newPasswordError(const QString &password, const QString &repeated);

} // namespace LoginFieldCheck

} // namespace Viroz
