#pragma once

class QKeyEvent;

namespace Viroz {

// What the application object needs of the main window: its hotkeys, the keyboard code search
// and its server clock.
class MainWindowInterface
{
public:
    virtual ~MainWindowInterface() = default;

    // True when the window acted on the key, which then goes no further.
    virtual bool keyPressed(QKeyEvent *event) = 0;
    // False when the key opened the code search and is taken; true when it must go on.
    virtual bool keyboardFairyEvent(QKeyEvent *event) = 0;
    // Server time in seconds since 1970-01-01 UTC; -1 without a clock.
    virtual int getServerTime() = 0;
};

} // namespace Viroz
