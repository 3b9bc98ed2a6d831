#pragma once

#include <QFont>
#include <QString>

namespace Viroz {

// The application's compiled-in style sheets, images and fonts.
class AppResources
{
public:
    // Makes the resources of the application library reachable under ":/"; the library is
    // static, so nothing else pulls them in. Idempotent.
    static void init();

    // Registers ":/DIN-Medium.otf" and makes "DIN" name it; Chinese text falls back to a CJK
    // font of the system (Debian's Noto Sans CJK), registered from its file when fontconfig does
    // not offer one. Returns the application font: "DIN" at the platform's default size.
    static QFont installFonts();

    // The text of a compiled-in style sheet, ":/qss/mac.css" for instance; empty when missing.
    static QString styleSheet(const QString &path);

private:
    AppResources() = delete;
};

} // namespace Viroz
