#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/globalapplication.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using Viroz::CacheManager;
using Viroz::GlobalApplication;

namespace {

GlobalApplication *app()
{
    return static_cast<GlobalApplication *>(QCoreApplication::instance());
}

void deliver(QObject *receiver, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, key, modifiers);
    app()->notify(receiver, &event);
}

} // namespace

// The application object sees every key event first; the cache manager's field, which the
// charts read for wheel zoom, must follow it.
class tst_KeyModifiers : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void followsEveryPressAndRelease_data();
    void followsEveryPressAndRelease();

private:
    QTemporaryDir m_home;
};

void tst_KeyModifiers::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());

    // A key held while the cache manager comes up is already known to it.
    QWidget widget;
    deliver(&widget, QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier);
    QCOMPARE(CacheManager::instance()->keyModifiers, int(Qt::ShiftModifier));
    deliver(&widget, QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    QCOMPARE(CacheManager::instance()->keyModifiers, 0);
}

void tst_KeyModifiers::followsEveryPressAndRelease_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("sent"); // as the platform reports them
    QTest::addColumn<int>("modifiers"); // as the event gives them, after the key

    // One typing sequence: each row starts from the state the row before left. A modifier key
    // arrives with the state before it; the event reports the state after it.
    const int press = QEvent::KeyPress;
    const int release = QEvent::KeyRelease;
    const int control = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int alt = Qt::AltModifier;
    QTest::newRow("control down") << press << int(Qt::Key_Control) << 0 << control;
    QTest::newRow("shift down") << press << int(Qt::Key_Shift) << control << (control | shift);
    // A printable key with Control and Shift is delivered; with Control alone it is dropped,
    // and its modifiers count all the same.
    QTest::newRow("control+shift+A")
        << press << int(Qt::Key_A) << (control | shift) << (control | shift);
    QTest::newRow("shift up") << release << int(Qt::Key_Shift) << (control | shift) << control;
    QTest::newRow("control+Z dropped") << press << int(Qt::Key_Z) << control << control;
    QTest::newRow("hotkey control+R") << press << int(Qt::Key_R) << control << control;
    QTest::newRow("control up") << release << int(Qt::Key_Control) << control << 0;
    QTest::newRow("alt down") << press << int(Qt::Key_Alt) << 0 << alt;
    QTest::newRow("escape with alt") << press << int(Qt::Key_Escape) << alt << alt;
    QTest::newRow("release of another key")
        << release << int(Qt::Key_F5) << (alt | int(Qt::KeypadModifier))
        << (alt | int(Qt::KeypadModifier));
    QTest::newRow("alt up") << release << int(Qt::Key_Alt) << alt << 0;
}

void tst_KeyModifiers::followsEveryPressAndRelease()
{
    QFETCH(int, type);
    QFETCH(int, key);
    QFETCH(int, sent);
    QFETCH(int, modifiers);

    CacheManager *cache = CacheManager::instance();
    QWidget widget;
    deliver(&widget, QEvent::Type(type), key, Qt::KeyboardModifiers(sent));
    QCOMPARE(cache->keyModifiers, modifiers);
    QCOMPARE(int(app()->keyModifiers()), modifiers);
}

// Qt's offscreen platform plugin never frees its screen. Full stacks let the suppression match
// the plugin itself rather than the Qt frames it allocates through.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n";
}

int main(int argc, char **argv)
{
    GlobalApplication application(argc, argv);
    tst_KeyModifiers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keymodifiers.moc"
