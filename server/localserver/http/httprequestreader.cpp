/*
 * Parses one HTTP request as a state machine that can be stopped and resumed at any byte. read()
 * collects bytes in m_line up to a line feed, and takeLine() hands the whole line to the head,
 * chunk size or trailer code according to the stage. The blank line after the headers leads to
 * endHead(), which picks the framing and stops at HeadRead; read() then takes nothing until the
 * caller has called readBody(). A chunked body cycles through Line, Data and DataEnd until a chunk
 * of size zero opens the trailers. A failure ends the request for good, and only reset() makes the
 * object ready for another.
 */
#include "localserver/http/httprequestreader.h"

#include <QList>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Viroz {

namespace {

// What a request that cannot be read one way is told, as the answer's "msg".
QString badLine()
{
    return QStringLiteral("请求错误：请求行或请求头格式错误");
}

bool isTokenChar(char c)
{
    // strchr also matches the terminating NUL of its list, so a NUL would pass here; takeLine()
    // refuses lines that hold one before any name or method is tested.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool isToken(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), isTokenChar);
}

// Control characters but the tab; CR and NUL are refused before this is asked.
bool isControl(char c)
{
    // Through uchar, because a plain char may be signed: bytes from 0x80 up, as in UTF-8 text,
    // would then be negative and count as below 0x20.
    const auto byte = uchar(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A length of decimal digits; above the largest a body may have when it has more than 15
// significant ones. -1 when it is not digits alone.
qint64 decimalLength(const QByteArray &text)
{
    // The whole text is checked before any digit is counted, so a long number with a stray
    // character gives -1 and not the "too large" value.
    if (text.isEmpty()
        || !std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    qint64 value = 0;
    int significant = 0;
    for (const char c : text) {
        if (significant > 0 || c != '0')
            ++significant;
        // Leading zeros do not count: "00042" gives 42. Fifteen digits cannot overflow a qint64,
        // and the sixteenth returns early with a value that readBody() compares with its limit
        // like any other.
        if (significant > 15)
            return std::numeric_limits<qint64>::max();
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

qsizetype HttpRequestReader::read(const char *data, qsizetype size)
{
    qsizetype taken = 0;
    while (taken < size) {
        const char *at = data + taken;
        const qsizetype available = size - taken;
        // Head lines, chunk size lines and trailer lines all share this branch; a line cut between
        // two calls stays in m_line and goes on with the next call.
        if (m_stage == Stage::Head || (m_stage == Stage::Body && m_part == Part::Line)) {
            m_started = true;
            const auto *end = static_cast<const char *>(std::memchr(at, '\n', size_t(available)));
            const qsizetype n = end ? end - at + 1 : available;
            taken += n;
            // The head and the trailers are bounded as a whole, a chunk size line by itself. The
            // count added is capped at one above the bound, so a huge piece cannot overflow the
            // int and still goes over.
            if (m_stage == Stage::Head || m_inTrailers) {
                // As soon as it goes beyond: nothing more of it is held.
                m_headBytes += int(std::min<qsizetype>(n, kMaxHeadBytes + 1));
                if (m_headBytes > kMaxHeadBytes) {
                    fail(431);
                    break;
                }
            } else if (m_line.size() + n > kMaxHeadBytes) {
                fail(400, QStringLiteral("请求错误：分块格式行过长"));
                break;
            }
            m_line.append(at, int(n));
            if (!end)
                break;
            takeLine();
            // The line may have ended the head or the request, or failed it. Stopping here leaves
            // the bytes after it to the caller, who must call readBody() first or keep them for
            // the next request.
            if (m_stage != Stage::Head && m_stage != Stage::Body)
                break;
        } else if (m_stage == Stage::Body && m_part == Part::Data) {
            // The smaller of what is due and what is here, so bytes after the body or chunk are
            // not taken as its data.
            const qsizetype n = qsizetype(std::min<qint64>(m_left, available));
            if (m_keep)
                m_body.append(at, int(n));
            m_left -= n;
            taken += n;
            if (m_left == 0) {
                if (m_framing == Framing::Length) {
                    m_stage = Stage::Done;
                    break;
                }
                m_part = Part::DataEnd;
            }
        } else if (m_stage == Stage::Body && m_part == Part::DataEnd) {
            // Exactly CRLF, refused at the first byte that is not.
            const char expected = m_line.isEmpty() ? '\r' : '\n';
            // m_line serves as the counter here: empty means CR is due, one byte means LF is due.
            // It has to be empty on entry, which takeLine() sees to.
            ++taken;
            if (*at != expected) {
                fail(400, QStringLiteral("请求错误：分块数据后须紧跟 CRLF"));
                break;
            }
            m_line.append(*at);
            if (m_line.size() == 2) {
                m_line.clear();
                m_part = Part::Line;
            }
        } else {
            break;
        }
    }
    return taken;
}

QByteArray HttpRequestReader::field(const char *name) const
{
    // An absent field and one sent with an empty value both look empty here; hasField() tells them
    // apart.
    for (const Field &field : m_fields) {
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return field.value;
    }
    return QByteArray();
}

bool HttpRequestReader::hasField(const char *name) const
{
    return std::any_of(m_fields.cbegin(), m_fields.cend(),
        [name](const Field &field) { return field.name.compare(name, Qt::CaseInsensitive) == 0; });
}

bool HttpRequestReader::keepsAlive() const
{
    // An HTTP/1.0 connection is never kept, whatever its Connection field asks for.
    if (m_version != "HTTP/1.1")
        return false;
    for (const Field &field : m_fields) {
        if (field.name.compare("Connection", Qt::CaseInsensitive) != 0)
            continue;
        // The option may stand anywhere in a list and in any of several Connection fields:
        // "keep-alive, Close" closes.
        for (const QByteArray &option : field.value.split(',')) {
            if (option.trimmed().compare("close", Qt::CaseInsensitive) == 0)
                return false;
        }
    }
    return true;
}

void HttpRequestReader::readBody(qint64 limit, bool keep)
{
    // Calls at any other stage are ignored, so a failed request stays failed and a body under way
    // keeps its limit.
    if (m_stage != Stage::HeadRead)
        return;
    m_limit = limit;
    m_keep = keep;
    switch (m_framing) {
    case Framing::None:
        m_stage = Stage::Done;
        return;
    case Framing::Length:
        if (m_contentLength > limit) {
            fail(413);
            return;
        }
        // Reached only once the length is within the limit, so the reservation below cannot exceed
        // what the caller allowed.
        m_left = m_contentLength;
        if (keep)
            m_body.reserve(int(m_contentLength));
        m_part = Part::Data;
        // An empty body is done at once: read() does its work only when given bytes, and would
        // otherwise need one of the next request to notice.
        m_stage = m_left == 0 ? Stage::Done : Stage::Body;
        return;
    case Framing::Chunked:
        m_part = Part::Line;
        m_stage = Stage::Body;
        return;
    }
}

void HttpRequestReader::fail(int status, const QString &reason)
{
    m_stage = Stage::Failed;
    m_failureStatus = status;
    m_failureReason = reason;
    m_line.clear();
}

void HttpRequestReader::takeLine()
{
    // Emptied before the line is handled, since the CRLF check after a chunk's data counts on an
    // empty m_line.
    QByteArray line = std::move(m_line);
    m_line = QByteArray();
    // A line ends with CRLF, and holds neither a CR of its own nor a NUL: a bare LF or CR is
    // where readers part ways.
    if (line.size() < 2 || line.at(line.size() - 2) != '\r') {
        fail(400, QStringLiteral("请求错误：每行须以 CRLF 结束"));
        return;
    }
    line.chop(2);
    // The line's own CRLF is already cut off, so a CR found here is a stray one.
    if (line.contains('\r') || line.contains('\0')) {
        fail(400, badLine());
        return;
    }
    if (m_stage == Stage::Head) {
        takeHeadLine(line);
    } else if (!m_inTrailers) {
        takeChunkSize(line);
    } else if (line.isEmpty()) {
        m_stage = Stage::Done;
    } else if (isBlank(line.at(0))) {
        fail(400, QStringLiteral("请求错误：请求头不能折行"));
    } else if (++m_headLines > kMaxHeaderLines) {
        // The count goes up before the comparison: the hundredth line is accepted and the next one
        // fails.
        fail(431);
    } else {
        // Trailers are read as header lines are, and then left aside.
        if (takeField(line))
            m_fields.removeLast();
    }
}

void HttpRequestReader::takeHeadLine(const QByteArray &line)
{
    // An empty m_method means the request line is still to come. This works because isToken()
    // refuses an empty method. Blank lines let pass here still count towards the head's bytes, so
    // they cannot go on without end.
    if (m_method.isEmpty()) {
        // Empty lines before the request line are let pass.
        if (line.isEmpty())
            return;
        // Splits at every single space, so "GET  / HTTP/1.1" with two spaces yields four parts and
        // is refused.
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 3 || !isToken(parts.at(0)) || parts.at(1).isEmpty()
            || std::any_of(parts.at(1).cbegin(), parts.at(1).cend(), isControl)
            || (parts.at(2) != "HTTP/1.1" && parts.at(2) != "HTTP/1.0")) {
            fail(400, badLine());
            return;
        }
        m_method = parts.at(0);
        m_target = parts.at(1);
        m_version = parts.at(2);
        return;
    }
    if (line.isEmpty()) {
        endHead();
        return;
    }
    if (isBlank(line.at(0))) {
        fail(400, QStringLiteral("请求错误：请求头不能折行"));
        return;
    }
    if (++m_headLines > kMaxHeaderLines) {
        fail(431);
        return;
    }
    takeField(line);
}

// Returns true only when a field was appended; takeLine() relies on that when it removes a trailer
// again.
bool HttpRequestReader::takeField(const QByteArray &line)
{
    const int colon = line.indexOf(':');
    if (colon < 0) {
        fail(400, badLine());
        return false;
    }
    const QByteArray name = line.left(colon);
    // Asked before isToken(), which would refuse the name as well, but with the general message.
    if (!name.isEmpty() && isBlank(name.back())) {
        fail(400, QStringLiteral("请求错误：请求头名称与冒号之间不能有空白"));
        return false;
    }
    int begin = colon + 1;
    int end = line.size();
    while (begin < end && isBlank(line.at(begin)))
        ++begin;
    while (end > begin && isBlank(line.at(end - 1)))
        --end;
    const QByteArray value = line.mid(begin, end - begin);
    // An empty name, from a line that starts with a colon, fails here; an empty value is fine.
    if (!isToken(name) || std::any_of(value.cbegin(), value.cend(), isControl)) {
        fail(400, badLine());
        return false;
    }
    m_fields.append(Field { name, value });
    return true;
}

void HttpRequestReader::endHead()
{
    QVector<QByteArray> lengths;
    QVector<QByteArray> codings;
    int hosts = 0;
    for (const Field &field : qAsConst(m_fields)) {
        if (field.name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            lengths.append(field.value);
        else if (field.name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            codings.append(field.value);
        else if (field.name.compare("Host", Qt::CaseInsensitive) == 0)
            ++hosts;
    }
    // The site a request is for is read one way only, as its framing is: of two Hosts, a proxy
    // in front could route it by the one this server does not read. HTTP/1.1 always names it.
    if (hosts > 1) {
        fail(400, QStringLiteral("请求错误：Host 请求头不能出现多次"));
        return;
    }
    if (hosts == 0 && m_version == "HTTP/1.1") {
        fail(400, QStringLiteral("请求错误：HTTP/1.1 请求须有 Host 请求头"));
        return;
    }
    if (!lengths.isEmpty() && !codings.isEmpty()) {
        fail(400, QStringLiteral("请求错误：Content-Length 与 Transfer-Encoding 不能同时出现"));
        return;
    }
    if (!codings.isEmpty()) {
        // An HTTP/1.0 peer in between would read the chunks as the body's bytes.
        if (m_version != "HTTP/1.1") {
            fail(400, QStringLiteral("请求错误：HTTP/1.0 请求不能分块传输"));
            return;
        }
        // A list such as "gzip, chunked" is refused too, as the whole value is compared.
        if (codings.size() > 1 || codings.at(0).compare("chunked", Qt::CaseInsensitive) != 0) {
            fail(400, QStringLiteral("请求错误：Transfer-Encoding 只能是 chunked"));
            return;
        }
        m_framing = Framing::Chunked;
    } else if (!lengths.isEmpty()) {
        for (int i = 0; i < lengths.size(); ++i) {
            const qint64 length = decimalLength(lengths.at(i));
            if (length < 0) {
                fail(400, QStringLiteral("请求错误：Content-Length 必须是十进制数字"));
                return;
            }
            // Repeated lengths are compared as numbers: "5" and "05" agree, while "5, 5" in one
            // field has already failed for its comma.
            if (i > 0 && length != m_contentLength) {
                fail(400, QStringLiteral("请求错误：Content-Length 出现多次且不一致"));
                return;
            }
            m_contentLength = length;
        }
        m_framing = Framing::Length;
    }
    m_stage = Stage::HeadRead;
}

void HttpRequestReader::takeChunkSize(const QByteArray &line)
{
    // chunk-size = 1*HEXDIG, then nothing or its extensions: "0x35", " 35" and "-5" are no
    // sizes, nor is "35 " without an extension after it.
    int i = 0;
    qint64 size = 0;
    bool huge = false;
    for (; i < line.size() && hexDigitValue(line.at(i)) >= 0; ++i) {
        // Tested before multiplying: up to this bound, size * 16 + 15 still fits a qint64. Digits
        // are still walked over after that, so that a malformed line gets 400 and not 413.
        huge = huge || size > (std::numeric_limits<qint64>::max() >> 4);
        if (!huge)
            size = size * 16 + hexDigitValue(line.at(i));
    }
    int rest = i;
    while (rest < line.size() && isBlank(line.at(rest)))
        ++rest;
    // For "1A;x", i and rest are both 2 and the size is 26. For "35 ", rest is 3 but i is 2, with
    // nothing following, so it is refused.
    if (i == 0 || (rest < line.size() ? line.at(rest) != ';' : rest != i)) {
        fail(400, QStringLiteral("请求错误：分块长度必须是十六进制数字"));
        return;
    }
    // Subtracting avoids the overflow a sum could have. With a limit of 100 and 90 bytes counted,
    // "b" (11) exceeds the 10 left and fails.
    if (huge || size > m_limit - m_bodyBytes) {
        fail(413);
        return;
    }
    // The part stays Line, so read() goes on collecting lines, now as trailers with a fresh
    // allowance of bytes and lines.
    if (size == 0) {
        m_inTrailers = true;
        m_headBytes = 0;
        m_headLines = 0;
        return;
    }
    // Counted when announced, before the data comes, and whether or not the body is kept.
    m_bodyBytes += size;
    m_left = size;
    m_part = Part::Data;
}

} // namespace Viroz
