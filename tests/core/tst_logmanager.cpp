#include "common/testcase.h"
#include "core/logmanager.h"

#include "core/deploymentsettings.h"
#include "core/tracelog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const QString kBorder(64, QLatin1Char('#'));
const QString kStart = QLatin1Char('#') + QString(26, QLatin1Char(' ')) + QLatin1String("START")
    + QString(31, QLatin1Char(' ')) + QLatin1Char('#');
const QString kStop = QLatin1Char('#') + QString(26, QLatin1Char(' ')) + QLatin1String("STOP")
    + QString(32, QLatin1Char(' ')) + QLatin1Char('#');

// "2024.05.17 09:30:00.123 [thread] INFO  root - message"
const QRegularExpression kLine(QStringLiteral(
    "^\\d{4}\\.\\d{2}\\.\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} \\[[^\\]]*\\] (\\w+) +root - (.*)$"));

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The message part of each line; a line that is not in the layout is kept whole so checks fail.
QStringList messages(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = kLine.match(line);
        result.append(match.hasMatch() ? match.captured(2) : line);
    }
    return result;
}

QStringList archivesIn(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("basic.log.*") }, QDir::Files, QDir::Name);
}

QStringList debugMessages;
void collectDebug(QtMsgType, const QMessageLogContext &, const QString &message)
{
    debugMessages.append(message);
}

} // namespace

class TestLogManager : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        const auto step = endStep();
        ShutDownLog4QtByCoding();
    }

    void writesBannersAndEachLineOnce();
    void keepsChineseTextInFileAndOnConsole();
    void relativeFolderIsTakenBesideTheExecutable();
    void folderThatCannotBeCreatedLeavesLoggingOff();
    void rollsOverAtTheSizeLimitWithoutLosingLines();
    void archivesLinesOfAnEarlierDay();
    void linesFromSeveralThreadsStayWhole();
    void traceLinesFollowTheDeploymentSetting_data();
    void traceLinesFollowTheDeploymentSetting();
};

void TestLogManager::writesBannersAndEachLineOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SetupLog4QtByCodingWithLogSavingDirAbsPath(dir.path());
    Viroz::logmanager::instance()->logInfo(QStringLiteral("info-line"));
    qDebug("debug-line %d", 1);
    qInfo("info-from-qt");
    qWarning("warning-from-qt");
    qCritical("critical-from-qt");
    ShutDownLog4QtByCoding();
    ShutDownLog4QtByCoding();

    const QStringList lines = readLines(dir.filePath(QStringLiteral("basic.log")));
    for (const QString &line : lines)
        QVERIFY2(kLine.match(line).hasMatch(), qPrintable(line));
    const QStringList expected
        = { kBorder, kStart, kBorder, QStringLiteral("info-line"), QStringLiteral("debug-line 1"),
              QStringLiteral("info-from-qt"), QStringLiteral("warning-from-qt"),
              QStringLiteral("critical-from-qt"), kBorder, kStop, kBorder };
    QCOMPARE(messages(lines), expected);

    QStringList levels;
    for (int i = 3; i < 8; ++i)
        levels.append(kLine.match(lines.at(i)).captured(1));
    QCOMPARE(levels, QStringList({ "INFO", "DEBUG", "INFO", "WARN", "ERROR" }));
    QVERIFY(archivesIn(dir.path()).isEmpty());

    // After shutdown Qt's output no longer goes to the file.
    qDebug("after-shutdown");
    QCOMPARE(readLines(dir.filePath(QStringLiteral("basic.log"))).size(), lines.size());
}

void TestLogManager::keepsChineseTextInFileAndOnConsole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString text = QStringLiteral("自选股已更新 ok");

    // Standard output goes to a file for the duration.
    const QString consolePath = dir.filePath(QStringLiteral("console.txt"));
    std::fflush(stdout);
    const int savedStdout = dup(fileno(stdout));
    QVERIFY(std::freopen(qPrintable(consolePath), "w", stdout));

    SetupLog4QtByCodingWithLogSavingDirAbsPath(dir.filePath(QStringLiteral("log")));
    Viroz::logmanager::instance()->logInfo(text);
    qDebug().noquote() << text;
    ShutDownLog4QtByCoding();

    std::fflush(stdout);
    dup2(savedStdout, fileno(stdout));
    close(savedStdout);

    const QStringList fileMessages
        = messages(readLines(dir.filePath(QStringLiteral("log/basic.log"))));
    QCOMPARE(fileMessages.count(text), 2);
    QCOMPARE(messages(readLines(consolePath)).count(text), 2);
}

void TestLogManager::relativeFolderIsTakenBesideTheExecutable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString relative = QDir(QCoreApplication::applicationDirPath())
                                 .relativeFilePath(dir.filePath(QStringLiteral("a/log")));
    QVERIFY(QDir::isRelativePath(relative));

    SetupLog4QtByCodingWithLogSavingDirAbsPath(relative);
    ShutDownLog4QtByCoding();

    QCOMPARE(messages(readLines(dir.filePath(QStringLiteral("a/log/basic.log")))).size(), 6);
}

void TestLogManager::folderThatCannotBeCreatedLeavesLoggingOff()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = dir.filePath(QStringLiteral("file/log"));

    debugMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
    SetupLog4QtByCodingWithLogSavingDirAbsPath(folder);
    qDebug("still-here");
    ShutDownLog4QtByCoding();
    qInstallMessageHandler(previous);

    QCOMPARE(debugMessages,
        QStringList({ "Failed to set log path which not exists: " + folder, "still-here" }));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({ "file" }));
}

