#include "ui/discover/lhbdetailview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/tracelog.h"
#include "ui/discover/departmentdata.h"
#include "ui/discover/discoverfonts.h"
#include "ui/discover/lhbdepartmentitemdelegate.h"
#include "ui/discover/lhbdepartmentlist.h"
#include "ui/discover/lhbdepartmenttitleview.h"
#include "widgets/listformat.h"

#include <QDebug>
#include <QPainter>
#include <QStandardItemModel>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Viroz {

namespace {

const int registered = qRegisterMetaType<DepartmentData>("DepartmentData");

QString titleStyle()
{
    return QStringLiteral("background-color:") + CacheManager::instance()->panelHeaderColor
        + QLatin1Char(';');
}

QString listStyle()
{
    return QStringLiteral("background-color:") + CacheManager::instance()->backgroundColor;
}

// Where the header's last texts start: the turnover on the first line, the net total on the
// third.
constexpr int kTurnoverX = 280;
constexpr int kNetTotalX = 380;
// The widest figures those texts show in practice.
constexpr double kWidestTurnover = 9999.99e4;
constexpr double kWidestNetTotal = -9999.99e4;

QFont headerFont(const QFont &base, const QString &family)
{
    QFont font = base;
    font.setPixelSize(DiscoverFonts::kTextPixels);
    font.setFamily(family);
    return font;
}

QString turnoverText(int reasonType, double amount)
{
    if (reasonType != E_LHB_REASON_THREE_DAYS && reasonType != E_LHB_REASON_ONE_DAY)
        return QString();
    const QString title = reasonType == E_LHB_REASON_THREE_DAYS ? QStringLiteral("三日成交额")
                                                                : QStringLiteral("当日成交额");
    return title + ListFormat::formatAmountOrDash(amount);
}

} // namespace

LHBDetailView::LHBDetailView(QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(registered)
    auto makeSide = [this](bool buySide, LHBDepartmentTitleView *&title, LHBDepartmentList *&list) {
        title = new LHBDepartmentTitleView(buySide, this);
        title->setAttribute(Qt::WA_StyledBackground);
        title->setStyleSheet(titleStyle());
        list = new LHBDepartmentList(this);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setAttribute(Qt::WA_StyledBackground);
        list->setStyleSheet(listStyle());
        list->setViewMode(QListView::ListMode);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(list, &LHBDepartmentList::rowClick, this, &LHBDetailView::rowClick);
    };
    makeSide(true, m_buyTitle, m_buyList);
    makeSide(false, m_sellTitle, m_sellList);
}

LHBDetailView::~LHBDetailView()
{
    qCDebug(lcTrace) << "LHBDetailView release";
}

void LHBDetailView::setStockDetailItem(const LHBStockListItem &item)
{
    m_stock = item;
    setNeedsDisplay();
}

void LHBDetailView::setReasonType(int reasonType)
{
    m_reasonType = reasonType;
}

void LHBDetailView::fillList(LHBDepartmentList *list, LHBDepartmentItemDelegate *&delegate,
    bool buySide, const QList<LHBDepartmentItem> &items, double turnover)
{
    auto *model = qobject_cast<QStandardItemModel *>(list->model());
    if (model) {
        model->clear();
    } else {
        model = new QStandardItemModel(this);
        list->setModel(model);
    }
    for (const LHBDepartmentItem &item : items) {
        DepartmentData data;
        data.name = item.sDepartmentName;
        data.rank = item.iExtra2;
        data.buy = item.dBuyAmount;
        data.sell = item.dSellAmount;
        data.net = item.dNetAmount;
        data.total = turnover;
        auto *row = new QStandardItem;
        row->setData(QVariant::fromValue(data), Qt::UserRole + 1);
        model->appendRow(row);
    }
    if (!delegate) {
        delegate = new LHBDepartmentItemDelegate(buySide, this);
        list->setItemDelegate(delegate);
    }
    delegate->setRowWidth(list->width());
}

QSize LHBDetailView::minimumSizeHint() const
{
    // The header's texts stand at fixed places: the panel is as wide as its widest figures
    // reach, with a margin as wide as the one on the left.
    const QFontMetrics regular(headerFont(font(), FONT_FAMILY_REGULAR));
    const QFontMetrics digits(headerFont(font(), FONT_FAMILY_DIGITS));
    const int turnoverEnd = kTurnoverX
        + regular.horizontalAdvance(turnoverText(E_LHB_REASON_THREE_DAYS, kWidestTurnover));
    const int netEnd = kNetTotalX + digits.horizontalAdvance(totalText(kWidestNetTotal));
    return { std::max(turnoverEnd, netEnd) + 10, kHeaderHeight };
}

