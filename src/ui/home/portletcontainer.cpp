// The home tile: construction of each kind, layout and destruction. Requests and replies are
// in portletcontainerdata.cpp, buttons, lists and selection in portletcontainerinput.cpp.

#include "ui/home/portletcontainer.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "model/index/trendindexmodel.h"
#include "network/quotemanager.h"
#include "network/rollnewsrequest.h"
#include "network/sourcemanager.h"
#include "network/utils.h"
#include "ui/charts/trendview.h"
#include "ui/home/homelayout.h"
#include "ui/home/homestyles.h"
#include "ui/home/rollnewsview.h"
#include "ui/home/transcationview.h"
#include "ui/market/stockheaderview.h"
#include "ui/market/stocklistview.h"
#include "widgets/customqcombobox.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simpleitemmodel.h"
#include "widgets/simplestocklistview.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

namespace Viroz {

namespace {

constexpr int kButtonWidth = 64;
constexpr int kTileButtonHeight = 18;
constexpr int kTileButtonTop = 3;

QString newWindowName()
{
    return QString::number(makeRandomViewId());
}

} // namespace

ulong PortletContainer::idOf(const QWidget *widget)
{
    return widget ? widget->objectName().toULong(nullptr, 10) : 0;
}

PortletContainer::PortletContainer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(newWindowName());
    indexBar = new QWidget(this);
    indexBar->setObjectName(QStringLiteral("indexBar"));
    indexBar->setAttribute(Qt::WA_StyledBackground);
    indexBar->setStyleSheet(HomeStyles::titleBar());
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &PortletContainer::getSourceData);
    connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this,
        &PortletContainer::getQuoteData);
}

PortletContainer::~PortletContainer()
{
    // A news thread still running is cancelled and waited for; its reply, also one already
    // announced but not yet handed over, goes with the thread object.
    m_closing = true;
    endNewsThread(rollNewsThread);
    endNewsThread(rollNewsNextThread);
    SourceManager *source = SourceManager::instance();
    source->releaseWindow(windowId());
    for (const QWidget *list : { static_cast<QWidget *>(gainListView),
             static_cast<QWidget *>(speedListView), static_cast<QWidget *>(inflowListView),
             static_cast<QWidget *>(outflowListView), static_cast<QWidget *>(plateListView) }) {
        if (list)
            source->releaseWindow(idOf(list));
    }
}

ulong PortletContainer::windowId() const
{
    return idOf(this);
}

void PortletContainer::setTrendPanelType(PortletPanelType type)
{
    panelType = type;
    switch (type) {
    case PortletShanghaiBar:
        stockCode = SH_INDEX_000001;
        _initShanghaiBar();
        getQuoteportfili({ stockCode }, -1, 0, windowId());
        break;
    case PortletShenzhenBar:
        stockCode = SZ_INDEX_399001;
        _initShenzhenBar();
        getQuoteportfili({ stockCode }, -1, 0, windowId());
        break;
    case PortletOther:
        _initOther();
        break;
    case PortletPlate:
        _initPlate();
        break;
    case PortletIndex1List:
        _initIndex1List();
        break;
    case PortletIndex2List:
        _initIndex2List();
        break;
    case PortletInfoList:
        infoType = 1;
        _initInfoList();
        break;
    default:
        break;
    }
}

void PortletContainer::setPanelVisibileState(bool visible)
{
    // Pushes are wanted only while the unusual list is in sight.
    if (transcationView)
        transcationView->subscribeTransactionView(
            visible && infoStack->currentWidget() == transcationView);
}

