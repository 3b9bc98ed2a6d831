/*
 * Tests the single CacheManager instance of the process: the endpoint fields that setEnvVariable()
 * fills, the colours of the two skins and the table of keyboard entries. initTestCase() points
 * HOME at a temporary directory before it fetches the instance, so the database lands there. The
 * test functions share that instance and leave their changes in it, so construction() has to come
 * first and the environment and skin tests set the state they need. endpoints() and colours() turn
 * public fields into lists, so a test can compare a whole snapshot or pick one field by position.
 */
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/deploymentsettings.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using Viroz::CacheManager;
using Viroz::DeploymentSettings;

namespace {

// Every field setEnvVariable may write, as text, in declaration order.
QStringList endpoints(const CacheManager *cache)
{
    // Tests address this list by index, so a field inserted in the middle shifts them: 1 and 2 are
    // the client fields, 3 to 10 the four host and port pairs, 4 sourcePort and 11 rsaPublicKey.
    return { cache->webBaseUrl, cache->clientId, cache->clientSecret, cache->sourceHost,
        QString::number(cache->sourcePort), cache->quoteHost, QString::number(cache->quotePort),
        cache->subscribeHost, QString::number(cache->subscribePort), cache->msgPushHost,
        QString::number(cache->msgPushPort), QString::fromStdString(cache->rsaPublicKey),
        cache->apiScheme, cache->briefApiScheme, cache->accountApiHost, cache->infoApiHost,
        cache->logApiHost, cache->shortLinkPrefix };
}

QStringList colours(const CacheManager *cache)
{
    // 33 values, positions 0 to 32. The field column of skins_data() and the shared ranges in
    // skinSwitchIsRepeatable() count in this order, so a new colour has to be matched in both.
    return { cache->upColor, cache->downColor, cache->chartLineColor, cache->indicatorLineColor,
        cache->accentColor, cache->fallCandleColor, cache->modeButtonColor, cache->indexDetailColor,
        cache->trendSignalRedColor, cache->trendSignalBlueColor, cache->inflowColor,
        cache->outflowColor, cache->bankerCandleColor1, cache->bankerCandleColor2,
        cache->bankerCandleColor3, cache->bankerCandleColor4, cache->backgroundColor,
        cache->borderColor, cache->selectedButtonColor, cache->buttonColor, cache->hoverButtonColor,
        cache->selectionColor, cache->magentaTextColor, cache->orangeTextColor,
        cache->marginLineColor, cache->comboAccentColor, cache->panelHeaderColor,
        cache->tableHeaderColor, cache->plainTextColor, cache->menuHighlightColor,
        cache->indexBarColor, cache->menuBackgroundColor, cache->listBorderColor };
}

void setEnvironment(CacheManager *cache, int flag)
{
    // The flag goes first because setEnvVariable() takes no argument and chooses the endpoints by
    // this field.
    cache->envFlag = flag;
    cache->setEnvVariable();
}

} // namespace

// Qt Test calls the private slots in the order they are declared here, which is what puts
// construction() ahead of the functions that change the shared instance.
class tst_CacheManager : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void construction();
    void environment_data();
    void environment();
    void unknownFlagOnlyResetsShortLink();
    void environmentRoundTrip();
    void endpointRolesFollowSettings();
    void skins_data();
    void skins();
    void skinSwitchIsRepeatable();
    void keyboardEntries_data();
    void keyboardEntries();
    void keyboardEntriesAreIndicators();

private:
    // Removed with its contents when the test object is destroyed, so the database made under it
    // does not outlive the run.
    QTemporaryDir m_home;
    // Borrowed from CacheManager::instance() and not deleted here.
    CacheManager *m_cache = nullptr;
};

void tst_CacheManager::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Has to happen before the first instance() call below, because the database file is expected
    // under this home once the instance exists.
    qputenv("HOME", m_home.path().toUtf8());
    // Proves that Qt really resolves the home directory through the variable. A failure in
    // initTestCase() makes Qt Test skip the test functions, so they cannot go on to work in the
    // user's own home.
    QCOMPARE(
        QStandardPaths::standardLocations(QStandardPaths::HomeLocation).value(0), m_home.path());
    m_cache = CacheManager::instance();
    QVERIFY(m_cache);
}

