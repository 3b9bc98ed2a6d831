#pragma once

#include <QObject>
#include <QString>

// Size at which "basic.log" is rolled over.
constexpr qint64 kDefaultLogFileMaxSize = 20 * 1024 * 1024;

// Sets up logging into "basic.log" inside folder (a relative folder is taken beside the
// executable): one file, rolled over at maxFileSize bytes and at the start of each day, plus
// standard output. Qt's debug output is routed into the same log; the trace lines follow the
// deployment setting "log/debugTraces" (see tracelog.h). A folder that cannot be created
// leaves logging unconfigured. Call again only after ShutDownLog4QtByCoding.
void SetupLog4QtByCodingWithLogSavingDirAbsPath(
    const QString &folder, qint64 maxFileSize = kDefaultLogFileMaxSize);

// Writes the stop banner, flushes and closes the log and gives Qt's debug output back to its
// previous handler. Does nothing when logging is not set up.
void ShutDownLog4QtByCoding();

namespace Viroz {

class logmanager : public QObject
{
    Q_OBJECT
public:
    static logmanager *instance();

    // Thread-safe.
    void logInfo(const QString &message);

private:
    logmanager() = default;
    Q_DISABLE_COPY(logmanager)
};

} // namespace Viroz
