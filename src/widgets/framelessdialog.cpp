#include "widgets/framelessdialog.h"

FramelessDialog::FramelessDialog(QWidget *parent)
    : WidgetShadow<QDialog>(parent)
{
    setTitleColor(QColor(QStringLiteral("#0F1012")));
    setBodyColor(QColor(QStringLiteral("#181B1E")));
}

FramelessDialog::~FramelessDialog() = default;

#include "moc_framelessdialog.cpp"
