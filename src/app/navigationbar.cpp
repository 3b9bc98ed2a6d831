/*
 * Builds a column of checkable buttons in which a title's index serves as glyph number, vertical
 * slot and button id, so the titles must come in page order. A user's click travels through the
 * exclusive button group and leaves as pageClicked, while setCurrent checks a button directly.
 * Colours come from the cache when reloadStyle runs, first at the end of construction, so it has
 * to run again after they change. The skin button hangs from the bottom edge and is therefore
 * placed on each resize.
 */
#include "navigationbar.h"

#include "cache/cachemanager.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace Viroz {

namespace {

// The page glyphs are drawn here rather than shipped as pictures: simple shapes in the skin's
// text colour, 20 × 20 logical pixels.
QIcon pageIcon(int page)
{
    QIcon icon;
    // One pixmap for each checked state, because the style sheet colours a button's text but not
    // its icon. Both colours are repeated in reloadStyle's sheet, so change them together.
    for (const bool on : { false, true }) {
        QPixmap pixmap(40, 40);
        // 40 device pixels at a ratio of 2 give the 20 logical units in which the shapes below are
        // drawn.
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = on ? QColor(0xf5, 0xa6, 0x23) : QColor(0x9a, 0xa1, 0xab);
        p.setPen(QPen(colour, 1.6));
        p.setBrush(Qt::NoBrush);
        switch (page) {
        case 0: { // home: a house
            QPainterPath path;
            path.moveTo(3, 10);
            path.lineTo(10, 3.5);
            path.lineTo(17, 10);
            path.moveTo(5, 8.5);
            path.lineTo(5, 17);
            path.lineTo(15, 17);
            path.lineTo(15, 8.5);
            p.drawPath(path);
            break;
        }
        case 1: { // watch list: a star
            QPainterPath path;
            // Ten corners, 36 degrees apart, alternate between the outer radius 7.5 and the inner
            // 3.2, starting straight up: i = 0 gives (10, 3) and i = 1 about (11.9, 7.9).
            for (int i = 0; i < 10; ++i) {
                const double r = i % 2 ? 3.2 : 7.5;
                const double a = -M_PI / 2 + i * M_PI / 5;
                const QPointF point(10 + r * std::cos(a), 10.5 + r * std::sin(a));
                i ? path.lineTo(point) : path.moveTo(point);
            }
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case 2: // strategy: a rising line
            p.drawPolyline(QPolygonF({ { 3, 15 }, { 8, 10 }, { 11, 13 }, { 17, 5 } }));
            p.drawLine(QPointF(13.5, 5), QPointF(17, 5));
            p.drawLine(QPointF(17, 5), QPointF(17, 8.5));
            break;
        case 3: // market: candles
            p.drawRect(QRectF(4, 7, 3, 7));
            p.drawLine(QPointF(5.5, 4), QPointF(5.5, 17));
            p.drawRect(QRectF(12, 5, 3, 6));
            p.drawLine(QPointF(13.5, 3), QPointF(13.5, 15));
            break;
        case 4: // advisor: a speech bubble
            p.drawRoundedRect(QRectF(3, 4, 14, 10), 2.5, 2.5);
            p.drawLine(QPointF(7, 14), QPointF(6, 17));
            break;
        // Page numbers other than 0 to 4 end up here, so a longer title list still gets icons.
        default: // discover: a compass
            p.drawEllipse(QPointF(10, 10), 7, 7);
            p.drawPolygon(QPolygonF({ { 12.5, 7.5 }, { 8.5, 9 }, { 7.5, 12.5 }, { 11.5, 11 } }));
            break;
        }
        icon.addPixmap(pixmap, QIcon::Normal, on ? QIcon::On : QIcon::Off);
    }
    return icon;
}

} // namespace

NavigationBar::NavigationBar(const QStringList &titles, QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
    , m_skinButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("navigationBar"));
    setAttribute(Qt::WA_StyledBackground);
    m_group->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("navigationButton%1").arg(i));
        button->setText(titles.at(i));
        button->setIcon(pageIcon(i));
        button->setIconSize(QSize(20, 20));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        // The slots are fixed and ignore the bar's height: button 2 starts at y = 120.
        button->setGeometry(0, i * kButtonHeight, kWidth, kButtonHeight);
        // The explicit id ties the button to its page number; without it the group would hand out
        // negative ids, and current, setCurrent and pageClicked would no longer speak of pages.
        m_group->addButton(button, i);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &NavigationBar::pageClicked);
    m_skinButton->setObjectName(QStringLiteral("skinButton"));
    m_skinButton->setText(QStringLiteral("皮肤"));
    m_skinButton->setFocusPolicy(Qt::NoFocus);
    m_skinButton->setPopupMode(QToolButton::InstantPopup);
    m_skinButton->setCursor(Qt::PointingHandCursor);
    reloadStyle();
}

QList<QAbstractButton *> NavigationBar::buttons() const
{
    return m_group->buttons();
}

int NavigationBar::current() const
{
    // Gives -1 while no button is checked, as is the case after construction.
    return m_group->checkedId();
}

void NavigationBar::setCurrent(int page)
{
    // A number without a button leaves the checked page as it is. The group's idClicked answers
    // clicks, not setChecked, so nothing is emitted here.
    if (QAbstractButton *button = m_group->button(page))
        button->setChecked(true);
}

void NavigationBar::reloadStyle()
{
    const CacheManager *cache = CacheManager::instance();
    // An empty cached colour would leave the style rule without a value, so a fixed one stands in.
    const QString background
        = cache->panelHeaderColor.isEmpty() ? QStringLiteral("#252b33") : cache->panelHeaderColor;
    const QString checked = cache->selectedButtonColor.isEmpty() ? QStringLiteral("#123455")
                                                                 : cache->selectedButtonColor;
    // The checked rule has to follow the hover rule: both are equally specific and the later one
    // wins, which keeps a checked button's colour under the mouse.
    setStyleSheet(
        QStringLiteral("#navigationBar{background-color:%1;border-right:1px solid #0c0e12;}"
                       "QToolButton{color:#9aa1ab;border:none;background:transparent;"
                       "font-size:12px;padding-top:6px;}"
                       "QToolButton:hover{color:#d3d8df;}"
                       "QToolButton:checked{color:#f5a623;background-color:%2;}"
                       "QToolButton::menu-indicator{image:none;}")
            .arg(background, checked));
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At a height of 600 the button covers y = 560 to 592, leaving 8 pixels below it.
    m_skinButton->setGeometry(0, height() - 40, kWidth, 32);
}

} // namespace Viroz

#include "moc_navigationbar.cpp"
