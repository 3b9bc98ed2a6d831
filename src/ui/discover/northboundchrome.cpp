#include "ui/discover/northboundchrome.h"

#include "cache/cachemanager.h"
#include "core/constants.h"

#include <QComboBox>
#include <QLabel>
#include <QStyledItemDelegate>

#include <algorithm>

namespace Viroz {
namespace NorthboundChrome {

namespace {

constexpr int kComboWidth = 120;
// What the combo takes besides its text: frame, padding and the arrow.
constexpr int kComboChrome = 36;

} // namespace

QString indexComboSheet()
{
    const CacheManager *cache = CacheManager::instance();
    const QString &text = cache->orangeTextColor;
    // The drop-down list on the page's ground: the platform's light list made the orange names
    // hard to read.
    return QStringLiteral("QComboBox{color: ") + text
        + QStringLiteral("}QComboBox QAbstractItemView{color:") + text
        + QStringLiteral(";background-color:") + cache->backgroundColor
        + QStringLiteral(";border:1px solid ") + cache->borderColor
        + QStringLiteral(";selection-color:#ffffff;selection-background-color:")
        + cache->comboAccentColor
        + QStringLiteral(";outline:none;}QComboBox QAbstractItemView::item:selected,"
                         "QComboBox QAbstractItemView::item:hover{color:#ffffff;"
                         "background-color:")
        + cache->comboAccentColor + QStringLiteral(";}");
}

QComboBox *indexCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setMinimumWidth(kComboWidth);
    combo->setStyleSheet(indexComboSheet());
    // Drawn by an item delegate, the list's rows take the sheet's colours, the chosen and the
    // hovered one included; the platform's menu-like rows would keep their own.
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    combo->addItem(QStringLiteral("上证指数"), SH_INDEX_000001);
    combo->addItem(QStringLiteral("深证成指"), SZ_INDEX_399001);
    combo->addItem(QStringLiteral("沪深300"), SZ_INDEX_399300);
    return combo;
}

int layOutLegendRow(
    const QList<QWidget *> &items, QComboBox *combo, int width, int top, const QRect &spare)
{
    // From the legend row's top to the plot's top, where a second row starts.
    constexpr int kRowStep = 26;
    constexpr int kHeight = 20;
    constexpr int kGap = 6;
    constexpr int kLeft = 10;
    // An item that would run past the chart's right edge starts a row of its own.
    int x = kLeft;
    int rowTop = top;
    for (QWidget *item : items) {
        const int itemWidth = item->sizeHint().width();
        if (x > kLeft && x + itemWidth > width - 1 - kLeft) {
            x = kLeft;
            rowTop += kRowStep;
        }
        item->setGeometry(x, rowTop, itemWidth, kHeight);
        x += itemWidth + kGap;
    }
    // Its full width, or at least room for its longest index name beside the arrow.
    int longest = 0;
    for (int i = 0; i < combo->count(); ++i)
        longest = std::max(longest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    const int needed = std::min(kComboWidth, longest + kComboChrome);
    const int room = width - 1 - x;
    QRect place;
    if (room >= kComboWidth)
        place = QRect(width - 1 - kComboWidth, rowTop, kComboWidth, combo->height());
    else if (spare.width() >= kComboWidth)
        place = QRect(spare.right() + 1 - kComboWidth, spare.top(), kComboWidth, spare.height());
    else if (room >= needed)
        place = QRect(width - 1 - room, rowTop, room, combo->height());
    else if (spare.width() >= needed)
        place = spare;
    else {
        const int comboWidth = std::max(needed, std::min(kComboWidth, width - 1 - kLeft));
        rowTop += kRowStep;
        place = QRect(width - 1 - comboWidth, rowTop, comboWidth, combo->height());
    }
    combo->setMinimumWidth(place.width());
    combo->setGeometry(place);
    if (rowTop == top)
        return 0;
    // The plot starts a small gap below whatever the last row holds.
    int bottom = rowTop + kHeight;
    if (place.top() == rowTop)
        bottom = std::max(bottom, place.bottom() + 1);
    return bottom + 4 - (top + kRowStep);
}

bool selectIndex(QObject *sender, QComboBox *fallback, int index)
{
    auto *combo = qobject_cast<QComboBox *>(sender);
    if (!combo)
        combo = fallback;
    if (index < 0 || index >= combo->count())
        return false;
    combo->setCurrentIndex(index);
    return true;
}

QLabel *crossHair(QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setStyleSheet(
        QStringLiteral("background-color:transparent; border:2px dashed ") + COLOR_TEXT);
    line->hide();
    return line;
}

QString ruleSheet()
{
    return QStringLiteral("background-color: ") + CacheManager::instance()->chartLineColor;
}

QString hairLabelSheet(bool bordered)
{
    const QString line = CacheManager::instance()->chartLineColor;
    return QStringLiteral("background-color: %1; color: %2;").arg(line, COLOR_TEXT)
        + (bordered ? QStringLiteral(" border: 1px solid ") + line : QString());
}

QString hoverSheet()
{
    return QStringLiteral("background: ") + CacheManager::instance()->chartLineColor + ';';
}

QString legendSheet(const QString &kind, const QString &colour)
{
    return QStringLiteral("%3::indicator {width:13px;height:13px;}%3::indicator:checked "
                          "{ border:2px solid %2;background-color:%1;width: 9px; "
                          "height:9px;}%3::indicator:unchecked "
                          "{background-color:%2;}%3{color:%2;}")
        .arg(colour, COLOR_TEXT, kind);
}

} // namespace NorthboundChrome
} // namespace Viroz
