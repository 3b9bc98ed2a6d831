#pragma once

#include <QMetaType>
#include <QObject>

namespace Viroz {

enum NoticeType {
    WatchListStockChanged = 1, // a stock was added to or removed from the watch list
    UserSettingSaved = 2,
};

// Tells the main window that the user's stored data changed.
class notificationmanager : public QObject
{
    Q_OBJECT

public:
    static notificationmanager *instance();

    void noticeChanged(Viroz::NoticeType type);

signals:
    void SendNotice(Viroz::NoticeType type);

private:
    notificationmanager();
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::NoticeType)
