#pragma once

// The parts both northbound flow charts are built of: the index combo and the dashed cross-hair
// lines.

#include <QList>
#include <QRect>

class QComboBox;
class QLabel;
class QObject;
class QWidget;

namespace Viroz {
namespace NorthboundChrome {

// 上证指数, 深证成指 and 沪深300, each with its code as user data; the first current.
QComboBox *indexCombo(QWidget *parent);
// The index combo's sheet in the skin now in force: orange names, the drop-down list on the
// page's ground.
QString indexComboSheet();
// Makes index current on the combo that sent the change (else on fallback); false for an index
// the combo does not have.
bool selectIndex(QObject *sender, QComboBox *fallback, int index);
// Lays the legend's items from the left, each at the width its text needs, at row top of a chart
// width wide (an item the row cannot hold starts another row), and the combo at the last row's
// right end. On a chart too narrow for both, the combo goes to the right end of spare (another
// free stretch of the chart) when it fits there whole, else it gives up width down to its
// smallest rather than cover a legend item; where even that does not fit, it takes a row of its
// own below the legend. Returns how far the rows below the first push the plot down (0 when
// everything fits in one row).
int layOutLegendRow(const QList<QWidget *> &items, QComboBox *combo, int width, int top,
    const QRect &spare = QRect());
// A hidden dashed line.
QLabel *crossHair(QWidget *parent);

// Sheets of the charts' parts in the skin now in force: the 1-px rule under a title, the
// cross-hair's date or time label, the hover read-out's ground, and a legend check box or radio
// button whose indicator is filled with colour.
QString ruleSheet();
QString hairLabelSheet(bool bordered);
QString hoverSheet();
QString legendSheet(const QString &kind, const QString &colour);

} // namespace NorthboundChrome
} // namespace Viroz
