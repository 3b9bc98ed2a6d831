#include "widgets/qpushbuttontext.h"

#include "cache/cachemanager.h"

namespace Viroz {

QPushButtonText::QPushButtonText(QWidget *parent)
    : QPushButton(parent)
{
    setFont(CacheManager::instance()->textFont);
}

} // namespace Viroz

#include "moc_qpushbuttontext.cpp"
