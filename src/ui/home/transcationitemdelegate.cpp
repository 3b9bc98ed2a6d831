#include "ui/home/transcationitemdelegate.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "ui/home/homestyles.h"
#include "ui/home/listitemwidth.h"
#include "ui/home/transcationview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace Viroz {

namespace {

constexpr int kHeaderHeight = 39;
constexpr int kRelatedStep = 34;

bool recordOf(const QModelIndex &index, UnusualRecord *record)
{
    if (!index.isValid() || !index.model())
        return false;
    const QVariant value = index.data(TranscationView::kRecordRole);
    if (!value.canConvert<UnusualRecordData>())
        return false;
    *record = value.value<UnusualRecordData>().record;
    return true;
}

// A ratio as a signed percentage in its sign's colour; nothing for a value that is no number.
void drawRatio(QPainter *painter, const QRectF &box, float ratio)
{
    if (std::isnan(ratio))
        return;
    const CacheManager *skin = CacheManager::instance();
    const QString colour = ratio > 0 ? skin->upColor : ratio < 0 ? skin->downColor : COLOR_TEXT;
    painter->setPen(QColor(colour));
    painter->drawText(
        box, QString::number(ratio * 100.0f, 'f', 2) + QLatin1Char('%'), QTextOption());
}

} // namespace

TranscationItemDelegate::TranscationItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

int TranscationItemDelegate::rowHeight(int relatedCount)
{
    return kHeaderHeight + kRelatedStep * relatedCount;
}

QString TranscationItemDelegate::codeAt(
    const UnusualRecord &record, const QRect &rect, const QPoint &pos)
{
    const int l = rect.left();
    const int t = rect.top();
    const int r = rect.right();
    // The name's box ends where the first related block begins, so that a press names one
    // stock.
    if (QRect(QPoint(l + 60, t), QPoint(l + 119, t + 29)).contains(pos))
        return record.sDtSecCode;
    for (int i = 0; i < record.vRelateStock.size(); ++i) {
        const int top = t + 30 + kRelatedStep * i;
        if (QRect(QPoint(l + 60, top), QPoint(r - 10, top + 25)).contains(pos))
            return record.vRelateStock.at(i).sDtSecCode;
    }
    return QString();
}

void TranscationItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    UnusualRecord record;
    if (!recordOf(index, &record))
        return;
    const CacheManager *skin = CacheManager::instance();
    const QRect rect = option.rect;
    const int l = rect.left();
    const int t = rect.top();
    const int r = rect.right();
    const int b = rect.bottom();
    const double w = r - l;
    const double textWidth = int(w - 20);

    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QColor(COLOR_ROW_BACKGROUND));
        painter->setBrush(QColor(COLOR_ROW_BACKGROUND));
        painter->drawRect(QRect(QPoint(l, t), QPoint(r, b)));
    }

    const QFont font = HomeStyles::font(13, QApplication::font().family());
    painter->setFont(font);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QColor(COLOR_DEAL_GREEN));
    painter->setBrush(QColor(COLOR_DEAL_GREEN));
    painter->drawEllipse(QRectF(l + 9, t + 6, 6, 6));
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);

    painter->setPen(QColor(COLOR_TEXT));
    painter->drawText(QPoint(l + 20, t + 15), minuteToStrings(record.iTime));

    const QFont regular = HomeStyles::font(13, FONT_FAMILY_REGULAR);
    const QFont digits = HomeStyles::font(13, FONT_FAMILY_DIGITS);
    painter->setFont(regular);
    painter->setPen(QColor(skin->orangeTextColor));
    painter->drawText(QRectF(l + 85, t, textWidth, 40), record.sSecName, QTextOption());
    painter->setPen(QColor(COLOR_TEXT));
    painter->drawText(QRectF(l + 165, t, textWidth, 40), QStringLiteral("涨幅"), QTextOption());
    painter->drawText(QRectF(l + 255, t, textWidth, 40), QStringLiteral("涨速"), QTextOption());

    painter->setPen(QColor(skin->borderColor));
    painter->drawLine(QPoint(l + 9, b - 1), QPoint(r - 9, b - 1));

    painter->setFont(digits);
    drawRatio(painter, QRectF(l + 200, t + 2, textWidth, 40), record.fChgRatio);
    drawRatio(painter, QRectF(l + 285, t + 2, textWidth, 40), record.fChgSpeed);

    for (int i = 0; i < record.vRelateStock.size(); ++i) {
        const UnusualMarketRelateStock &related = record.vRelateStock.at(i);
        const int o = kRelatedStep * i;
        const int top = t + 30 + o;
        painter->setFont(regular);
        painter->setPen(QColor(COLOR_BLACK));
        painter->setBrush(QColor(COLOR_BLACK));
        painter->drawRect(QRect(QPoint(l + 60, top), QPoint(l + 60 + int(w - 70) - 1, top + 25)));
        painter->setBrush(Qt::NoBrush);
        const double line = t + 33 + o;
        painter->setPen(QColor(COLOR_TEXT));
        painter->drawText(QRectF(l + 70, line, textWidth, 40),
            QStringLiteral("关联度TOP") + QString::number(i + 1), QTextOption());
        painter->setPen(QColor(skin->orangeTextColor));
        painter->drawText(
            QRectF(int(l + 0.5 * w - 30), line, textWidth, 40), related.sSecName, QTextOption());
        painter->setFont(digits);
        drawRatio(painter, QRectF(int(l + 0.5 * w + 30), line, textWidth, 40), related.fChgRatio);
        painter->setFont(regular);
        painter->setPen(QColor(COLOR_TEXT));
        painter->drawText(
            QRectF(r - 100, line, textWidth, 40), QStringLiteral("涨速"), QTextOption());
        painter->setFont(digits);
        drawRatio(painter, QRectF(r - 60, line, textWidth, 40), related.fChgSpeed);
    }
    painter->restore();
}

QSize TranscationItemDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    UnusualRecord record;
    const int width = listItemWidth(option);
    if (!recordOf(index, &record))
        return QSize(width, rowHeight(2));
    return QSize(width, rowHeight(record.vRelateStock.size()));
}

bool TranscationItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    UnusualRecord record;
    if (event->type() == QEvent::MouseButtonPress && recordOf(index, &record)) {
        const QString code = codeAt(record, option.rect, static_cast<QMouseEvent *>(event)->pos());
        if (!code.isEmpty())
            emit selectStock(code);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace Viroz

#include "moc_transcationitemdelegate.cpp"
