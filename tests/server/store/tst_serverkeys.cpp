#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/deploymentsettings.h"
#include "core/rsacry.h"
#include "localserver/store/serverdata.h"
#include "localserver/store/serverkeys.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Viroz;

namespace {

constexpr uid_t kNobody = 65534;

mode_t modeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0
        ? status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)
        : mode_t(0);
}

// Whether another user (nobody) can open path for reading; the test runs as root to ask.
bool nobodyCanRead(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        const int fd = ::open(native.constData(), O_RDONLY);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
        && WEXITSTATUS(status) == 0;
}

} // namespace

class tst_ServerKeys : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void madeOncePerFolderForItsOwnerOnly();
    void keptFileIsCheckedBeforeUse_data();
    void keptFileIsCheckedBeforeUse();
    void clientBesideSignsInWithThePublicKey();
    void dataIsKeptWhereOnlyItsOwnerWrites_data();
    void dataIsKeptWhereOnlyItsOwnerWrites();
    void foldersAboveTheDataAreCheckedToo_data();
    void foldersAboveTheDataAreCheckedToo();

private:
    QTemporaryDir m_home;
};

void tst_ServerKeys::initTestCase()
{
    // The cache manager keeps its database in the home folder.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
}

// A data folder's first start makes its pair, readable by its owner only; later starts read the
// same one, and another folder has another.
void tst_ServerKeys::madeOncePerFolderForItsOwnerOnly()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    // Only the file keeps others out.
    QVERIFY(QFile::setPermissions(first.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther));
    QString error;
    const ServerKeys made = ServerKeys::inFolder(first.path(), &error);
    QVERIFY2(made.isValid(), qPrintable(error));
    const QString path = QDir(first.path()).filePath(ServerKeys::fileName());
    QCOMPARE(modeOf(path), mode_t(S_IRUSR | S_IWUSR));
    QCOMPARE(QDir(first.path()).entryList(QDir::Files), QStringList { ServerKeys::fileName() });
    if (::geteuid() == 0)
        QVERIFY(!nobodyCanRead(path));

    const ServerKeys again = ServerKeys::inFolder(first.path(), &error);
    QCOMPARE(again.privatePem(), made.privatePem());
    QCOMPARE(again.publicPem(), made.publicPem());
    const ServerKeys other = ServerKeys::inFolder(second.path(), &error);
    QVERIFY(other.isValid());
    QVERIFY(other.privatePem() != made.privatePem());

    // The pair works: what its public half enciphers, its private half reads.
    const QString cipher
        = RSACry::rsa_pub_encrypt(QByteArrayLiteral("viroz-demo-1"), made.publicPem());
    QCOMPARE(RSACry::rsa_pri_decrypt_base64(cipher, QString::fromLatin1(made.privatePem())),
        QStringLiteral("viroz-demo-1"));
    QVERIFY(
        RSACry::rsa_pri_decrypt_base64(cipher, QString::fromLatin1(other.privatePem())).isEmpty());
}

enum class Kept { LooseMode, OtherOwner, NoKey, Link };
Q_DECLARE_METATYPE(Kept)

void tst_ServerKeys::keptFileIsCheckedBeforeUse_data()
{
    QTest::addColumn<Kept>("kept");
    QTest::addColumn<bool>("taken");
    QTest::newRow("readable by others: made its owner's only") << Kept::LooseMode << true;
    QTest::newRow("another user's: its maker knows it") << Kept::OtherOwner << false;
    QTest::newRow("no key in it") << Kept::NoKey << false;
    QTest::newRow("a link to another file") << Kept::Link << false;
}

