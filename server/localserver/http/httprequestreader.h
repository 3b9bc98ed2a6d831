#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace Viroz {

// The value of a hexadecimal digit of either case; -1 for any other character.
int hexDigitValue(char c);

// One request of an HTTP/1.1 connection, read from the connection's bytes as they come, in
// pieces of any size, and framed one way only: a message that a proxy in front could read
// another way (and so find another request hidden in its body, or take the start of the next
// one for its body) is refused at the line that makes it so, never guessed at. Lines end with
// CRLF; a header line has no whitespace before its colon and is never folded; Host comes once
// (at most once on HTTP/1.0); a body is framed by one Content-Length in decimal digits or by
// chunks (Transfer-Encoding: chunked, alone, on HTTP/1.1), never both; a chunk's size is
// hexadecimal digits (then its extensions, which are ignored) and its data is followed by CRLF;
// a request with neither has no body, whatever its method. What it holds stays bounded: a head of
// kMaxHeadBytes and kMaxHeaderLines header lines (the trailer section after chunks alike), a line
// of a chunked body's framing of kMaxHeadBytes, and the body's limit, given once the head has been
// screened.
class HttpRequestReader
{
public:
    static constexpr int kMaxHeadBytes = 16 << 10;
    static constexpr int kMaxHeaderLines = 100;

    enum class Stage {
        Head, // the head is on its way
        HeadRead, // the head is whole: screen it, then readBody() or refuse it
        Body, // the body is on its way
        Done, // the request is whole
        Failed, // it cannot be read: answer failureStatus() and close the connection
    };
    enum class Framing { None, Length, Chunked };

    struct Field
    {
        QByteArray name; // as sent
        QByteArray value; // without the whitespace around it
    };

    // Takes from data what belongs to this request, up to the end of its head and then up to
    // the end of its body; how many bytes it took (the rest is the next request's, or unread
    // for a request that failed).
    qsizetype read(const char *data, qsizetype size);

    Stage stage() const { return m_stage; }
    // Whether any byte of this request has come.
    bool started() const { return m_started; }

    const QByteArray &method() const { return m_method; }
    // As sent: the path with its query, if any.
    const QByteArray &target() const { return m_target; }
    // "HTTP/1.1" or "HTTP/1.0".
    const QByteArray &version() const { return m_version; }
    const QVector<Field> &fields() const { return m_fields; }
    // The value of the first header field named name (in any case); empty when none is.
    QByteArray field(const char *name) const;
    bool hasField(const char *name) const;
    Framing framing() const { return m_framing; }
    // With Framing::Length.
    qint64 contentLength() const { return m_contentLength; }
    // Whether the connection may carry another request after this one's answer.
    bool keepsAlive() const;

    // Goes on with the body, keeping it when keep (else it is read and dropped): a body beyond
    // limit bytes fails with 413 (a length beyond it is the caller's to refuse before).
    void readBody(qint64 limit, bool keep);
    // The body read; once.
    QByteArray takeBody() { return std::move(m_body); }

    // Why the request failed: 400 (framing or syntax, with reason), 413 (a body beyond its
    // limit) or 431 (a head beyond its bounds).
    int failureStatus() const { return m_failureStatus; }
    QString failureReason() const { return m_failureReason; }

    // Ready for the next request of the connection.
    void reset() { *this = HttpRequestReader(); }

private:
    enum class Part { Line, Data, DataEnd };

    void fail(int status, const QString &reason = QString());
    // A line of the head, the chunks' framing or the trailers is whole in m_line.
    void takeLine();
    void takeHeadLine(const QByteArray &line);
    bool takeField(const QByteArray &line);
    void endHead();
    void takeChunkSize(const QByteArray &line);

    Stage m_stage = Stage::Head;
    Part m_part = Part::Line;
    bool m_started = false;
    bool m_inTrailers = false;
    QByteArray m_line; // of the line being read, up to its LF
    int m_headBytes = 0; // of the head, or of the trailers
    int m_headLines = 0; // header or trailer lines
    QByteArray m_method;
    QByteArray m_target;
    QByteArray m_version;
    QVector<Field> m_fields;
    Framing m_framing = Framing::None;
    qint64 m_contentLength = 0;
    qint64 m_left = 0; // of the body (Length) or of the chunk's data (Chunked)
    qint64 m_limit = 0;
    qint64 m_bodyBytes = 0;
    bool m_keep = false;
    QByteArray m_body;
    int m_failureStatus = 0;
    QString m_failureReason;
};

} // namespace Viroz
