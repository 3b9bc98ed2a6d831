// The information panel's news, announcement and report lists: their pages, one request
// thread per list, and the replies that fill, page or empty them.

#include "ui/detail/infoview.h"

#include "network/newsrequest.h"
#include "network/sourcemanager.h"
#include "ui/detail/detailcodes.h"
#include "ui/detail/detaillayout.h"
#include "ui/detail/detailstyles.h"
#include "ui/detail/infodata.h"
#include "ui/detail/infoitemdelegate.h"
#include "ui/detail/infolistview.h"

#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>

#include <memory>

namespace Viroz {

namespace { } // namespace

const InfoView::NewsList &InfoView::newsListOf(int listType)
{
    static const NewsList lists[ListTypeCount] = {
        { &InfoView::newsList, &InfoView::getStockNewsView, &InfoView::stockNewsView, 1,
            &InfoView::plateCodeInPlate, nullptr, nullptr },
        { &InfoView::noticeList, &InfoView::getStockNewsView, &InfoView::stockNewsView, 2,
            &InfoView::plateCodeInPlate, nullptr, nullptr },
        { &InfoView::studyList, &InfoView::getStockStudyView, &InfoView::stockStudyView, 3,
            &InfoView::plateCodeInPlate, &InfoView::studyEmptyLabel, "暂无研报数据" },
        { &InfoView::industryNewsList, &InfoView::getIndustryNewsView, &InfoView::industryNewsView,
            1, &InfoView::plateCode, &InfoView::industryNewsEmptyLabel, "暂无新闻数据" },
        { &InfoView::industryReportList, &InfoView::getIndustryNewsView,
            &InfoView::industryNewsView, 4, &InfoView::plateCodeInPlate,
            &InfoView::industryReportEmptyLabel, "暂无研报数据" },
    };
    return lists[listType];
}

InfoListView *InfoView::list(int listType) const
{
    if (listType < 0 || listType >= ListTypeCount)
        return nullptr;
    return this->*newsListOf(listType).list;
}

QueryNewsThread *InfoView::newsThread(int listType) const
{
    return listType >= 0 && listType < ListTypeCount ? m_threads[listType] : nullptr;
}

QLabel *InfoView::emptyNotice(int listType) const
{
    if (listType < 0 || listType >= ListTypeCount || !newsListOf(listType).notice)
        return nullptr;
    return this->*newsListOf(listType).notice;
}

InfoView::~InfoView()
{
    m_closing = true;
    // A thread still asking ends now: it is cancelled and waited for by its destructor, and its
    // reply, also one already announced but not yet handed over, goes with it.
    // The wait comes before delete: a thread still starting would otherwise enter run() on an
    // object whose own part is already destroyed.
    const auto end = [](QueryNewsThread *thread) {
        thread->cancelAndWait();
        delete thread;
    };
    for (QueryNewsThread *&thread : m_threads) {
        if (thread) {
            thread->disconnect(this);
            end(thread);
            thread = nullptr;
        }
    }
    for (const QPointer<QueryNewsThread> &retired : qAsConst(m_retiredThreads)) {
        if (retired)
            end(retired.data());
    }
    SourceManager::instance()->releaseWindow(windowId());
}

// --- Pages ---------------------------------------------------------------------------------

QWidget *InfoView::page(QWidget **field, const QString &name, bool create)
{
    if (*field) {
        stackedWidget->setCurrentWidget(*field);
        return *field;
    }
    if (!create)
        return nullptr;
    auto *created = new QWidget(stackedWidget);
    created->setObjectName(name);
    created->setStyleSheet(DetailStyle::infoPage(name));
    stackedWidget->addWidget(created);
    stackedWidget->setCurrentWidget(created);
    *field = created;
    return created;
}

QWidget *InfoView::getStockNewsView(bool create)
{
    return page(&stockNewsView, QStringLiteral("stockNewsView"), create);
}

QWidget *InfoView::getStockStudyView(bool create)
{
    return page(&stockStudyView, QStringLiteral("stockStudyView"), create);
}

QWidget *InfoView::getIndustryNewsView(bool create)
{
    return page(&industryNewsView, QStringLiteral("industryNewsView"), create);
}

// --- Requests ------------------------------------------------------------------------------

void InfoView::getInfoRequest(int32_t listType)
{
    const auto shown = [](QWidget *p) { return p && p->isVisible(); };
    bool allowed = false;
    if (shown(stockNewsView))
        allowed = listType == StockNews || listType == StockNotices;
    else if (shown(stockStudyView))
        allowed = listType == StockReports;
    else if (shown(industryNewsView))
        allowed = listType == IndustryNews || listType == IndustryReports;
    if (!allowed)
        return;

    // A request still on its way is not waited for: it ends on its own thread and its reply,
    // no longer the list's latest, is dropped when it comes.
    if (QueryNewsThread *old = m_threads[listType]) {
        m_threads[listType] = nullptr;
        old->disconnect(this);
        connect(old, &QThread::finished, old, &QObject::deleteLater);
        if (old->isFinished())
            delete old;
        else
            m_retiredThreads.append(old);
    }
    m_retiredThreads.removeAll(nullptr);

    const NewsList &entry = newsListOf(listType);
    const QString code = this->*entry.code;
    InfoListView *view = this->*entry.list;
    auto *thread = new QueryNewsThread;
    thread->relateCode = code;
    thread->pageSize = pageSize;
    thread->pageNo = view ? view->currentPage + 1 : 1;
    thread->infoType = entry.newsType;
    m_threads[listType] = thread;
    const quint64 request = ++m_requestSerial;
    m_requests[listType] = request;
    connect(thread, &QueryNewsThread::queryNewsResults, this,
        [this, listType, code, request](
            QueryNewsRsp *rsp) { queryNewsSuccess(listType, code, request, rsp); });
    thread->start(QThread::InheritPriority);
}

// --- Replies -------------------------------------------------------------------------------

QWidget *InfoView::listPage(const NewsList &entry)
{
    // An answer that comes after the user has moved to another tab goes on its own page without
    // bringing that page back to the front.
    if (QWidget *existing = this->*entry.pageField)
        return existing;
    return (this->*entry.page)(true);
}

InfoListView *InfoView::createList(int listType)
{
    const NewsList &entry = newsListOf(listType);
    QWidget *parentPage = listPage(entry);
    auto *view = new InfoListView(parentPage);
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(DetailStyle::infoList());
    view->setViewMode(QListView::ListMode);
    view->listType = listType;
    view->requestCounts = pageSize;
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalScrollBar()->setStyleSheet(DetailStyle::infoListScrollBar());
    // One painter per list for its life.
    view->setItemDelegate(new InfoItemDelegate(view));
    view->show();
    connect(view, &QAbstractItemView::clicked, this, &InfoView::itemClicked);
    connect(view, &InfoListView::pageDown, this, &InfoView::getInfoRequest);
    this->*entry.list = view;
    return view;
}

void InfoView::takeIndustryOf(const QString &stockCode, const QString &industryCode)
{
    if (!isStockType(type) || stockCode != plateCodeInPlate || industryCode.isEmpty()
        || !plateCode.isEmpty())
        return;
    plateCode = industryCode;
    // Asked meanwhile with no industry, the list shows the empty notice: it starts again.
    if (industryNewsView && industryNewsView->isVisible()) {
        if (industryNewsList)
            industryNewsList->clearData();
        getInfoRequest(IndustryNews);
    }
}

void InfoView::placeNotice(int listType)
{
    QLabel *notice = emptyNotice(listType);
    if (!notice)
        return;
    // Where the panel's layout places it, whether the two lists stand side by side or one above
    // the other: in the middle of its list.
    const InfoViewGeometry g = layoutInfoView(size(), type);
    notice->setGeometry(listType == StockReports ? g.studyEmptyLabel
            : listType == IndustryNews           ? g.industryNewsEmptyLabel
                                                 : g.industryReportEmptyLabel);
}

void InfoView::showEmptyNotice(int listType)
{
    const NewsList &entry = newsListOf(listType);
    if (!entry.notice)
        return;
    QLabel *&notice = this->*entry.notice;
    if (!notice) {
        notice = new QLabel(listPage(entry));
        notice->setText(QString::fromUtf8(entry.noticeText));
        notice->setStyleSheet(DetailStyle::emptyNotice());
        if (listType == StockReports)
            notice->setAttribute(Qt::WA_StyledBackground);
    }
    placeNotice(listType);
    notice->show();
}

void InfoView::dropNotice(int listType)
{
    const NewsList &entry = newsListOf(listType);
    if (!entry.notice || !(this->*entry.notice))
        return;
    QLabel *&notice = this->*entry.notice;
    notice->hide();
    notice->deleteLater();
    notice = nullptr;
}

void InfoView::queryNewsSuccess(
    int listType, const QString &code, quint64 request, QueryNewsRsp *rsp)
{
    const std::unique_ptr<QueryNewsRsp> reply(rsp);
    // Only the list's latest request counts, and only while the list still shows the code it
    // was asked for.
    const NewsList &entry = newsListOf(listType);
    if (!reply || request != m_requests[listType] || code != this->*entry.code)
        return;
    InfoListView *view = this->*entry.list;
    // A further page that failed is no end of the list (which a short page would be).
    if (!reply->getStatus() && view && view->currentPage > 0) {
        view->pageFailed();
        return;
    }
    const QList<StockNewsModel> &rows = reply->newsList;

    if (rows.isEmpty()) {
        if (view)
            view->pageArrived(0);
        if (!entry.notice)
            return;
        if (!view) {
            showEmptyNotice(listType);
            return;
        }
        auto *items = qobject_cast<QStandardItemModel *>(view->model());
        if (items && items->rowCount() == 0) {
            view->currentPage = 0;
            view->setCurrentIndex(items->index(0, 0));
            QItemSelectionModel *selection = view->selectionModel();
            view->setModel(new QStandardItemModel(this));
            delete selection;
            delete items;
            showEmptyNotice(listType);
        }
        return;
    }

    // The stock's own news go to a stock only.
    if (listType == StockNews && type != kSecurityStock && type != kSecurityStar)
        return;
    if (!view)
        view = createList(listType);
    auto *items = qobject_cast<QStandardItemModel *>(view->model());
    QStandardItemModel *replaced = nullptr;
    if (!items || view->currentPage == 0) {
        replaced = items;
        items = new QStandardItemModel(this);
    }
    for (const StockNewsModel &row : rows) {
        auto *item = new QStandardItem;
        item->setData(QVariant::fromValue(InfoData::fromNews(row, reply->pageNo)), InfoData::Role);
        items->appendRow(item);
    }
    if (view->model() != items) {
        QItemSelectionModel *selection = view->selectionModel();
        view->setModel(items);
        delete selection;
        delete replaced;
    }
    view->pageArrived(rows.size());
    view->show();
    if (listType == StockReports || listType == IndustryNews || listType == IndustryReports)
        dropNotice(listType);
    setNeedsLayout(size());
}

} // namespace Viroz
