#pragma once

#include "cache/loginmodel.h"

#include <QString>

#include <optional>

class DES;

namespace Viroz {

class LocalDatabase;

// The sign-ins saved on this computer (table aaa), one row per account name. Account name,
// password and refresh token are stored enciphered, each under its own key from the deployment
// settings, as Base64 text; a row is found by the stored text of its account name.
class SavedLoginStore
{
public:
    enum Key { AccountKey, PasswordKey, TokenKey };

    SavedLoginStore(LocalDatabase &database, DES &des);

    // Adds the account's row or updates it; nowMs (milliseconds since the epoch) becomes its
    // time of last save. The password is kept only when login.remember is set. False when
    // nothing was written, also when the account has several rows.
    bool save(const LoginModel &login, qint64 nowMs);
    // The row of accountName, or the most recently saved row when accountName is empty.
    // A field whose stored text cannot be read back comes out empty.
    std::optional<LoginModel> load(const QString &accountName) const;
    // The skin number of the account's row (0 when none was stored); nullopt without a row.
    std::optional<int> skin(const QString &accountName) const;
    // Stores skin in the account's row. True also when the account has no single row to write.
    bool setSkin(const QString &accountName, int skin);

    // The stored text of value under key, and back. decode() gives an empty string for text
    // that was not produced by encode() under the same key.
    QString encode(const QString &value, Key key) const;
    QString decode(const QString &text, Key key) const;

private:
    // Rows of the account's stored text; -1 when they cannot be counted.
    int countRows(const QString &storedAccount) const;

    LocalDatabase &m_database;
    DES &m_des;
};

} // namespace Viroz