void PortletContainer::reloadStyle()
{
    indexBar->setStyleSheet(HomeStyles::titleBar());
    restyleButtons(m_selectedButton);
    if (trendView) {
        trendView->setStyleSheet(HomeStyles::chart());
        trendView->reloadStyle();
    }
    if (noticeBar)
        noticeBar->setStyleSheet(HomeStyles::noticeBar());
    if (rollNewsView)
        rollNewsView->setStyleSheet(HomeStyles::newsList());
    if (transcationView)
        transcationView->setStyleSheet(HomeStyles::unusualList());
    if (plateListView) {
        plateListView->reloadStyle();
        plateListView->setHeaderStyleSheet(HomeStyles::plateHeader());
        // The plates on screen written again in the new skin's colours at once.
        const QList<RDQuoteSortDescModel> shown = plateListView->storedRows();
        plateListView->clearData();
        for (const RDQuoteSortDescModel &row : shown)
            plateListView->addItem(row);
    }
    for (SimpleStockListView *list : { leftList(), rightList() }) {
        if (!list)
            continue;
        list->setStyleSheet(HomeStyles::rankingTable());
        // The rows on screen in the new skin's colours at once.
        if (auto *model = qobject_cast<SimpleItemModel *>(list->model()))
            model->rebuildCells();
    }
    for (QComboBox *combo : { leftCombo(), rightCombo() }) {
        if (combo)
            combo->setStyleSheet(HomeStyles::rankingCombo());
    }
    // Nothing is asked for: the rows held are written again above in the new skin's colours,
    // and the rows the next refresh brings take them too.
}

// --- Kinds ---------------------------------------------------------------------------------

QPushButton *PortletContainer::addTitleButton(
    const QString &text, const QString &name, int x, bool selected, const QFont *font)
{
    auto *button = new QPushButtonText(indexBar);
    button->setText(text);
    button->setObjectName(name);
    if (font)
        button->setFont(*font);
    button->setGeometry(x, kTileButtonTop, kButtonWidth, kTileButtonHeight);
    button->setStyleSheet(selected ? HomeStyles::selectedButton() : HomeStyles::normalButton());
    if (selected)
        m_selectedButton = button;
    connect(button, &QPushButton::clicked, this, &PortletContainer::buttonClicked);
    return button;
}

void PortletContainer::_initTrendView()
{
    if (trendView)
        return;
    trendView = new TrendView(this);
    trendView->setObjectName(newWindowName());
    trendView->hideShowBtn();
    trendView->hideAutionMenu = true;
    trendView->setAttribute(Qt::WA_StyledBackground);
    trendView->setStyleSheet(HomeStyles::chart());
    trendView->hideHoverPanel = true;
    trendView->addDefaultInducatorView(TrendVolume);
    connect(trendView, &TrendView::trendViewDoubleClicked, this,
        QOverload<RDQuoteSortDescModel>::of(&PortletContainer::enterQuoteCode));
    connect(trendView, &TrendView::refreshData, this, &PortletContainer::refreshData);
}

void PortletContainer::_initShanghaiBar()
{
    _initTrendView();
    const QFont font = HomeStyles::font(12, FONT_FAMILY_REGULAR);
    addTitleButton(QStringLiteral("上证指数"), SH_INDEX_000001, 4, true, &font);
    addTitleButton(QStringLiteral("上证50"), SH_INDEX_000016, 72, false, &font);
    addTitleButton(QStringLiteral("沪深300"), SZ_INDEX_399300, 140, false, &font);
    addTitleButton(QStringLiteral("中证500"), SH_INDEX_000905, 208, false, &font);
}

void PortletContainer::_initShenzhenBar()
{
    _initTrendView();
    const QFont font = HomeStyles::font(12, FONT_FAMILY_REGULAR);
    addTitleButton(QStringLiteral("深证成指"), SZ_INDEX_399001, 4, true, &font);
    addTitleButton(QStringLiteral("创业板指"), SZ_INDEX_399006, 72, false, &font);
    addTitleButton(QStringLiteral("中小板指"), SZ_INDEX_399005, 140, false, &font);
}

void PortletContainer::_initOther()
{
    _initTrendView();
    auto *caption = new QLabel(QStringLiteral("联动窗口"), indexBar);
    caption->setFont(HomeStyles::font(12, FONT_FAMILY_REGULAR));
    caption->setStyleSheet(QStringLiteral("border:none;color:#fff;background-color:none;"));
    caption->setGeometry(4, kTileButtonTop, kButtonWidth, kTileButtonHeight);
}

