#include "widgets/customqcombobox.h"

#include "core/constants.h"

#include <QStyledItemDelegate>

namespace Viroz {

CustomQComboBox::CustomQComboBox(const QStringList &items, QWidget *parent)
    : QComboBox(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    // The view of the drop-down list keeps the delegate; the combo box owns it as its child.
    setItemDelegate(new QStyledItemDelegate(this));
    insertItems(count(), items);
    setFocusPolicy(Qt::StrongFocus);
}

QString CustomQComboBox::chartFaceSheet()
{
    return QStringLiteral("background-color:#1C1F28;color:") + COLOR_TEXT + QLatin1Char(';');
}

} // namespace Viroz