void TestLogManager::rollsOverAtTheSizeLimitWithoutLosingLines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const qint64 limit = 4096;
    const int count = 300;
    SetupLog4QtByCodingWithLogSavingDirAbsPath(dir.path(), limit);
    for (int i = 0; i < count; ++i)
        Viroz::logmanager::instance()->logInfo(
            QStringLiteral("line %1 ").arg(i, 4, 10, QLatin1Char('0'))
            + QString(40, QLatin1Char('x')));
    ShutDownLog4QtByCoding();

    const QStringList archives = archivesIn(dir.path());
    QVERIFY2(archives.size() >= 5, qPrintable(archives.join(' ')));
    static const QRegularExpression archiveName(
        QStringLiteral("^basic\\.log\\.\\d{4}-\\d{2}-\\d{2}(\\.\\d+)?$"));
    QMap<int, QString> ordered; // by index within the day, the first archive having none
    for (const QString &name : archives) {
        const QRegularExpressionMatch match = archiveName.match(name);
        QVERIFY2(match.hasMatch(), qPrintable(name));
        ordered.insert(match.captured(1).mid(1).toInt(), name);
        // A file ends at the first line that reaches the limit.
        QVERIFY(QFileInfo(dir.filePath(name)).size() < limit + 200);
    }

    QStringList all;
    for (const QString &name : ordered)
        all += messages(readLines(dir.filePath(name)));
    all += messages(readLines(dir.filePath(QStringLiteral("basic.log"))));
    QCOMPARE(all.size(), count + 6);
    for (int i = 0; i < count; ++i)
        QVERIFY(
            all.at(i + 3).startsWith(QStringLiteral("line %1 ").arg(i, 4, 10, QLatin1Char('0'))));
}

void TestLogManager::archivesLinesOfAnEarlierDay()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("basic.log"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("earlier line\n");
    QVERIFY(old.flush());
    const QDateTime earlier = QDateTime::currentDateTime().addDays(-3);
    QVERIFY(old.setFileTime(earlier, QFileDevice::FileModificationTime));
    old.close();

    SetupLog4QtByCodingWithLogSavingDirAbsPath(dir.path());
    ShutDownLog4QtByCoding();

    const QString archive
        = "basic.log." + QLocale::c().toString(earlier.date(), QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(archivesIn(dir.path()), QStringList({ archive }));
    QCOMPARE(readLines(dir.filePath(archive)), QStringList({ "earlier line" }));
    QCOMPARE(messages(readLines(path)).mid(0, 3), QStringList({ kBorder, kStart, kBorder }));
}

void TestLogManager::linesFromSeveralThreadsStayWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SetupLog4QtByCodingWithLogSavingDirAbsPath(dir.path());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                if (i % 2)
                    qDebug("thread %d line %d", t, i);
                else
                    Viroz::logmanager::instance()->logInfo(
                        QStringLiteral("thread %1 line %2").arg(t).arg(i));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    ShutDownLog4QtByCoding();

    const QStringList lines = readLines(dir.filePath(QStringLiteral("basic.log")));
    QCOMPARE(lines.size(), 4 * 50 + 6);
    QSet<QString> seen;
    for (const QString &line : lines) {
        QVERIFY2(kLine.match(line).hasMatch(), qPrintable(line));
        seen.insert(kLine.match(line).captured(2));
    }
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 50; ++i)
            QVERIFY(seen.contains(QStringLiteral("thread %1 line %2").arg(t).arg(i)));
}

void TestLogManager::traceLinesFollowTheDeploymentSetting_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("traced");
    QTest::newRow("shipped") << QByteArray() << false;
    QTest::newRow("switched on") << QByteArray("[log]\ndebugTraces=true\n") << true;
    QTest::newRow("switched off") << QByteArray("[log]\ndebugTraces=false\n") << false;
}

void TestLogManager::traceLinesFollowTheDeploymentSetting()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, traced);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString settingsFile;
    if (!settings.isEmpty()) {
        settingsFile = dir.filePath(QStringLiteral("viroz.ini"));
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    Viroz::DeploymentSettings::setSettingsFile(settingsFile);
    SetupLog4QtByCodingWithLogSavingDirAbsPath(dir.filePath(QStringLiteral("log")));
    qCDebug(Viroz::lcTrace) << "trace-line";
    qCInfo(Viroz::lcTrace) << "info-line";
    qCWarning(Viroz::lcTrace) << "warning-line";
    Viroz::logmanager::instance()->logInfo(QStringLiteral("logged-info"));
    ShutDownLog4QtByCoding();
    Viroz::DeploymentSettings::setSettingsFile(QString());

    const QStringList logged = messages(readLines(dir.filePath(QStringLiteral("log/basic.log"))));
    QCOMPARE(logged.contains(QStringLiteral("trace-line")), traced);
    // Information and above are written whatever the setting.
    for (const char *line : { "info-line", "warning-line", "logged-info" })
        QVERIFY2(logged.contains(QLatin1String(line)), line);
}

int main(int argc, char *argv[])
{
    // Run under the C locale, where locale-dependent conversions would lose non-ASCII text.
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    std::setlocale(LC_ALL, "C");
    QCoreApplication app(argc, argv);
    TestLogManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logmanager.moc"
