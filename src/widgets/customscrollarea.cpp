#include "widgets/customscrollarea.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace Viroz {

namespace {
const int deadZone = 9;
// The least gap between the part shown and the arrows.
const int kStripGap = 2;
} // namespace

CustomScrollArea::CustomScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    installEventFilter(this);
}

void CustomScrollArea::setStepArrows(bool on)
{
    if (on == (m_back != nullptr))
        return;
    if (on) {
        const auto make = [this](Qt::ArrowType type) {
            auto *arrow = new QToolButton(this);
            arrow->setArrowType(type);
            arrow->setAutoRaise(true);
            arrow->setFocusPolicy(Qt::NoFocus);
            arrow->setStyleSheet(
                QStringLiteral("QToolButton{border:none;background:transparent;color:#d3d8df;}"
                               "QToolButton:hover{background:rgba(255,255,255,0.08);}"
                               "QToolButton:disabled{color:#4a515b;}"));
            arrow->hide();
            return arrow;
        };
        m_back = make(Qt::LeftArrow);
        m_back->setObjectName(QStringLiteral("stripBack"));
        m_forward = make(Qt::RightArrow);
        m_forward->setObjectName(QStringLiteral("stripForward"));
        connect(m_back, &QToolButton::clicked, this, &CustomScrollArea::stepBack);
        connect(m_forward, &QToolButton::clicked, this, &CustomScrollArea::stepForward);
    } else {
        delete m_back;
        delete m_forward;
        m_back = nullptr;
        m_forward = nullptr;
    }
    updateStrip();
}

QVector<QPair<int, int>> CustomScrollArea::childSpans() const
{
    QVector<QPair<int, int>> spans;
    if (!widget())
        return spans;
    for (QObject *child : widget()->children()) {
        auto *item = qobject_cast<QWidget *>(child);
        if (item && !item->isWindow() && item->isVisibleTo(widget()))
            spans.append({ item->x(), item->x() + item->width() });
    }
    std::sort(spans.begin(), spans.end());
    return spans;
}

QRect CustomScrollArea::shownStrip() const
{
    return viewport()->geometry();
}

void CustomScrollArea::updateStrip()
{
    fitStrip(horizontalScrollBar()->value());
}

void CustomScrollArea::scrollStripTo(int offset)
{
    // The part shown from there first, so that the scroll range reaches the offset.
    fitStrip(offset);
    horizontalScrollBar()->setValue(offset);
    updateStrip();
}

void CustomScrollArea::fitStrip(int offset)
{
    if (m_updating)
        return;
    m_updating = true;
    const QVector<QPair<int, int>> spans = m_back ? childSpans() : QVector<QPair<int, int>>();
    const int full = width();
    int contentRight = 0;
    for (const auto &span : spans)
        contentRight = std::max(contentRight, span.second);
    if (!m_back || spans.isEmpty() || contentRight <= full) {
        setViewportMargins(0, 0, 0, 0);
        if (m_back) {
            m_back->hide();
            m_forward->hide();
        }
        m_updating = false;
        return;
    }
    const int arrows = 2 * kArrowWidth;
    const int room = full - arrows - kStripGap;
    // The part shown ends with the last button that fits whole from the offset on; narrower
    // than any button, it shows none.
    int end = 0;
    for (const auto &span : spans) {
        const int right = span.second - offset;
        if (span.first - offset >= 0 && right <= room)
            end = std::max(end, right);
    }
    // A step forward shows a button not shown whole now.
    const QVector<int> at = stops();
    bool hiddenAfter = false;
    for (int i = 0; i < spans.size(); ++i)
        hiddenAfter = hiddenAfter || (at.at(i) > offset && spans.at(i).second - offset > end);
    setViewportMargins(0, 0, full - end, 0);
    m_back->setGeometry(full - arrows, 0, kArrowWidth, height());
    m_forward->setGeometry(full - kArrowWidth, 0, kArrowWidth, height());
    m_back->setEnabled(offset > 0);
    m_forward->setEnabled(hiddenAfter);
    m_back->show();
    m_forward->show();
    m_back->raise();
    m_forward->raise();
    m_updating = false;
}

QVector<int> CustomScrollArea::stops() const
{
    // Each button's left edge, the first button's the content's own: a step ends with a button
    // at the left edge, none of the one before it showing.
    QVector<int> stops;
    const QVector<QPair<int, int>> spans = childSpans();
    for (int i = 0; i < spans.size(); ++i)
        stops.append(i == 0 ? 0 : spans.at(i).first);
    return stops;
}

void CustomScrollArea::stepForward()
{
    const QVector<QPair<int, int>> spans = childSpans();
    const QVector<int> at = stops();
    // The first button not shown whole comes first.
    const int offset = horizontalScrollBar()->value();
    const int end = offset + viewport()->width();
    for (int i = 0; i < spans.size(); ++i) {
        if (spans.at(i).second > end && at.at(i) > offset) {
            scrollStripTo(at.at(i));
            return;
        }
    }
}

void CustomScrollArea::stepBack()
{
    // Back by as many buttons as the room holds, the first of them shown whole; a button wider
    // than the room alone.
    const QVector<int> at = stops();
    const int offset = horizontalScrollBar()->value();
    const int room = width() - 2 * kArrowWidth - kStripGap;
    int target = -1;
    int before = 0;
    for (int stop : at) {
        if (stop >= offset)
            break;
        before = stop;
        if (target < 0 && stop >= offset - room)
            target = stop;
    }
    scrollStripTo(target >= 0 ? target : before);
}

void CustomScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateStrip();
}

void CustomScrollArea::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    updateStrip();
}

bool CustomScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        m_pressed = false;
        return QScrollArea::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() & Qt::LeftButton) {
            const QPoint position = mouse->globalPos();
            if (!m_pressed) {
                m_pressed = true;
                m_moved = false;
                m_lastPosition = position;
                return true;
            }
            const QPoint delta = position - m_lastPosition;
            if (qAbs(delta.x()) <= deadZone && qAbs(delta.y()) <= deadZone && !m_moved)
                return QScrollArea::eventFilter(watched, event);
            m_moved = true;
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
            m_lastPosition = position;
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace Viroz

#include "moc_customscrollarea.cpp"