void tst_CacheManager::cleanup()
{
    // Held in a variable, so the returned value lives until after the settings reset below instead
    // of ending with this statement.
    const auto step = endStep();

    // Replaces the path set by endpointRolesFollowSettings(), whose temporary directory is gone
    // once that function returns. Qt Test calls cleanup() after a failed test too, so the override
    // cannot leak into later ones.
    DeploymentSettings::setSettingsFile(QString());
}

void tst_CacheManager::construction()
{
    // Runs first, before any other test function changes the instance.
    QCOMPARE(CacheManager::instance(), m_cache);
    QCOMPARE(m_cache->skinId, 1);
    QCOMPARE(m_cache->envFlag, 0);
    QCOMPARE(m_cache->fontScale, 1.0);
    // The ports are numbers turned into text, so an unset port shows as "0" while an unset string
    // is empty.
    for (const QString &value : endpoints(m_cache))
        QVERIFY(value.isEmpty() || value == QLatin1String("0"));
    // skinId already reads 1, the value setDeepStyle() sets, yet no colour is filled in until one
    // of the style functions has run.
    for (const QString &value : colours(m_cache))
        QVERIFY(value.isEmpty());
    QCOMPARE(m_cache->keyboardEntries.size(), 20);
    QVERIFY(m_cache->account == nullptr);
    QVERIFY(m_cache->db != nullptr);
    // The file shows that the database was created under the redirected home by the time the
    // instance was handed out.
    QVERIFY(QFileInfo::exists(m_home.filePath(QStringLiteral("Documents/Viroz.db"))));

    // The name has to be an unsigned decimal number of at most ten characters: "4294967295" would
    // pass, an eleven-digit number would not.
    const QString name = m_cache->objectName();
    QVERIFY(!name.isEmpty() && name.size() <= 10);
    bool isNumber = false;
    name.toULongLong(&isNumber);
    QVERIFY(isNumber);
}

void tst_CacheManager::environment_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("webBaseUrl");
    // In the order source, quote, subscribe, message push, the same order in which environment()
    // collects the fields.
    QTest::addColumn<QList<int>>("ports");
    QTest::addColumn<QString>("apiScheme");
    QTest::addColumn<QString>("apiHost");

    // The two rows differ only in the flag and the last two ports, 38082 and 33352 against 8038
    // and 39991. They are the values in force without an override file, which is why cleanup() has
    // to reset it.
    QTest::newRow("production") << 0 << "http://127.0.0.1:18099/"
                                << QList<int> { 55556, 55557, 38082, 33352 } << "http://"
                                << "127.0.0.1:18099";
    QTest::newRow("test") << 1 << "http://127.0.0.1:18099/"
                          << QList<int> { 55556, 55557, 8038, 39991 } << "http://"
                          << "127.0.0.1:18099";
}

void tst_CacheManager::environment()
{
    QFETCH(int, flag);
    QFETCH(QString, webBaseUrl);
    QFETCH(QList<int>, ports);
    QFETCH(QString, apiScheme);
    QFETCH(QString, apiHost);

    setEnvironment(m_cache, flag);

    QCOMPARE(m_cache->webBaseUrl, webBaseUrl);
    const QList<int> actualPorts { m_cache->sourcePort, m_cache->quotePort, m_cache->subscribePort,
        m_cache->msgPushPort };
    QCOMPARE(actualPorts, ports);
    for (const QString &host :
        { m_cache->sourceHost, m_cache->quoteHost, m_cache->subscribeHost, m_cache->msgPushHost })
        QCOMPARE(host, QStringLiteral("127.0.0.1"));
    QCOMPARE(m_cache->apiScheme, apiScheme);
    QCOMPARE(m_cache->briefApiScheme, QStringLiteral("http://"));
    QCOMPARE(m_cache->accountApiHost, apiHost);
    QCOMPARE(m_cache->infoApiHost, apiHost);
    QCOMPARE(m_cache->logApiHost, apiHost);
    QCOMPARE(m_cache->clientId, QStringLiteral("a7c30e9b15f6d8240b3e7a91c6d05f2e"));
    QCOMPARE(m_cache->clientSecret, QStringLiteral("e0c8c7d37f353c8fa88ad1fd9e9b8288"));
    // The short link starts with https in both rows although the two API schemes are http.
    QCOMPARE(m_cache->shortLinkPrefix, QStringLiteral("https://127.0.0.1:18099/e9TD?s=C&t="));
}