void PortletContainer::_initPlate()
{
    // The index buttons' font: four characters of the application's larger one filled the
    // button to its edges.
    const QFont font = HomeStyles::font(12, FONT_FAMILY_REGULAR);
    addTitleButton(QStringLiteral("概念板块"), CONCEPT_BTN, 4, true, &font);
    addTitleButton(QStringLiteral("行业板块"), INDUSTRY_BTN, 72, false, &font);
    addTitleButton(QStringLiteral("地区板块"), ZONE_BTN, 140, false, &font);
    _initPlateListView();
    requestPlates(plateListView->startOffset, plateListView->pageSize);
}

void PortletContainer::_initPlateListView()
{
    static const std::vector<int> fields { -1, 0, 1, 14, 56, 57, 9, 49, 39, 25, 36, 12, 13, 16, 17,
        18, 21, 22, 6, 20, 23 };
    plateListView = new StockListView(this, false);
    plateListView->setObjectName(newWindowName());
    plateListView->boardSet = 102;
    plateListView->fieldIds = fields;
    plateListView->setAttribute(Qt::WA_StyledBackground);
    plateListView->setAttribute(Qt::WA_MouseTracking);
    // The table's sheet from the start is the one a skin switch gives it (no frame of its own
    // inside the tile's), so that a switched tile equals one built in the new skin.
    plateListView->reloadStyle();
    connect(plateListView, &StockListView::rowDoubleClicked, this,
        &PortletContainer::doubleClickedStockList);
    connect(plateListView, &StockListView::reload, this, &PortletContainer::reloadStockList);
    connect(plateListView, &QAbstractItemView::clicked, this,
        [this](const QModelIndex &index) { rowClicked(plateListView, index.row()); });
    connect(plateListView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &PortletContainer::rowChanged);

    auto *header = new StockHeaderView(Qt::Horizontal, plateListView);
    header->fieldIds = fields;
    plateListView->setHorizontalHeader(header);
    connect(header, &QHeaderView::sectionClicked, plateListView, &StockListView::clickSection);
    plateListView->initHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    plateListView->setHeaderStyleSheet(HomeStyles::plateHeader());
    plateListView->setHeaders({ QString(), QStringLiteral("代码"), QStringLiteral("板块名称"),
        QStringLiteral("涨跌幅"), QStringLiteral("短线"), QStringLiteral("中长线"),
        QStringLiteral("涨速"), QStringLiteral("涨停家数"), QStringLiteral("主力净额"),
        QStringLiteral("涨跌分布"), QStringLiteral("换手率"), QStringLiteral("量比"),
        QStringLiteral("振幅"), QStringLiteral("5日涨幅"), QStringLiteral("10日涨幅"),
        QStringLiteral("20日涨幅"), QStringLiteral("成交量"), QStringLiteral("成交额"),
        QStringLiteral("流通市值"), QStringLiteral("总市值"), QStringLiteral("成交额占流通比") });
}

void PortletContainer::_initRankingLists(const QStringList &leftItems,
    const QStringList &rightItems, int leftComboY, SimpleStockListView **left,
    SimpleStockListView **right)
{
    // The title bar's size, as its buttons: the application's larger font ran the rankings'
    // names past the boxes.
    const QFont font = HomeStyles::font(12, FONT_FAMILY_REGULAR);
    auto *leftCombo = new CustomQComboBox(leftItems, indexBar);
    leftCombo->setFont(font);
    connect(leftCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &PortletContainer::leftComboBoxIndexChanged, Qt::UniqueConnection);
    leftCombo->setStyleSheet(HomeStyles::rankingCombo());
    leftCombo->setGeometry(4, leftComboY, HomeLayout::rankingComboWidth(width()), 20);
    leftCombo->show();
    auto *rightCombo = new CustomQComboBox(rightItems, indexBar);
    rightCombo->setFont(font);
    connect(rightCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &PortletContainer::rightComboBoxIndexChanged, Qt::UniqueConnection);
    rightCombo->setStyleSheet(HomeStyles::rankingCombo());
    rightCombo->setGeometry(width() / 2 + 4, 3, HomeLayout::rankingComboWidth(width()), 20);
    rightCombo->show();

    for (SimpleStockListView **slot : { left, right }) {
        auto *list = new SimpleStockListView(this);
        list->setObjectName(newWindowName());
        list->setAttribute(Qt::WA_StyledBackground);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setStyleSheet(HomeStyles::rankingTable());
        list->setAttribute(Qt::WA_MouseTracking);
        list->verticalHeader()->setDefaultSectionSize(30);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(list, &SimpleStockListView::rowChanged, this, &PortletContainer::clickRow);
        connect(list, &SimpleStockListView::rowDoubleClicked, this,
            &PortletContainer::doubleClickedStockList);
        *slot = list;
    }
}

