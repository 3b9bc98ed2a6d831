#include "app/heartbeatcollector.h"
#include "app/heartbeatdevice.h"
#include "app/linuxheartbeatdevice.h"
#include "common/testcase.h"
#include "core/deploymentsettings.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

using namespace Viroz;

namespace {

class FakeDevice : public HeartbeatDevice
{
public:
    QString osName() const override { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); }
    QString kernelVersion() const override { return QStringLiteral("6.1.0-18-amd64"); }
    QString cpuArchitecture() const override { return QStringLiteral("x86_64"); }
    QString memorySize() const override { return QStringLiteral("16 GB"); }
    QString cpuBrand() const override { return QStringLiteral("  Intel(R)   Core(TM) i7 \n"); }
    QString macAddress() const override { return QStringLiteral("AA:BB:CC:00:11:22"); }
    QString screenResolution() const override { return QStringLiteral(" 2560 x  1440 "); }
    double screenInches() const override { return 27.04; }
    QString hardwareUuid() const override { return QStringLiteral("4c4c4544-0042\n"); }
    QString serialNumber() const override { return serial; }
    double devicePixelRatio() const override { return ratio; }

    QString serial = QStringLiteral("C02XYZ ");
    double ratio = 1.5;
};

QString md5(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

class tst_HeartbeatCollector : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void fieldsFromTheDevice();
    void deviceKey_data();
    void deviceKey();
    void linuxDeviceReadsTheKernelFiles();
};

void tst_HeartbeatCollector::fieldsFromTheDevice()
{
    FakeDevice device;
    const HeartbeatFields r = HeartbeatCollector::collect(device, QStringLiteral("U7"), 1000, 1030);
    QCOMPARE(r.userNumber, QStringLiteral("U7"));
    QCOMPARE(r.productTag, QStringLiteral("mac_Base"));
    QCOMPARE(r.versionTag, QStringLiteral("1.0.5"));
    QCOMPARE(r.openTime, qint64(1000));
    QCOMPARE(r.beatTime, qint64(1030));
    QCOMPARE(r.platformTag, QStringLiteral("mac"));
    QCOMPARE(r.osName, device.osName());
    QCOMPARE(r.kernelVersion, device.kernelVersion());
    QCOMPARE(r.cpuArchitecture, device.cpuArchitecture());
    QCOMPARE(r.vendorTag, QStringLiteral("apple"));
    QCOMPARE(r.memorySize, QStringLiteral("16 GB"));
    QCOMPARE(r.cpuBrand, QStringLiteral("Intel(R) Core(TM) i7"));
    QCOMPARE(r.macAddress, QStringLiteral("AA:BB:CC:00:11:22"));
    QCOMPARE(r.screenResolution, QStringLiteral("2560 x 1440"));
    QCOMPARE(r.screenInches, QStringLiteral("27.0"));
    QCOMPARE(r.spareField, QString());
    QCOMPARE(r.hardwareUuid, QStringLiteral("4c4c4544-0042"));
    // Untrimmed, as gathered.
    QCOMPARE(r.serialNumber, QStringLiteral("C02XYZ "));
    QCOMPARE(r.pixelRatio, QStringLiteral("150%"));
    // The line the service receives: twenty fields, each closed by "|", the spare one empty.
    const QString line = r.line();
    QCOMPARE(line.count(QLatin1Char('|')), 20);
    QVERIFY(line.startsWith(QStringLiteral("U7|")));
    QVERIFY(line.contains(QStringLiteral("|1000|1030|mac|")));
    QVERIFY(line.contains(QStringLiteral("|27.0||4c4c4544-0042|")));
}

void tst_HeartbeatCollector::deviceKey_data()
{
    QTest::addColumn<QString>("serial");
    QTest::newRow("serial") << "C02XYZ ";
    QTest::newRow("no serial still gives a key") << "";
}

void tst_HeartbeatCollector::deviceKey()
{
    QFETCH(QString, serial);
    FakeDevice device;
    device.serial = serial;
    const QString key = HeartbeatCollector::collect(device, QString(), 0, 0).deviceKey;
    QCOMPARE(key.size(), 32);
    QCOMPARE(key, key.toLower());
    // Salted twice with the deployment's salts, the serial as gathered.
    const QString outer
        = DeploymentSettings::value(QStringLiteral("heartbeat/outerSalt")).toString();
    const QString inner
        = DeploymentSettings::value(QStringLiteral("heartbeat/innerSalt")).toString();
    QCOMPARE(outer.size(), 5);
    QCOMPARE(inner.size(), 4);
    QCOMPARE(key, md5(outer + md5(inner + serial)));
}

void tst_HeartbeatCollector::linuxDeviceReadsTheKernelFiles()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    auto write = [&](const QString &path, const QByteArray &text) {
        QDir(root.path()).mkpath(QFileInfo(path).path());
        QFile file(root.path() + QLatin1Char('/') + path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("proc/meminfo"), "MemTotal:       16303392 kB\nMemFree: 1 kB\n");
    write(QStringLiteral("sys/class/dmi/id/product_uuid"), "4c4c4544-0042-3510\n");
    const LinuxHeartbeatDevice device(root.path());
    QCOMPARE(device.memorySize(), QStringLiteral("16 GB"));
    QCOMPARE(device.hardwareUuid(), QStringLiteral("4c4c4544-0042-3510"));

    const LinuxHeartbeatDevice bare(root.path() + QStringLiteral("/missing"));
    QCOMPARE(bare.memorySize(), QString());
    QCOMPARE(bare.hardwareUuid(), QString());
}

QTEST_GUILESS_MAIN(tst_HeartbeatCollector)
#include "tst_heartbeatcollector.moc"
