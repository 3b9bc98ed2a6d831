// Every record class declared in src/domain must be in some round-trip table, so that a record
// added later cannot silently miss the generic encode/decode check.

#include "common/sourcedir.h"
#include "common/testcase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened counts as empty text, so it adds no names.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QSet<QString> declaredRecords()
{
    // The back reference demands that the template argument repeat the class name, as in struct A
    // : public Quelt::protocol::Record<A>.
    static const QRegularExpression declaration(QStringLiteral(
        R"((?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*public\s+Quelt::protocol::(?:Record|Request)<\s*\1\s*>)"));
    QSet<QString> names;
    const QDir dir(TestPaths::sourcePath(QStringLiteral("src/domain")));
    for (const QString &file : dir.entryList({ QStringLiteral("*.h") }, QDir::Files)) {
        auto it = declaration.globalMatch(readAll(dir.filePath(file)));
        while (it.hasNext())
            names.insert(it.next().captured(1));
    }
    return names;
}

QSet<QString> testedRecords()
{
    // The list may span lines, as [^;] also matches line breaks. This pattern does not match its
    // own source text, where the macro names are followed by | or a closing bracket.
    static const QRegularExpression table(
        QStringLiteral(R"((?:ADD_ROUND_TRIP_ROWS|RECORDS_TESTED_BY_HAND)\(([^;]*)\);)"));
    QSet<QString> names;
    const QDir dir(TestPaths::sourcePath(QStringLiteral("tests/domain")));
    for (const QString &file : dir.entryList({ QStringLiteral("tst_*.cpp") }, QDir::Files)) {
        auto it = table.globalMatch(readAll(dir.filePath(file)));
        while (it.hasNext()) {
            for (QString name : it.next().captured(1).split(QLatin1Char(','))) {
                name = name.trimmed();
                // Drops a namespace, so N::Foo gives Foo. Without a colon lastIndexOf() is -1, and
                // mid(0) keeps the whole name.
                names.insert(name.mid(name.lastIndexOf(QLatin1Char(':')) + 1));
            }
        }
    }
    return names;
}

} // namespace

class TestRecordCatalog : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void everyRecordRoundTrips()
    {
        const QSet<QString> declared = declaredRecords();
        // Guards against a scan that finds nothing: with no declared names, missing would be empty
        // too and the test would pass.
        QVERIFY(declared.contains(QStringLiteral("UserInfo")));
        QStringList missing = (declared - testedRecords()).values();
        // QSet has no fixed order, so sorting keeps the message stable.
        missing.sort();
        QVERIFY2(missing.isEmpty(),
            qPrintable(QStringLiteral("not in any round-trip table: ")
                + missing.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestRecordCatalog)
#include "common/sourcedir.h"
#include "tst_recordcatalog.moc"
