#pragma once

// Reading the page an embedded browser shows and clicking it as the user does, with the mouse.
// For the tests that run the real browser on a (virtual) display.

#include "app/webenginewall.h"
#include "common/pixelshare.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <memory>
#include <optional>

namespace WebPageTesting {

// Starts the browser's own processes with a page of its own, before any view is timed: the first
// page of a process waits for them, which on a busy machine can take longer than a view gives a
// page to load. The engine starts behind the program's wall, which lets through the web base in
// use now. True once the page has loaded.
inline bool startBrowser(const QUrl &page)
{
    Viroz::WebEngineWall::raise();
    QWebEngineView view;
    view.resize(200, 100);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&loaded](bool ok) { loaded = ok; });
    view.load(page);
    return QTest::qWaitFor([&loaded] { return loaded; }, 120000);
}

// The value of a script expression in the page; invalid when no answer came within timeoutMs
// (a page that navigates away drops the questions it had not answered).
inline QVariant evaluate(QWebEnginePage &page, const QString &expression, int timeoutMs = 60000)
{
    // The answer may come after the wait has given up, when this frame has gone.
    const auto result = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(expression, [result](const QVariant &value) { *result = value; });
    if (!QTest::qWaitFor([&result] { return result->has_value(); }, timeoutMs))
        return QVariant();
    return **result;
}

// What the expression reads in the page once it reads expected, or what it last read after
// timeoutMs. A page on its way drops the questions it had not answered, and a busy machine
// answers late: each question waits twice as long as the one before, from two seconds, so that
// a dropped one costs little and a slow answer is still heard.
inline QString awaitText(
    QWebEnginePage &page, const QString &expression, const QString &expected, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    int patience = 2000;
    QString read;
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return read;
        const QVariant answer = evaluate(page, expression, int(qMin<qint64>(patience, left)));
        if (answer.isValid()) {
            read = answer.toString();
            if (read == expected)
                return read;
            // Answered: the page is still getting there.
            QTest::qWait(50);
        } else {
            patience = qMin(2 * patience, 16000);
        }
    }
}

// What the display shows of the widget. The browser draws through a surface of its own, which
// the widget's grab() leaves blank: a picture of a page is taken from the screen.
inline QImage onScreen(QWidget *widget)
{
    const QPoint at = widget->mapTo(widget->window(), QPoint());
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage();
}

// Saves at path what the display shows of the widget, once that is more than one colour (a
// browser that has not painted yet shows its background alone); false, with nothing saved, when
// it shows one colour for all of timeoutMs.
inline bool saveShown(QWidget *widget, const QString &path, int timeoutMs = 60000)
{
    QImage shown;
    const bool painted = QTest::qWaitFor(
        [&] {
            shown = onScreen(widget);
            return !shown.isNull() && shareOfColour(shown, shown.pixelColor(0, 0)) < 1;
        },
        timeoutMs);
    return painted && shown.save(path);
}

// What the site's page says to the demo user once it has the account.
inline const QString kGreeting = QStringLiteral("您好，用户10001");

// What the site's page says to the signed-in user, once it says the greeting, or what it said
// last after two minutes: empty before it has the account.
inline QString greeting(QWebEnginePage &page)
{
    return awaitText(page,
        QStringLiteral("document.getElementById('user') ? "
                       "document.getElementById('user').textContent : ''"),
        kGreeting, 120000);
}

// The middle of the element with the id ("frame/element": inside the frame with that id), in
// the view's coordinates; a null point when there is no such element.
inline QPoint placeOf(QWebEnginePage &page, const QString &id)
{
    const QString frame = id.section(QLatin1Char('/'), -2, -2);
    const QString element = id.section(QLatin1Char('/'), -1);
    const QVariantList xy = evaluate(page,
        QStringLiteral("(function() {"
                       "  var x = 0, y = 0, doc = document;"
                       "  if ('%1') {"
                       "    var box = document.getElementById('%1');"
                       "    var frame = box.getBoundingClientRect();"
                       "    x = frame.left + box.clientLeft; y = frame.top + box.clientTop;"
                       "    doc = box.contentDocument;"
                       "  }"
                       "  var target = doc && doc.getElementById('%2');"
                       "  if (!target) return [];"
                       "  var r = target.getBoundingClientRect();"
                       "  return [x + r.left + r.width / 2, y + r.top + r.height / 2];"
                       "})()")
            .arg(frame, element))
                                .toList();
    if (xy.size() != 2)
        return QPoint();
    return QPoint(xy.at(0).toInt(), xy.at(1).toInt());
}

// Gives the element with the id (as placeOf names it) the page's keyboard focus; false when
// there is no such element.
inline bool focus(QWebEnginePage &page, const QString &id)
{
    const QString frame = id.section(QLatin1Char('/'), -2, -2);
    const QString element = id.section(QLatin1Char('/'), -1);
    return evaluate(page,
        QStringLiteral("(function() {"
                       "  var doc = '%1' ? document.getElementById('%1').contentDocument"
                       "                 : document;"
                       "  var target = doc && doc.getElementById('%2');"
                       "  if (!target) return false;"
                       "  target.focus();"
                       "  return doc.activeElement === target;"
                       "})()")
            .arg(frame, element))
        .toBool();
}

// Presses and releases the left button at place of the view, as the mouse does; false when
// the view has no page on the screen to click.
inline bool clickAt(QWebEngineView &view, const QPoint &place)
{
    QWidget *surface = view.focusProxy();
    if (!surface || place.isNull())
        return false;
    QTest::mouseClick(surface, Qt::LeftButton, {}, place);
    return true;
}

// Brings the element with the id (of the page itself) onto the screen and clicks it as the user
// does; false when there is no such element or nothing to click.
inline bool clickOn(QWebEngineView &view, const QString &id)
{
    const bool shown = evaluate(*view.page(),
        QStringLiteral("(function() {"
                       "  var target = document.getElementById('%1');"
                       "  if (!target) return false;"
                       "  target.scrollIntoView({block: 'center'});"
                       "  return true;"
                       "})()")
            .arg(id))
                           .toBool();
    return shown && clickAt(view, placeOf(*view.page(), id));
}

} // namespace WebPageTesting
