/*
 * Both handlers emit their signal before the base class handles the event, so directly connected
 * slots run ahead of QDialog's own processing.
 */
#include "ui/detail/infodialog.h"

#include <QCloseEvent>
#include <QResizeEvent>

namespace Viroz {

InfoDialog::InfoDialog(QWidget *parent)
    : QDialog(parent)
{ }

InfoDialog::~InfoDialog() = default;

void InfoDialog::resizeEvent(QResizeEvent *event)
{
    emit OnResizeChange(event->size());
    QDialog::resizeEvent(event);
}

void InfoDialog::closeEvent(QCloseEvent *event)
{
    emit OnClose();
    QDialog::closeEvent(event);
}

} // namespace Viroz

#include "moc_infodialog.cpp"
