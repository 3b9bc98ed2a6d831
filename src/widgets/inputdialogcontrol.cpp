/*
 * Raises the cache manager's shared text-input flag when the dialog is shown and lowers it on both
 * ways out, closeEvent() and done(). Passing through both is harmless, since each just stores
 * false.
 */
#include "widgets/inputdialogcontrol.h"

#include "cache/cachemanager.h"

namespace Viroz {

InputDialogControl::InputDialogControl(QWidget *parent)
    : QInputDialog(parent, Qt::WindowFlags())
{
    setModal(true);
}

void InputDialogControl::showEvent(QShowEvent *event)
{
    CacheManager::instance()->textInputFocused = true;
    QInputDialog::showEvent(event);
}

void InputDialogControl::closeEvent(QCloseEvent *event)
{
    CacheManager::instance()->textInputFocused = false;
    QInputDialog::closeEvent(event);
}

// Accepting and rejecting (buttons, Escape) both end here.
void InputDialogControl::done(int result)
{
    CacheManager::instance()->textInputFocused = false;
    QInputDialog::done(result);
}

} // namespace Viroz

#include "moc_inputdialogcontrol.cpp"
