/*
 * Sends Qt's messages and direct log calls through log4cxx to standard output and to one rolling
 * file. Setup builds a layout, two appenders and a rolling policy, attaches the appenders to the
 * root logger and then installs qtMessageToLog() as Qt's handler; shutdown takes the handler out
 * first and the appenders after it. Both functions take the same mutex and share LogState, which
 * remembers whether logging is on and which handler to give back. Lines meet in logLine(),
 * whichever way they come.
 */
#include "core/logmanager.h"

#include "core/tracelog.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <log4cxx/file.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/helpers/writer.h>
#include <log4cxx/level.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/patternlayout.h>
#include <log4cxx/rolling/filerenameaction.h>
#include <log4cxx/rolling/rollingfileappender.h>
#include <log4cxx/rolling/rollingpolicy.h>
#include <log4cxx/rolling/triggeringpolicy.h>
#include <log4cxx/spi/location/locationinfo.h>
#include <log4cxx/spi/loggerrepository.h>
#include <log4cxx/writerappender.h>

#include <algorithm>
#include <cstdio>

// Messages are handed to log4cxx as its internal text, which must be UTF-8 for the conversions
// below; log4cxx's locale-dependent converters are never involved.
#if !LOG4CXX_LOGCHAR_IS_UTF8
#error "log4cxx must be built with UTF-8 logchar"
#endif

using namespace log4cxx;

namespace {

const char kLogFileName[] = "basic.log";
// Date "yyyy.MM.dd hh:mm:ss.zzz", then thread, level and logger as a TTCC layout writes them.
const char kLinePattern[] = "%d{yyyy.MM.dd HH:mm:ss.SSS} [%t] %-5p %c - %m%n";
// Archived files kept beside the active one.
constexpr int kMaxArchives = 30;

LogString toLogString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return LogString(utf8.constData(), size_t(utf8.size()));
}

