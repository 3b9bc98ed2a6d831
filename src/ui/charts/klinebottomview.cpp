#include "ui/charts/klinebottomview.h"

#include "cache/cachemanager.h"
#include "ui/charts/klinelayout.h"
#include "ui/charts/klinetypes.h"

#include <QResizeEvent>

namespace Viroz {

KlineBottomView::KlineBottomView(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

KlineBottomView::KlineBottomView(quint32 type, QWidget *parent)
    : KlineBottomView(parent)
{
    auto *pane = new KlineIndicatorView(this);
    pane->setInducatorType(type);
    pane->setGeometry(QRect());
    pane->setAttribute(Qt::WA_StyledBackground);
    panes.append(pane);
}

int KlineBottomView::handsFor() const
{
    return barsCountShares(secCodeModel.type) ? 100 : 1;
}

void KlineBottomView::layoutPanes()
{
    const int n = panes.size();
    for (KlineIndicatorView *pane : panes) {
        if (pane->fullscreen)
            pane->setFullscreen();
    }
    if (n == 0)
        return;
    // Panes that would be too low for their scales are left out, not squeezed over each other.
    const QVector<QRect> rects = KlineLayout::stackPaneRects(size(), n);
    for (int i = 0; i < n; ++i) {
        KlineIndicatorView *pane = panes.at(i);
        pane->setGeometry(rects.at(i));
        pane->setVisible(!rects.at(i).isEmpty());
    }
}

int KlineBottomView::shownPaneCount() const
{
    return KlineLayout::panesThatFit(height(), int(panes.size()));
}

void KlineBottomView::pushInducator(KlineIndicatorView *pane)
{
    pane->setGeometry(QRect());
    if (panes.size() >= MAX_PANES) {
        KlineIndicatorView *bottom = panes.takeAt(MAX_PANES - 1);
        emit hideInducatorType(bottom->inducatorType);
        bottom->deleteLater();
    }
    if (pane->inducatorType == 0x1)
        pane->setHands(handsFor());
    pane->setAttribute(Qt::WA_StyledBackground);
    pane->show();
    panes.append(pane);
    layoutPanes();
    pane->setNeedsLayout();
    pane->setNeedsDisplay();
}

void KlineBottomView::pushInducatorFromKeyBoard(KlineIndicatorView *pane, int position)
{
    if (position < 0 || position >= panes.size())
        return;
    pane->setGeometry(QRect());
    KlineIndicatorView *old = panes.takeAt(position);
    const QString name = old->objectName();
    emit hideInducatorType(old->inducatorType);
    old->deleteLater();
    pane->setObjectName(name);
    markPane(pane);
    pane->setAttribute(Qt::WA_StyledBackground);
    pane->show();
    panes.insert(position, pane);
    layoutPanes();
    pane->setNeedsLayout();
    pane->setNeedsDisplay();
}

void KlineBottomView::popInducator(quint32 type)
{
    for (int i = 0; i < panes.size(); ++i) {
        if (panes.at(i)->inducatorType == type) {
            panes.takeAt(i)->deleteLater();
            layoutPanes();
            return;
        }
    }
}

void KlineBottomView::clearIndicatorData()
{
    while (!panes.isEmpty())
        panes.takeLast()->deleteLater();
}

void KlineBottomView::markPane(KlineIndicatorView *pane)
{
    pane->setStyleSheet(QLatin1Char('#') + pane->objectName() + QStringLiteral("{border:1px solid ")
        + CacheManager::instance()->accentColor + QStringLiteral(";}"));
    pane->selected = true;
}

void KlineBottomView::clearIndexChecked()
{
    for (int i = 0; i < panes.size(); ++i) {
        KlineIndicatorView *pane = panes.at(i);
        pane->setObjectName(QString::number(i) + QStringLiteral("_view"));
        pane->setStyleSheet(QLatin1Char('#') + pane->objectName() + QStringLiteral("{border:none;}"));
        pane->selected = false;
    }
}

void KlineBottomView::setIndexChecked(int, int y)
{
    if (y < 0)
        y = 0;
    clearIndexChecked();
    for (KlineIndicatorView *pane : panes) {
        if (pane->fullscreen) {
            markPane(pane);
            return;
        }
    }
    for (int k = 0; k < panes.size(); ++k) {
        const int h = panes.at(k)->height();
        if (h * k + 1 < y && y < h * (k + 1))
            markPane(panes.at(k));
    }
}

void KlineBottomView::setSecCode(const SecCodeModel &model)
{
    secCodeModel = model;
    for (KlineIndicatorView *pane : panes) {
        if (pane->inducatorType == 0x1) {
            pane->setHands(handsFor());
            break;
        }
    }
}

void KlineBottomView::setNeedsLayout(int width, int height)
{
    resize(width, height);
    layoutPanes();
}

void KlineBottomView::resizeEvent(QResizeEvent *)
{
    layoutPanes();
}

void KlineBottomView::setKLineDesc(const QVector<KlineDescModel> &list, bool keepPosition)
{
    for (KlineIndicatorView *pane : panes) {
        if (!pane->isPeriodType())
            pane->setKLineDesc(list, keepPosition);
    }
}

void KlineBottomView::setBullBearTrendSignalList(const QList<BullBearTrendSigParam> &list)
{
    for (KlineIndicatorView *pane : panes) {
        if (pane->isSignalType())
            pane->setBullBearTrendSignalList(list);
    }
}

void KlineBottomView::setDrawCandleIndex(long index)
{
    for (KlineIndicatorView *pane : panes) {
        if (!pane->isPeriodType())
            pane->startIndex = index;
    }
}

void KlineBottomView::setSpecialCandleIndex(long long date)
{
    for (KlineIndicatorView *pane : panes) {
        if (pane->isPeriodType())
            pane->setSpecialCandleIndex(date);
    }
}

void KlineBottomView::setSelectedCandleIndex(long index)
{
    for (KlineIndicatorView *pane : panes)
        pane->setSelectedCandleIndex(index);
}

void KlineBottomView::setVLineGeometry(int x)
{
    for (KlineIndicatorView *pane : panes)
        pane->setVLineGeometry(x);
}

void KlineBottomView::setVLineVisible(bool visible)
{
    for (KlineIndicatorView *pane : panes)
        pane->setVLineVisible(visible);
}

void KlineBottomView::setCandleWidth(float width)
{
    for (KlineIndicatorView *pane : panes)
        pane->candleWidth = width;
}

void KlineBottomView::setCandleSpace(float space)
{
    for (KlineIndicatorView *pane : panes)
        pane->candleSpace = space;
}

void KlineBottomView::setDrawCount(long count)
{
    for (KlineIndicatorView *pane : panes)
        pane->drawCount = count;
}

void KlineBottomView::reCalculate()
{
    for (KlineIndicatorView *pane : panes)
        pane->setNeedsLayout();
}

void KlineBottomView::clearKlineData()
{
    for (KlineIndicatorView *pane : panes) {
        if (!pane->isPeriodType())
            pane->clearData();
    }
}

void KlineBottomView::clearBullBearData()
{
    for (KlineIndicatorView *pane : panes) {
        if (pane->isSignalType() || pane->isPeriodType())
            pane->clearBullBearData();
    }
}

} // namespace Viroz

#include "moc_klinebottomview.cpp"
