#include "ui/discover/northboundchrome.h"

#include "cache/cachemanager.h"
#include "core/constants.h"

#include <QComboBox>
#include <QLabel>

namespace Viroz {
namespace NorthboundChrome {

QComboBox *indexCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setMinimumWidth(120);
    combo->setStyleSheet(QStringLiteral("color: ") + CacheManager::instance()->orangeTextColor);
    combo->addItem(QStringLiteral("上证指数"), SH_INDEX_000001);
    combo->addItem(QStringLiteral("深证成指"), SZ_INDEX_399001);
    combo->addItem(QStringLiteral("沪深300"), SZ_INDEX_399300);
    return combo;
}

bool selectIndex(QObject *sender, QComboBox *fallback, int index)
{
    auto *combo = qobject_cast<QComboBox *>(sender);
    if (!combo)
        combo = fallback;
    if (index < 0 || index >= combo->count())
        return false;
    combo->setCurrentIndex(index);
    return true;
}

QLabel *crossHair(QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setStyleSheet(
        QStringLiteral("background-color:transparent; border:2px dashed ") + COLOR_TEXT);
    line->hide();
    return line;
}

} // namespace NorthboundChrome
} // namespace Viroz
