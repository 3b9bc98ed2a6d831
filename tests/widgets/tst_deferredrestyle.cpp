// Widgets brought to a new skin: at once on screen, out of sight as they next show.

#include "common/testcase.h"
#include "widgets/deferredrestyle.h"

#include <QLabel>
#include <QPalette>
#include <QtTest>

#include <memory>

using Viroz::DeferredRestyle;

class tst_DeferredRestyle : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void restylesOnScreenAtOnceElseAtTheNextShow();
    void theLastCallWaitsAlone();
    void aWidgetGoneWhileWaitingIsForgotten();
    void repolishReadsTheAncestorsPropertyForThatWidgetOnly();
};

void tst_DeferredRestyle::restylesOnScreenAtOnceElseAtTheNextShow()
{
    QWidget window;
    auto *shown = new QWidget(&window);
    auto *hidden = new QWidget(&window);
    hidden->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    DeferredRestyle restyle;
    QStringList calls;
    restyle.restyle(shown, [&calls] { calls << QStringLiteral("shown"); });
    restyle.restyle(hidden, [&calls, hidden] {
        // Before the widget paints: it is already visible, not yet exposed.
        calls << QStringLiteral("hidden %1").arg(hidden->isVisible());
    });
    QCOMPARE(calls, QStringList { QStringLiteral("shown") });
    QVERIFY(!restyle.isPending(shown));
    QVERIFY(restyle.isPending(hidden));

    hidden->show();
    QCOMPARE(calls, (QStringList { QStringLiteral("shown"), QStringLiteral("hidden 1") }));
    QVERIFY(!restyle.isPending(hidden));
    // Once restyled it waits no more: the next showing calls nothing.
    hidden->hide();
    hidden->show();
    QCOMPARE(calls.size(), 2);

    // A widget whose window is not shown is out of sight too.
    QWidget closed;
    restyle.restyle(&closed, [&calls] { calls << QStringLiteral("closed"); });
    QCOMPARE(calls.size(), 2);
    closed.show();
    QCOMPARE(calls.last(), QStringLiteral("closed"));
}

void tst_DeferredRestyle::theLastCallWaitsAlone()
{
    QWidget window;
    auto *page = new QWidget(&window);
    page->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    DeferredRestyle restyle;
    QStringList calls;
    restyle.restyle(page, [&calls] { calls << QStringLiteral("classic"); });
    restyle.restyle(page, [&calls] { calls << QStringLiteral("dark"); });
    page->show();
    QCOMPARE(calls, QStringList { QStringLiteral("dark") });

    // Shown when the next switch comes: at once, and nothing is left waiting.
    restyle.restyle(page, [&calls] { calls << QStringLiteral("classic"); });
    QCOMPARE(calls, (QStringList { QStringLiteral("dark"), QStringLiteral("classic") }));
    QVERIFY(!restyle.isPending(page));
}

void tst_DeferredRestyle::aWidgetGoneWhileWaitingIsForgotten()
{
    DeferredRestyle restyle;
    int calls = 0;
    auto page = std::make_unique<QWidget>();
    const QWidget *address = page.get();
    restyle.restyle(page.get(), [&calls] { ++calls; });
    QVERIFY(restyle.isPending(address));
    page.reset();
    QVERIFY(!restyle.isPending(address));
    // Another widget made at the same address waits for nothing.
    QWidget other;
    other.show();
    QCOMPARE(calls, 0);
}

void tst_DeferredRestyle::repolishReadsTheAncestorsPropertyForThatWidgetOnly()
{
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.setStyleSheet(QStringLiteral("#window[skin=\"1\"] QLabel{color:#102030;}"
                                        "#window[skin=\"2\"] QLabel{color:#405060;}"));
    window.setProperty("skin", 1);
    auto *first = new QLabel(QStringLiteral("a"), &window);
    auto *second = new QLabel(QStringLiteral("b"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(first->palette().color(QPalette::WindowText), QColor(0x102030));

    window.setProperty("skin", 2);
    DeferredRestyle::repolish(first);
    QCOMPARE(first->palette().color(QPalette::WindowText), QColor(0x405060));
    QCOMPARE(second->palette().color(QPalette::WindowText), QColor(0x102030));
    DeferredRestyle::repolish(second);
    QCOMPARE(second->palette().color(QPalette::WindowText), QColor(0x405060));
}

QTEST_MAIN(tst_DeferredRestyle)
#include "tst_deferredrestyle.moc"
