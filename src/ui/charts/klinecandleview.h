#pragma once

// The price pane of the K-line panel: title line, bordered grid, price axis, one candle per
// visible bar, the labels of the highest high and lowest low, unfilled price gaps, the MA, BOLL
// and trend-line overlays and the analysis-mode signal drawings. It never requests data: the
// panel hands it bars and signals and writes its viewport fields directly (candleWidth,
// candleSpace, visibleCount, drawIndex, selectedIndex), then calls reCalculate() and
// setNeedsDisplay(). Every price maps to a row through priceY().

#include "core/seccodemodel.h"
#include "domain/bullbeartrend.h"
#include "domain/duokong.h"
#include "domain/stockpolicy.h"
#include "model/index/baseindexmodel.h"
#include "model/klinebarsource.h"
#include "model/klinedescmodel.h"
#include "model/rdquotesortdescmodel.h"
#include "model/secquotemodel.h"
#include "ui/charts/klinetypes.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLineF>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QVector>
#include <QWidget>

#include <memory>

class QTextLayout;

namespace Viroz {

class BoolModel;
class MAModel;

// One price gap between two neighbouring visible bars.
struct KlineGap
{
    qint64 barIndex = 0; // the bar after the gap
    float upper = 0;
    float lower = 0;
    bool unfilled = true;
};

// One boundary of an Olvaro signal period.
struct SignalMark
{
    qint64 barIndex = 0;
    qint32 direction = 0; // 1 bull, 2 bear
    float price = 0;
};

// The signal icons of the candle pane, drawn once by the project.
// Each badge points at its bar: from below the bar (Buy, Add) or from above it (Sell, Minus);
// the Above and Below forms stand at the other side of the bar, where the usual one has no room.
enum class KlineIcon {
    Buy,
    Sell,
    Add,
    Minus,
    Bear,
    Bull,
    BuyAbove,
    SellBelow,
    AddAbove,
    MinusBelow
};
const QImage &klineIcon(KlineIcon which);

class KlineCandleView : public QWidget
{
    Q_OBJECT

public:
    explicit KlineCandleView(QWidget *parent = nullptr);
    ~KlineCandleView() override;

    void setKLineDesc(const QVector<KlineDescModel> &list, bool keepPosition);
    // The list shown with its last bar changed or one bar appended, the window kept: the
    // averages and bands recompute only what the push changed.
    void takePushedBars(const QVector<KlineDescModel> &list);
    // The chart's list, read in place whenever it is handed over.
    void setBarOwner(const QVector<KlineDescModel> *owner) { m_bars.setOwner(owner); }
    const QVector<KlineDescModel> &bars() const { return m_bars.list(); }
    void reCalculate();
    void setNeedsDisplay();
    void clearKlineData();
    void resetShowPrice();

    void setKlineType(int period) { klineType = period; }
    void setKlineBaseData(const RDQuoteSortDescModel &row);
    void setQuote(const SecQuoteModel &quote) { baseQuote = quote; }
    void setStockNameAndCode(const QString &name, const QString &code);
    void setGapType(int gap) { gapType = gap; }
    void hideLeftLabel() { leftLabelHidden = true; }
    // The owner's widgets hold this many pixels at the title line's right end: the title and the
    // MA legend stay left of them, each text whole or left out.
    void setHeaderReservedRight(int pixels);
    // The header's lines for a pane this wide: as many as the MA legend of a four-digit price
    // takes after a four-character name on the title's line and then on the lines under it,
    // which run to the pane's right end (legendLineRight), three at most.
    int legendRowsFor(int width) const;
    // Takes the header's lines: with more than 1 the MA legend goes on under the title, and the
    // plot starts as many lines lower (topMargin).
    void setLegendRows(int rows);
    static constexpr int kMostLegendRows = 3;
    int legendRows() const { return m_legendRows; }
    static constexpr double kTitleTop = 30;
    // Paint the whole rectangle, the skin's background included, instead of leaving the
    // background to a style sheet underneath (Qt::WA_OpaquePaintEvent).
    void setOpaqueBackground(bool on);

