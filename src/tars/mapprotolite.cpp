#include "tars/mapprotolite.h"

#include <climits>

namespace tars {

using namespace Quelt::protocol;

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

QByteArray MapProtoLite::encode()
{
    m_packet.iVersion = 3;
    unsigned long length = 0;
    m_packet.vtBuffer = m_fields.encode(length);

    BaseOutputStream os;
    m_packet.write(os);
    const BaseBufferW *buffer = os.buffer();
    const quint32 frameLength = quint32(buffer->size() + kFrameHeaderLength);

    QByteArray frame(int(frameLength), Qt::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(frame.data());
    out[0] = uchar(frameLength >> 24);
    out[1] = uchar(frameLength >> 16);
    out[2] = uchar(frameLength >> 8);
    out[3] = uchar(frameLength);
    std::memcpy(out + kFrameHeaderLength, buffer->data(), buffer->size());
    return frame;
}

void MapProtoLite::decode(const QByteArray &bytes, int offset)
{
    if (offset < 0 || offset > bytes.size())
        detail::fail("MapProtoLite::decode offset outside the data");
    BaseInputStream is(bytes.constData() + offset, size_t(bytes.size() - offset));
    m_packet.read(is);
    m_fields.decode(m_packet.vtBuffer);
}

} // namespace tars
