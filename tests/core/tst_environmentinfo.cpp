/*
 * Checks how a machine is identified: which network address is chosen, what takes its place when
 * there is none, and how the answers are cached. The Linux source gets a root directory and a
 * function listing the interfaces, so the tests feed it a temporary file tree and fixed lists
 * instead of the real machine. The GUID comes from the chosen address, or from the serial number
 * when no address qualifies. The cache is tested with a platform that counts its calls, first from
 * one thread and then from eight at once.
 */
#include "common/testcase.h"
#include "core/environmentbase.h"
#include "core/environmentinfo.h"
#include "core/environmentoflinux.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <thread>
#include <vector>

using Viroz::environmentbase;
using Viroz::environmentinfo;
using Viroz::environmentoflinux;
using Interfaces = QList<environmentbase::NetworkInterface>;

// Lets the list travel in a QVariant, which addColumn() and QFETCH need. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Interfaces)

namespace {

// Both flags are needed for an interface to count as up, as the row with IsUp alone shows.
const QNetworkInterface::InterfaceFlags kUp
    = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
const QNetworkInterface::InterfaceFlags kLoopback = kUp | QNetworkInterface::IsLoopBack;

const QString kAddressA0 = QStringLiteral("A0:11:22:33:44:55");
const QString kAddress00 = QStringLiteral("00:1B:44:11:3A:B7");
const QString kMachineId = QStringLiteral("4c1f9a0e3d2b4f6a8e7c5d3b1a092f8e");

// A fake file tree standing in for "/". A value "<dir>" puts an unreadable directory where the
// file is expected; a null value leaves the file out.
class FakeRoot
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

    void put(const QString &relativePath, const QString &content)
    {
        // Null and empty differ here: null makes no file, while "" makes an empty one, so that a
        // missing source and an empty source can both be tested.
        if (content.isNull())
            return;
        const QString full = m_dir.filePath(relativePath);
        QDir().mkpath(QFileInfo(full).absolutePath());
        // Opening a directory as a file fails even for root, whom file permissions would not stop.
        if (content == QLatin1String("<dir>")) {
            QDir().mkpath(full);
            return;
        }
        QFile file(full);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }

private:
    QTemporaryDir m_dir;
};

environmentoflinux::InterfaceSource fixedInterfaces(const Interfaces &interfaces)
{
    // Captured by copy: callers pass temporary lists, which are gone before the platform asks for
    // its interfaces.
    return [interfaces] { return interfaces; };
}

// Answers from a table and counts how often each getter is asked.
class CountingPlatform : public environmentbase
{
public:
    QString getGuid() override
    {
        // Atomic because several threads may get here at once if the cache lets them through.
        guidCalls.fetchAndAddRelaxed(1);
        // Keeps the first answer pending long enough for the other threads to ask meanwhile. An
        // immediate answer could be cached before they had started.
        QThread::msleep(20);
        return QStringLiteral("guid");
    }
    QString getScreenResolution() override
    {
        ++screenCalls;
        return screenAnswer;
    }
    QString getVendor() override
    {
        ++vendorCalls;
        // Gives the base class's real answer, so that only the counting is added.
        return environmentbase::getVendor();
    }

    QAtomicInt guidCalls;
    // Plain counters are enough here, since the test that reads them calls from a single thread.
    int screenCalls = 0;
    int vendorCalls = 0;
    QString screenAnswer;
};

} // namespace

class TestEnvironmentInfo : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void choosesTheGreatestAddressThatIsUp_data();
    void choosesTheGreatestAddressThatIsUp();
    void guidHashesTheChosenAddress();
    void guidFallsBackToTheSerialNumber_data();
    void guidFallsBackToTheSerialNumber();
    void serialNumberSkipsMissingSources_data();
    void serialNumberSkipsMissingSources();
    void cpuBrandComesFromTheCpuList();
    void fixedValuesAndApplicationData();
    void cacheKeepsOnlyNonEmptyAnswers();
    void cacheAsksOnceUnderConcurrentCalls();
};

void TestEnvironmentInfo::choosesTheGreatestAddressThatIsUp_data()
{
    QTest::addColumn<Interfaces>("interfaces");
    QTest::addColumn<QString>("expected");

    // The same two addresses in both orders: the greater must win by its value, not by its place
    // in the list.
    QTest::newRow("greater last") << Interfaces { { kAddress00, kUp }, { kAddressA0, kUp } }
                                  << kAddressA0;
    QTest::newRow("greater first")
        << Interfaces { { kAddressA0, kUp }, { kAddress00, kUp } } << kAddressA0;
    QTest::newRow("loopback only")
        << Interfaces { { QStringLiteral("00:00:00:00:00:00"), kLoopback } } << QString();
    QTest::newRow("loopback beside an adapter")
        << Interfaces { { QStringLiteral("00:00:00:00:00:00"), kLoopback }, { kAddress00, kUp } }
        << kAddress00;
    // The greater address is up but not running, so the smaller one is taken.
    QTest::newRow("greater one not running")
        << Interfaces { { kAddressA0, QNetworkInterface::IsUp }, { kAddress00, kUp } }
        << kAddress00;
    QTest::newRow("up without an address")
        << Interfaces { { QString(), kUp }, { kAddress00, kUp } } << kAddress00;
    QTest::newRow("nothing up") << Interfaces { { kAddressA0, {} } } << QString();
    QTest::newRow("no interfaces") << Interfaces {} << QString();
}