    // Overlays: at most one of MA, BOLL and the trend line is on.
    void setMAShow(bool on);
    void setBoolShow(bool on);
    void setRedBlueShow(bool on);
    bool getRedBlueShow() const { return redBlueShow; }
    void setShowBullBearMasterSignal(bool on) { masterSignalShow = on; }
    bool getShowBullBearMasterSignal() const { return masterSignalShow; }
    void setShowBullBearLongBullSignal(bool on) { longBullSignalShow = on; }
    bool getShowBullBearLongBullSignal() const { return longBullSignalShow; }
    void setShowWidthSignal(bool on) { widthSignalShow = on; }
    bool getShowWidthSignal() const { return widthSignalShow; }

    // Signal data of the analysis modes.
    void setBullBearTrendParam(const QMap<int, QList<BullBearTrendSigParam>> &signalMap);
    void setSigType(const QMap<int, int> &types);
    void setBullBearSimpleSignal(const QList<BullBearSimpleSignal> &list);
    void setDuoKongBSPoint(const QList<DuoKongBSPoint> &list);
    void clearBullBearData();
    void clearTrendSignalParam();

    // The one price-to-row mapping of the pane; the middle of the plot when the range is empty
    // or broken.
    double priceY(double price) const;
    // Plot height: gridRows × rowHeight.
    double plotHeight() const { return gridRows * rowHeight; }
    // First visible bar: 0 when every bar fits, else drawIndex.
    qint64 firstVisible() const;
    // Left edge of slot k.
    double slotX(qint64 slot) const { return leftMargin + (candleWidth + candleSpace) * slot; }

    // What a push that changed only the newest bar (range and viewport unchanged) must repaint:
    // the columns of the two newest visible bars, the title and legend line and the extreme
    // labels shown.
    QRegion pushRegion() const;
    // Range and viewport, to tell whether a push changed either.
    struct ViewState
    {
        float topPrice = 0;
        float bottomPrice = 0;
        qint64 drawIndex = 0;
        qint64 visibleCount = 0;
        qint64 maxIndex = 0;
        qint64 minIndex = 0;
        bool operator==(const ViewState &other) const
        {
            return topPrice == other.topPrice && bottomPrice == other.bottomPrice
                && drawIndex == other.drawIndex && visibleCount == other.visibleCount
                && maxIndex == other.maxIndex && minIndex == other.minIndex;
        }
    };
    ViewState viewState() const;

    BoolModel *bollModel = nullptr;
    MAModel *maModel = nullptr;
    int klineType = E_KLT_DAY;
    RDQuoteSortDescModel baseData;
    SecQuoteModel baseQuote;
    QString stockName;
    QString secCode;
    double leftMargin = 10;
    double rightMargin = 60;
    double topMargin = kTitleTop;
    bool showUplimit = false;
    bool leftLabelHidden = false;
    int headerReservedRight = 0;
    bool maShow = false;
    bool bollShow = false;
    bool redBlueShow = false;
    bool masterSignalShow = false;
    bool longBullSignalShow = false;
    bool cursorInside = false;
    bool widthSignalShow = false;
    float candleWidth = 8.0f;
    float candleSpace = 2.0f;
    float maxPrice = 0;
    float minPrice = 2147483648.0f;
    float topPrice = 0;
    float bottomPrice = 0;
    qint64 maxIndex = 0;
    qint64 minIndex = 0;
    double chartWidth = 0;
    double rowHeight = 0;
    qint64 visibleCount = 0;
    qint64 selectedIndex = -1;
    qint64 drawIndex = 0;
    qint64 periodStartSlot = 0;
    qint64 periodEndSlot = 0;
    int gapType = E_GAP_NONE;
    qint32 gridRows = 3;
    QList<BullBearTrendSigParam> trendParams;
    QList<int> sigTypeKeys;
    QList<BullBearSimpleSignal> simpleSignals;
    QList<SignalMark> signalMarks;
    QList<DuoKongBSPoint> duoKongPoints;
    QList<KlineGap> gaps;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void calculateRange(bool pushed);

    KlineBarSource m_bars;
    int m_legendRows = 1;
    // The skin's colours as parsed for the last paint, and what they were parsed from.
    struct Colours
    {
        int skinId = -1;
        QString sources[6];
        QColor rise, fallCandle, fall, title, grid, background;
    };
    // What the cached backdrop (background, border and grid lines) was drawn for.
    struct BackdropKey
    {
        QSize size;
        qreal pixelRatio = 0;
        bool opaque = false;
        bool dotted = false;
        QRgb grid = 0;
        QRgb background = 0;
        double left = 0, top = 0, width = 0, rowHeight = 0;
        int rows = 0;
        bool operator==(const BackdropKey &other) const;
    };

