#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace TestPaths {

// A path inside the checkout. ctest passes the checkout's root in VIROZ_SOURCE_DIR; a test
// started by hand finds it above its own executable. A compiled-in root would make every test
// object differ between two clones of one commit, and miss the compiler cache.
inline QString sourcePath(const QString &relative)
{
    QString root = qEnvironmentVariable("VIROZ_SOURCE_DIR");
    if (root.isEmpty()) {
        QDir dir(QCoreApplication::applicationDirPath());
        while (!QFileInfo::exists(dir.filePath(QStringLiteral("src/resources/viroz.ini")))
            && dir.cdUp()) { }
        root = dir.path();
    }
    return QDir(root).filePath(relative);
}

} // namespace TestPaths
