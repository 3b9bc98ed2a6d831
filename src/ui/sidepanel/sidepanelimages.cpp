/*
 * Hands out the panel's pictures from function-local arrays that are filled on the first call and
 * live until the program ends, so the returned references stay valid. The enum value is the array
 * index: both orders must change together.
 */
#include "ui/sidepanel/sidepanelimages.h"

#include "model/index/indeximages.h"

#include <QIcon>
#include <QImage>
#include <QString>

// Resources of a static library are registered explicitly, or the linker may drop them.
static void initSidePanelImages()
{
    Q_INIT_RESOURCE(sidepanel);
}

namespace Viroz {

namespace {

QImage loaded(const QString &path)
{
    initSidePanelImages();
    return QImage(path);
}

} // namespace

const QIcon &sidePanelIcon(SidePanelIcon which)
{
    // The comma expression registers the resources before the first icon is made; list elements
    // are evaluated in order, so the second icon relies on it.
    static const QIcon icons[2] = {
        (initSidePanelImages(),
            QIcon(QStringLiteral(":/window/images/quoteDetail/addMyStock@2x.png"))),
        QIcon(QStringLiteral(":/window/images/quoteDetail/deleteMyStock@2x.png")),
    };
    return icons[int(which)];
}

const QImage &sidePanelImage(SidePanelImage which)
{
    static const QImage images[4] = {
        indexImage(IndexImage::Increase),
        loaded(QStringLiteral(":/window/images/decrease.png")),
        loaded(QStringLiteral(":/window/images/marketGR@2x.png")),
        loaded(QStringLiteral(":/window/images/marketGRDirection@2x.png")),
    };
    return images[int(which)];
}

} // namespace Viroz