void tst_ServerKeys::keptFileIsCheckedBeforeUse()
{
    QFETCH(Kept, kept);
    QFETCH(bool, taken);
    if (kept == Kept::OtherOwner && ::geteuid() != 0)
        QSKIP("giving the file to another user needs root");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = QDir(folder.path()).filePath(ServerKeys::fileName());
    const QByteArray native = QFile::encodeName(path);
    const ServerKeys pair = ServerKeys::generate();
    QFile file(kept == Kept::Link ? folder.filePath(QStringLiteral("elsewhere.pem")) : path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kept == Kept::NoKey ? QByteArray("not a key\n") : pair.privatePem());
    file.close();
    QVERIFY(file.setPermissions(
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    if (kept == Kept::OtherOwner)
        QCOMPARE(::chown(native.constData(), kNobody, kNobody), 0);
    if (kept == Kept::Link)
        QVERIFY(QFile::link(file.fileName(), path));

    QString error;
    const ServerKeys read = ServerKeys::inFolder(folder.path(), &error);
    QCOMPARE(read.isValid(), taken);
    QCOMPARE(error.isEmpty(), taken);
    if (taken) {
        QCOMPARE(read.privatePem(), pair.privatePem());
        QCOMPARE(modeOf(path), mode_t(S_IRUSR | S_IWUSR));
    } else {
        QVERIFY2(error.contains(path), qPrintable(error));
    }
}

// The server writes its public key into the settings file beside the client, whose other keys
// stay; the client reads it from there and enciphers for the server.
void tst_ServerKeys::clientBesideSignsInWithThePublicKey()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("viroz.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[production]\nsourcePort=1234\n");
    file.close();
    QString error;
    const ServerKeys keys = ServerKeys::inFolder(folder.path(), &error);
    QVERIFY(keys.isValid());
    QVERIFY2(keys.writeClientSettings(path, &error), qPrintable(error));
    // Written again at the next start, over the last one.
    QVERIFY2(keys.writeClientSettings(path, &error), qPrintable(error));

    DeploymentSettings::setSettingsFile(path);
    const auto restore = qScopeGuard([] { DeploymentSettings::setSettingsFile(QString()); });
    CacheManager *cache = CacheManager::instance();
    cache->envFlag = 0;
    cache->setEnvVariable();
    QCOMPARE(cache->sourcePort, 1234);
    QCOMPARE(QByteArray::fromStdString(cache->rsaPublicKey), keys.publicPem());
    const QString cipher = RSACry::rsa_pub_encrypt(
        cache->clientSecret.toUtf8(), QByteArray::fromStdString(cache->rsaPublicKey));
    QCOMPARE(RSACry::rsa_pri_decrypt_base64(cipher, QString::fromLatin1(keys.privatePem())),
        cache->clientSecret);
}

enum class Planted { Nothing, OwnLoose, OtherUsers, Link };
Q_DECLARE_METATYPE(Planted)

void tst_ServerKeys::dataIsKeptWhereOnlyItsOwnerWrites_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<Planted>("planted");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the owner's folder") << 0700 << Planted::Nothing << true;
    QTest::newRow("the owner's folder, others read") << 0755 << Planted::Nothing << true;
    QTest::newRow("a folder all may write to, as /tmp") << 01777 << Planted::Nothing << false;
    QTest::newRow("a folder all may write to") << 0777 << Planted::Nothing << false;
    QTest::newRow("the owner's database, others read it") << 0700 << Planted::OwnLoose << true;
    QTest::newRow("a database of another user's") << 0700 << Planted::OtherUsers << false;
    QTest::newRow("a link in the database's place") << 0700 << Planted::Link << false;
}

// The database holds the accounts' password digests and sessions, the key file the key their
// passwords travel under: neither is taken from a folder where another user could have put a
// file of theirs in its place, nor from a file that is not the owner's own.
void tst_ServerKeys::dataIsKeptWhereOnlyItsOwnerWrites()
{
    QFETCH(int, folderMode);
    QFETCH(Planted, planted);
    QFETCH(bool, taken);
    if (planted == Planted::OtherUsers && ::geteuid() != 0)
        QSKIP("giving the file to another user needs root");
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString folder = parent.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    const QString path = QDir(folder).filePath(ServerData::fileName());
    const QString elsewhere = parent.filePath(QStringLiteral("owners-file"));
    const mode_t loose = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    if (planted != Planted::Nothing) {
        QFile file(planted == Planted::Link ? elsewhere : path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(file.fileName()).constData(), loose), 0);
        if (planted == Planted::OtherUsers)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        if (planted == Planted::Link)
            QVERIFY(QFile::link(elsewhere, path));
    }

    ServerData data;
    const bool opened = data.open(folder);
    QCOMPARE(opened, taken);
    QCOMPARE(data.errorString().isEmpty(), taken);
    if (!taken)
        QVERIFY2(data.errorString().contains(folderMode == 0700 ? path : folder),
            qPrintable(data.errorString()));
    QString error;
    const ServerKeys keys = ServerKeys::inFolder(folder, &error);
    // The key file has checks of its own; the folder's are the same.
    if (planted == Planted::Nothing)
        QCOMPARE(keys.isValid(), taken);
    if (taken) {
        QCOMPARE(modeOf(path), mode_t(S_IRUSR | S_IWUSR));
        QCOMPARE(data.filePath(), path);
    } else if (planted == Planted::Nothing) {
        // Nothing was made where others could have put something.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System), QStringList());
    } else {
        // Another's file, or the one a link leads to, is left as it was.
        QCOMPARE(modeOf(planted == Planted::Link ? elsewhere : path), loose);
    }
}

