/*
 * Checks that a settings file overrides the shipped defaults one key at a time, and that taking
 * the file away brings the defaults back. The chosen path is shared by the whole process and set
 * through static calls, so it is cleared after each test, whether that passed or failed.
 */
#include "common/testcase.h"
#include "core/deploymentsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Viroz::DeploymentSettings;

namespace {

const QString shippedGuid = QStringLiteral("5c0d1e3b7a96f2408e6d5b1c3a7f9e20");

bool writeFile(const QString &path, const QByteArray &content)
{
    // The file is closed on return, when its object goes, so the content is on disk before the
    // settings read it.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class TestDeploymentSettings : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Held in a local, the returned value lives until the path has been reset.
        const auto step = endStep();
        DeploymentSettings::setSettingsFile(QString());
    }

    void shippedDefaults()
    {
        DeploymentSettings::setSettingsFile(QString());
        QVERIFY(DeploymentSettings::settingsFile().isEmpty());
        QCOMPARE(DeploymentSettings::appGuid(), shippedGuid);
        // The caller's fallback is the answer for a key that has no value.
        QCOMPARE(DeploymentSettings::value(QStringLiteral("identity/missing"), 7).toInt(), 7);
    }

    void overrideFileWinsKeyByKey()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString overrideGuid = dir.filePath(QStringLiteral("guid.ini"));
        // The name is written as raw UTF-8 bytes, so the check below also covers how the file's
        // text is decoded.
        QVERIFY(writeFile(overrideGuid,
            "[identity]\nappGuid=0123456789abcdef0123456789abcdef\n"
            "[endpoints]\nname=\xe6\xb5\x8b\xe8\xaf\x95\n"));
        const QString otherSection = dir.filePath(QStringLiteral("other.ini"));
        QVERIFY(writeFile(otherSection, "[endpoints]\nport=8080\n"));

        DeploymentSettings::setSettingsFile(overrideGuid);
        QCOMPARE(DeploymentSettings::settingsFile(), overrideGuid);
        QCOMPARE(DeploymentSettings::appGuid(), QStringLiteral("0123456789abcdef0123456789abcdef"));
        QCOMPARE(DeploymentSettings::value(QStringLiteral("endpoints/name")).toString(),
            QStringLiteral("测试"));

        // Keys the override leaves out keep their shipped values.
        DeploymentSettings::setSettingsFile(otherSection);
        // This file has no identity section at all, yet the GUID must be the shipped one and not
        // the one from the file before.
        QCOMPARE(DeploymentSettings::value(QStringLiteral("endpoints/port")).toInt(), 8080);
        QCOMPARE(DeploymentSettings::appGuid(), shippedGuid);

        DeploymentSettings::setSettingsFile(QString());
        QCOMPARE(DeploymentSettings::appGuid(), shippedGuid);
        // Without a file or a fallback, an unknown key gives an invalid value: nothing of the
        // earlier file remains.
        QVERIFY(!DeploymentSettings::value(QStringLiteral("endpoints/port")).isValid());
    }
};

QTEST_GUILESS_MAIN(TestDeploymentSettings)
#include "tst_deploymentsettings.moc"
