#pragma once

#include <QString>
#include <QVariant>

namespace Viroz {

// Values that differ between deployments (identifiers, endpoints, keys). The defaults ship
// compiled into the program as ":/viroz.ini"; a viroz.ini next to the executable, or the file
// given to setSettingsFile(), overrides them key by key. Keys are "section/name".
// Thread-safe.
class DeploymentSettings
{
public:
    // Reads overrides from path from now on; an empty path goes back to the file next to the
    // executable, if there is one.
    static void setSettingsFile(const QString &path);
    // The override file in use, empty when only the shipped defaults apply.
    static QString settingsFile();

    static QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
    // What a program whose override file is overridesFile (none when it does not exist) reads
    // for key: another program's view of its settings.
    static QVariant valueIn(const QString &overridesFile, const QString &key,
        const QVariant &defaultValue = QVariant());

    // The application GUID that requests carry as context "GUID".
    static QString appGuid();

private:
    DeploymentSettings() = delete;
};

} // namespace Viroz