void tst_ServerKeys::foldersAboveTheDataAreCheckedToo_data()
{
    QTest::addColumn<int>("aboveMode"); // of the folder above the data's own
    QTest::addColumn<bool>("aboveOthers"); // owned by another user
    QTest::addColumn<int>("elsewhereMode"); // 0: the data's folder is itself; else a link, in
                                            // the folder above, to one in a folder of this mode
    QTest::addColumn<QString>("refusedFor"); // the folder named by the refusal; empty: taken
    QTest::newRow("under the owner's folder") << 0755 << false << 0 << QString();
    QTest::newRow("under a shared folder where each keeps its own, as /tmp")
        << 01777 << false << 0 << QString();
    QTest::newRow("under a folder all may write to") << 0777 << false << 0 << "above";
    QTest::newRow("under another user's folder") << 0755 << true << 0 << "above";
    QTest::newRow("a link to it in the owner's folder") << 0755 << false << 0755 << QString();
    QTest::newRow("a link to it in a folder all may write to") << 0777 << false << 0755 << "above";
    QTest::newRow("a link to it under a folder all may write to")
        << 0755 << false << 0777 << "elsewhere";
}

// A data folder of the owner's own is no safer than the folders above it: whoever may change
// one of them may put another folder, or a link, in its place before the next start. Each of
// them, up to the root, along the path as given and along the links it goes through, is owned
// by the user or the system and written by nobody else (but a sticky one, where nobody takes
// another's entry). The key pair's folder and the database's are checked alike, and both are
// kept where such links lead.
void tst_ServerKeys::foldersAboveTheDataAreCheckedToo()
{
    QFETCH(int, aboveMode);
    QFETCH(bool, aboveOthers);
    QFETCH(int, elsewhereMode);
    QFETCH(QString, refusedFor);
    if (aboveOthers && ::geteuid() != 0)
        QSKIP("giving the folder to another user needs root");
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString above = tree.filePath(QStringLiteral("above"));
    const QString elsewhere = tree.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(above));
    const bool linked = elsewhereMode != 0;
    const QString data = QDir(linked ? elsewhere : above).filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    QCOMPARE(::chmod(QFile::encodeName(data).constData(), 0700), 0);
    const QString folder = QDir(above).filePath(QStringLiteral("data"));
    if (linked) {
        QVERIFY(QFile::link(data, folder));
        QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), mode_t(elsewhereMode)), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(above).constData(), mode_t(aboveMode)), 0);
    if (aboveOthers)
        QCOMPARE(::chown(QFile::encodeName(above).constData(), kNobody, kNobody), 0);

    QString error;
    const bool keysTaken = ServerKeys::inFolder(folder, &error).isValid();
    QVERIFY2(keysTaken == refusedFor.isEmpty(), qPrintable(error));
    ServerData kept;
    const bool dataTaken = kept.open(folder);
    QVERIFY2(dataTaken == refusedFor.isEmpty(), qPrintable(kept.errorString()));
    if (refusedFor.isEmpty()) {
        QCOMPARE(QDir(data).entryList({ ServerData::fileName(), ServerKeys::fileName() }),
            QStringList({ ServerKeys::fileName(), ServerData::fileName() }));
    }
    if (!refusedFor.isEmpty()) {
        const QString named = refusedFor == QLatin1String("above") ? above : elsewhere;
        QVERIFY2(error.contains(QStringLiteral("folder %1 above").arg(named)), qPrintable(error));
        QVERIFY2(kept.errorString().contains(QStringLiteral("folder %1 above").arg(named)),
            qPrintable(kept.errorString()));
        // Nothing was made where another could have put something in its place.
        QCOMPARE(QDir(data).entryList(QDir::Files | QDir::System), QStringList());
    }
}

QTEST_GUILESS_MAIN(tst_ServerKeys)
#include "tst_serverkeys.moc"
