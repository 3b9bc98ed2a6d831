#pragma once

#include "tars/packetview.h"

#include <QByteArray>
#include <QLatin1String>

namespace tars {

// The header and trailer of a packet around its named values, for finding the one value of later
// packets that have the very same ones without reading their headers again: the pushes of a
// stream differ only in that value. What find() accepts, PacketView reads to the same value.
class PacketShape
{
public:
    // Takes the shape of the packet bytes[0, n), which view read, for packets whose only value is
    // named name; keeps the shape it had when the packet's header does not lend itself.
    void remember(const char *bytes, size_t n, const PacketView &view, QLatin1String name);
    // The value of the packet bytes[0, n) when it has the remembered shape and its values are
    // that one value alone; false for anything else, which PacketView then reads.
    bool find(const char *bytes, size_t n, PacketView::Bytes &value) const;

private:
    // The packet up to and with the head of its values' field, what follows the values, and the
    // name of the value.
    QByteArray m_head;
    QByteArray m_tail;
    QByteArray m_name;
};

} // namespace tars
