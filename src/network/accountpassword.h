#pragma once

#include <QByteArray>
#include <QString>

namespace Viroz {

// The password field of registration and password reset: DES-ECB with PKCS#5 padding over all
// UTF-8 bytes of password, under the account service's key, as standard Base64.
QString encryptAccountPassword(const QString &password, const QByteArray &key);

} // namespace Viroz