void tst_CacheManager::unknownFlagOnlyResetsShortLink()
{
    setEnvironment(m_cache, 1);
    const QStringList before = endpoints(m_cache);
    // A marker that neither environment uses. If the unknown flag rewrote the endpoints, the 1
    // would be replaced by a real port such as 55556.
    m_cache->sourcePort = 1;
    m_cache->shortLinkPrefix.clear();

    setEnvironment(m_cache, 2);

    QCOMPARE(m_cache->sourcePort, 1);
    // Takes the marker back out, so that the full comparison below can show two things at once:
    // the cleared short link prefix has returned and the other fields are untouched.
    m_cache->sourcePort = before.at(4).toInt();
    QCOMPARE(endpoints(m_cache), before);
}

void tst_CacheManager::environmentRoundTrip()
{
    setEnvironment(m_cache, 0);
    const QStringList production = endpoints(m_cache);
    setEnvironment(m_cache, 1);
    const QStringList test = endpoints(m_cache);
    // Guards the test itself: if both snapshots were equal, the return to production below would
    // prove nothing.
    QVERIFY(test != production);
    QCOMPARE(m_cache->clientId, production.at(1));
    QCOMPARE(m_cache->clientSecret, production.at(2));
    QCOMPARE(QString::fromStdString(m_cache->rsaPublicKey), production.at(11));

    // Coming back has to give the identical list, so no value of the test environment may linger
    // in a field.
    setEnvironment(m_cache, 0);
    QCOMPARE(endpoints(m_cache), production);
}

// Distinct values for every key show which setting feeds which field.
void tst_CacheManager::endpointRolesFollowSettings()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("viroz.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each port tells its section and role: 1003 is the production subscribe port, 2003 the test
    // one. Where several fields share a key they must show the same value: marketHost or
    // serverHost feeds source and quote, pushHost feeds subscribe and message push.
    file.write("[production]\n"
               "webScheme=https://\nwebHost=web.prod\nmarketHost=market.prod\nsourcePort=1001\nquotePort=1002\n"
               "pushHost=push.prod\nsubscribePort=1003\nmsgPushPort=1004\n"
               "accountApiHost=account.prod\ninfoApiHost=info.prod\nlogApiHost=log.prod\n"
               "[test]\n"
               "serverHost=server.test\nwebPort=2000\nsourcePort=2001\nquotePort=2002\n"
               "pushHost=push.test\nsubscribePort=2003\nmsgPushPort=2004\napiHost=api.test\n"
               "[qrLogin]\nshortLinkHost=short.link\n");
    // Flushes the buffered text to disk before the path is handed over.
    file.close();
    DeploymentSettings::setSettingsFile(path);

    setEnvironment(m_cache, 0);
    // Positions 3 to 10, the four host and port pairs.
    QCOMPARE(endpoints(m_cache).mid(3, 8),
        QStringList({ "market.prod", "1001", "market.prod", "1002", "push.prod", "1003",
            "push.prod", "1004" }));
    QCOMPARE(m_cache->webBaseUrl, QStringLiteral("https://web.prod/"));
    QCOMPARE(m_cache->accountApiHost, QStringLiteral("account.prod"));
    QCOMPARE(m_cache->infoApiHost, QStringLiteral("info.prod"));
    QCOMPARE(m_cache->logApiHost, QStringLiteral("log.prod"));
    QCOMPARE(m_cache->shortLinkPrefix, QStringLiteral("https://short.link/e9TD?s=C&t="));

    setEnvironment(m_cache, 1);
    QCOMPARE(endpoints(m_cache).mid(3, 8),
        QStringList({ "server.test", "2001", "server.test", "2002", "push.test", "2003",
            "push.test", "2004" }));
    // Only the test section has a webPort, so 2000 appears in this URL while the production URL
    // has no port. The override names no scheme for this section, and the result is http.
    QCOMPARE(m_cache->webBaseUrl, QStringLiteral("http://server.test:2000/"));
    // The test section has one apiHost for the three API fields, where production has a key for
    // each.
    QCOMPARE(m_cache->accountApiHost, QStringLiteral("api.test"));
    QCOMPARE(m_cache->infoApiHost, QStringLiteral("api.test"));
    QCOMPARE(m_cache->logApiHost, QStringLiteral("api.test"));
    // Keys the override leaves out keep the shipped values.
    QCOMPARE(m_cache->clientId, QStringLiteral("a7c30e9b15f6d8240b3e7a91c6d05f2e"));
}

