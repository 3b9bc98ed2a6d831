#include "model/index/indeximages.h"

#include <QImage>
#include <QString>

// Resources of a static library are registered explicitly, or the linker may drop them.
static void initIndexImages()
{
    Q_INIT_RESOURCE(indeximages);
}

namespace Viroz {

const QImage &indexImage(IndexImage which)
{
    static const QImage images[3] = {
        (initIndexImages(), QImage(QStringLiteral(":/window/images/quoteDetail/up@2x.png"))),
        QImage(QStringLiteral(":/window/images/quoteDetail/down@2x.png")),
        QImage(QStringLiteral(":/window/images/increase.png")),
    };
    return images[int(which)];
}

} // namespace Viroz