void PortletContainer::_initIndex1List()
{
    _initRankingLists({ QStringLiteral("沪深A股涨幅榜"), QStringLiteral("沪市A股涨幅榜"),
                          QStringLiteral("深市A股涨幅榜") },
        { QStringLiteral("沪深A股5分钟涨速榜"), QStringLiteral("沪市A股5分钟涨速榜"),
            QStringLiteral("深市A股5分钟涨速榜") },
        2, &gainListView, &speedListView);
}

void PortletContainer::_initIndex2List()
{
    _initRankingLists(
        { QStringLiteral("沪深A股今日资金流入"), QStringLiteral("沪市A股今日资金流入"),
            QStringLiteral("深市A股今日资金流入") },
        { QStringLiteral("沪深A股今日资金流出"), QStringLiteral("沪市A股今日资金流出"),
            QStringLiteral("深市A股今日资金流出") },
        3, &inflowListView, &outflowListView);
}

void PortletContainer::_initInfoList()
{
    addTitleButton(QStringLiteral("资讯"), INFO_INFO_BUTTON, 4, true, nullptr);
    addTitleButton(QStringLiteral("异动"), INFO_TRANSACTION_BUTTON, 72, false, nullptr);
    addTitleButton(QStringLiteral("短线精灵"), INFO_WIZARD_BUTTON, 140, false, nullptr)->hide();

    const QFont font = CacheManager::instance()->textFont;
    noticeBar = new QWidget(this);
    noticeBar->setAttribute(Qt::WA_StyledBackground);
    noticeBar->setStyleSheet(HomeStyles::noticeBar());
    auto *caption = new QLabel(QStringLiteral("重大新闻资讯提醒"), noticeBar);
    caption->setFont(font);
    caption->setStyleSheet(QStringLiteral("color:#fff;border:none;"));
    // 120 pixels, or the caption's width where the font is wider.
    caption->setGeometry(5, 0, std::max(120, caption->sizeHint().width()), 26);
    auto *important = new QCheckBox(QStringLiteral("仅重要消息"), noticeBar);
    important->setFont(font);
    important->setStyleSheet(QStringLiteral("color:#ffffff;border:none;"));
    connect(important, &QCheckBox::stateChanged, this, &PortletContainer::infoRemembered);

    if (!infoStack)
        infoStack = new QStackedWidget(this);
    if (!rollNewsView) {
        rollNewsView = new RollNewsView(this);
        rollNewsView->setAttribute(Qt::WA_StyledBackground);
        rollNewsView->setStyleSheet(HomeStyles::newsList());
        rollNewsView->verticalScrollBar()->setStyleSheet(HomeStyles::listScrollBar());
        rollNewsView->setViewMode(QListView::ListMode);
        rollNewsView->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(rollNewsView, &RollNewsView::receiveCode, this, &PortletContainer::selectCode);
        connect(
            rollNewsView, &QAbstractItemView::pressed, this, &PortletContainer::rollNewsClicked);
        connect(rollNewsView, &RollNewsView::loadnextpage, this,
            &PortletContainer::rollNewsNextPageReceived);
        infoStack->addWidget(rollNewsView);
        infoStack->setCurrentWidget(rollNewsView);
    }
    _initInfoRequest();
}

TranscationView *PortletContainer::_getTranscationView()
{
    if (transcationView)
        return transcationView;
    transcationView = new TranscationView(this);
    infoStack->addWidget(transcationView);
    transcationView->setAttribute(Qt::WA_StyledBackground);
    transcationView->setStyleSheet(HomeStyles::unusualList());
    transcationView->verticalScrollBar()->setStyleSheet(HomeStyles::listScrollBar());
    transcationView->setViewMode(QListView::ListMode);
    transcationView->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(transcationView, &TranscationView::receiveCode, this, &PortletContainer::selectCode);
    transcationScrollBar = transcationView->verticalScrollBar();
    connect(transcationScrollBar, &QScrollBar::valueChanged, this,
        &PortletContainer::onScrollValueChanged);
    return transcationView;
}