void tst_CacheManager::skins_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("dark");
    QTest::addColumn<QString>("classic");

    // field: position in declaration order, from 0.
    QTest::newRow("upColor") << 0 << "#d1252d"
                             << "#ff3232";
    QTest::newRow("downColor") << 1 << "#2cab6a"
                               << "#00e600";
    QTest::newRow("chartLineColor") << 2 << "#1a1a24"
                                    << "#b00000";
    QTest::newRow("indexDetailColor") << 7 << "#54ffff"
                                      << "#c0c000";
    // This row and the next sit on an edge of the shared colours: 15 is equal in both skins, 16
    // differs. Rows 21 and 22 do the same for the second shared range.
    QTest::newRow("bankerCandleColor4") << 15 << "#14d270"
                                        << "#14d270";
    QTest::newRow("backgroundColor") << 16 << "#080B12"
                                     << "#000000";
    QTest::newRow("borderColor") << 17 << "#191e25"
                                 << "#b00000";
    QTest::newRow("hoverButtonColor") << 20 << "#4a515b"
                                      << "#424242";
    QTest::newRow("selectionColor") << 21 << "rgba(0,150,255,0.15)"
                                    << "#400080";
    QTest::newRow("magentaTextColor") << 22 << "#c000c0"
                                      << "#c000c0";
    QTest::newRow("listBorderColor") << 32 << "#191e25"
                                     << "#191e25";
}

void tst_CacheManager::skins()
{
    QFETCH(int, field);
    QFETCH(QString, dark);
    QFETCH(QString, classic);

    // Classic comes first and dark last, so a row ends with skinId 1 and the next one makes a real
    // switch in both calls.
    m_cache->setClassicStyle();
    QCOMPARE(m_cache->skinId, 2);
    QCOMPARE(colours(m_cache).at(field), classic);
    // QColor does not parse the rgba( notation, so a string of that form is accepted by its
    // prefix. Testing the row's text is enough, since the field was just found equal to it.
    QVERIFY(QColor(classic).isValid() || classic.startsWith(QLatin1String("rgba(")));

    m_cache->setDeepStyle();
    QCOMPARE(m_cache->skinId, 1);
    QCOMPARE(colours(m_cache).at(field), dark);
}

