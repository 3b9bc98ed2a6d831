/*
 * Encrypts a password under the caller's key and returns it as text.
 */
#include "network/accountpassword.h"

#include "core/tc_des.h"

namespace Viroz {

QString encryptAccountPassword(const QString &password, const QByteArray &key)
{
    // The length passed on counts bytes, not characters: "é" makes 2.
    const QByteArray bytes = password.toUtf8();
    return QString::fromLatin1(
        tars::TC_Des::encrypt(key, bytes.constData(), size_t(bytes.size())).toBase64());
}

} // namespace Viroz
