#pragma once

#include <QString>

class MainWindow;

namespace Viroz {

class GlobalApplication;

// The program from the application object on: logging in the Documents folder, the style sheet
// and fonts, then sessions of sign-in dialog and main window until the user quits.
class ApplicationShell
{
public:
    // Documents folder of the first home location, created if missing.
    static QString documentsFolder();

    // Everything main() does after creating the application object; the exit code of the
    // program.
    static int run(GlobalApplication &app);

    // Whether the main window shows its page with what the market has at this moment: the home
    // page once its plate ranking holds rows and each of its four stock rankings has had its
    // reply (before any trade a ranking has nothing to order, and lists no rows); any other
    // page at once. The start-up figure's first frame of the main window waits for it.
    static bool shownPageFilled(const MainWindow &window);

private:
    ApplicationShell() = delete;
};

} // namespace Viroz
