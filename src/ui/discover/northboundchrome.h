#pragma once

// The parts both northbound flow charts are built of: the index combo and the dashed cross-hair
// lines.

class QComboBox;
class QLabel;
class QObject;
class QWidget;

namespace Viroz {
namespace NorthboundChrome {

// 上证指数, 深证成指 and 沪深300, each with its code as user data; the first current.
QComboBox *indexCombo(QWidget *parent);
// Makes index current on the combo that sent the change (else on fallback); false for an index
// the combo does not have.
bool selectIndex(QObject *sender, QComboBox *fallback, int index);
// A hidden dashed line.
QLabel *crossHair(QWidget *parent);

} // namespace NorthboundChrome
} // namespace Viroz
