#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// The cache manager keeps its database in the home folder's Documents; every test of the shell
// runs in a home of its own.
inline bool useTemporaryHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    return true;
}
