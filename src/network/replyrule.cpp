#include "network/replyrule.h"

#include "tars/mapprotolite.h"

#include <QDebug>
#include <QString>

#include <exception>

namespace Viroz {

std::unique_ptr<Quelt::protocol::Message> decodeReply(const tars::MapProtoLite &proto,
    std::unique_ptr<Quelt::protocol::Message> record, const char *hub, ReplyRead read)
{
    if (!record)
        return nullptr;
    const QString function = proto.getFuncName();
    // A failed call or one without its reply record has nothing to hand over; a default
    // record in its place would pass for an empty answer.
    const int status = proto.getTotalResultCode();
    if (status != 0 || !proto.namedValues().holdsBytes(QStringLiteral("rsp"))) {
        qWarning().noquote() << QStringLiteral("%1: %2 failed with status %3")
                                    .arg(QLatin1String(hub), function)
                                    .arg(status);
        return nullptr;
    }
    try {
        if (read)
            read(proto, *record);
        else
            proto.read(QStringLiteral("rsp"), *record);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("%1: dropped an undecodable %2 reply: %3")
                                    .arg(QLatin1String(hub), function, QString::fromUtf8(e.what()));
        return nullptr;
    }
    return record;
}

} // namespace Viroz
