/*
 * Tests how GlobalApplication::notify() routes key presses and how MarketClock finds the market's
 * time. A routing row names a target, a key and the answers of a fake main window; the test passes
 * the event straight to notify(), then compares the calls the fake counted with whether a filter
 * on the target saw the key. The clock tests feed times through the fake window, a source function
 * or a pushed moment. The application object, its window and the clock's source outlast a single
 * test, so the tests put them back before they end.
 */
#include "common/testcase.h"
#include "core/chinatime.h"
#include "core/globalapplication.h"
#include "core/mainwindowinterface.h"
#include "core/marketclock.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <memory>

using Viroz::GlobalApplication;

namespace {

// Stands in for the main window, with answers set by the test and calls counted. The two answers
// have opposite senses: true from keyPressed() consumes the key, while false from
// keyboardFairyEvent() means the key was taken. With the defaults the fake therefore declines
// everything.
class FakeMainWindow : public Viroz::MainWindowInterface
{
public:
    bool keyPressed(QKeyEvent *) override
    {
        ++keyPressedCalls;
        return keyPressedResult;
    }
    bool keyboardFairyEvent(QKeyEvent *) override
    {
        ++fairyCalls;
        return fairyResult;
    }
    int getServerTime() override { return 1597300000; }

    bool keyPressedResult = false;
    bool fairyResult = true;
    int keyPressedCalls = 0;
    int fairyCalls = 0;
};

// Counts the key presses that reach the object it watches.
class DeliveryCounter : public QObject
{
public:
    // Returning false lets the event go on to the target. Event filters run only when the
    // application really delivers an event, so a key that notify() holds back is not counted.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++delivered;
        return false;
    }
    int delivered = 0;
};

// What the key event is sent to. The first five are child widgets addressed directly; the rest
// stand for the top-level window, where the focused widget decides whether the key is on its way
// to a text input.
enum Receiver {
    PlainWidget,
    LineEdit,
    TextEdit,
    PlainTextEdit,
    SpinBox,
    // The top-level window, with the keyboard focus on a line edit or on a button.
    WindowFocusLineEdit,
    WindowFocusButton,
    // The top-level window of a modal question, with the keyboard focus on its button.
    ModalQuestion,
};

GlobalApplication *app()
{
    // The unchecked cast relies on main() creating a GlobalApplication.
    return static_cast<GlobalApplication *>(QCoreApplication::instance());
}

} // namespace

// Lets the enum be stored in a QVariant, which the test table needs for addColumn and QFETCH.
Q_DECLARE_METATYPE(Receiver)