void LHBDetailView::setDepartmentInfo(const QMap<int, LHBDepartmentTransInfo> &departments)
{
    m_departments = departments;
    const auto entry = m_departments.constFind(m_reasonType);
    if (entry != m_departments.constEnd()) {
        fillList(m_buyList, m_buyDelegate, true, entry->vBuyDepartment, entry->dTurnover);
        fillList(m_sellList, m_sellDelegate, false, entry->vSellDepartment, entry->dTurnover);
    }
    setNeedsDisplay();
}

void LHBDetailView::reloadStyle()
{
    m_buyList->setStyleSheet(listStyle());
    m_sellList->setStyleSheet(listStyle());
    m_buyTitle->setStyleSheet(titleStyle());
    m_sellTitle->setStyleSheet(titleStyle());
    setNeedsDisplay();
}

void LHBDetailView::setNeedsDisplay()
{
    update();
}

QString LHBDetailView::reasonText(const QString &reason)
{
    if (reason.size() <= kReasonLength)
        return reason;
    return reason.left(kReasonLength) + QStringLiteral("...");
}

QString LHBDetailView::totalText(double amount)
{
    return ListFormat::formatAmountOrDash(std::trunc(amount)) + QStringLiteral("元");
}

void LHBDetailView::mousePressEvent(QMouseEvent *)
{
    emit rowClick();
}

void LHBDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int listHeight = (h - 170) / 2;
    const int half = (h - kHeaderHeight) / 2;
    m_buyTitle->setGeometry(0, kHeaderHeight, w, 40);
    m_buyList->setGeometry(0, kHeaderHeight + 40, w, listHeight);
    m_sellTitle->setGeometry(0, kHeaderHeight + half, w, 40);
    m_sellList->setGeometry(0, kHeaderHeight + 40 + half, w, listHeight);
    // The panel follows its page's width: the rows take the lists' new width at once.
    for (auto [list, delegate] :
        { std::pair(m_buyList, m_buyDelegate), std::pair(m_sellList, m_sellDelegate) }) {
        if (delegate && delegate->rowWidth() != list->width()) {
            delegate->setRowWidth(list->width());
            list->viewport()->update();
        }
    }
}

void LHBDetailView::paintEvent(QPaintEvent *)
{
    const CacheManager *cache = CacheManager::instance();
    QPainter painter(this);
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(headerFont(painter.font(), FONT_FAMILY_DIGITS));
    painter.setPen(QColor(ListFormat::signColor(float(m_stock.dZhangdiefu), 0)));
    painter.drawText(QPointF(90, 12), ListFormat::twoDecimals(m_stock.fNow));
    painter.drawText(
        QPointF(160, 12), ListFormat::twoDecimals(m_stock.dZhangdiefu * 100) + QLatin1Char('%'));

    painter.setFont(headerFont(painter.font(), FONT_FAMILY_REGULAR));
    painter.setPen(QColor(COLOR_TEXT));
    painter.drawText(QPointF(10, 12), m_stock.sSecName);
    painter.drawText(QPointF(kTurnoverX, 12), turnoverText(m_reasonType, m_stock.dAmount));

    const auto entry = m_departments.constFind(m_reasonType);
    const bool found = entry != m_departments.constEnd();
    const QString reason = found ? entry->sReason : QString();
    const double buy = found ? entry->dBuyTotal : 0;
    const double sell = found ? entry->dSellTotal : 0;
    const double net = found ? entry->dNetTotal : 0;
    painter.drawText(QPointF(10, 40), QStringLiteral("上榜类型：") + reasonText(reason));
    painter.drawText(QPointF(10, 70), QStringLiteral("买入总计："));
    painter.drawText(QPointF(175, 70), QStringLiteral("卖出总计："));
    painter.drawText(QPointF(340, 70), QStringLiteral("净额："));

    painter.setFont(headerFont(painter.font(), FONT_FAMILY_DIGITS));
    painter.setPen(QColor(cache->upColor));
    painter.drawText(QPointF(80, 70), totalText(buy));
    painter.setPen(QColor(cache->downColor));
    painter.drawText(QPointF(245, 70), totalText(sell));
    painter.setPen(QColor(ListFormat::signColor(float(std::trunc(net)), 0)));
    painter.drawText(QPointF(kNetTotalX, 70), totalText(net));
}

} // namespace Viroz

#include "moc_lhbdetailview.cpp"
