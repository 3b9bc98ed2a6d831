/*
 * Mirrors keyboard focus into a flag on the shared cache manager and reports it by signals. The
 * flag changes before the signal goes out, so slots connected directly already see the new value.
 */
#include "widgets/inputcontrol.h"

#include "cache/cachemanager.h"

#include <QKeyEvent>

namespace Viroz {

InputControl::InputControl(QWidget *parent)
    : QLineEdit(parent)
{ }

void InputControl::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    CacheManager::instance()->textInputFocused = true;
    emit focusIn();
}

void InputControl::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    CacheManager::instance()->textInputFocused = false;
    emit focusOut();
}

// Up and Down stop here and never reach QLineEdit.
void InputControl::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up) {
        emit keyUp();
        return;
    }
    if (event->key() == Qt::Key_Down) {
        emit keyDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace Viroz

#include "moc_inputcontrol.cpp"