class TestGlobalApplication : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void keyRouting_data()
    {
        // Rows are streamed in this column order. The last three values are the expectations: "1
        // << 0 << false" means one call of keyPressed(), none of the code search, and no delivery
        // to the target.
        QTest::addColumn<Receiver>("receiver");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("withWindow");
        QTest::addColumn<bool>("keyPressedResult");
        QTest::addColumn<bool>("fairyResult");
        QTest::addColumn<int>("keyPressedCalls");
        QTest::addColumn<int>("fairyCalls");
        QTest::addColumn<bool>("delivered");

        // Held as int, like the casts on the keys, because a streamed value must have exactly the
        // type of its column.
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        const int meta = Qt::MetaModifier;
        const int shift = Qt::ShiftModifier;

        // Hotkeys go to keyPressed, whatever the modifiers; true consumes them.
        QTest::newRow("F5 consumed")
            << PlainWidget << int(Qt::Key_F5) << none << true << true << true << 1 << 0 << false;
        // keyPressed() answers false, so the key still reaches the widget after the main window
        // has been asked.
        QTest::newRow("F5 passed on")
            << PlainWidget << int(Qt::Key_F5) << shift << true << false << true << 1 << 0 << true;
        QTest::newRow("keypad Enter")
            << PlainWidget << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << true << true
            << 1 << 0 << false;
        // Key_Return is the main key and Key_Enter the one on the keypad; only the latter is
        // offered to keyPressed().
        QTest::newRow("Return is no hotkey")
            << PlainWidget << int(Qt::Key_Return) << none << true << true << true << 0 << 0 << true;
        // Space is a character for the line edit too, yet the hotkey comes first: keyPressed()
        // consumes it and the code search is not asked.
        QTest::newRow("Space with Shift")
            << LineEdit << int(Qt::Key_Space) << shift << true << true << true << 1 << 0 << false;
        QTest::newRow("PageDown") << PlainWidget << int(Qt::Key_PageDown) << none << true << true
                                  << true << 1 << 0 << false;
        QTest::newRow("Control+R")
            << PlainWidget << int(Qt::Key_R) << ctrl << true << true << true << 1 << 0 << false;
        QTest::newRow("Control+9")
            << PlainWidget << int(Qt::Key_9) << ctrl << true << true << true << 1 << 0 << false;
        // With Shift added the modifiers are no longer exactly Control, so the key is neither a
        // hotkey nor dropped. It goes to the code search, which declines it, and on to the widget.
        QTest::newRow("Control+Shift+R is no hotkey")
            << PlainWidget << int(Qt::Key_R) << (ctrl | shift) << true << true << true << 0 << 1
            << true;

        // Printable keys go to the code search; false means it took the key.
        QTest::newRow("R opens code search")
            << PlainWidget << int(Qt::Key_R) << none << true << true << false << 0 << 1 << false;
        QTest::newRow("Shift+A declined")
            << PlainWidget << int(Qt::Key_A) << shift << true << true << true << 0 << 1 << true;

        // Printable keys with exactly Control, Alt or Meta are dropped...
        QTest::newRow("Control+B in line edit")
            << LineEdit << int(Qt::Key_B) << ctrl << true << true << true << 0 << 0 << false;
        QTest::newRow("Alt+A") << PlainWidget << int(Qt::Key_A) << alt << true << true << true << 0
                               << 0 << false;
        QTest::newRow("Meta+A") << PlainWidget << int(Qt::Key_A) << meta << true << true << true
                                << 0 << 0 << false;
        QTest::newRow("Control+C off a text input")
            << PlainWidget << int(Qt::Key_C) << ctrl << true << true << true << 0 << 0 << false;
        // The same key at the same window is dropped here but delivered in "copy at window, line
        // edit focused" below; only the focused widget differs.
        QTest::newRow("Control+C at window, button focused")
            << WindowFocusButton << int(Qt::Key_C) << ctrl << true << true << true << 0 << 0
            << false;
        // Dropping does not depend on a main window, unlike the calls to it.
        QTest::newRow("Control+B without main window")
            << PlainWidget << int(Qt::Key_B) << ctrl << false << true << true << 0 << 0 << false;

        // ...except the standard editing shortcuts on their way to a text input.
        QTest::newRow("copy in line edit")
            << LineEdit << int(Qt::Key_C) << ctrl << true << true << false << 0 << 0 << true;
        QTest::newRow("paste in line edit")
            << LineEdit << int(Qt::Key_V) << ctrl << true << true << false << 0 << 0 << true;
        QTest::newRow("cut in text edit")
            << TextEdit << int(Qt::Key_X) << ctrl << true << true << false << 0 << 0 << true;
        QTest::newRow("select all in plain text edit")
            << PlainTextEdit << int(Qt::Key_A) << ctrl << true << true << false << 0 << 0 << true;
        QTest::newRow("undo in spin box")
            << SpinBox << int(Qt::Key_Z) << ctrl << true << true << false << 0 << 0 << true;
        QTest::newRow("copy at window, line edit focused")
            << WindowFocusLineEdit << int(Qt::Key_C) << ctrl << true << true << false << 0 << 0
            << true;

        // Escape reaches keyPressed only at the top-level window, and is always delivered.
        QTest::newRow("Escape at window") << WindowFocusButton << int(Qt::Key_Escape) << none
                                          << true << true << true << 1 << 0 << true;
        // keyPressed() would answer true, but it is not asked when the event is aimed at a child
        // widget.
        QTest::newRow("Escape at widget")
            << PlainWidget << int(Qt::Key_Escape) << none << true << true << true << 0 << 0 << true;
        // Qt::Key_BracketLeft is 0x5B, one above Qt::Key_Z at 0x5A. It falls outside the keys
        // treated as printable, so even with Control it is neither dropped nor offered to the code
        // search.
        QTest::newRow("Control+[ is above Z") << PlainWidget << int(Qt::Key_BracketLeft) << ctrl
                                              << true << true << false << 0 << 0 << true;

        // A modal question keeps every key to itself: nothing reaches the main window behind it.
        QTest::newRow("digit under a modal question")
            << ModalQuestion << int(Qt::Key_6) << none << true << true << false << 0 << 0 << true;
        QTest::newRow("letter under a modal question")
            << ModalQuestion << int(Qt::Key_R) << shift << true << true << false << 0 << 0 << true;
        QTest::newRow("F5 under a modal question")
            << ModalQuestion << int(Qt::Key_F5) << none << true << true << true << 0 << 0 << true;
        QTest::newRow("Escape under a modal question")
            << ModalQuestion << int(Qt::Key_Escape) << none << true << true << true << 0 << 0
            << true;
        // The modal window shields the main window from keys but does not lift the dropping of key
        // combinations.
        QTest::newRow("Control+B under a modal question still dropped")
            << ModalQuestion << int(Qt::Key_B) << ctrl << true << true << true << 0 << 0 << false;

        // Without a main window nothing but the dropped combinations is held back.
        QTest::newRow("F5 without main window")
            << PlainWidget << int(Qt::Key_F5) << none << false << true << false << 0 << 0 << true;
        QTest::newRow("R without main window")
            << PlainWidget << int(Qt::Key_R) << none << false << true << false << 0 << 0 << true;
    }

    void keyRouting()
    {
        QFETCH(Receiver, receiver);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, withWindow);
        QFETCH(bool, keyPressedResult);
        QFETCH(bool, fairyResult);
        QFETCH(int, keyPressedCalls);
        QFETCH(int, fairyCalls);
        QFETCH(bool, delivered);

        FakeMainWindow mainWindow;
        mainWindow.keyPressedResult = keyPressedResult;
        mainWindow.fairyResult = fairyResult;
        if (withWindow)
            app()->setWindowInstance(&mainWindow);
        // QCOMPARE and QVERIFY return from the function when they fail, so the window is taken
        // back by a guard. Declared after mainWindow, the guard runs before that object is
        // destroyed.
        const auto release = qScopeGuard([] { app()->releaseWindowInstance(); });

        // Parent of the widgets made below, which are freed along with it.
        QWidget topLevel;
        QObject *target = nullptr;
        switch (receiver) {
        case PlainWidget:
            target = new QWidget(&topLevel);
            break;
        case LineEdit:
            target = new QLineEdit(&topLevel);
            break;
        case TextEdit:
            target = new QTextEdit(&topLevel);
            break;
        case PlainTextEdit:
            target = new QPlainTextEdit(&topLevel);
            break;
        case SpinBox:
            target = new QSpinBox(&topLevel);
            break;
        case WindowFocusLineEdit:
        case WindowFocusButton:
        case ModalQuestion: {
            // Must come before show(): Qt ignores a change of modality while the window is
            // visible.
            if (receiver == ModalQuestion)
                topLevel.setWindowModality(Qt::ApplicationModal);
            auto *layout = new QVBoxLayout(&topLevel);
            QWidget *focus = receiver == WindowFocusLineEdit
                ? static_cast<QWidget *>(new QLineEdit)
                : static_cast<QWidget *>(new QPushButton(QStringLiteral("OK")));
            const auto modal = [] { return QApplication::activeModalWidget() != nullptr; };
            layout->addWidget(focus);
            topLevel.show();
            topLevel.activateWindow();
            // Focus is granted only in an active window, so activation has to be complete before
            // setFocus(); otherwise the focused widget would still be unset when notify() looks
            // for it.
            QVERIFY(QTest::qWaitForWindowActive(&topLevel));
            focus->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), focus);
            // The native window exists only after show(). Qt hands keys to this QWidgetWindow
            // first, before any widget, so the rows take the path of real input.
            target = topLevel.windowHandle();
            QCOMPARE(target->metaObject()->className(), "QWidgetWindow");
            // Checks the set-up itself: without real modality the rows for the modal question
            // would prove nothing.
            QCOMPARE(modal(), receiver == ModalQuestion);
            break;
        }
        }

        DeliveryCounter counter;
        target->installEventFilter(&counter);
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        // Called directly rather than through the event loop, so that the return value can be
        // checked.
        const bool result = app()->notify(target, &event);

        QCOMPARE(mainWindow.keyPressedCalls, keyPressedCalls);
        QCOMPARE(mainWindow.fairyCalls, fairyCalls);
        QCOMPARE(counter.delivered > 0, delivered);
        // A held-back key must report true only if the main window was asked: "F5 consumed" has 1
        // + 0 calls and expects true, "Alt+A" has 0 + 0 and expects false. For a delivered key the
        // value depends on the target and is not checked.
        if (!delivered) // consumed by the main window, or dropped
            QCOMPARE(result, keyPressedCalls + fairyCalls > 0);
        // The modifiers are recorded for every row, including keys that were dropped.
        QCOMPARE(app()->keyModifiers(), Qt::KeyboardModifiers(modifiers));
    }

    void keyReleaseOnlyRecordsModifiers()
    {
        FakeMainWindow mainWindow;
        app()->setWindowInstance(&mainWindow);
        const auto release = qScopeGuard([] { app()->releaseWindowInstance(); });

        QLineEdit edit;
        DeliveryCounter counter;
        edit.installEventFilter(&counter);
        // Control+C pressed outside a text input would be dropped; as a release, with Shift held
        // too, it must only update the recorded modifiers and leave the main window alone.
        QKeyEvent event(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        app()->notify(&edit, &event);
        QCOMPARE(app()->keyModifiers(), Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(mainWindow.keyPressedCalls + mainWindow.fairyCalls, 0);
    }

    // The market clock reads the main window's server clock, of a replayed day too, and the
    // machine's clock only without a main window; a test's source stands before both.
    void serverTimeComesFromMainWindow()
    {
        namespace MarketClock = Viroz::MarketClock;
        // Without a main window the server time is -1, which the market clock must not take for a
        // moment but replace with the machine's clock.
        QCOMPARE(app()->getServerTime(), -1);
        QCOMPARE(MarketClock::today(), Viroz::ChinaTime::currentDate());
        FakeMainWindow mainWindow;
        app()->setWindowInstance(&mainWindow);
        QCOMPARE(app()->getServerTime(), 1597300000);
        QCOMPARE(MarketClock::seconds(), qint64(1597300000));
        // 1597300000 is 06:26:40 UTC on 13 August 2020; eight hours on, that is 14:26:40 in China,
        // or minute 14 * 60 + 26 = 866 of the day.
        QCOMPARE(MarketClock::now(),
            QDateTime(QDate(2020, 8, 13), QTime(14, 26, 40), Qt::OffsetFromUTC, 8 * 3600));
        QCOMPARE(MarketClock::today(), QDate(2020, 8, 13));
        QCOMPARE(MarketClock::minuteOfDay(), 14 * 60 + 26);
        // One day later than the window's clock, so the date tells which of the two was read.
        MarketClock::setSource([] { return qint64(1597300000 + 86400); });
        QCOMPARE(MarketClock::today(), QDate(2020, 8, 14));
        // An empty function removes the source, and the window's clock is read again.
        MarketClock::setSource({});
        QCOMPARE(MarketClock::today(), QDate(2020, 8, 13));
        // The window is a local object, so the application must let go of it before the function
        // returns.
        app()->releaseWindowInstance();
        QCOMPARE(app()->getServerTime(), -1);
    }

    // The server's pushes are made at the market's moment: a live server's keep to its clock,
    // which stands; a replaying server's show the replayed market hours away from its time of
    // day. A push of another day than the server's moves nothing.
    void pushedMomentStandsWhereItIsElsewhere_data()
    {
        // server is what the server's clock shows, pushed the moment a push carries, and market
        // the time the clock must give afterwards: either the server's or the pushed one.
        QTest::addColumn<QDateTime>("server");
        QTest::addColumn<QDateTime>("pushed");
        QTest::addColumn<QDateTime>("market");

        const QDate day(2020, 8, 13);
        const auto china = [](const QDate &date, const QTime &time) {
            return QDateTime(date, time, Qt::OffsetFromUTC, 8 * 3600);
        };
        const QDateTime tenAm = china(day, QTime(10, 0));
        QTest::newRow("live push a second behind") << tenAm << tenAm.addSecs(-1) << tenAm;
        QTest::newRow("live push two seconds ahead") << tenAm << tenAm.addSecs(2) << tenAm;
        // Four minutes apart is still a live server, so the clock stays at 15:04 and does not fall
        // back to the closing time.
        QTest::newRow("live close at 15:00, clock 15:04")
            << china(day, QTime(15, 4)) << china(day, QTime(15, 0)) << china(day, QTime(15, 4));
        QTest::newRow("replay at night")
            << china(day, QTime(20, 0)) << china(day, QTime(10, 30, 30))
            << china(day, QTime(10, 30, 30));
        // The pushed moment may also lie ahead of the server's clock: at 8:00 a push of 14:59:30
        // is followed.
        QTest::newRow("replay ahead of the morning")
            << china(day, QTime(8, 0)) << china(day, QTime(14, 59, 30))
            << china(day, QTime(14, 59, 30));
        // The times of day are far apart as in a replay, but the dates differ, so the server's
        // time stands.
        QTest::newRow("push of the day before")
            << china(day.addDays(1), QTime(10, 0)) << china(day, QTime(13, 5, 30))
            << china(day.addDays(1), QTime(10, 0));
    }

    void pushedMomentStandsWhereItIsElsewhere()
    {
        namespace MarketClock = Viroz::MarketClock;
        QFETCH(QDateTime, server);
        QFETCH(QDateTime, pushed);
        QFETCH(QDateTime, market);
        qint64 serverSeconds = server.toSecsSinceEpoch();
        // Captured by reference, so the test moves the clock by changing serverSeconds. The guard
        // below is declared later than the variable and therefore drops the source before the
        // variable goes away.
        MarketClock::setSource([&serverSeconds] { return serverSeconds; });
        const auto restore = qScopeGuard([] { MarketClock::setSource({}); });
        MarketClock::followPushed(0);
        QCOMPARE(MarketClock::now(), server);
        MarketClock::followPushed(pushed.toSecsSinceEpoch());
        QCOMPARE(MarketClock::now(), market);
        QCOMPARE(MarketClock::today(), market.date());
        QCOMPARE(MarketClock::minuteOfDay(), market.time().hour() * 60 + market.time().minute());
        // Pushes stop: five minutes on by the server's clock the last one no longer stands.
        serverSeconds += MarketClock::kPushedLastsSeconds;
        // After exactly kPushedLastsSeconds the push still counts. In "replay at night" now() must
        // still equal 10:30:30, so the pushed moment stands still and does not run on. In the live
        // rows market equals server, and now() has moved past it with the server's clock, so both
        // sides are false.
        QCOMPARE(MarketClock::now() == market, market != server);
        // One second past the limit, every row is back on the server's clock.
        serverSeconds += 1;
        QCOMPARE(MarketClock::now(), server.addSecs(MarketClock::kPushedLastsSeconds + 1));
        // A clock set again forgets what was pushed to the one before.
        serverSeconds = server.toSecsSinceEpoch();
        // Pushes once more, so that the setSource() that follows has something to forget; it sets
        // an equal source, which must count as a new clock all the same.
        MarketClock::followPushed(pushed.toSecsSinceEpoch());
        MarketClock::setSource([&serverSeconds] { return serverSeconds; });
        QCOMPARE(MarketClock::now(), server);
    }

    void tradingHours_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("trading");
        const QDate thursday(2020, 8, 13);
        // The session opens to the second: 9:14:59 is outside, 9:15:00 inside.
        QTest::newRow("before the call auction") << thursday << QTime(9, 14, 59) << false;
        QTest::newRow("the call auction") << thursday << QTime(9, 15) << true;
        // The closing minute counts in full, so 11:30:59 is still trading and 11:31 is not. The
        // afternoon ends the same way, after 15:00:59.
        QTest::newRow("the morning's last minute") << thursday << QTime(11, 30, 59) << true;
        QTest::newRow("lunch") << thursday << QTime(11, 31) << false;
        QTest::newRow("the afternoon") << thursday << QTime(13, 0) << true;
        QTest::newRow("the close's minute") << thursday << QTime(15, 0, 59) << true;
        QTest::newRow("after the close") << thursday << QTime(15, 1) << false;
        // Two days after Thursday. The time is one that would be trading on a weekday, so only the
        // date can make it false.
        QTest::newRow("Saturday morning") << thursday.addDays(2) << QTime(10, 0) << false;
    }

    void tradingHours()
    {
        namespace MarketClock = Viroz::MarketClock;
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(bool, trading);
        const qint64 moment = Viroz::ChinaTime::toSecsSinceEpoch(date, time);
        MarketClock::setSource([moment] { return moment; });
        // Without this a failed comparison would leave the clock fixed at this row's moment for
        // whatever runs next.
        const auto restore = qScopeGuard([] { MarketClock::setSource({}); });
        QCOMPARE(MarketClock::trading(), trading);
    }
};

// Qt's offscreen platform plugin never frees its screen. Full stacks let the suppression match
// the plugin itself rather than the Qt frames it allocates through.
extern "C" const char *__asan_default_options()
{
    // The AddressSanitizer runtime looks this function up by its plain C name at start-up, hence
    // extern "C". Nothing in the program calls it.
    return "fast_unwind_on_malloc=0";
}
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n";
}

// Written out because QTEST_MAIN would create a plain QApplication, while app() needs a
// GlobalApplication. The object must exist before the tests run, since they create widgets.
int main(int argc, char **argv)
{
    GlobalApplication application(argc, argv);
    TestGlobalApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_globalapplication.moc"
