/*
 * Filters key events ahead of normal Qt delivery. In notify(), a release only updates the recorded
 * modifiers before it is passed on, while a press goes through routeKeyPress(), which sorts it by
 * key code into hotkeys, unprintable keys and the printable range. Depending on the group, the
 * press goes to the main window, on to QApplication::notify(), or nowhere. Without a registered
 * main window, or under a modal one, the window's handlers are skipped, but modified printable
 * keys are still dropped.
 */
#include "globalapplication.h"

#include "core/mainwindowinterface.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

#include <atomic>

namespace Viroz {

namespace {

std::atomic<GlobalApplication::KeyModifiersHook> s_keyModifiersHook { nullptr };

bool isHotkey(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Enter:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_F1:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F8:
    case Qt::Key_F12:
    case Qt::Key_Space:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_R:
    case Qt::Key_4:
    case Qt::Key_6:
    case Qt::Key_9:
    case Qt::Key_M:
    case Qt::Key_L:
        // Equality, not a bit test: Ctrl+Shift+R is no hotkey, and a digit that arrives with
        // KeypadModifier as well as Ctrl is none either. The keys in the first group match
        // whatever modifiers are held.
        return modifiers == Qt::ControlModifier;
    default:
        return false;
    }
}

bool isEditingShortcut(QKeyEvent *event)
{
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste)
        || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::SelectAll)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

bool isTextInput(const QWidget *widget)
{
    if (!widget)
        return false;
    // A combo box with a fixed list takes keys too, but has no text to edit, so only an editable
    // one counts.
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget);
}

// A key press reaches the top-level window first and the focus widget after it; at the window
// the widget it is heading for is the focus widget.
bool headsForTextInput(QObject *receiver)
{
    if (receiver->isWidgetType())
        return isTextInput(static_cast<QWidget *>(receiver));
    if (qobject_cast<QWindow *>(receiver))
        return isTextInput(QApplication::focusWidget());
    return false;
}

} // namespace

GlobalApplication::GlobalApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

GlobalApplication::~GlobalApplication() = default;

bool GlobalApplication::notify(QObject *receiver, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
        recordModifiers(static_cast<QKeyEvent *>(event)->modifiers());
        return QApplication::notify(receiver, event);
    case QEvent::KeyPress:
        return routeKeyPress(receiver, static_cast<QKeyEvent *>(event));
    default:
        return QApplication::notify(receiver, event);
    }
}

bool GlobalApplication::routeKeyPress(QObject *receiver, QKeyEvent *event)
{
    // No key code or text goes to the log: key by key it would spell out what the user typed,
    // the sign-in dialog's password included.
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    recordModifiers(modifiers);

    // A modal window (a question, a notice) owns the keyboard: nothing typed into it may switch
    // a page or open the code search behind it.
    const bool modalUp = QApplication::activeModalWidget() != nullptr;

    if (isHotkey(key, modifiers)) {
        if (modalUp)
            return QApplication::notify(receiver, event);
        // True means the main window used the key, so the receiver does not get it; otherwise it
        // is delivered as usual.
        if (m_window && m_window->keyPressed(event))
            return true;
        return QApplication::notify(receiver, event);
    }
    if (key < 33)
        return QApplication::notify(receiver, event);
    // Letters carry their upper-case code with or without Shift, A to Z being 65 to 90. Beyond
    // that lie keys such as "[" (91) and Escape.
    if (key > 90) {
        // Escape is shown to the main window but still delivered, whatever that returns. The class
        // name picks out the stage where the top-level window is the receiver; QWidgetWindow is a
        // private Qt class, hence the comparison by name.
        if (key == Qt::Key_Escape && m_window && !modalUp
            && qstrcmp(receiver->metaObject()->className(), "QWidgetWindow") == 0)
            m_window->keyPressed(event);
        return QApplication::notify(receiver, event);
    }

    // Printable "!" to "Z".
    if (modifiers == Qt::ControlModifier || modifiers == Qt::AltModifier
        || modifiers == Qt::MetaModifier) {
        // Ctrl+C (key 67) gets through to a line edit here; on a button it reaches the return
        // below, which drops it.
        if (isEditingShortcut(event) && headsForTextInput(receiver))
            return QApplication::notify(receiver, event);
        return false;
    }
    if (!m_window || modalUp)
        return QApplication::notify(receiver, event);
    // The result reads the other way round from keyPressed(): false means the press is used up
    // here.
    if (!m_window->keyboardFairyEvent(event))
        return true;
    return QApplication::notify(receiver, event);
}

void GlobalApplication::setKeyModifiersHook(KeyModifiersHook hook)
{
    s_keyModifiersHook.store(hook);
}

void GlobalApplication::recordModifiers(Qt::KeyboardModifiers modifiers)
{
    m_keyModifiers = modifiers;
    if (const KeyModifiersHook hook = s_keyModifiersHook.load())
        hook(int(modifiers));
}

void GlobalApplication::setWindowInstance(MainWindowInterface *window)
{
    m_window = window;
}

void GlobalApplication::releaseWindowInstance()
{
    m_window = nullptr;
}

int GlobalApplication::getServerTime() const
{
    return m_window ? m_window->getServerTime() : -1;
}

} // namespace Viroz

#include "moc_globalapplication.cpp"