void TestEnvironmentInfo::choosesTheGreatestAddressThatIsUp()
{
    QFETCH(Interfaces, interfaces);
    QFETCH(QString, expected);
    QCOMPARE(environmentbase::chooseHardwareAddress(interfaces), expected);
    // The same choice through the platform class. Its root does not exist, so the answer can come
    // from the given interfaces alone.
    environmentoflinux platform(QStringLiteral("/nonexistent"), fixedInterfaces(interfaces));
    QCOMPARE(platform.getMac(), expected);
}

void TestEnvironmentInfo::guidHashesTheChosenAddress()
{
    FakeRoot root;
    QVERIFY(root.isValid());
    // With a machine id present too, the two GUIDs below still differ, so it is the address that
    // decides while there is one.
    root.put(QStringLiteral("etc/machine-id"), kMachineId);

    environmentoflinux first(root.path(), fixedInterfaces({ { kAddressA0, kUp } }));
    QCOMPARE(first.getGuid(), QStringLiteral("0be01a50bdd2d8454abab250e83ffdf1"));
    // Asked again, the same object must give the same GUID, since it is meant to identify the
    // machine.
    QCOMPARE(first.getGuid(), QStringLiteral("0be01a50bdd2d8454abab250e83ffdf1"));

    environmentoflinux second(root.path(), fixedInterfaces({ { kAddress00, kUp } }));
    QCOMPARE(second.getGuid(), QStringLiteral("83fb0bb557014324cf361858180c7b5a"));
}

void TestEnvironmentInfo::guidFallsBackToTheSerialNumber_data()
{
    QTest::addColumn<QString>("machineId");
    QTest::addColumn<QString>("expected");

    QTest::newRow("machine id") << kMachineId << QStringLiteral("318d5794dd4d85f2d4fd7452eab8f9fe");
    QTest::newRow("other machine id")
        << QStringLiteral("C02ABC123") << QStringLiteral("e0b831f7a64744498ff8717c719f9151");
    // With nothing to tell machines apart the GUID is the digest of the empty text.
    QTest::newRow("nothing readable")
        << QString() << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
}

void TestEnvironmentInfo::guidFallsBackToTheSerialNumber()
{
    QFETCH(QString, machineId);
    QFETCH(QString, expected);
    FakeRoot root;
    QVERIFY(root.isValid());
    // In the last row the id is null, so the file is not made at all.
    root.put(QStringLiteral("etc/machine-id"), machineId);

    // A loopback does not count as an address, so getMac() is empty and the GUID has to come from
    // the serial number. The tree has no DMI files, which leaves the machine id.
    environmentoflinux platform(
        root.path(), fixedInterfaces({ { QStringLiteral("00:00:00:00:00:00"), kLoopback } }));
    QCOMPARE(platform.getMac(), QString());
    QCOMPARE(platform.getGuid(), expected);
}

void TestEnvironmentInfo::serialNumberSkipsMissingSources_data()
{
    QTest::addColumn<QString>("productSerial");
    QTest::addColumn<QString>("productUuid");
    QTest::addColumn<QString>("machineId");
    QTest::addColumn<QString>("expected");

    const QString uuid = QStringLiteral("4C4C4544-0042-3510-8052-B4C04F4E4A32");
    // The sources are tried in the order of the columns. The first usable one wins, with the white
    // space around it removed: " SN12345 \n" gives SN12345.
    QTest::newRow("product serial")
        << QStringLiteral(" SN12345 \n") << uuid << kMachineId << QStringLiteral("SN12345");
    // A maker's filler text is the same on many machines and would not tell them apart, so the
    // UUID is used.
    QTest::newRow("placeholder serial")
        << QStringLiteral("To Be Filled By O.E.M.\n") << uuid << kMachineId << uuid;
    // Two kinds of failure in a row: a serial that cannot be read and a UUID of zeros are both
    // passed over, and the machine id is used without its newline.
    QTest::newRow("unreadable serial, zero uuid")
        << QStringLiteral("<dir>") << QStringLiteral("00000000-0000-0000-0000-000000000000")
        << kMachineId + QLatin1Char('\n') << kMachineId;
    QTest::newRow("dmi missing") << QString() << QString() << kMachineId << kMachineId;
    QTest::newRow("all missing") << QString() << QString() << QString() << QString();
    // Files that are empty or hold just a newline count as missing.
    QTest::newRow("all empty") << QStringLiteral("") << QStringLiteral("\n") << QStringLiteral("")
                               << QString();
}

