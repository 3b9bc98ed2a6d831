// Feeds arbitrary bytes to the local server's HTTP request reader as one connection's stream of
// requests, the way the server reads them: each head screened (its body then read and kept up
// to a limit), each request whole before the next is read, the first that fails ending the
// connection. The same bytes, arriving at once or in pieces of any size, must read the same
// requests and fail the same way, and no body may outgrow its limit. Anything else (a crash, a
// sanitizer report, a runaway allocation, a read that depends on how the bytes were cut) is a
// finding.

#include "localserver/http/httprequestreader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using Viroz::HttpRequestReader;

namespace {

// A stream of more requests finds nothing one request after the other does not.
constexpr int kMaxRequests = 8;
// Small enough that bodies reach it.
constexpr qint64 kBodyLimit = 4096;

struct Read
{
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QVector<HttpRequestReader::Field> fields;
    QByteArray body;
    bool keepsAlive = false;

    bool operator==(const Read &other) const
    {
        if (fields.size() != other.fields.size())
            return false;
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).name != other.fields.at(i).name
                || fields.at(i).value != other.fields.at(i).value)
                return false;
        }
        return method == other.method && target == other.target && version == other.version
            && body == other.body && keepsAlive == other.keepsAlive;
    }
};

struct Outcome
{
    std::vector<Read> requests;
    HttpRequestReader::Stage last = HttpRequestReader::Stage::Head;
    int failure = 0;
    QString reason;

    bool operator==(const Outcome &other) const
    {
        return requests == other.requests && last == other.last && failure == other.failure
            && reason == other.reason;
    }
};

// Reads data in pieces of piece(i) bytes (i counting the pieces), as the server would.
template<typename Piece>
Outcome readAll(const char *data, qsizetype size, Piece piece)
{
    Outcome outcome;
    HttpRequestReader reader;
    QByteArray pending;
    qsizetype offset = 0;
    for (int i = 0; offset < size || !pending.isEmpty(); ++i) {
        if (pending.isEmpty()) {
            const qsizetype n = std::min<qsizetype>(piece(i), size - offset);
            pending = QByteArray(data + offset, int(n));
            offset += n;
        }
        pending.remove(0, int(reader.read(pending.constData(), pending.size())));
        if (reader.stage() == HttpRequestReader::Stage::HeadRead) {
            // Every other request's body is kept, the others' read and dropped.
            reader.readBody(kBodyLimit, outcome.requests.size() % 2 == 0);
            pending.remove(0, int(reader.read(pending.constData(), pending.size())));
        }
        if (reader.stage() == HttpRequestReader::Stage::Done) {
            Read read { reader.method(), reader.target(), reader.version(), reader.fields(),
                reader.takeBody(), reader.keepsAlive() };
            if (read.body.size() > kBodyLimit)
                std::abort();
            outcome.requests.push_back(read);
            if (int(outcome.requests.size()) == kMaxRequests)
                return outcome;
            reader.reset();
        } else if (reader.stage() == HttpRequestReader::Stage::Failed) {
            break;
        }
    }
    outcome.last = reader.stage();
    outcome.failure = reader.failureStatus();
    outcome.reason = reader.failureReason();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    const auto length = qsizetype(size);
    const Outcome whole
        = readAll(bytes, length, [length](int) { return std::max<qsizetype>(1, length); });
    const Outcome bytewise = readAll(bytes, length, [](int) { return qsizetype(1); });
    const Outcome uneven
        = readAll(bytes, length, [](int i) { return qsizetype(1 + (i * 7) % 13); });
    if (!(whole == bytewise) || !(whole == uneven))
        std::abort();
    return 0;
}
