/*
 * Shows rolling news as a list whose rows open and close, and asks for more when scrolled to the
 * end. dataSource holds the news, while the model is rebuilt from it on each setDataSource() call
 * and is the only place that knows which rows are open. Reaching the bottom emits loadnextpage()
 * with the last row's publish time, and nextPageTimer then holds back further requests until it
 * runs out.
 */
#include "ui/home/rollnewsview.h"

#include "core/tracelog.h"

#include "model/sortrollnews.h"
#include "ui/home/rollnewsitemdelegate.h"

#include <QDebug>
#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>

namespace Viroz {

namespace {

const int rollNewsDataRegistered = qRegisterMetaType<RollNewsData>("RollNewsData");

RollNewsData rowData(const QStandardItemModel *model, int row)
{
    return model->item(row)->data(RollNewsView::kNewsRole).value<RollNewsData>();
}

} // namespace

RollNewsView::RollNewsView(QWidget *parent)
    : QListView(parent)
{
    Q_UNUSED(rollNewsDataRegistered);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(
        verticalScrollBar(), &QScrollBar::valueChanged, this, &RollNewsView::sltScrollValChanged);
}

// Model and delegate are created on first need; until then m_model is null, which the other
// methods check for.
void RollNewsView::ensureModel()
{
    if (m_model)
        return;
    m_model = new QStandardItemModel(this);
    m_delegate = new RollNewsItemDelegate(this);
    connect(
        m_delegate, &RollNewsItemDelegate::selectStock, this, &RollNewsView::delegateSelectStock);
    setItemDelegate(m_delegate);
    setModel(m_model);
}

void RollNewsView::setDataSource(const QList<RollNews> &news, bool replace)
{
    // The open state has to be collected before the model is cleared, so that items which come
    // back stay open.
    QSet<QString> expanded;
    QSet<QString> shown;
    if (m_model) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const RollNewsData data = rowData(m_model, row);
            shown.insert(data.news.id);
            if (data.expanded)
                expanded.insert(data.news.id);
        }
    }
    if (replace) {
        dataSource = news;
    } else {
        for (const RollNews &item : news) {
            if (shown.contains(item.id))
                continue;
            // Also catches repeats within the batch: with a and b shown, the news b, c, c adds c
            // once.
            shown.insert(item.id);
            dataSource.append(item);
        }
    }
    ensureModel();
    // Items with equal publish times keep their order. The last row after sorting supplies the
    // time for the next page.
    std::stable_sort(dataSource.begin(), dataSource.end(), Sort_RollNews::_sortByPublishTimeDesc);

    m_model->clear();
    for (const RollNews &item : qAsConst(dataSource)) {
        auto *row = new QStandardItem;
        row->setData(
            QVariant::fromValue(RollNewsData { item, expanded.contains(item.id) }), kNewsRole);
        m_model->appendRow(row);
    }
}

void RollNewsView::appendDataSource(const QList<RollNews> &news)
{
    setDataSource(news, false);
}

void RollNewsView::toggle(int row)
{
    ensureModel();
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The variant hands out a copy, so the changed data must be written back to the item.
    RollNewsData data = rowData(m_model, row);
    data.expanded = !data.expanded;
    m_model->item(row)->setData(QVariant::fromValue(data), kNewsRole);
    // The row's height follows its new state.
    scheduleDelayedItemsLayout();
}

bool RollNewsView::isExpanded(int row) const
{
    return m_model && row >= 0 && row < m_model->rowCount() && rowData(m_model, row).expanded;
}

void RollNewsView::delegateSelectStock(const QString &code)
{
    emit receiveCode(code);
}

void RollNewsView::sltScrollValChanged(int value)
{
    const auto *bar = qobject_cast<const QScrollBar *>(sender());
    if (!bar)
        bar = verticalScrollBar();
    // A list that fits its view has a maximum of 0 and asks for nothing.
    if (bar->maximum() <= 0 || value != bar->maximum())
        return;
    if (!m_model || m_model->rowCount() == 0)
        return;
    lastPublishTime = rowData(m_model, m_model->rowCount() - 1).news.publishTime;
    // A timer that exists is the lock: one request per kNextPageLockMs, whether or not news has
    // arrived.
    if (nextPageTimer)
        return;
    nextPageTimer = new QTimer(this);
    nextPageTimer->setSingleShot(true);
    connect(nextPageTimer, &QTimer::timeout, this, &RollNewsView::initLoadNextPage,
        Qt::DirectConnection);
    emit loadnextpage(lastPublishTime);
    nextPageTimer->start(kNextPageLockMs);
}

void RollNewsView::initLoadNextPage()
{
    qCDebug(lcTrace) << "initLoadNextPage";
    // A single-shot timer is already inactive when it emits timeout, so that call passes; one made
    // while it is still counting does nothing.
    if (!nextPageTimer || nextPageTimer->isActive())
        return;
    // This runs inside the timer's own signal, so it must not be deleted at once; the null pointer
    // lifts the lock.
    nextPageTimer->deleteLater();
    nextPageTimer = nullptr;
}

} // namespace Viroz

#include "moc_rollnewsview.cpp"
