/*
 * Makes the compiled-in resources reachable and sets up the font substitutions that the style
 * sheets rely on. installFonts() and styleSheet() both go through init() first, so callers may use
 * either one without an order of their own. The substitutions are global to QFont and hold for the
 * whole process.
 */
#include "appresources.h"

#include "core/constants.h"

#include <QDebug>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

// Stays outside every namespace: Q_INIT_RESOURCE declares the resource function where it expands,
// and within Viroz it would name one that does not exist, failing at link time.
static void initAppResourcesOnce()
{
    Q_INIT_RESOURCE(app);
}

namespace Viroz {

namespace {

// Where Debian's fonts-noto-cjk puts its sans-serif collection.
const QStringList kCjkFontFiles = {
    QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"),
    QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc"),
};
const QString kCjkFamily = QStringLiteral("Noto Sans CJK SC");

} // namespace

void AppResources::init()
{
    // The static's initialiser runs once, on the first call, and later calls pass straight
    // through.
    static const bool done = [] {
        initAppResourcesOnce();
        return true;
    }();
    Q_UNUSED(done)
}

QFont AppResources::installFonts()
{
    init();
    QStringList digitFamilies;
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/DIN-Medium.otf"));
    // addApplicationFont gives -1 on failure; the family list then stays empty and "DIN" resolves
    // to the CJK font alone.
    if (id >= 0)
        digitFamilies = QFontDatabase::applicationFontFamilies(id);
    else
        qWarning() << "AppResources: the DIN font could not be registered";

    QFontDatabase database;
    if (!database.families(QFontDatabase::SimplifiedChinese).contains(kCjkFamily)) {
        // The first file that registers ends the loop, so Medium is tried only when Regular is
        // missing or rejected.
        for (const QString &file : kCjkFontFiles) {
            if (QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0)
                break;
        }
    }
    // "DIN" stands for the registered family, then the CJK font for the characters it lacks;
    // the skins' text families (macOS names) fall back to the same CJK font.
    QFont::insertSubstitutions(FONT_FAMILY_DIGITS, digitFamilies + QStringList { kCjkFamily });
    for (const QString &family : { FONT_FAMILY_REGULAR, FONT_FAMILY_MEDIUM,
             QStringLiteral("PingFangSC"), QStringLiteral("PingFangSC-Regular"),
             QStringLiteral("PingFangSC-Medium"), QStringLiteral("PingFang SC") })
        QFont::insertSubstitution(family, kCjkFamily);

    QFont font(FONT_FAMILY_DIGITS);
    return font;
}

QString AppResources::styleSheet(const QString &path)
{
    init();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace Viroz
