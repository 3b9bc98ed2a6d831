/*
 * Measures and draws the rows of RollNewsView and turns presses on stock names into a signal. The
 * delegate keeps no row state: each call reads the row's RollNewsData from the model under
 * kNewsRole. layout() works out the boxes from that data and the row's rectangle, and paint() and
 * editorEvent() both call it, so a press is tested against the boxes as they are drawn. sizeHint()
 * goes through rowHeight(), which has pixel constants of its own; change them together with those
 * in layout(), or the tags no longer fit the row.
 */
#include "ui/home/rollnewsitemdelegate.h"

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "ui/home/homeresources.h"
#include "ui/home/homestyles.h"
#include "ui/home/listitemwidth.h"
#include "ui/home/rollnewsview.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace Viroz {

namespace {

const QString kTopicBox = QStringLiteral("#22272D");
const QString kTopicText = QStringLiteral("#718096");

// On false, *data is left as it was, so callers must stop there or fall back.
bool dataOf(const QModelIndex &index, RollNewsData *data)
{
    if (!index.isValid() || !index.model())
        return false;
    const QVariant value = index.data(RollNewsView::kNewsRole);
    if (!value.canConvert<RollNewsData>())
        return false;
    *data = value.value<RollNewsData>();
    return true;
}

// The height of the text laid out with word wrap in a column of that width.
int textHeight(const QString &content, int left, int top, int width)
{
    return QFontMetrics(RollNewsItemDelegate::font())
        .boundingRect(QRect(left, top, width, 2000), Qt::TextWordWrap, content)
        .height();
}

QStringList topicsOf(const RollNews &news)
{
    // split() on an empty string would give one empty topic, and with it a box without text.
    return news.topics.isEmpty() ? QStringList() : news.topics.split(QLatin1Char(','));
}

const QImage &topicImage()
{
    // Loaded on first use and then shared by every row; initHomeResources() has to come before the
    // resource path is read.
    static const QImage image = [] {
        initHomeResources();
        return QImage(QStringLiteral(":/window/images/info_topics@2x.png"));
    }();
    return image;
}

} // namespace

RollNewsItemDelegate::RollNewsItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QFont RollNewsItemDelegate::font()
{
    return HomeStyles::font(13, FONT_FAMILY_REGULAR);
}

RollNewsItemDelegate::Layout RollNewsItemDelegate::layout(
    const RollNewsData &data, const QRect &rect)
{
    const QFontMetrics metrics(font());
    const int l = rect.left();
    const int t = rect.top();
    const int w = rect.right() - l;
    Layout out;
    const int xl = l + 20;
    const int yt = t + 20;
    const int wt = w - 21;
    const int h = textHeight(data.news.content, xl, yt, wt);
    out.textBox = QRect(xl, yt, wt, data.expanded ? h + 5 : 40);
    // Closed, the tags start 64 px below the row's top. Open, they follow the text: with h = 54
    // they start at 64 + 54 - 36 = 82, which is 8 px under the text's end at 20 + 54 = 74.
    out.tagTop = t + 64 + (data.expanded ? h - 36 : 0);

    // Tags that would run past the row's right edge are left out rather than cut mid-word in a
    // narrow panel; the ones before them keep their places.
    int tx = l + 20;
    for (const QString &topic : topicsOf(data.news)) {
        const int tw = metrics.boundingRect(topic).width();
        const QRect box(tx, out.tagTop, tw + 32, 24);
        // Returning here also leaves out the stock names, whose place is to the right of the last
        // topic.
        if (box.right() > rect.right())
            return out;
        out.topicBoxes.append(box);
        // The box is tw + 32 wide, so 6 px stay free before the next: tw = 26 gives a 58 px box
        // and a step of 64.
        tx += tw + 38;
    }
    int sx = tx + 18;
    for (const RollNewsStock &stock : data.news.stockList) {
        // A QRect made from two corners includes both, so the box is 70 px wide and 24 high; the
        // step of 88 leaves 18 px between names.
        const QRect box(QPoint(sx, out.tagTop - 1), QPoint(sx + 69, out.tagTop + 22));
        if (box.right() > rect.right())
            break;
        const int th = metrics.boundingRect(stock.secuAbbr).height();
        out.stockTexts.append(QRectF(sx, out.tagTop + 12 - th / 2, 70, 24));
        // Both lists grow together and only trailing stocks are dropped, so index i means
        // stockList.at(i) in each; paint() and editorEvent() rely on that.
        out.stockBoxes.append(box);
        sx += 88;
    }
    return out;
}

