#pragma once

#include "tars/mapfield.h"
#include "tars/requestpacket.h"

#include <QByteArray>

namespace tars {

// Frames are a four-byte big-endian length (counting itself) followed by the packet.
constexpr quint32 kFrameHeaderLength = 4;
// Well above the largest real reply; a longer announced frame means a broken or hostile peer.
constexpr quint32 kMaxFrameLength = 32u << 20;

// The length announced by the four bytes at header. Throws std::runtime_error when it is
// shorter than the header itself or longer than kMaxFrameLength.
quint32 checkedFrameLength(const char *header);

// One packet being built for sending, or one received frame being read.
class MapProtoLite
{
public:
    MapProtoLite() = default;
    MapProtoLite(const MapProtoLite &) = delete;
    MapProtoLite &operator=(const MapProtoLite &) = delete;

    void setServantName(const QString &name) { m_packet.sServantName = name; }
    void setFuncName(const QString &name) { m_packet.sFuncName = name; }
    void setRequestId(int id) { m_packet.iRequestId = id; }
    void setRequestPacketContext(const QString &key, const QString &value)
    {
        m_packet.mContext.insert(key, value);
    }

    QString getServantName() const { return m_packet.sServantName; }
    QString getFuncName() const { return m_packet.sFuncName; }
    int getRequestId() const { return m_packet.iRequestId; }
    QString getToken() const { return m_packet.mContext.value(QStringLiteral("TOKEN")); }
    // The leading decimal integer of the "STATUS_RESULT_CODE" status, 0 when there is none.
    int getTotalResultCode() const;
    QString getTotalResultDesc() const
    {
        return m_packet.mStatus.value(QStringLiteral("STATUS_RESULT_DESC"));
    }

    template<typename T>
    void write(const QString &name, const T &value)
    {
        m_fields.write(name, value);
    }
    template<typename T>
    void read(const QString &name, T &value) const
    {
        m_fields.read(name, value);
    }
    // The same into a record kept from an earlier read, reusing its rows (see MapField).
    template<typename R>
    void readReusing(const QString &name, R &record) const
    {
        m_fields.readReusing(name, record);
    }

    // Whether decode reads the header's context and status maps. Pushes carry nothing there
    // that anyone reads; skipping saves their texts and nodes on every one.
    enum HeaderMaps { ReadHeaderMaps, SkipHeaderMaps };

    // The whole frame: length word and packet.
    QByteArray encode();
    // Reads the packet from bytes[offset..] and its named values. Throws std::runtime_error on
    // malformed data; the length word, when included, is not checked here.
    void decode(const QByteArray &bytes, int offset);
    // The same for the packet in bytes[offset, offset + length), which may be one of several
    // frames in a receive buffer; its named values point into bytes, which the packet shares.
    void decode(const QByteArray &bytes, int offset, int length, HeaderMaps maps = ReadHeaderMaps);

    // The packet's header fields. Its vtBuffer stays empty: the named values travel between the
    // frame and namedValues() without an intermediate copy.
    const RequestPacket &packet() const { return m_packet; }
    const MapField &namedValues() const { return m_fields; }

private:
    RequestPacket m_packet;
    MapField m_fields;
};

} // namespace tars
