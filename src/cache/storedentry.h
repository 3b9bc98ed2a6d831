#pragma once

#include <QByteArray>

namespace Rindo {
class ProSecInfo;
}

namespace Viroz {

class ProSecInfo;

// A watch-list entry as the blob of its proSecInfo row: the serialised Rindo::ProSecInfo
// message carrying every field of the record.
namespace StoredEntry {

QByteArray encode(const ProSecInfo &entry);
QByteArray encode(const Rindo::ProSecInfo &message);
// Fills entry from a blob; false, leaving entry unchanged, when the blob is not a valid message.
bool decode(const QByteArray &blob, ProSecInfo *entry);

} // namespace StoredEntry

} // namespace Viroz