void tst_CacheManager::skinSwitchIsRepeatable()
{
    // Without a signed-in account nothing can be stored.
    QVERIFY(!m_cache->setDeepStyle());
    const QStringList dark = colours(m_cache);
    m_cache->setClassicStyle();
    const QStringList classic = colours(m_cache);
    // Applying the skin that is already active must leave the same colours.
    QVERIFY(!m_cache->setClassicStyle());
    QCOMPARE(colours(m_cache), classic);
    m_cache->setDeepStyle();
    QCOMPARE(colours(m_cache), dark);

    for (int i = 0; i < dark.size(); ++i) {
        QVERIFY2(!dark.at(i).isEmpty(), qPrintable(QString::number(i)));
        // Positions 8 to 15 and 22 to 32 are common to both skins, the other 14 must differ. The
        // comparison works both ways: at 7, #54ffff against #c0c000 gives false, as shared does,
        // and a colour that became equal by mistake would fail.
        const bool shared = (i >= 8 && i <= 15) || i >= 22;
        QVERIFY2((dark.at(i) == classic.at(i)) == shared, qPrintable(QString::number(i)));
    }
    QCOMPARE(m_cache->textFont.family(), QStringLiteral("PingFangSC, PingFangSC-Regular;"));
    QCOMPARE(m_cache->digitFont.family(), QStringLiteral("DIN"));
}

void tst_CacheManager::keyboardEntries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QString>("pinyin");
    QTest::addColumn<int>("chartKind");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<int>("bit");

    // The rows take in both ends of the two groups, 0 and 11, then 12 and 19. The bit cannot be
    // derived from the index alone: entry 8 has 256 (1 << 8), but entry 11 has 262144 (1 << 18),
    // and the second group starts again at 1.
    QTest::newRow("first") << 0 << "VOL"
                           << "CJL"
                           << "CHENGJIAOLIANG" << 4 << "成交量(系统)" << 1;
    QTest::newRow("DMI") << 8 << "DMI"
                         << "QSZB"
                         << "QUSHIZHIBIAO" << 4 << "趋势指标(标准)(系统)" << 256;
    QTest::newRow("K-line hot money") << 11 << "游资动向"
                                      << "YZDX"
                                      << "YOUZIDONGXIANG" << 4 << "游资动向(系统)" << 262144;
    QTest::newRow("first intraday") << 12 << "VOLFS"
                                    << "FSCJL"
                                    << "FENSHICHENGJIAOLIANG" << 7 << "分时成交量(系统)" << 1;
    QTest::newRow("volume ratio") << 18 << "量比"
                                  << "LB"
                                  << "LIANGBI" << 7 << "量比指标分时(系统)" << 64;
    QTest::newRow("last") << 19 << "游资动向"
                          << "YZDX"
                          << "YOUZIDONGXIANG" << 7 << "游资动向分时(系统)" << 128;
}

void tst_CacheManager::keyboardEntries()
{
    QFETCH(int, index);
    // Checked before at(), which must not be given an index beyond the end; the rows go up to 19.
    QCOMPARE(m_cache->keyboardEntries.size(), 20);
    const Viroz::SecCodeModel &entry = m_cache->keyboardEntries.at(index);
    QTEST(entry.code, "code");
    QTEST(entry.initials, "initials");
    QTEST(entry.pinyin, "pinyin");
    QTEST(entry.entryGroup, "chartKind");
    QTEST(entry.displayName, "displayName");
    QTEST(entry.indicatorBit, "bit");
}

void tst_CacheManager::keyboardEntriesAreIndicators()
{
    // Keyed by group and bit together, because the groups reuse bits: entries 0 and 12 both have
    // bit 1.
    QSet<QPair<int, int>> chartBits;
    for (int i = 0; i < m_cache->keyboardEntries.size(); ++i) {
        const Viroz::SecCodeModel &entry = m_cache->keyboardEntries.at(i);
        QCOMPARE(entry.type, 100);
        QVERIFY(entry.dtSecCode.isEmpty());
        QCOMPARE(entry.entryGroup, i < 12 ? 4 : 7);
        // One bit per indicator of each chart.
        QVERIFY(entry.indicatorBit > 0 && (entry.indicatorBit & (entry.indicatorBit - 1)) == 0);
        chartBits.insert(qMakePair(entry.entryGroup, entry.indicatorBit));
    }
    // A set drops duplicates, so 20 pairs from 20 entries mean that no bit is used twice within a
    // group.
    QCOMPARE(chartBits.size(), 20);
}

QTEST_GUILESS_MAIN(tst_CacheManager)
#include "tst_cachemanager.moc"
