#include "ui/strategy/stockopwidgetcontainer.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "ui/strategy/stockopdelegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace Viroz {

namespace {

constexpr int kLeft = 366;

} // namespace

StockOpWidgetContainer::StockOpWidgetContainer(QWidget *parent)
    : QWidget(parent)
{ }

void StockOpWidgetContainer::setStockOpData(StockOpData data)
{
    m_stockOpData = std::move(data);
    update();
}

void StockOpWidgetContainer::setStockTotalCount(int count)
{
    m_nStockTotalCount = count;
    update();
}

QRectF StockOpWidgetContainer::nameRect(const QFont &font, const QString &name)
{
    // A CJK face at this size is taller than 28 pixels; the box takes the face's whole line so
    // that no stroke is cut off at the bottom.
    const QFontMetrics metrics(font);
    const int width = std::max(metrics.boundingRect(name).width(), metrics.horizontalAdvance(name));
    return QRectF(kLeft, 10, width + 10, std::max(28, metrics.height()));
}

void StockOpWidgetContainer::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);

    QFont font = StockOpDelegate::textFont(19);
    painter.setFont(font);
    painter.setPen(QColor(COLOR_TEXT));
    const int nameWidth = QFontMetrics(font).boundingRect(m_stockOpData.name).width();
    painter.drawText(nameRect(font, m_stockOpData.name), m_stockOpData.name, QTextOption());

    font.setPointSize(10);
    const QRectF badge
        = StockOpDelegate::badgeRect(nameWidth + 376, 18, font, m_stockOpData.labels);
    painter.setBrush(QColor(QStringLiteral("#8C1724")));
    painter.setPen(QColor(CacheManager::instance()->backgroundColor));
    painter.drawRoundedRect(badge, 2, 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignHCenter | Qt::AlignVCenter, m_stockOpData.labels);

    font.setPointSize(13);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#6B737D")));
    painter.drawText(QRectF(kLeft, 45, width() - 720, 55),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_stockOpData.description);

    painter.setPen(QColor(COLOR_TEXT));
    painter.drawText(QRectF(kLeft, 90, 240, 28), Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral("共选出") + QString::number(m_nStockTotalCount) + QStringLiteral("只股票"));
}

void StockOpWidgetContainer::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event);
}

} // namespace Viroz

#include "moc_stockopwidgetcontainer.cpp"