    void layoutFor(int width, int height);
    const Colours &colours();
    void paintContent(QPainter &painter);
    void drawBackdrop(QPainter &painter);
    bool isLimitColoured() const;
    void drawTitle(QPainter &painter);
    // Where the title's name starts: after a period label that wide.
    double titleNameX(qreal periodAdvance) const;
    // Where the title line's texts must end.
    double titleRight() const { return width() - 1 - headerReservedRight; }
    // The MA legend's lines under the title's end here: the owner's widgets over the title's line
    // do not reach down to them, the price labels begin under them.
    int legendLineRight() const { return width() - kLegendLineMargin; }
    static constexpr int kLegendLineMargin = 5;
    void drawBorders(QPainter &painter);
    void drawPrice(QPainter &painter);
    void drawCandles(QPainter &painter);
    // The labels keep off the signal marks drawn (marks).
    void drawMaxAndMinPrice(QPainter &painter, const QVector<QRectF> &marks);
    void drawGaps(QPainter &painter);
    void drawTrendSignal(QPainter &painter);
    void drawPeriodBand(QPainter &painter, double x0, double width, int result, double percent);
    void drawMasterZZ(QPainter &painter);
    void drawDuoKongPeriods(QPainter &painter);
    double centreX(qint64 slot) const { return slotX(slot) + candleWidth * 0.5; }

    // The label of the highest high or lowest low (value) of the bar at index: its text, the
    // left end of the text's base line, the dotted leader from the bar, and the rectangle
    // both cover. False when index is no bar.
    struct ExtremeLabel
    {
        QString text;
        QPointF textOrigin;
        QLineF leader;
        QRect bounds;
    };
    // With marks, the text keeps off them: it takes the bar's other side, or a longer leader,
    // where that is clear and in the plot ("1?7.81" where a mark near the bar stood on it).
    bool extremeLabel(qint64 index, float value, ExtremeLabel &label,
        const QVector<QRectF> &marks = QVector<QRectF>()) const;
    // The rectangles of the highest and lowest price labels where they stand without marks,
    // which the signal marks keep clear of where they can.
    QVector<QRectF> extremeLabelBounds() const;
    // A signal mark of the bars in view where it is drawn.
    struct PlacedMark
    {
        QRectF rect;
        KlineIcon icon;
    };
    // The marks of the buy and sell points and of the Olvaro signals shown. A buy, sell, add or
    // reduce mark stands inside the plot and off the price labels, at the other side of its bar
    // where its own side has no room; a bull or bear mark stands over its bar's high or under its
    // low whatever is near.
    QVector<PlacedMark> placedMarks() const;
    static QVector<QRectF> rectsOf(const QVector<PlacedMark> &marks);

    // A line of text shaped once and drawn again, with the painter's font and pen, until its
    // text or font changes: the labels of the pane change with the scale or the data only.
    struct CachedText
    {
        CachedText();
        ~CachedText();
        // Shapes text with the painter's font unless that is the text shaped last.
        void prepare(QPainter &painter, const QString &text);
        void draw(QPainter &painter, const QPointF &baseline, const QString &text);
        QString text;
        QFont font;
        int dpi = 0;
        qreal ascent = 0;
        // The text's horizontal advance in the font's metrics, as fittedX measures it.
        qreal advance = 0;
        std::unique_ptr<QTextLayout> layout;
    };
    CachedText m_titleTexts[2];
    CachedText m_priceTexts[12];
    CachedText m_extremeTexts[2];
    // Text bounds the extreme labels are placed by, for the texts measured last.
    mutable QFont m_boundsFont;
    mutable QHash<QString, QRect> m_textBounds;
    // The title's texts as painted.
    TextMeasures m_measures;

    // The bounding rectangle of what is being painted: what lies wholly outside it is skipped.
    QRect m_paintBounds;
    Colours m_colours;
    BackdropKey m_backdropKey;
    QPixmap m_backdrop;
    QVector<QRect> m_backdropStrips; // where the backdrop has more than background
};

} // namespace Viroz
