/*
 * Checks form input one rule at a time and stops at the first one broken, so a caller gets a
 * single message; nothing but the compiled patterns outlives a call.
 */
#include "login/loginfieldcheck.h"

#include <QRegularExpression>

namespace Viroz {

QString LoginFieldCheck::phoneError(const QString &phone)
{
    static const QRegularExpression pattern(QStringLiteral("^1[3-9][0-9]{9}$"));
    // The length test is needed beside the pattern: $ also matches before a final newline, which
    // would let twelve characters through.
    if (phone.size() != 11 || !pattern.match(phone).hasMatch())
        return QStringLiteral("请输入正确的手机号");
    return QString();
}

QString LoginFieldCheck::pictureCodeError(const QString &typed, const QString &drawn)
{
    // Without a drawn code, an empty entry would compare equal to it, so that case is refused
    // first.
    if (drawn.isEmpty() || typed.trimmed().compare(drawn, Qt::CaseInsensitive) != 0)
        return QStringLiteral("请输入正确的图形验证码");
    return QString();
}

QString LoginFieldCheck::smsCodeError(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4,6}$"));
    if (code.isEmpty())
        return QStringLiteral("请输入短信验证码");
    if (!pattern.match(code).hasMatch())
        return QStringLiteral("请输入正确的短信验证码");
    return QString();
}

QString LoginFieldCheck::newPasswordError(const QString &password, const QString &repeated)
{
    if (password.isEmpty())
        return QStringLiteral("请输入密码");
    if (password.size() < 6 || password.size() > 20)
        return QStringLiteral("密码长度为6-20位");
    if (password != repeated)
        return QStringLiteral("两次输入的密码不一致");
    return QString();
}

} // namespace Viroz