void TestEnvironmentInfo::serialNumberSkipsMissingSources()
{
    QFETCH(QString, productSerial);
    QFETCH(QString, productUuid);
    QFETCH(QString, machineId);
    QFETCH(QString, expected);
    FakeRoot root;
    QVERIFY(root.isValid());
    root.put(QStringLiteral("sys/class/dmi/id/product_serial"), productSerial);
    root.put(QStringLiteral("sys/class/dmi/id/product_uuid"), productUuid);
    root.put(QStringLiteral("etc/machine-id"), machineId);

    QCOMPARE(environmentoflinux(root.path()).serialNumber(), expected);
}

void TestEnvironmentInfo::cpuBrandComesFromTheCpuList()
{
    FakeRoot root;
    QVERIFY(root.isValid());
    // No CPU list yet: the answer is empty.
    QCOMPARE(environmentoflinux(root.path()).cpuBrand(), QString());

    // The first "model name" line is the one used; the second processor's "other" must not replace
    // it.
    root.put(QStringLiteral("proc/cpuinfo"),
        QStringLiteral("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                       "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n\n"
                       "processor\t: 1\nmodel name\t: other\n"));
    QCOMPARE(environmentoflinux(root.path()).cpuBrand(),
        QStringLiteral("Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"));
}

void TestEnvironmentInfo::fixedValuesAndApplicationData()
{
    environmentoflinux platform(QStringLiteral("/nonexistent"), fixedInterfaces({}));
    QCOMPARE(platform.getCHID(), QStringLiteral("AppStore"));
    QCOMPARE(platform.getVendor(), QStringLiteral("APPLE"));
    QCOMPARE(platform.getVersionType(), QStringLiteral("APPLE"));
    QCOMPARE(platform.getOSType(), QStringLiteral("IMac"));

    // Set after the platform object was made, so the version has to be read when it is asked for
    // and not at construction.
    QCoreApplication::setApplicationVersion(QStringLiteral("3.4.5"));
    QCOMPARE(platform.getAppVersion(), QStringLiteral("3.4.5"));

    // Without a GUI application there is no screen to read.
    QCOMPARE(platform.getScreenResolution(), QString());

    environmentinfo *info = environmentinfo::instance();
    QCOMPARE(environmentinfo::instance(), info);
    QCOMPARE(info->getCHID(), QStringLiteral("AppStore"));
    // This GUID comes from the machine running the test, so just its form can be checked: 32
    // lower-case hex digits.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(info->getGuid()).hasMatch());
}

void TestEnvironmentInfo::cacheKeepsOnlyNonEmptyAnswers()
{
    // The test keeps the pointer to read the counts and to change the answer while the cache is in
    // use.
    auto *platform = new CountingPlatform;
    environmentinfo info(platform);

    QCOMPARE(info.getVendor(), QStringLiteral("APPLE"));
    QCOMPARE(info.getVendor(), QStringLiteral("APPLE"));
    QCOMPARE(platform->vendorCalls, 1);

    QCOMPARE(info.getScreenResolution(), QString());
    QCOMPARE(info.getScreenResolution(), QString());
    // An empty answer is not kept, so both calls reached the platform. A value that is not ready
    // yet can still be found later.
    QCOMPARE(platform->screenCalls, 2);
    platform->screenAnswer = QStringLiteral("2560 x 1600");
    QCOMPARE(info.getScreenResolution(), QStringLiteral("2560 x 1600"));
    platform->screenAnswer = QStringLiteral("1 x 1");
    // The third question brought a real answer, which is kept: "1 x 1" is not seen and the count
    // stays at three.
    QCOMPARE(info.getScreenResolution(), QStringLiteral("2560 x 1600"));
    QCOMPARE(platform->screenCalls, 3);
}

void TestEnvironmentInfo::cacheAsksOnceUnderConcurrentCalls()
{
    auto *platform = new CountingPlatform;
    environmentinfo info(platform);
    std::vector<std::thread> threads;
    QAtomicInt wrong;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            // The threads just count wrong answers, and the comparison is left to the test's own
            // thread: a Qt Test macro would return from the lambda, not from the test.
            if (info.getGuid() != QLatin1String("guid"))
                wrong.fetchAndAddRelaxed(1);
        });
    // Joining first means that every call has ended and its counts are visible here, so relaxed
    // loads are enough. A thread destroyed without being joined would also end the program.
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(platform->guidCalls.loadRelaxed(), 1);
    // The threads that did not ask must have waited for the answer: none may come back with an
    // empty text.
    QCOMPARE(wrong.loadRelaxed(), 0);
}

QTEST_GUILESS_MAIN(TestEnvironmentInfo)

#include "tst_environmentinfo.moc"
