#pragma once

#include <QApplication>

class QKeyEvent;

namespace Viroz {

class MainWindowInterface;

// The program's application object. Before Qt delivers a key press it records the modifiers,
// hands hotkeys to the main window, sends printable keys to the keyboard code search and drops
// printable keys pressed with exactly one of Command, Option or Control (Qt's Control, Alt and
// Meta), except the standard editing shortcuts on a text input.
class GlobalApplication : public QApplication
{
    Q_OBJECT

public:
    GlobalApplication(int &argc, char **argv);
    ~GlobalApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // The window is not owned; release it before it goes away.
    void setWindowInstance(MainWindowInterface *window);
    void releaseWindowInstance();

    // The main window's server clock in seconds since 1970-01-01 UTC, -1 without a main window.
    int getServerTime() const;

    // The modifiers of the last key press or release seen.
    Qt::KeyboardModifiers keyModifiers() const { return m_keyModifiers; }

private:
    bool routeKeyPress(QObject *receiver, QKeyEvent *event);

    MainWindowInterface *m_window = nullptr;
    Qt::KeyboardModifiers m_keyModifiers = Qt::NoModifier;
};

} // namespace Viroz