// --- Layout --------------------------------------------------------------------------------

SimpleStockListView *PortletContainer::leftList() const
{
    return gainListView ? gainListView : inflowListView;
}

SimpleStockListView *PortletContainer::rightList() const
{
    return speedListView ? speedListView : outflowListView;
}

QComboBox *PortletContainer::leftCombo() const
{
    const QList<QComboBox *> combos = indexBar->findChildren<QComboBox *>();
    return combos.size() == 2 ? combos.at(0) : nullptr;
}

QComboBox *PortletContainer::rightCombo() const
{
    const QList<QComboBox *> combos = indexBar->findChildren<QComboBox *>();
    return combos.size() == 2 ? combos.at(1) : nullptr;
}

QList<QPushButton *> PortletContainer::titleButtons() const
{
    return indexBar->findChildren<QPushButton *>();
}

QCheckBox *PortletContainer::importantCheckBox() const
{
    if (!noticeBar)
        return nullptr;
    const QList<QCheckBox *> boxes = noticeBar->findChildren<QCheckBox *>();
    return boxes.isEmpty() ? nullptr : boxes.last();
}

QLabel *PortletContainer::noticeLabel() const
{
    return noticeBar ? noticeBar->findChild<QLabel *>() : nullptr;
}

void PortletContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    indexBar->setGeometry(0, 0, w, kTitleHeight);
    if (noticeBar)
        noticeBar->setGeometry(0, kTitleHeight, w, kNoticeHeight);
    if (QCheckBox *box = importantCheckBox()) {
        const int boxWidth = box->sizeHint().width();
        box->setGeometry(w - 2 - boxWidth, 0, boxWidth, 26);
    }
    const int bodyTop = kTitleHeight + kNoticeHeight;
    if (infoStack)
        infoStack->setGeometry(0, bodyTop, w, h - bodyTop);
    for (QWidget *list :
        { static_cast<QWidget *>(rollNewsView), static_cast<QWidget *>(transcationView) }) {
        if (list)
            list->setGeometry(0, 0, infoStack->width(), infoStack->height());
    }
    if (trendView)
        trendView->setGeometry(0, kTitleHeight, w, h - kTitleHeight);
    if (plateListView) {
        plateListView->setGeometry(0, kTitleHeight, w, h - kTitleHeight);
        // Paging by scroll counts the rows a screen shows.
        plateListView->setShowCount(h - kTitleHeight);
    }
    SimpleStockListView *left = leftList();
    SimpleStockListView *right = rightList();
    if (left)
        left->setGeometry(0, kTitleHeight, w / 2, h - kTitleHeight);
    if (right)
        right->setGeometry(w / 2, kTitleHeight, w / 2, h - kTitleHeight);
    if (QComboBox *combo = rightCombo()) {
        const int comboWidth = HomeLayout::rankingComboWidth(w);
        combo->setGeometry(w / 2 + (panelType == PortletIndex2List ? 4 : 3), 3, comboWidth, 20);
        // The left box keeps its place; only its width follows the tile's.
        QComboBox *left = leftCombo();
        left->resize(comboWidth, left->height());
    }
    layRankingColumns();
    if (panelType == PortletIndex1List || panelType == PortletIndex2List)
        _initRequestTimer();
}

void PortletContainer::_initRequestTimer()
{
    if (!requestTimer) {
        requestTimer = new QTimer(this);
        requestTimer->setSingleShot(true);
        // Due after its page was left (the home page left within the delay of being laid out),
        // the request is not made: the page asks for what it shows as it is shown again.
        connect(
            requestTimer, &QTimer::timeout, this,
            [this] {
                if (isVisibleTo(window()))
                    timerFired();
            },
            Qt::DirectConnection);
    } else if (requestTimer->isActive()) {
        requestTimer->stop();
    }
    requestTimer->start(kRankingRequestDelayMs);
}

} // namespace Viroz

#include "moc_portletcontainer.cpp"
