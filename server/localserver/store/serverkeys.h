#pragma once

#include <QByteArray>
#include <QString>

namespace Viroz {

// The local server's RSA key pair: clients encipher the sign-in password and the client secret
// with its public half, which they read from the deployment settings ([crypto] rsaPublicKey),
// and the server deciphers them with its private half. Nothing of it ships: each data folder
// gets a pair of its own at the server's first start there, its private half readable by its
// owner only.
class ServerKeys
{
public:
    static QString fileName() { return QStringLiteral("viroz-server-key.pem"); }

    // A fresh 2048-bit pair; an invalid one when none can be made.
    static ServerKeys generate();
    // The pair whose private half is the PEM text privatePem; invalid when it holds no RSA key.
    static ServerKeys fromPrivateKey(const QByteArray &privatePem);
    // The pair whose private half the PEM file path holds; invalid, with *error set, when it
    // cannot be read.
    static ServerKeys fromFile(const QString &path, QString *error);
    // The pair kept as fileName() in folder (made when missing), made there when the folder has
    // none: written whole or not at all, readable by its owner only (a file that others could
    // read is made its owner's only). Invalid, with *error set, when it cannot be read or made.
    static ServerKeys inFolder(const QString &folder, QString *error);

    bool isValid() const { return !m_private.isEmpty() && !m_public.isEmpty(); }
    // PKCS #8 PEM.
    QByteArray privatePem() const { return m_private; }
    // SubjectPublicKeyInfo PEM, the form the client's settings hold.
    QByteArray publicPem() const { return m_public; }

    // Writes publicPem() as [crypto] rsaPublicKey into the settings file path (a viroz.ini
    // beside a client), keeping every other line of it, comments too; false, with *error set,
    // when it cannot.
    bool writeClientSettings(const QString &path, QString *error) const;

private:
    QByteArray m_private;
    QByteArray m_public;
};

} // namespace Viroz
