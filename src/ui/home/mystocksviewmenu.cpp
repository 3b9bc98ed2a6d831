// The watch-list view's row menu and the stock edits made from it.

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/optionalstockevent.h"
#include "model/rdquotedata.h"
#include "ui/home/homestyles.h"
#include "ui/home/mystocksview.h"
#include "widgets/frozentable.h"
#include "widgets/mystockedit.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCursor>
#include <QMenu>

namespace Viroz {

namespace {

const QString kShowMark = QStringLiteral("   √");
const QString kShow = QStringLiteral("显示");
const QString kHide = QStringLiteral("不显示");
const QString kDeleteStock = QStringLiteral("删除自选股");

} // namespace

void MyStocksView::onMenuLoaded(const QModelIndex &index)
{
    openRowMenu(index, QCursor::pos());
}

void MyStocksView::openKeyboardMenu()
{
    // Opened by the keyboard, the menu is the selected row's and stands beside it: the pointer
    // may be anywhere on the screen.
    const RDQuoteData *model = quoteModel();
    const int row = m_pTable->selectedRow();
    if (!model || row < 0 || row >= model->rows.size())
        return;
    const QModelIndex index = model->index(row, 0);
    static_cast<QAbstractItemView *>(m_pTable)->scrollTo(index);
    const QRect cell = m_pTable->visualRect(index);
    openRowMenu(index, m_pTable->viewport()->mapToGlobal(cell.bottomLeft()));
}

void MyStocksView::openRowMenu(const QModelIndex &index, const QPoint &at)
{
    const RDQuoteData *model = quoteModel();
    if (!index.isValid() || !model || index.row() >= model->rows.size())
        return;
    // What the last opening built goes now; the menu holds nothing from one opening to the
    // next.
    for (const QPointer<QObject> &object : qAsConst(m_menuObjects))
        delete object.data();
    m_menuObjects.clear();
    QMenu *menu = m_pTable->m_menu;
    menu->clear();

    CacheManager *cache = CacheManager::instance();
    const QString code = model->data(model->index(index.row(), 0), Qt::DisplayRole).toString();
    const QString name = model->data(model->index(index.row(), 1), Qt::DisplayRole).toString();
    const QList<QAbstractButton *> buttons
        = m_pGroupButtons ? m_pGroupButtons->buttons() : QList<QAbstractButton *>();
    const QAbstractButton *checked = m_pGroupButtons ? m_pGroupButtons->checkedButton() : nullptr;
    const bool wholeList = !checked || buttons.isEmpty() || checked == buttons.first();
    const auto keep = [this](QObject *object) {
        m_menuObjects.append(object);
        return object;
    };

    auto *modify
        = new QAction(cache->isStockIn(code) ? kDeleteStock : QStringLiteral("添加自选股"), menu);
    modify->setData(QStringList { code, name });
    connect(modify, &QAction::triggered, this, &MyStocksView::onModifyMyStock);
    menu->addAction(modify);

    if (!wholeList) {
        auto *fromGroup = new QAction(QStringLiteral("从分组删除"), menu);
        fromGroup->setData(QStringList { code });
        connect(fromGroup, &QAction::triggered, this, &MyStocksView::onDeleteMyStockFromGroup);
        menu->addAction(fromGroup);
    }

    const QList<GroupInfo> groups = cache->getMyStockInfo().vGroupInfo;
    if (!groups.isEmpty()) {
        auto *submenu = new QMenu(QStringLiteral("添加自选股分组"), this);
        keep(submenu);
        submenu->setStyleSheet(HomeStyles::rowSubmenu(36));
        for (const GroupInfo &group : groups) {
            if (group.bIsDel)
                continue;
            QAction *entry = submenu->addAction(QString::fromStdString(group.sGroupName));
            entry->setData(QStringList { group.sGroupId, code, name });
        }
        connect(submenu, &QMenu::triggered, this, &MyStocksView::onGroupsTriggered);
        menu->addMenu(submenu);
    }

    if (wholeList && m_nSortColumn == -1) {
        menu->addSeparator();
        auto *top = new QAction(QStringLiteral("置顶"), menu);
        top->setData(QStringList { code });
        connect(top, &QAction::triggered, this, &MyStocksView::onUpMyStock);
        menu->addAction(top);
        auto *bottom = new QAction(QStringLiteral("置底"), menu);
        bottom->setData(QStringList { code });
        connect(bottom, &QAction::triggered, this, &MyStocksView::onDownMyStock);
        menu->addAction(bottom);
        menu->addSeparator();
    }

    auto *multi = new QAction(QStringLiteral("多股同列"), menu);
    connect(multi, &QAction::triggered, this, &MyStocksView::onMultiStocks);
    menu->addAction(multi);

    auto *highlight = new QMenu(QStringLiteral("突出涨跌停"), this);
    keep(highlight);
    highlight->setStyleSheet(HomeStyles::rowSubmenu(32));
    const bool shown
        = cache->getUserSettingFromCache(ListUplimitSetting).paramValue == QLatin1String("1");
    highlight->addAction(shown ? kShow + kShowMark : kShow);
    highlight->addAction(shown ? kHide : kHide + kShowMark);
    connect(highlight, &QMenu::triggered, this, &MyStocksView::onUplimit);
    menu->addMenu(highlight);

    menu->exec(at);
}

void MyStocksView::onModifyMyStock()
{
    const auto *action = qobject_cast<QAction *>(sender());
    const QStringList fields = actionFields(action);
    if (fields.size() != 2)
        return;
    if (action->text() == kDeleteStock)
        MyStockEdit::removeStock(QString(), fields.at(0));
    else
        MyStockEdit::addStock(this, QString(), fields.at(0), fields.at(1));
}

void MyStocksView::onDeleteMyStockFromGroup()
{
    const QStringList fields = actionFields(qobject_cast<QAction *>(sender()));
    const QAbstractButton *checked = m_pGroupButtons ? m_pGroupButtons->checkedButton() : nullptr;
    if (fields.size() != 1 || !checked)
        return;
    MyStockEdit::removeStock(checked->objectName(), fields.at(0), checked->toolTip());
}

void MyStocksView::onGroupsTriggered(QAction *action)
{
    const QStringList fields = actionFields(action);
    if (fields.size() != 3)
        return;
    MyStockEdit::addStock(this, fields.at(0), fields.at(1), fields.at(2));
}

void MyStocksView::onUpMyStock()
{
    const QStringList fields = actionFields(qobject_cast<QAction *>(sender()));
    if (fields.size() != 1)
        return;
    auto *event = new OptionalStockEvent(OptionalStockEvent::MoveToTop);
    event->secCode = fields.at(0);
    sendEdit(event);
}

void MyStocksView::onDownMyStock()
{
    const QStringList fields = actionFields(qobject_cast<QAction *>(sender()));
    if (fields.size() != 1)
        return;
    auto *event = new OptionalStockEvent(OptionalStockEvent::MoveToBottom);
    event->secCode = fields.at(0);
    sendEdit(event);
}

void MyStocksView::onMultiStocks()
{
    showMultiStockView(MultiStocks4);
}

void MyStocksView::onUplimit(QAction *action)
{
    if (!action || action->text().endsWith(kShowMark))
        return;
    CacheManager *cache = CacheManager::instance();
    e_UserSettings setting;
    setting.uid = cache->account ? int(cache->account->iAccountId) : 0;
    setting.settingType = ListUplimitSetting;
    setting.lineType = 0;
    setting.paramName = QStringLiteral("列表涨跌停");
    setting.paramValue = action->text() == kShow ? QStringLiteral("1") : QStringLiteral("0");
    setting.defaultValue = QStringLiteral("1");
    cache->setUserSetting(setting);
}

} // namespace Viroz
