// Indicator selection and analysis modes of the K-line panel: the toggle and its button slots,
// the five-pane limit, the default indicators, the keyboard choice, re-applying a whole mask,
// the mode buttons with their delayed request, the mode bars and the width refresh.

#include "ui/charts/klineview.h"

#include "core/constants.h"
#include "core/marketclock.h"
#include "network/sourcemanager.h"
#include "ui/charts/klinebottomview.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineformat.h"
#include "ui/charts/klineindicatorview.h"
#include "ui/charts/klinestyles.h"
#include "widgets/qpushbuttontext.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>

namespace Viroz {

namespace {

// Bits whose button shows the signal style when on.
bool isSignalBit(quint32 bit)
{
    // These are the bits whose click slots give the button the checkedSignal style, through
    // toggleSignal or in capitalFlowClick. addIndicatorData relies on the list, so a bit missing
    // here would look different after a re-applied mask than after a click.
    switch (bit) {
    case 0x800:
    case 0x2000:
    case 0x4000:
    case 0x10000:
    case 0x20000:
    case 0x40000:
    case 0x100000:
    case 0x200000:
    case 0x400000:
    case 0x800000:
        return true;
    default:
        return false;
    }
}

// The toggle hands these three bits to candleView instead of pushing a pane, so they do not count
// against the pane limit.
bool isOverlay(quint32 bit)
{
    return bit == 0x2 || bit == 0x40 || bit == 0x800;
}

// The bits of the button table, in ascending order.
const quint32 TABLE_BITS[]
    = { 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x2000, 0x4000,
          0x10000, 0x20000, 0x40000, 0x100000, 0x200000, 0x400000, 0x800000, 0x1000000 };

// Week gives 3, month 4 and year 5; every other period, known or not, falls to 2.
int capitalFlowPeriod(int period)
{
    switch (period) {
    case E_KLT_WEEK:
        return 3;
    case E_KLT_MONTH:
        return 4;
    case E_KLT_YEAR:
        return 5;
    default:
        return 2;
    }
}

} // namespace

// ---- The toggle --------------------------------------------------------------------------------

void KlineView::setInducatorType(quint32 bit)
{
    {
        // The lock covers the mask and the pane stack together, so another holder of the mutex
        // does not meet a bit without its pane. The inner block ends before the layout and the
        // repaint, which run unlocked.
        QMutexLocker locker(mutex);
        quint32 &mask = maskRef();
        // One flip serves both directions, and the bit afterwards tells which way it went: mask
        // 0x1 with bit 0x8 becomes 0x9 and gains a pane, and a second call gives 0x1 again and
        // pops it.
        mask ^= bit;
        const bool on = (mask & bit) != 0;
        if (isOverlay(bit)) {
            // The three overlays exclude each other; the other two leave the mask with their
            // buttons.
            if (bit == 0x800)
                candleView->setRedBlueShow(on);
            else if (bit == 0x40)
                candleView->setBoolShow(on);
            else
                candleView->setMAShow(on);
            // With mask 0x3 and bit 0x40 the flip gives 0x43, and this step drops 0x2 to leave
            // 0x41. Switching an overlay off needs no such step.
            if (on) {
                for (quint32 other : { 0x2u, 0x40u, 0x800u }) {
                    if (other != bit && (mask & other)) {
                        mask &= ~other;
                        hideInducator(other);
                    }
                }
            }
        } else if (on) {
            // The stack drops its bottom pane for the new one; its bit leaves the mask.
            if (bottomView->panes.size() >= KlineBottomView::MAX_PANES)
                mask &= ~bottomView->panes.last()->inducatorType;
            if (bit == 0x10000 || bit == 0x20000) {
                // fuquanType 0 is sent as 3, 2 stays 2, and any other value is sent as 1.
                const int adjust = fuquanType == 0 ? 3 : fuquanType == 2 ? 2 : 1;
                // The two bits ask under neighbouring ids, stackId() and stackId() + 1, so that
                // both panes can be open and their replies still be told apart.
                const ulong winId = stackId() + (bit == 0x20000 ? 1 : 0);
                SourceManager *source = SourceManager::instance();
                source->getBullBearSimpleSignal(secCode, 0, 0, panelId());
                noteRequest(QStringLiteral("getBullBearSimpleSignal"), panelId());
                source->sendBullBearTrendSig(
                    secCode, bit == 0x10000 ? 5 : 6, 0, adjust, 0, 500, winId);
                noteRequest(QStringLiteral("getBullBearTrendSecSignal"), winId);
            }
            bottomView->pushInducator(newPane(bit));
        } else {
            bottomView->popInducator(bit);
        }
    }
    setNeedsLayout(false);
    candleView->setNeedsDisplay();
}

// Rebuilds the pane of a bit that the mask is expected to hold already. Unlike setInducatorType it
// does not set the bit; it only clears the bit of the pane that a full stack gives up.
void KlineView::addInducatorType(quint32 bit)
{
    {
        QMutexLocker locker(mutex);
        quint32 &mask = maskRef();
        if (bottomView->panes.size() >= KlineBottomView::MAX_PANES)
            mask &= ~bottomView->panes.last()->inducatorType;
        bottomView->pushInducator(newPane(bit));
    }
    setNeedsLayout(false);
    candleView->setNeedsDisplay();
}

quint32 KlineView::getInducatorType() const
{
    return maskInForce();
}

// Replaces the mask and nothing else: no pane is pushed or popped and no button is restyled, so
// the caller has to bring the view in line, for example with addIndicatorData.
void KlineView::setInducatorTypeValue(quint32 mask)
{
    maskRef() = mask;
}

int KlineView::getCurrentInducatorMode() const
{
    return indicatorModel;
}

// Accepts null, so callers can pass the result of buttonForBit without a check of their own.
void KlineView::styleIndicatorButton(QPushButton *button, bool active)
{
    if (button)
        button->setStyleSheet(
            active ? KlineStyles::checkedIndicator() : KlineStyles::uncheckedIndicator());
}

// Toggles bit and styles its button from the mask: the indicator style for the normal
// indicators.
void KlineView::toggleInducator(quint32 bit)
{
    setInducatorType(bit);
    styleIndicatorButton(buttonForBit(bit), (maskInForce() & bit) != 0);
}

// The counterpart of toggleInducator for signal bits. The mask is read again after the toggle, so
// the style follows the result; the off state shares the plain unchecked indicator style.
void KlineView::toggleSignal(quint32 bit)
{
    setInducatorType(bit);
    if (QPushButton *button = buttonForBit(bit))
        button->setStyleSheet((maskInForce() & bit) ? KlineStyles::checkedSignal()
                                                    : KlineStyles::uncheckedIndicator());
}

// ---- Button slots ------------------------------------------------------------------------------

void KlineView::volClick()
{
    toggleInducator(0x1);
}
// Also called directly by addDefaultInducatorView and setIndexFromKeyBoard, which switch MA
// without going through a button click.
void KlineView::_maClick()
{
    toggleInducator(0x2);
}
void KlineView::maClick()
{
    _maClick();
}
void KlineView::amountClick()
{
    toggleInducator(0x4);
}
void KlineView::macdClick()
{
    toggleInducator(0x8);
}
void KlineView::kdjClick()
{
    toggleInducator(0x10);
}
void KlineView::rsiClick()
{
    toggleInducator(0x20);
}
void KlineView::boolClick()
{
    toggleInducator(0x40);
}
void KlineView::wrClick()
{
    toggleInducator(0x80);
}
void KlineView::dmiClick()
{
    toggleInducator(0x100);
}
void KlineView::biasClick()
{
    toggleInducator(0x200);
}
void KlineView::buyBottomClick()
{
    toggleInducator(0x400);
}
// 0x800 is an overlay whose button has the signal style. It goes through toggleSignal and not
// toggleSignalPane, so signalPaneMask is left alone.
void KlineView::honglanClick()
{
    toggleSignal(0x800);
}

void KlineView::activityClick()
{
    toggleSignalPane(0x4000);
}
void KlineView::bankLiftClick()
{
    toggleSignalPane(0x2000);
}
void KlineView::bullBearWeekClick()
{
    toggleSignalPane(0x10000);
}
void KlineView::bullBearMonthClick()
{
    toggleSignalPane(0x20000);
}

// signalPaneMask is flipped, not set, so it stays right only if it changes once for each time the
// pane comes or goes. A second flip for the same change, say from hideInducator, would undo the
// first.
void KlineView::toggleSignalPane(quint32 bit)
{
    toggleSignal(bit);
    signalPaneMask ^= bit;
}

void KlineView::capitalFlowClick()
{
    // Both stores are emptied before the toggle, in either direction, so a pane that opens starts
    // without rows of an earlier request.
    capitalFlowAll.clear();
    capitalFlow.clear();
    setInducatorType(0x40000);
    const bool on = (maskInForce() & 0x40000) != 0;
    // Rows are asked for only when the toggle switched the pane on. The period follows klineType:
    // on week bars capitalFlowPeriod gives 3.
    if (on) {
        SourceManager::instance()->getQuoteAdaptCapitalDDZ(
            0, 500, secCode, capitalFlowPeriod(klineType), panelId());
        noteRequest(QStringLiteral("getQuoteAdaptCapitalDDZ"), panelId());
    }
    capitalFlowButton->setStyleSheet(
        on ? KlineStyles::checkedSignal() : KlineStyles::uncheckedIndicator());
}

// Turns a width bit into its position k, from 0 to 3, and derives the code, the third argument and
// the window id from it. A bit outside the four sends nothing.
void KlineView::sendWidthRequest(quint32 bit)
{
    int k = 0;
    switch (bit) {
    case 0x100000:
        k = 0;
        break;
    case 0x200000:
        k = 1;
        break;
    case 0x400000:
        k = 2;
        break;
    case 0x800000:
        k = 3;
        break;
    default:
        return;
    }
    // The lower two positions ask for the index SH_INDEX_000016, the upper two for the panel's own
    // security. Within each pair the even k sends 3 and the odd one 17: 0x400000 is k = 2, so it
    // sends secCode, 3 and the id stackId() + 2.
    const QString code = k < 2 ? SH_INDEX_000016 : secCode;
    const ulong winId = stackId() + ulong(k);
    SourceManager::instance()->getWidthIndicatorCalc(
        code, klineType, k % 2 ? 17 : 3, 0, 500, winId);
    noteRequest(QStringLiteral("getWidthIndicator"), winId);
}

// The request follows the toggle because only the mask after it tells whether the pane is now on;
// switching off sends nothing.
void KlineView::toggleWidth(quint32 bit)
{
    toggleSignal(bit);
    if (maskInForce() & bit)
        sendWidthRequest(bit);
}

void KlineView::blueShortClick()
{
    toggleWidth(0x100000);
}
void KlineView::blueMiddleClick()
{
    toggleWidth(0x200000);
}
void KlineView::allShortClick()
{
    toggleWidth(0x400000);
}
void KlineView::allMiddleClick()
{
    toggleWidth(0x800000);
}

void KlineView::upLimitBtnClick()
{
    // setUplimit writes to candleView without a check, so the null case has to end here.
    if (!candleView)
        return;
    // The new state is the opposite of what candleView draws now, not of upLimitShownOn, which
    // setUplimit then brings in line.
    setUplimit(!candleView->showUplimit);
    repaintAll();
}

void KlineView::setUplimit(bool on)
{
    upLimitShownOn = on;
    styleIndicatorButton(upLimitButton, on);
    candleView->showUplimit = on;
}

void KlineView::lgtHoadStockClick()
{
    // Asked for on every click, also when the click takes the pane away; a panel that holds no
    // security yet (a box built with the pane on) asks as its security comes (getData).
    if (!secCode.isEmpty()) {
        SourceManager::instance()->getHSHKPositionKline(
            secCode, MarketClock::today(), wantedCount, panelId());
        noteRequest(QStringLiteral("getHSHKPositionKline"), panelId());
    }
    // The toggle comes after the request and does not depend on a reply; the button is then styled
    // from the mask that results.
    setInducatorType(0x1000000);
    styleIndicatorButton(lgtHoadButton, (maskInForce() & 0x1000000) != 0);
}

// ---- Restyling for others ----------------------------------------------------------------------

void KlineView::hideInducator(quint32 type)
{
    // The flip clears the bit only if it was set. Calling this for a pane whose bit is already
    // clear would switch the bit on.
    if (type == 0x2000 || type == 0x4000 || type == 0x10000 || type == 0x20000)
        signalPaneMask ^= type;
    if (QPushButton *button = buttonForBit(type))
        button->setStyleSheet(KlineStyles::hiddenIndicator());
}

// Only marks the button as on. Bits of the first group also flip signalPaneMask, those of the
// second have no bit there, and an unlisted bit returns before any styling. setIndexFromKeyBoard
// calls it with the mutex held.
void KlineView::setBtnStateFromKeyBoard(quint32 type)
{
    switch (type) {
    case 0x2000:
    case 0x4000:
    case 0x10000:
    case 0x20000:
    case 0x1000000:
        signalPaneMask ^= type;
        break;
    case 0x1:
    case 0x2:
    case 0x4:
    case 0x8:
    case 0x10:
    case 0x20:
    case 0x40:
    case 0x80:
    case 0x100:
    case 0x200:
    case 0x400:
    case 0x800:
    case 0x40000:
        break;
    default:
        return;
    }
    styleIndicatorButton(buttonForBit(type), true);
}

// ---- Defaults and the keyboard choice ----------------------------------------------------------

void KlineView::addDefaultInducatorView(quint32 defaults)
{
    // The defaults run through the same toggles as the buttons, so the bits are expected to be
    // clear beforehand. MultiStocksView passes 0x2, which gives its cells MA but neither VOL nor
    // the 0x1000000 pane.
    if (defaults & 0x2) {
        candleView->setMAShow(true);
        _maClick();
    }
    // The toggle reaches only the mask in force, so the masks of the three analysis modes get VOL
    // separately.
    if (defaults & 0x1) {
        setInducatorType(0x1);
        // Set, not flipped: a second call must not take VOL off the analysis modes again.
        kestrinMask |= 0x1;
        olvaroMask |= 0x1;
        taviskMask |= 0x1;
    }
    if (defaults & 0x1000000)
        lgtHoadStockClick();
}

// Works in two ways. With a selected pane the new indicator takes that pane's place; without one
// the call acts like a click on the indicator's button, and only to switch it on.
void KlineView::setIndexFromKeyBoard(const SecCodeModel &entry)
{
    const quint32 bit = quint32(entry.indicatorBit);
    // A copy of the list, so checkedIndex still refers to the pane found by the loop while the
    // stack is changed further down.
    const QList<KlineIndicatorView *> panes = bottomView->panes;
    int checkedIndex = -1;
    bool shown = false;
    for (int i = 0; i < panes.size(); ++i) {
        if (panes.at(i)->selected)
            checkedIndex = i;
        if (panes.at(i)->inducatorType == bit)
            shown = true;
    }
    const quint32 mask = maskInForce();
    if (!panes.isEmpty() && checkedIndex >= 0) {
        if (shown)
            return;
        // 0x40 and 0x2 are overlays without a pane, so they are switched on through their usual
        // click and the selected pane stays where it is.
        if (bit == 0x40) {
            if (!(mask & 0x40))
                bollButton->click();
            return;
        }
        if (bit == 0x2) {
            if (!(mask & 0x2))
                _maClick();
            return;
        }
        {
            QMutexLocker locker(mutex);
            quint32 &current = maskRef();
            current ^= bit;
            if (current & bit) {
                current &= ~panes.at(checkedIndex)->inducatorType;
                KlineIndicatorView *pane = newPane(bit);
                setBtnStateFromKeyBoard(bit);
                bottomView->pushInducatorFromKeyBoard(pane, checkedIndex);
            } else {
                // Reached when the mask already held the bit although no pane of that type was
                // found: the flip has just cleared it.
                bottomView->popInducator(bit);
            }
        }
        setNeedsLayout(false);
        candleView->setNeedsDisplay();
        return;
    }
    switch (bit) {
    case 0x1:
    case 0x2:
    case 0x4:
    case 0x8:
    case 0x10:
    case 0x20:
    case 0x40:
    case 0x80:
    case 0x100:
    case 0x200:
    case 0x400:
    case 0x40000:
        // The mask is tested first because a click toggles: without the test, choosing an
        // indicator that is already on would switch it off.
        if (!(mask & bit)) {
            if (QPushButton *button = buttonForBit(bit))
                button->click();
        }
        break;
    default:
        break;
    }
}

// ---- Re-applying a mask ------------------------------------------------------------------------

void KlineView::addIndicatorData(quint32 mask)
{
    // mask is a copy, so bits that addInducatorType drops from the mask in force do not change the
    // loop. If it holds more pane bits than the stack takes, each later one pushes out the pane
    // that is last at that moment.
    for (quint32 bit : TABLE_BITS) {
        QPushButton *button = buttonForBit(bit);
        // A missing bit only unchecks its button; no pane is popped here, so old panes have to be
        // dealt with before the call.
        if (!(mask & bit)) {
            styleIndicatorButton(button, false);
            continue;
        }
        if (isOverlay(bit)) {
            {
                // Nothing here takes the other overlays out, so the mask should hold at most one
                // of 0x2, 0x40 and 0x800, as setInducatorType leaves it.
                QMutexLocker locker(mutex);
                if (bit == 0x2)
                    candleView->setMAShow(true);
                else if (bit == 0x40)
                    candleView->setBoolShow(true);
                else
                    candleView->setRedBlueShow(true);
            }
            setNeedsLayout(false);
            candleView->setNeedsDisplay();
        } else {
            addInducatorType(bit);
        }
        if (button)
            button->setStyleSheet(
                isSignalBit(bit) ? KlineStyles::checkedSignal() : KlineStyles::checkedIndicator());
    }
}

void KlineView::resetSignal()
{
    indicatorModel = IndicatorNormal;
    // -1 means no mode is selected, so the next modeClick on any of the three buttons passes its
    // test for a repeated click.
    masterButtonSelect = -1;
    // The panes are rebuilt only if data of an analysis mode was asked for; the reset of
    // modeDataRequested below makes a second call skip the work.
    if (modeDataRequested != IndicatorNormal) {
        bottomView->clearIndicatorData();
        addIndicatorData(normalMask);
    }
    modeDataRequested = IndicatorNormal;
}

void KlineView::clearIndicatorView()
{
    // The loop runs over a copy because popInducator changes the stack while it is being walked.
    const QList<KlineIndicatorView *> panes = bottomView->panes;
    for (KlineIndicatorView *pane : panes) {
        // The type is read before the pop, so the pane is not touched once the stack has let go of
        // it. The VOL pane, 0x1, is kept together with its bit.
        const quint32 type = pane->inducatorType;
        if (type == 0x1)
            continue;
        maskRef() ^= type;
        bottomView->popInducator(type);
    }
    // Buttons are recognised by their label. A button whose text changes has to change here too,
    // or it loses its style on the next clear.
    static const QStringList kept = { QStringLiteral("VOL"), QStringLiteral("MA"),
        QStringLiteral("Kestrin"), QStringLiteral("Olvaro"), QStringLiteral("Tavisk"),
        QStringLiteral("趋势线"), QStringLiteral("周K趋势线"), QStringLiteral("月K趋势线"),
        QStringLiteral("机构控盘"), QStringLiteral("股性强弱") };
    for (QPushButton *button : buttonBar->findChildren<QPushButton *>()) {
        if (!kept.contains(button->text()))
            button->setStyleSheet(KlineStyles::uncheckedIndicator());
    }
    upLimitShownOn = false;
    setNeedsLayout(false);
    candleView->setNeedsDisplay();
}

// ---- Analysis modes ----------------------------------------------------------------------------

QPushButton *KlineView::modeButton(int n) const
{
    // Entry 2 can be null until setMasterButtonSelect(2) creates it, and other numbers give null,
    // so callers check the result.
    return n == 0 ? kestrinButton : n == 1 ? olvaroButton : n == 2 ? taviskButton : nullptr;
}

void KlineView::modeClick(int n)
{
    // Securities of type 2 or 3 refuse modes 0 and 1; mode 2 stays open to them.
    if (n < 2 && (secCodeModel.type == 2 || secCodeModel.type == 3))
        return;
    // A repeated click on the current mode neither restarts the timer nor asks again.
    if (masterButtonSelect == n)
        return;
    // The timer starts before masterButtonSelect is written, which is harmless: the timeout
    // arrives through the event loop, after this method has returned.
    _initRequestTimer();
    for (int i = 0; i < 3; ++i) {
        if (QPushButton *button = modeButton(i))
            button->setStyleSheet(
                i == n ? KlineStyles::selectedMode() : KlineStyles::unselectedMode());
    }
    masterButtonSelect = n;
}

void KlineView::masterBtnClick()
{
    modeClick(0);
}
void KlineView::longBullClick()
{
    modeClick(1);
}
void KlineView::widthTrendClick()
{
    modeClick(2);
}

void KlineView::_initRequestTimer()
{
    // Created and connected once. A new connection on each click would make one timeout call
    // timerFired several times.
    if (!requestTimer) {
        requestTimer = new QTimer(this);
        requestTimer->setSingleShot(true);
        connect(requestTimer, &QTimer::timeout, this, &KlineView::timerFired, Qt::DirectConnection);
    } else if (requestTimer->isActive()) {
        requestTimer->stop();
    }
    // Each new choice starts the wait of 500 ms afresh, so clicks on modes 0, 1 and 2 in quick
    // succession end in a single masterRequest(2).
    requestTimer->start(500);
}

void KlineView::timerFired()
{
    emit masterRequest(masterButtonSelect);
}

// Shows a selection without asking for data: the timer is not touched. A negative value unselects
// the three buttons and hides the signal buttons, and values above 2 are ignored.
void KlineView::setMasterButtonSelect(int select)
{
    if (select < 0) {
        for (int i = 0; i < 3; ++i) {
            if (QPushButton *button = modeButton(i))
                button->setStyleSheet(KlineStyles::unselectedMode());
        }
        _clearIndexButtons();
        return;
    }
    if (select > 2)
        return;
    if (!modeButton(select)) {
        // Only the Tavisk button can be missing: the others come with the panel.
        taviskButton = makeButton(
            QStringLiteral("Tavisk"), KlineStyles::unselectedMode(), &KlineView::widthTrendClick);
    }
    for (int i = 0; i < 3; ++i) {
        if (QPushButton *button = modeButton(i))
            button->setStyleSheet(
                i == select ? KlineStyles::selectedMode() : KlineStyles::unselectedMode());
    }
    // From here on modeClick(select) counts as a repeated click and returns early.
    masterButtonSelect = select;
}

void KlineView::setButtonStatus(int mode)
{
    indicatorModel = mode;
}

void KlineView::restoreMasterZZ()
{
    if (masterButtonSelect == 1)
        olvaroButton->click();
}

void KlineView::_clearIndexButtons()
{
    // Hidden and not deleted: the buttons keep their style sheet, and with it their checked look,
    // until buildModeBar shows them again. Any of them may still be null, since they are created
    // on first use.
    for (QPushButton *button : { trendLineButton, activityButton, bankLiftButton,
             bullBearWeekButton, bullBearMonthButton }) {
        if (button)
            button->hide();
    }
}

void KlineView::hideCapitalFlowBtn()
{
    // setInducatorType toggles, so the test makes sure the pane can only be taken away here.
    if (maskInForce() & 0x40000)
        setInducatorType(0x40000);
}

// The bar buttons of a mode: created checked (their bit joins the wanted signals), kept as they
// are when they exist.
void KlineView::buildModeBar(const QList<ModeBarButton> &buttons)
{
    _clearIndexButtons();
    if (!trendLineButton)
        trendLineButton = makeButton(
            QStringLiteral("趋势线"), KlineStyles::uncheckedIndicator(), &KlineView::honglanClick);
    // Restyled on each call, because the overlay may have been switched while the button was
    // hidden; candleView holds the real state.
    trendLineButton->setStyleSheet(candleView->getRedBlueShow()
            ? KlineStyles::checkedSignal()
            : KlineStyles::uncheckedIndicator());
    trendLineButton->show();
    for (const ModeBarButton &entry : buttons) {
        // A reference to the panel's own pointer, so the button made below is stored in the member
        // and found again on the next call.
        QPushButton *&button = *entry.button;
        if (!button) {
            button = makeButton(
                entry.text, KlineStyles::checkedSignal(), entry.slot, entry.textButton);
            // The bit is flipped only when its button is created. From a clear mask
            // _createMasterButtons leaves 0x6000, and a later call does not flip the bits back.
            signalPaneMask ^= entry.bit;
        }
        button->show();
    }
    setNeedsLayout(false);
}

void KlineView::_createMasterButtons()
{
    buildModeBar({ { &activityButton, QStringLiteral("股性强弱"), &KlineView::activityClick, 0x4000,
                       true },
        { &bankLiftButton, QStringLiteral("机构控盘"), &KlineView::bankLiftClick, 0x2000, true } });
}

void KlineView::_createBullBearButtons()
{
    buildModeBar({ { &bullBearWeekButton, QStringLiteral("周K趋势线"),
                       &KlineView::bullBearWeekClick, 0x10000, true },
        { &bullBearMonthButton, QStringLiteral("月K趋势线"), &KlineView::bullBearMonthClick,
            0x20000, true } });
}

void KlineView::_createWidthButtons()
{
    buildModeBar({ { &blueShortButton, QStringLiteral("宽度蓝短"), &KlineView::blueShortClick,
                       0x100000, true },
        { &blueMiddleButton, QStringLiteral("宽度蓝中"), &KlineView::blueMiddleClick, 0x200000,
            true },
        { &allShortButton, QStringLiteral("宽度全短"), &KlineView::allShortClick, 0x400000, true },
        { &allMiddleButton, QStringLiteral("宽度全中"), &KlineView::allMiddleClick, 0x800000,
            false } });
}

void KlineView::widthButtonRefresh()
{
    // The order has to match the bits: k = 2 gives 0x100000 << 2 = 0x400000, which belongs to
    // allShortButton.
    const QPushButton *buttons[]
        = { blueShortButton, blueMiddleButton, allShortButton, allMiddleButton };
    const QString checked = KlineStyles::checkedSignal();
    for (int k = 0; k < 4; ++k) {
        const quint32 bit = 0x100000u << k;
        const QPushButton *button = buttons[k];
        // The style sheet serves as the checked state and is compared as a whole string, so these
        // buttons must be styled with exactly checkedSignal() to be refreshed.
        if (!button || button->isHidden() || button->styleSheet() != checked)
            continue;
        // Toggled only if the bit is missing, for instance when a different mask is in force; a
        // toggle without the test would remove a pane that is there. The request goes out in both
        // cases.
        if (!(maskInForce() & bit))
            setInducatorType(bit);
        sendWidthRequest(bit);
    }
    setNeedsLayout(false);
}

void KlineView::getShowCapitalFlowSignal(const QString &code)
{
    // Does nothing while the pane is off. Otherwise it asks for the code passed in, which need not
    // be secCode, and unlike capitalFlowClick leaves the stored rows alone.
    if (!(maskInForce() & 0x40000))
        return;
    SourceManager::instance()->getQuoteAdaptCapitalDDZ(
        0, 500, code, capitalFlowPeriod(klineType), panelId());
    noteRequest(QStringLiteral("getQuoteAdaptCapitalDDZ"), panelId());
}

} // namespace Viroz
