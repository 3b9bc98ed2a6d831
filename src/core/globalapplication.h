#pragma once

#include <QApplication>

class QKeyEvent;

namespace Viroz {

class MainWindowInterface;

// The program's application object. Before Qt delivers a key press it records the modifiers,
// hands hotkeys to the main window, sends printable keys to the keyboard code search and drops
// printable keys pressed with exactly one of Command, Option or Control (Qt's Control, Alt and
// Meta), except the standard editing shortcuts on a text input. While a modal window is up, the
// main window and the code search get no key.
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
    // Pages read it through MarketClock.
    int getServerTime() const;

    // The modifiers of the last key press or release seen.
    Qt::KeyboardModifiers keyModifiers() const { return m_keyModifiers; }

    // Receives the modifiers (Qt::KeyboardModifiers as an int) of every key press and release,
    // before the key is delivered. The cache manager installs one that keeps its keyModifiers
    // field in step; null removes it. GUI thread.
    using KeyModifiersHook = void (*)(int modifiers);
    static void setKeyModifiersHook(KeyModifiersHook hook);

private:
    bool routeKeyPress(QObject *receiver, QKeyEvent *event);
    void recordModifiers(Qt::KeyboardModifiers modifiers);

    MainWindowInterface *m_window = nullptr;
    Qt::KeyboardModifiers m_keyModifiers = Qt::NoModifier;
};

} // namespace Viroz
