/*
 * Answers setting lookups from two INI layers, an optional override file first and the compiled-in
 * defaults after it. Both sit in one shared State behind a mutex and are opened on first use by
 * ensureLoaded(). setSettingsFile() only records the path and drops the open file, so the next
 * call chooses the file anew. valueIn() opens another override file for a single lookup and leaves
 * the shared one alone.
 */
#include "deploymentsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#include <memory>

// The resource lives in a static library: nothing would pull its object file into the program
// without this reference.
static void initSettingsResource()
{
    Q_INIT_RESOURCE(settings);
}

namespace Viroz {

namespace {

const char *const builtInFile = ":/viroz.ini";

struct State
{
    QMutex mutex;
    QString explicitFile;
    // True once the override file has been chosen, even when the choice is none; a null overrides
    // alone cannot tell the two apart.
    bool resolved = false;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<QSettings> overrides;
};

State &deploymentState()
{
    static State s;
    return s;
}

std::unique_ptr<QSettings> openIni(const QString &path)
{
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Has to come before the first read: without a codec QSettings takes INI text as Latin-1 and
    // non-ASCII values come out garbled.
    settings->setIniCodec("UTF-8");
    return settings;
}

// Called with the mutex held.
void ensureLoaded(State &s)
{
    if (!s.defaults) {
        initSettingsResource();
        s.defaults = openIni(QString::fromLatin1(builtInFile));
    }
    if (s.resolved)
        return;
    QString path = s.explicitFile;
    if (path.isEmpty()) {
        // Before the application object exists its folder is unknown; look again later.
        if (!QCoreApplication::instance())
            return;
        const QString beside
            = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("viroz.ini"));
        if (QFileInfo::exists(beside))
            path = beside;
    }
    s.overrides = path.isEmpty() ? nullptr : openIni(path);
    s.resolved = true;
}

} // namespace

void DeploymentSettings::setSettingsFile(const QString &path)
{
    State &s = deploymentState();
    QMutexLocker locker(&s.mutex);
    s.explicitFile = path;
    s.overrides.reset();
    s.resolved = false;
}

QString DeploymentSettings::settingsFile()
{
    State &s = deploymentState();
    QMutexLocker locker(&s.mutex);
    ensureLoaded(s);
    return s.overrides ? s.overrides->fileName() : QString();
}

QVariant DeploymentSettings::value(const QString &key, const QVariant &defaultValue)
{
    State &s = deploymentState();
    QMutexLocker locker(&s.mutex);
    ensureLoaded(s);
    // Testing with contains() lets a key that is present but empty in the override file win over
    // the default.
    if (s.overrides && s.overrides->contains(key))
        return s.overrides->value(key);
    return s.defaults->value(key, defaultValue);
}

QVariant DeploymentSettings::valueIn(
    const QString &overridesFile, const QString &key, const QVariant &defaultValue)
{
    if (QFileInfo::exists(overridesFile)) {
        const std::unique_ptr<QSettings> overrides = openIni(overridesFile);
        if (overrides->contains(key))
            return overrides->value(key);
    }
    // The fallback goes straight to the defaults: this program's own overrides must not show up in
    // another program's view.
    State &s = deploymentState();
    QMutexLocker locker(&s.mutex);
    ensureLoaded(s);
    return s.defaults->value(key, defaultValue);
}

QString DeploymentSettings::appGuid()
{
    return value(QStringLiteral("identity/appGuid")).toString();
}

} // namespace Viroz
