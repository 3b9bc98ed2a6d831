#pragma once

#include <QString>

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

private:
    ApplicationShell() = delete;
};

} // namespace Viroz
