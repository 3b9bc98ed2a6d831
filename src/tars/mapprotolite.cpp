#include "tars/mapprotolite.h"

#include <climits>
#include <cstring>

namespace tars {

using namespace Quelt::protocol;

namespace {

// The service and function names of a connection's packets repeat from one to the next: the
// last ones this thread read are shared rather than decoded and allocated again.
void readHeaderName(BaseInputStream &is, uint16_t tag, QString &name)
{
    struct Last
    {
        QByteArray bytes;
        QString text;
    };
    thread_local Last last[2];
    Last &seen = last[tag % 2];
    if (is.skipToField(tag, FT_ZERO, FT_STRING, true) == FT_ZERO) {
        name = QString();
        return;
    }
    const size_t n = is.readLength();
    const char *bytes = is.buffer()->current();
    is.buffer()->advance(n);
    if (size_t(seen.bytes.size()) == n && std::memcmp(seen.bytes.constData(), bytes, n) == 0) {
        name = seen.text;
        return;
    }
    is.assignText(name, bytes, n);
    seen.bytes = QByteArray(bytes, int(n));
    seen.text = name;
}

} // namespace

quint32 checkedFrameLength(const char *header)
{
    const auto *p = reinterpret_cast<const uchar *>(header);
    const quint32 length = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
    if (length < kFrameHeaderLength)
        detail::failf("frame length %u shorter than its header", length);
    if (length > kMaxFrameLength)
        detail::failf("frame length %u above the limit of %u bytes", length, kMaxFrameLength);
    return length;
}

int MapProtoLite::getTotalResultCode() const
{
    const auto it = m_packet.mStatus.constFind(QStringLiteral("STATUS_RESULT_CODE"));
    if (it == m_packet.mStatus.constEnd())
        return 0;
    const QByteArray text = it->toLatin1();
    const char *p = text.constData();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Saturates instead of overflowing on absurdly long digit runs.
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), 1LL + INT_MAX);
    if (negative)
        value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The packet's own write, except that the named values go straight from the map into the frame
// instead of through a copy in vtBuffer. A reply kept as a copy of the record is written here, into
// a warm per-thread buffer, and copied once into the frame, the only fresh large buffer.
QByteArray MapProtoLite::encode()
{
    m_packet.iVersion = 3;
    const MapField::Encoding values(m_fields);
    const size_t valuesSize = values.size();

    // Fields before the named values (and their head and length) go to `before`, the rest to
    // `after`; the frame is then assembled in one allocation.
    BaseOutputStream before;
    BaseOutputStream after;
    BaseOutputStream *os = &before;
    forEachField(m_packet, [&](const auto &spec, const auto &member) {
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::vector<char>>) {
            before.writeHead(spec.tag, FT_BYTES);
            before.writeRawVarint(valuesSize);
            after.setLastTag(spec.tag);
            os = &after;
        } else {
            os->writeField(spec.tag, member);
        }
    });

    const size_t headSize = before.buffer()->size();
    const size_t tailSize = after.buffer()->size();
    const quint32 frameLength = quint32(kFrameHeaderLength + headSize + valuesSize + tailSize);
    QByteArray frame(int(frameLength), Qt::Uninitialized);
    char *out = frame.data();
    out[0] = char(frameLength >> 24);
    out[1] = char(frameLength >> 16);
    out[2] = char(frameLength >> 8);
    out[3] = char(frameLength);
    out += kFrameHeaderLength;
    std::memcpy(out, before.buffer()->data(), headSize);
    values.writeTo(out + headSize);
    std::memcpy(out + headSize + valuesSize, after.buffer()->data(), tailSize);
    return frame;
}

// The packet's own read, except that the named values are decoded in place from the frame
// instead of from a copy in vtBuffer, which stays empty; they keep pointing into the frame,
// which the packet shares.
void MapProtoLite::decode(const QByteArray &bytes, int offset)
{
    if (offset < 0 || offset > bytes.size())
        detail::fail("MapProtoLite::decode offset outside the data");
    decode(bytes, offset, bytes.size() - offset);
}

void MapProtoLite::decode(const QByteArray &bytes, int offset, int length, HeaderMaps maps)
{
    if (offset < 0 || length < 0 || offset > bytes.size() || length > bytes.size() - offset)
        detail::fail("MapProtoLite::decode range outside the data");
    BaseBufferR window(bytes.constData() + offset, size_t(length));
    BaseInputStream is(&window);
    m_packet = RequestPacket();
    forEachField(m_packet, [&](const auto &spec, auto &member) {
        using Member = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<Member, QMap<QString, QString>>) {
            if (maps == SkipHeaderMaps) {
                // Still walked through: a map that overruns the packet fails all the same.
                is._skipFiledByType(is.skipToField(spec.tag, FT_MAP, FT_NONE, true));
            } else {
                is.readField(spec.tag, member, true);
            }
        } else if constexpr (std::is_same_v<Member, QString>) {
            readHeaderName(is, spec.tag, member);
        } else if constexpr (!std::is_same_v<Member, std::vector<char>>) {
            is.readField(spec.tag, member, true);
        } else {
            is.skipToField(spec.tag, FT_BYTES, FT_NONE, true);
            const size_t n = is.readLength();
            const size_t at = size_t(offset) + is.buffer()->position();
            is.buffer()->advance(n);
            m_fields.decode(bytes, at, n);
        }
    });
}

} // namespace tars
