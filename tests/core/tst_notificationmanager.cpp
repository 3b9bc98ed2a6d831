#include "common/testcase.h"
#include "core/notificationmanager.h"

#include <QSignalSpy>
#include <QtTest>

using Viroz::notificationmanager;

class TestNotificationManager : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void noticeIsEmittedOnce()
    {
        notificationmanager *manager = notificationmanager::instance();
        QCOMPARE(notificationmanager::instance(), manager);

        // Nobody listening: nothing happens.
        manager->noticeChanged(Viroz::WatchListStockChanged);

        QSignalSpy spy(manager, &notificationmanager::SendNotice);
        manager->noticeChanged(Viroz::UserSettingSaved);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().value<Viroz::NoticeType>(), Viroz::UserSettingSaved);
        QCOMPARE(int(Viroz::WatchListStockChanged), 1);
        QCOMPARE(int(Viroz::UserSettingSaved), 2);
    }
};

QTEST_GUILESS_MAIN(TestNotificationManager)
#include "tst_notificationmanager.moc"