int RollNewsItemDelegate::rowHeight(const RollNewsData &data, int width)
{
    int height = 102;
    if (data.expanded)
        height = textHeight(data.news.content, 20, 20, width - 20) + 62;
    // The tag line takes 24 px: a closed row shrinks from 102 to 78 without it, and an open one
    // with 54 px of text from 116 to 92.
    if (data.news.stockList.isEmpty() && data.news.topics.isEmpty())
        height -= 24;
    return height;
}

void RollNewsItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    RollNewsData data;
    if (!dataOf(index, &data))
        return;
    const CacheManager *skin = CacheManager::instance();
    const QRect rect = option.rect;
    const int l = rect.left();
    const int t = rect.top();
    const Layout parts = layout(data, rect);
    const QFontMetrics metrics(font());

    // The view uses the same painter for its other rows, so the pen, brush and font set below must
    // be undone by restore().
    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QColor(COLOR_ROW_BACKGROUND));
        painter->setBrush(QColor(COLOR_ROW_BACKGROUND));
        painter->drawRect(QRect(QPoint(l, t), rect.bottomRight()));
    }
    painter->setFont(font());

    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QColor(COLOR_ORANGE));
    painter->setBrush(QColor(COLOR_ORANGE));
    painter->drawEllipse(QRectF(l + 9, t + 5.5, 6.2, 6.0));
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Publish times are exchange times, whatever the machine's zone.
    painter->drawText(QPoint(l + 20, t + 13),
        ChinaTime::fromSecsSinceEpoch(data.news.publishTime).toString(QStringLiteral("HH:mm")));

    painter->setPen(QColor(data.news.recommend != 0 ? skin->modeButtonColor : COLOR_TEXT));
    // Without Qt::TextDontClip the drawing stops at textBox, which is how a closed row hides the
    // rest of a long text.
    painter->drawText(parts.textBox, Qt::TextWordWrap, data.news.content);

    const QStringList topics = topicsOf(data.news);
    // Counts the boxes, not the topics, as layout() may have left out the last ones.
    for (int i = 0; i < parts.topicBoxes.size(); ++i) {
        const QRect box = parts.topicBoxes.at(i);
        const int th = metrics.boundingRect(topics.at(i)).height();
        painter->setPen(QColor(kTopicBox));
        painter->setBrush(QColor(kTopicBox));
        painter->drawRoundedRect(box, 2, 2, Qt::RelativeSize);
        painter->setBrush(Qt::NoBrush);
        painter->drawImage(QRectF(box.left() + 8, box.top() + 7, 10, 12), topicImage());
        painter->setPen(QColor(kTopicText));
        painter->drawText(QRectF(box.left() + 24, box.top() + 12 - th / 2, box.width() - 17, 24),
            topics.at(i), QTextOption());
    }
    painter->setPen(QColor(skin->upColor));
    for (int i = 0; i < parts.stockTexts.size(); ++i)
        painter->drawText(
            parts.stockTexts.at(i), data.news.stockList.at(i).secuAbbr, QTextOption());
    painter->restore();
}

QSize RollNewsItemDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = listItemWidth(option);
    RollNewsData data;
    // The height of a closed row with tags.
    if (!dataOf(index, &data))
        return QSize(width, 102);
    return QSize(width, rowHeight(data, width));
}

bool RollNewsItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    RollNewsData data;
    if (event->type() == QEvent::MouseButtonPress && dataOf(index, &data)) {
        // The position and option.rect are both in viewport coordinates, so they can be compared
        // without mapping.
        const QPoint pos = static_cast<QMouseEvent *>(event)->pos();
        const Layout parts = layout(data, option.rect);
        for (int i = 0; i < parts.stockBoxes.size(); ++i) {
            if (parts.stockBoxes.at(i).contains(pos)) {
                emit selectStock(data.news.stockList.at(i).secuCode);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace Viroz

#include "moc_rollnewsitemdelegate.cpp"