QString fromLogString(const LogString &text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

// Writes the UTF-8 lines to standard output byte for byte, whatever the C locale says.
class Utf8StdoutWriter : public helpers::Writer
{
public:
    DECLARE_LOG4CXX_OBJECT(Utf8StdoutWriter)
    BEGIN_LOG4CXX_CAST_MAP()
    LOG4CXX_CAST_ENTRY(Utf8StdoutWriter)
    LOG4CXX_CAST_ENTRY_CHAIN(helpers::Writer)
    END_LOG4CXX_CAST_MAP()

    void close(helpers::Pool &) override { std::fflush(stdout); }
    // Neither this nor close() shuts stdout, which the process may still use after the appender is
    // gone.
    void flush(helpers::Pool &) override { std::fflush(stdout); }
    void write(const LogString &text, helpers::Pool &) override
    {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
};

const helpers::Class &Utf8StdoutWriter::getClass() const
{
    return getStaticClass();
}

const helpers::Class &Utf8StdoutWriter::getStaticClass()
{
    static ClazzUtf8StdoutWriter theClass;
    return theClass;
}

// Rolls the active file over when it reaches the size limit and when a new day begins. The
// archive is named after the day its lines belong to ("basic.log.2024-05-17"), with ".1", ".2"
// ... for further archives of the same day; only the newest kMaxArchives archives are kept.
class DailySizeRollingPolicy : public virtual rolling::RollingPolicy,
                               public virtual rolling::TriggeringPolicy
{
public:
    DECLARE_LOG4CXX_OBJECT(DailySizeRollingPolicy)
    BEGIN_LOG4CXX_CAST_MAP()
    LOG4CXX_CAST_ENTRY(DailySizeRollingPolicy)
    LOG4CXX_CAST_ENTRY(rolling::RollingPolicy)
    LOG4CXX_CAST_ENTRY(rolling::TriggeringPolicy)
    LOG4CXX_CAST_ENTRY(spi::OptionHandler)
    END_LOG4CXX_CAST_MAP()

    explicit DailySizeRollingPolicy(qint64 maxFileSize = kDefaultLogFileMaxSize)
        : m_maxFileSize(std::max<qint64>(1, maxFileSize))
    { }

    void activateOptions(helpers::Pool &) override { }
    void setOption(const LogString &, const LogString &) override { }

    // Sets the period to the day of the file's last change. A file last written on Friday and
    // reopened on Saturday gets Saturday 00:00 as its next period start, which is already past, so
    // isTriggeringEvent() answers true. An empty, new or overwritten file starts with today.
    rolling::RolloverDescriptionPtr initialize(
        const LogString &activeFile, const bool append, helpers::Pool &) override
    {
        // Lines left from an earlier day are archived under that day at the first new line.
        const QFileInfo info(fromLogString(activeFile));
        startPeriod(append && info.exists() && info.size() > 0 ? info.lastModified().date()
                                                               : QDate::currentDate());
        return std::make_shared<rolling::RolloverDescription>(
            activeFile, append, rolling::ActionPtr(), rolling::ActionPtr());
    }

    rolling::RolloverDescriptionPtr rollover(
        const LogString &activeFile, const bool append, helpers::Pool &) override
    {
        const QString active = fromLogString(activeFile);
        // Makes room first: with 30 archives on disk one is removed, leaving 29, and the rename
        // below brings them back to 30.
        pruneArchives(active, kMaxArchives - 1);
        // The name needs the day that is ending, so it is settled before startPeriod() replaces
        // m_periodDate.
        const QString archive = freeArchiveName(active, m_periodDate);
        startPeriod(QDate::currentDate());
        auto rename = std::make_shared<rolling::FileRenameAction>(
            File().setPath(activeFile), File().setPath(toLogString(archive)), false);
        // Appending keeps the lines should the rename fail; after a rename the file is new.
        return std::make_shared<rolling::RolloverDescription>(
            activeFile, true, rename, rolling::ActionPtr());
    }

    bool isTriggeringEvent(
        Appender *, const spi::LoggingEventPtr &, const LogString &, size_t fileLength) override
    {
        return qint64(fileLength) >= m_maxFileSize
            || QDateTime::currentMSecsSinceEpoch() >= m_nextPeriodStart;
    }

private:
    struct Archive
    {
        QString name;
        QDate date;
        int index;
    };

    void startPeriod(const QDate &date)
    {
        // An unreadable file time gives an invalid date, from which no next midnight could be
        // worked out.
        m_periodDate = date.isValid() ? date : QDate::currentDate();
        // Asks for the start of the next local day instead of adding 24 hours, since a day with a
        // clock change may last 23 or 25.
        m_nextPeriodStart = m_periodDate.addDays(1).startOfDay().toMSecsSinceEpoch();
    }

    static QString dateSuffix(const QDate &date)
    {
        // The C locale gives the ASCII digits that pruneArchives() matches when it looks for these
        // names.
        return QLocale::c().toString(date, QStringLiteral("yyyy-MM-dd"));
    }

    static QString freeArchiveName(const QString &active, const QDate &date)
    {
        const QString base = active + QLatin1Char('.') + dateSuffix(date);
        QString name = base;
        // Takes the first unused name: if the plain one and ".1" exist, the result ends in ".2".
        for (int index = 1; QFileInfo::exists(name); ++index)
            name = base + QLatin1Char('.') + QString::number(index);
        return name;
    }

    static void pruneArchives(const QString &active, int keep)
    {
        const QFileInfo info(active);
        QDir folder = info.absoluteDir();
        const QString prefix = info.fileName() + QLatin1Char('.');
        // At most nine digits are accepted, so the number fits an int. Other files with the
        // prefix, such as "basic.log.bak", do not match and are left alone.
        static const QRegularExpression suffix(
            QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:\\.(\\d{1,9}))?$"));

        QList<Archive> archives;
        const QStringList names = folder.entryList({ prefix + QLatin1Char('*') }, QDir::Files);
        for (const QString &name : names) {
            const QRegularExpressionMatch match = suffix.match(name.mid(prefix.size()));
            if (!match.hasMatch())
                continue;
            // The pattern would let a month 13 through; the validity check does not. Without a
            // number the second capture is empty and toInt() gives 0, which puts the plain name
            // first in its day.
            const QDate date = QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"));
            if (date.isValid())
                archives.append({ name, date, match.captured(2).toInt() });
        }
        if (archives.size() <= keep)
            return;
        // By day, then by number as an integer: compared as text, ".10" would come before ".2".
        std::sort(archives.begin(), archives.end(), [](const Archive &a, const Archive &b) {
            return a.date != b.date ? a.date < b.date : a.index < b.index;
        });
        // Removes from the front of the sorted list: 32 archives with keep at 29 lose the first
        // three.
        for (int i = 0; i < archives.size() - keep; ++i)
            folder.remove(archives.at(i).name);
    }

    const qint64 m_maxFileSize;
    QDate m_periodDate;
    qint64 m_nextPeriodStart = 0;
};

const helpers::Class &DailySizeRollingPolicy::getClass() const
{
    return getStaticClass();
}

const helpers::Class &DailySizeRollingPolicy::getStaticClass()
{
    static ClazzDailySizeRollingPolicy theClass;
    return theClass;
}

// Read and changed under stateMutex(). previousHandler has a meaning only while active is true.
struct LogState
{
    bool active = false;
    QtMessageHandler previousHandler = nullptr;
};

QMutex &stateMutex()
{
    static QMutex mutex;
    return mutex;
}

LogState &logManagerState()
{
    static LogState logState;
    return logState;
}

// The root logger, without letting log4cxx configure itself from files or environment
// variables: the configuration is built in code only.
LoggerPtr rootLogger()
{
    const spi::LoggerRepositoryPtr repository = LogManager::getLoggerRepository();
    if (!repository->isConfigured())
        repository->setConfigured(true);
    return repository->getRootLogger();
}

void logLine(const LevelPtr &level, const QString &message)
{
    rootLogger()->logLS(level, toLogString(message), spi::LocationInfo::getLocationUnavailable());
}

void writeBanner(const char *word, int trailingSpaces)
{
    const QString border(64, QLatin1Char('#'));
    logLine(Level::getInfo(), border);
    // The counts make this line as wide as the border: 1 + 26 + 5 + 31 + 1 = 64 for START, and one
    // more space for STOP, which is a letter shorter.
    logLine(Level::getInfo(),
        QLatin1Char('#') + QString(26, QLatin1Char(' ')) + QLatin1String(word)
            + QString(trailingSpaces, QLatin1Char(' ')) + QLatin1Char('#'));
    logLine(Level::getInfo(), border);
}

void detachAppenders(const LoggerPtr &root)
{
    // Works from a copy of the list and detaches before closing, so that a line logged afterwards
    // does not find a closed appender.
    const AppenderList appenders = root->getAllAppenders();
    root->removeAllAppenders();
    for (const AppenderPtr &appender : appenders)
        appender->close();
}

void qtMessageToLog(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // A message raised while a line is being written must not come back here.
    static thread_local bool writing = false;
    // The message is dropped, not queued. The flag is per thread, so lines from other threads
    // still pass.
    if (writing)
        return;
    writing = true;
    LevelPtr level;
    switch (type) {
    case QtDebugMsg:
        level = Level::getDebug();
        break;
    case QtInfoMsg:
        level = Level::getInfo();
        break;
    case QtWarningMsg:
        level = Level::getWarn();
        break;
    case QtCriticalMsg:
        level = Level::getError();
        break;
    case QtFatalMsg:
        // Only logged here; Qt itself ends the program once the handler returns.
        level = Level::getFatal();
        break;
    }
    logLine(level ? level : Level::getInfo(), message);
    writing = false;
}

} // namespace

void SetupLog4QtByCodingWithLogSavingDirAbsPath(const QString &folder, qint64 maxFileSize)
{
    QString path = folder;
    // A relative folder is taken from the program's own folder, not the working directory, so the
    // log's place does not depend on where the program was started.
    if (QDir::isRelativePath(path))
        path = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + path);
    QDir().mkpath(path);
    // What counts is whether the folder is there, not who created it. On failure the function
    // leaves before touching a running configuration.
    if (!QDir(path).exists()) {
        qDebug("Failed to set log path which not exists: %s", path.toLocal8Bit().constData());
        return;
    }

    QMutexLocker locker(&stateMutex());
    const LoggerPtr root = rootLogger();
    // A second setup replaces the first. The old handler must go back before that: otherwise the
    // install at the end would return qtMessageToLog() itself as the previous one, and shutdown
    // would leave it in place.
    if (logManagerState().active) {
        qInstallMessageHandler(logManagerState().previousHandler);
        detachAppenders(root);
        logManagerState().active = false;
    }

    helpers::Pool pool;
    const auto layout = std::make_shared<PatternLayout>(LOG4CXX_STR(kLinePattern));
    layout->activateOptions(pool);

    const auto console = std::make_shared<WriterAppender>();
    console->setName(LOG4CXX_STR("console"));
    console->setLayout(layout);
    console->setWriter(std::make_shared<Utf8StdoutWriter>());
    console->activateOptions(pool);

    // One appender owns the file, so each line is written to it once.
    const auto policy = std::make_shared<DailySizeRollingPolicy>(maxFileSize);
    const auto file = std::make_shared<rolling::RollingFileAppender>();
    file->setName(LOG4CXX_STR("file"));
    file->setLayout(layout);
    file->setFile(toLogString(path + QLatin1Char('/') + QLatin1String(kLogFileName)));
    file->setAppend(true);
    file->setEncoding(LOG4CXX_STR("UTF-8"));
    // The same object fills both roles, so the decision to roll and the archive's date rest on one
    // m_periodDate.
    file->setRollingPolicy(policy);
    file->setTriggeringPolicy(policy);
    // Opens the file and calls the policy's initialize(), so the settings above must be complete
    // by now.
    file->activateOptions(pool);

    root->addAppender(console);
    root->addAppender(file);
    root->setLevel(Level::getAll());

    logManagerState().active = true;
    Viroz::applyTraceSetting();
    writeBanner("START", 31);
    // Installed last, when both appenders can take lines; the return value is what shutdown
    // restores.
    logManagerState().previousHandler = qInstallMessageHandler(qtMessageToLog);
}

void ShutDownLog4QtByCoding()
{
    QMutexLocker locker(&stateMutex());
    // Covers a shutdown without a setup and a second shutdown in a row.
    if (!logManagerState().active)
        return;
    writeBanner("STOP", 32);
    // Qt's messages are turned away before the appenders close; the banner above still needs them
    // open.
    qInstallMessageHandler(logManagerState().previousHandler);
    logManagerState().previousHandler = nullptr;

    const spi::LoggerRepositoryPtr repository = LogManager::getLoggerRepository();
    detachAppenders(repository->getRootLogger());
    repository->shutdown();
    // Shutting down marks the repository unconfigured; keep log4cxx from configuring itself.
    repository->setConfigured(true);
    logManagerState().active = false;
}

namespace Viroz {

logmanager *logmanager::instance()
{
    static logmanager *const manager = new logmanager;
    return manager;
}

void logmanager::logInfo(const QString &message)
{
    // Goes straight to log4cxx, past qtMessageToLog() and its guard.
    logLine(Level::getInfo(), message);
}

} // namespace Viroz

#include "moc_logmanager.cpp"
