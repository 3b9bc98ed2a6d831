// What the user does on a home tile: title-bar buttons, ranking combo boxes, the important-news
// check box, row selection and double clicks, presses on news items and stock names.

#include "core/constants.h"
#include "network/sourcemanager.h"
#include "ui/charts/trendview.h"
#include "ui/home/homestyles.h"
#include "ui/home/portletcontainer.h"
#include "ui/home/rollnewsview.h"
#include "ui/home/transcationview.h"
#include "ui/market/stocklistview.h"
#include "widgets/simplestocklistview.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace Viroz {

namespace {

// The ranking's board set of a combo-box entry: 沪深, 沪市 or 深市 A shares.
int boardSetOf(int index)
{
    return index == 2 ? 3 : index == 1 ? 2 : 1;
}

} // namespace

void PortletContainer::restyleButtons(QPushButton *selected)
{
    m_selectedButton = selected;
    const QString normal = HomeStyles::normalButton();
    const QString chosen = HomeStyles::selectedButton();
    for (QPushButton *button : titleButtons())
        button->setStyleSheet(button == selected ? chosen : normal);
}

void PortletContainer::buttonClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    const QString name = button->objectName();
    switch (panelType) {
    case PortletShanghaiBar:
    case PortletShenzhenBar:
        if (trendView)
            trendView->clearData();
        stockCode = name;
        getQuoteportfili({ name }, -1, 0, windowId());
        restyleButtons(button);
        break;
    case PortletPlate:
        restyleButtons(button);
        if (name == INDUSTRY_BTN)
            plateListView->boardSet = 101;
        else if (name == CONCEPT_BTN)
            plateListView->boardSet = 102;
        else if (name == ZONE_BTN)
            plateListView->boardSet = 103;
        // The header's sort stays; the new set starts at its first row.
        reloadPlates();
        break;
    case PortletInfoList: {
        restyleButtons(button);
        QLabel *label = noticeLabel();
        QCheckBox *important = noticeBar ? noticeBar->findChild<QCheckBox *>() : nullptr;
        if (name == INFO_INFO_BUTTON) {
            infoType = 1;
            if (label)
                label->setText(QStringLiteral("重大新闻资讯提醒"));
            if (important)
                important->show();
            infoStack->setCurrentWidget(rollNewsView);
            // The unusual list is out of sight: its codes need no pushes.
            setPanelVisibileState(false);
            _initInfoRequest();
        } else if (name == INFO_TRANSACTION_BUTTON) {
            infoType = 2;
            if (label)
                label->setText(QStringLiteral("盘中行情异动提醒"));
            if (important)
                important->hide();
            infoStack->setCurrentWidget(_getTranscationView());
            setPanelVisibileState(true);
            _initMarketQuotationRequest();
        } else if (name == INFO_WIZARD_BUTTON) {
            infoType = 3;
            if (label)
                label->setText(QStringLiteral("短线精灵"));
        }
        break;
    }
    default:
        break;
    }
}

void PortletContainer::leftComboBoxIndexChanged(int index)
{
    if (index < 0)
        return;
    SimpleStockListView *list = panelType == PortletIndex1List ? gainListView
        : panelType == PortletIndex2List                       ? inflowListView
                                                               : nullptr;
    if (!list)
        return;
    list->boardSet = boardSetOf(index);
    // Another board lists other stocks: the remembered row would select one the user never
    // chose.
    leftSelectedRow = -1;
    leftSelectedCode.clear();
    list->clearSelection();
    requestRanking(list, panelType == PortletIndex1List ? 14 : 39, 0);
}

void PortletContainer::rightComboBoxIndexChanged(int index)
{
    if (index < 0)
        return;
    SimpleStockListView *list = panelType == PortletIndex1List ? speedListView
        : panelType == PortletIndex2List                       ? outflowListView
                                                               : nullptr;
    if (!list)
        return;
    list->boardSet = boardSetOf(index);
    rightSelectedRow = -1;
    rightSelectedCode.clear();
    list->clearSelection();
    if (panelType == PortletIndex1List)
        requestRanking(list, 9, 0);
    else
        requestRanking(list, 39, 1);
}

void PortletContainer::rowChanged(const QModelIndex &current, const QModelIndex &)
{
    const int row = current.row();
    if (row < 0)
        return;
    const QObject *selection = sender();
    const auto owns = [selection](const QAbstractItemView *list) {
        return list && list->selectionModel() == selection;
    };
    const QList<RDQuoteSortDescModel> *rows = nullptr;
    QString *chosen = nullptr;
    if (owns(gainListView) || owns(inflowListView)) {
        if (row == leftSelectedRow)
            return;
        leftSelectedRow = row;
        rows = &leftStockList;
        chosen = &leftSelectedCode;
    } else if (owns(plateListView)) {
        rows = &leftStockList;
    } else if (owns(speedListView) || owns(outflowListView)) {
        if (row == rightSelectedRow)
            return;
        rightSelectedRow = row;
        rows = &rightStockList;
        chosen = &rightSelectedCode;
    }
    if (!rows || row >= rows->size())
        return;
    if (chosen)
        *chosen = rows->at(row).dtSecCode;
    emit stockRowSelected(rows->at(row));
}

void PortletContainer::clickRow(int row)
{
    rowClicked(sender(), row);
}

void PortletContainer::rowClicked(const QObject *list, int row)
{
    // A click on the row already chosen changes no selection; after another tile's pick it
    // still brings this row back to the linked window.
    const QList<RDQuoteSortDescModel> *rows = nullptr;
    if (list == gainListView || list == inflowListView || list == plateListView)
        rows = &leftStockList;
    else if (list == speedListView || list == outflowListView)
        rows = &rightStockList;
    if (rows && row >= 0 && row < rows->size())
        emit stockRowSelected(rows->at(row));
}

void PortletContainer::doubleClicked(int) { }

void PortletContainer::doubleClickedStockList(int row)
{
    if (row < 0)
        return;
    const QObject *list = sender();
    const QList<RDQuoteSortDescModel> *rows = nullptr;
    if (list && (list == gainListView || list == inflowListView || list == plateListView))
        rows = &leftStockList;
    else if (list && (list == speedListView || list == outflowListView))
        rows = &rightStockList;
    if (rows && row < rows->size())
        emit stockRowDoubleClicked(*rows, row);
}

void PortletContainer::reloadStockList()
{
    if (!plateListView)
        return;
    // Scrolled past the loaded rows: the view has moved its start to the next page, which is
    // appended. A new sort starts again at the first row.
    if (plateListView->startOffset > 0)
        requestPlates(plateListView->startOffset, plateListView->pageSize);
    else
        reloadPlates();
}

void PortletContainer::enterQuoteCode(RDQuoteSortDescModel row)
{
    emit stockRowDoubleClicked(&row);
}

void PortletContainer::enterQuoteCode(RDQuoteSortDescModel *row)
{
    emit stockRowDoubleClicked(row);
}

void PortletContainer::selectCode(QString code)
{
    emit receiveCode(code);
}

void PortletContainer::rollNewsClicked(const QModelIndex &index)
{
    if (rollNewsView)
        rollNewsView->toggle(index.row());
}

void PortletContainer::infoRemembered(int state)
{
    onlyImportant = state != 0;
    replaceRollNews = true;
    _initInfoRequest();
}

} // namespace Viroz
