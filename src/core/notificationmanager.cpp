/*
 * Relays each reported change as a signal from one shared object.
 */
#include "notificationmanager.h"

namespace Viroz {

notificationmanager *notificationmanager::instance()
{
    static notificationmanager *const manager = new notificationmanager;
    return manager;
}

notificationmanager::notificationmanager()
{
    // Queued connections can carry the enum only once it is registered as a metatype.
    qRegisterMetaType<Viroz::NoticeType>("Viroz::NoticeType");
}

void notificationmanager::noticeChanged(NoticeType type)
{
    emit SendNotice(type);
}

} // namespace Viroz

#include "moc_notificationmanager.cpp"
