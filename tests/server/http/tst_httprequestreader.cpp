// An HTTP request is read the same whatever pieces its bytes come in: the head, the body by its
// length or its chunks, what is left for the next request, and the refusal of framing that could
// be read two ways.

#include "common/testcase.h"
#include "localserver/http/httprequestreader.h"

#include <QTest>

using namespace Viroz;

namespace {

// What one reading of the bytes came to. The test compares these whole, so a field added here is
// held to be the same for every piece size once operator== compares it too.
struct Outcome
{
    HttpRequestReader::Stage stage;
    int status;
    QByteArray target;
    QByteArray body;
    // Counted from the first byte offered. It is compared for refused requests as well, so a
    // refusal has to come at the same byte however the input was cut.
    qsizetype taken;

    bool operator==(const Outcome &other) const
    {
        return stage == other.stage && status == other.status && target == other.target
            && body == other.body && taken == other.taken;
    }
};

// Reads bytes in pieces of size, as far as the request goes; with its body kept.
Outcome readInPieces(const QByteArray &bytes, qsizetype size)
{
    HttpRequestReader reader;
    qsizetype taken = 0;
    while (taken < bytes.size() && reader.stage() != HttpRequestReader::Stage::Done
        && reader.stage() != HttpRequestReader::Stage::Failed) {
        const qsizetype piece = std::min(size, bytes.size() - taken);
        const qsizetype took = reader.read(bytes.constData() + taken, piece);
        taken += took;
        // A head can end inside a piece, so taking less than was offered is no reason to stop
        // here: readBody sets the body's limit and keeps it, and the next round offers the untaken
        // bytes again.
        if (reader.stage() == HttpRequestReader::Stage::HeadRead)
            reader.readBody(1 << 20, true);
        else if (took < piece)
            break;
    }
    return Outcome { reader.stage(), reader.failureStatus(), reader.target(), reader.takeBody(),
        taken };
}

} // namespace

class tst_HttpRequestReader : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void readsTheSameWhateverThePieces_data();
    void readsTheSameWhateverThePieces();
};

void tst_HttpRequestReader::readsTheSameWhateverThePieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status"); // 0: read whole
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("taken"); // bytes of this request; the rest are the next one's

    const QByteArray next = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";
    const QByteArray lengthRequest
        = "POST /x?y=1 HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello";
    QTest::newRow("a body by its length, the next request after it")
        << lengthRequest + next << 0 << QByteArray("hello") << int(lengthRequest.size());
    // The chunks of 3 and 2 bytes join to "hello"; the trailer and the empty line after it still
    // count as this request's bytes.
    const QByteArray chunked
        = "POST /x?y=1 HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"
          "3;ext=1\r\nhel\r\n2\r\nlo\r\n0\r\nX-Trailer: t\r\n\r\n";
    QTest::newRow("chunks with an extension and a trailer, the next request after them")
        << chunked + next << 0 << QByteArray("hello") << int(chunked.size());
    // In the refused rows the empty body and the -1 are placeholders: the test checks those
    // columns only when status is 0.
    QTest::newRow("a length and chunks both")
        << QByteArray("POST /x?y=1 HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n"
                      "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
        << 400 << QByteArray() << -1;
    // The size starts with a valid digit, so a parser that stopped at the x would read 3 and
    // accept "hel".
    QTest::newRow("a chunk size that is no hexadecimal number") << QByteArray(
        "POST /x?y=1 HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"
        "3x\r\nhel\r\n0\r\n\r\n") << 400 << QByteArray() << -1;
    QTest::newRow("a folded header line")
        << QByteArray("GET /x?y=1 HTTP/1.1\r\nHost: a\r\nX-A: 1\r\n  2\r\n\r\n") << 400
        << QByteArray() << -1;
}

void tst_HttpRequestReader::readsTheSameWhateverThePieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, taken);
    const Outcome whole = readInPieces(bytes, bytes.size());
    QCOMPARE(whole.status, status);
    QCOMPARE(whole.stage,
        status == 0 ? HttpRequestReader::Stage::Done : HttpRequestReader::Stage::Failed);
    if (status == 0) {
        QCOMPARE(whole.target, QByteArray("/x?y=1"));
        QCOMPARE(whole.body, body);
        QCOMPARE(whole.taken, qsizetype(taken));
    }
    // Size 1 parts every CR from its LF. Size 64 overruns the first row's 57-byte request by 7
    // bytes, which must be left untaken.
    for (const qsizetype size : { 1, 2, 3, 7, 64 })
        QVERIFY2(readInPieces(bytes, size) == whole, qPrintable(QString::number(size)));
}

QTEST_GUILESS_MAIN(tst_HttpRequestReader)
#include "tst_httprequestreader.moc"
