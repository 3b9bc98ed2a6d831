#pragma once

#include <QByteArray>
#include <QString>

#include <string>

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

// The messages' texts are UTF-8 std::strings.
std::string utf8(const QString &text);
QString fromUtf8(const std::string &text);

} // namespace StoredEntry

} // namespace Viroz
