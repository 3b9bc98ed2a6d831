// The watch-list view's group bar: building and rebuilding the buttons, switching group, and
// adding, renaming and deleting groups.

#include "cache/cachemanager.h"
#include "core/optionalstockevent.h"
#include "model/rdquotedata.h"
#include "ui/home/homeresources.h"
#include "ui/home/homestyles.h"
#include "ui/home/mystocksview.h"
#include "widgets/customscrollarea.h"
#include "widgets/framelessmessagebox.h"
#include "widgets/frozentable.h"
#include "widgets/inputdialogcontrol.h"

#include <QAction>
#include <QButtonGroup>
#include <QCursor>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegExpValidator>
#include <QScrollBar>
#include <QTimer>
#include <QUuid>

#include <utility>

namespace Viroz {

namespace {

// The program's own frameless notice of a group edit that cannot be made.
void tellError(QWidget *parent, const QString &text)
{
    FramelessMessageBox::question(parent, QStringLiteral("错误"), text, { QStringLiteral("确定") });
}

constexpr int kLongText = 91; // a name at least this wide is shortened on rebuilt buttons
constexpr int kLongWidth = 105;
constexpr int kGroupButtonHeight = 18;
constexpr int kGroupButtonTop = 2;
constexpr int kAddWidth = 38;
const QString kNamePattern = QStringLiteral("^[a-zA-Z0-9一-龥-~]+$");

int textWidth(const QString &text)
{
    return QFontMetrics(HomeStyles::font(13)).horizontalAdvance(text);
}

int buttonWidth(const QString &fullText)
{
    const int width = textWidth(fullText);
    return width >= kLongText ? kLongWidth : width + 15;
}

QString groupName(const GroupInfo &group)
{
    return QString::fromStdString(group.sGroupName);
}

// Whether a group the user sees, other than the one of otherThan, is called name.
bool groupNameTaken(const QString &name, const QString &otherThan)
{
    for (const GroupInfo &group : CacheManager::instance()->getMyStockInfo().vGroupInfo) {
        if (!group.bIsDel && group.sGroupId != otherThan && groupName(group) == name)
            return true;
    }
    return false;
}

const QString kNameTaken = QStringLiteral("分组名称已存在");

} // namespace

QString MyStocksView::currentGroupId() const
{
    const QAbstractButton *checked = m_pGroupButtons ? m_pGroupButtons->checkedButton() : nullptr;
    return checked ? checked->objectName() : QString();
}

QString MyStocksView::groupNameError(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("分组名称不允许为空");
    if (name.size() > kMaxGroupNameLength)
        return QStringLiteral("分组名称最多只能输入12个字");
    QRegExpValidator validator(QRegExp(kNamePattern, Qt::CaseSensitive, QRegExp::RegExp));
    QString text = name;
    int position = 0;
    if (validator.validate(text, position) == QValidator::Invalid)
        return QStringLiteral("分组名称只能输入中英文和数字");
    return QString();
}

void MyStocksView::_initSelfSockBtn(const QList<GroupInfo> &groups)
{
    if (!m_pGroupBar) {
        m_pGroupBar = new QWidget(m_pContainer);
        m_pGroupBar->setAttribute(Qt::WA_StyledBackground);
        m_pGroupBar->setStyleSheet(HomeStyles::groupBar());
        m_pGroupBar->setMinimumHeight(22);
    }
    if (!m_pGroupButtons) {
        m_pGroupButtons = new QButtonGroup(this);
        m_pGroupButtons->setExclusive(true);
    }
    if (!m_pGroupScrollArea) {
        m_pGroupScrollArea = new CustomScrollArea(m_pContainer);
        m_pGroupScrollArea->setWidget(m_pGroupBar);
        m_pGroupScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_pGroupScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_pGroupScrollArea->setStyleSheet(HomeStyles::groupScrollArea());
        m_pGroupScrollArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    _resetStockBtn(groups);
    if (!m_pGroupButtons->buttons().isEmpty())
        m_pGroupButtons->buttons().first()->setChecked(true);
    // Connected after the first check: building the bar does not switch group.
    connect(m_pGroupButtons, QOverload<QAbstractButton *, bool>::of(&QButtonGroup::buttonToggled),
        this, &MyStocksView::onButtonToggled, Qt::UniqueConnection);
    resizeEvent(nullptr);
}

void MyStocksView::_resetStockBtn(const QList<GroupInfo> &groups)
{
    for (QAbstractButton *button : m_pGroupButtons->buttons())
        m_pGroupButtons->removeButton(button);
    for (QPushButton *old :
        m_pGroupBar->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        old->close();
        old->deleteLater();
    }

    const QString style = HomeStyles::groupButton();
    const QFont font = CacheManager::instance()->textFont;
    auto *whole = new QPushButton(m_pGroupBar);
    m_pGroupButtons->addButton(whole);
    whole->setCheckable(true);
    whole->setChecked(false);
    whole->setText(QStringLiteral("自选"));
    whole->setStyleSheet(style);
    whole->setFont(font);
    whole->setMaximumWidth(kLongWidth);
    whole->setGeometry(4, kGroupButtonTop, textWidth(whole->text()) + 15, kGroupButtonHeight);
    whole->show();

    QPushButton *last = whole;
    for (const GroupInfo &group : groups) {
        if (group.bIsDel)
            continue;
        const QString name = groupName(group);
        const bool isLong = textWidth(name) >= kLongText;
        auto *button = new QPushButton(m_pGroupBar);
        m_pGroupButtons->addButton(button);
        button->setMaximumWidth(kLongWidth);
        button->setCheckable(true);
        button->setChecked(false);
        button->setToolTip(name);
        button->setObjectName(group.sGroupId);
        button->setText(isLong ? name.left(5) + QStringLiteral("...") : name);
        button->setFont(font);
        button->setGeometry(
            last->x() + last->width() + 4, kGroupButtonTop, buttonWidth(name), kGroupButtonHeight);
        button->setStyleSheet(style);
        button->show();
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(
            button, &QWidget::customContextMenuRequested, this, &MyStocksView::onButtonCustomMenu);
        last = button;
    }

    if (!m_pAddGroupButton) {
        initHomeResources();
        const QPixmap icon = QPixmap(QStringLiteral(":/window/images/groupAdd.png"))
                                 .scaled(14, 14, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_pAddGroupButton = new QPushButton(this);
        m_pAddGroupButton->setObjectName(QStringLiteral("addGroupButton"));
        m_pAddGroupButton->setIcon(QIcon(icon));
        m_pAddGroupButton->setGeometry(
            last->x() + last->width() + 4, kGroupButtonTop, kAddWidth, kGroupButtonHeight);
        m_pAddGroupButton->setStyleSheet(HomeStyles::addGroupButton());
        m_pAddGroupButton->show();
        connect(m_pAddGroupButton, &QPushButton::clicked, this, &MyStocksView::onAddMyStockGroup);
    }

    m_pGroupBar->adjustSize();
    m_pGroupScrollArea->adjustSize();
    m_pGroupScrollArea->setGeometry(0, 0, width() - m_pAddGroupButton->width() - 2, 23);
    // Laid out at once as a resize would: waiting for the next resize, a bar rebuilt after the
    // view was shown covers the frame's top and left border.
    resizeEvent(nullptr);
}

void MyStocksView::_addStockBtn(QPushButton *button, bool checked)
{
    if (!button)
        return;
    const QList<QAbstractButton *> before = m_pGroupButtons->buttons();
    m_pGroupButtons->addButton(button);
    button->setCheckable(true);
    button->setParent(m_pGroupBar);
    button->setFont(CacheManager::instance()->textFont);
    int x = 4;
    if (!before.isEmpty()) {
        const QAbstractButton *previous = before.last();
        x = previous->x() + previous->width() - 1 + 4;
    }
    button->setGeometry(x, kGroupButtonTop, buttonWidth(button->text()), kGroupButtonHeight);
    button->setStyleSheet(HomeStyles::groupButton());
    button->show();
    m_pGroupBar->adjustSize();
    QScrollBar *bar = m_pGroupScrollArea->horizontalScrollBar();
    const int maximum = qMax(0, button->x() + button->width() - 1 - m_pGroupScrollArea->width());
    bar->setRange(0, maximum);
    bar->setValue(maximum);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this, &MyStocksView::onButtonCustomMenu);
    // Checking switches group at once.
    button->setChecked(checked);
}

void MyStocksView::_renameStockGroup(QPushButton *button, const QString &name)
{
    if (!button)
        return;
    const int oldWidth = button->width();
    button->setText(name);
    button->setToolTip(name);
    button->setGeometry(button->x(), kGroupButtonTop, buttonWidth(name), kGroupButtonHeight);
    const int delta = button->width() - oldWidth;
    const QList<QAbstractButton *> buttons = m_pGroupButtons->buttons();
    const int position = buttons.indexOf(button);
    if (delta == 0 || position <= 0)
        return;
    for (int i = position + 1; i < buttons.size(); ++i)
        buttons.at(i)->move(buttons.at(i)->x() + delta, buttons.at(i)->y());
    m_pGroupBar->adjustSize();
    QScrollBar *bar = m_pGroupScrollArea->horizontalScrollBar();
    bar->setRange(0, qMax(0, bar->maximum() + delta));
}

void MyStocksView::_resetStockInfo(const ProSecInfoList &list)
{
    const QAbstractButton *checked = m_pGroupButtons->checkedButton();
    const QString chosen = checked ? checked->objectName() : QString();
    _resetStockBtn(list.vGroupInfo);
    QAbstractButton *again = nullptr;
    for (QAbstractButton *button : m_pGroupButtons->buttons()) {
        if (button->objectName() == chosen) {
            again = button;
            break;
        }
    }
    if (!again && !m_pGroupButtons->buttons().isEmpty()) {
        again = m_pGroupButtons->buttons().first();
        m_pGroupScrollArea->horizontalScrollBar()->setValue(0);
    }
    if (again)
        again->setChecked(true);
}

QString MyStocksView::_getGroupNameById(const QString &id) const
{
    if (id.isEmpty())
        return QStringLiteral("自选");
    for (const GroupInfo &group : CacheManager::instance()->getMyStockInfo().vGroupInfo) {
        if (group.sGroupId == id)
            return groupName(group);
    }
    return QString();
}

void MyStocksView::onButtonToggled(QAbstractButton *btn, bool checked)
{
    RDQuoteData *model = quoteModel();
    if (!checked || !btn || !model)
        return;
    const bool keepRows = std::exchange(m_bKeepRows, false);
    if (!keepRows)
        model->clear();
    const QString groupId = btn->objectName();
    const int field = model->getDescSortField(m_nSortColumn);
    // Unsorted, the whole list comes newest first; sorted, the server orders it.
    const QStringList codes = codesOfGroup(groupId, field == -1);
    // The codes become this view's subscription, replacing its previous ones.
    askRows(codes, field, m_nSortOrder);
    if (m_pRefreshTimer && m_pRefreshTimer->isActive())
        m_pRefreshTimer->start(kRefreshMs);
    // A reload of the same group keeps the row under the keyboard: the reply finds its stock
    // again. Another group starts from its first row.
    if (!keepRows)
        m_pTable->selectionModel()->clearCurrentIndex();
    emit switchGroup(!codes.isEmpty());
}

QStringList MyStocksView::actionFields(const QAction *action) const
{
    return action ? action->data().toStringList() : QStringList();
}

void MyStocksView::onButtonCustomMenu(const QPoint &)
{
    const auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(HomeStyles::groupMenu());
    const QStringList fields { button->objectName(), button->text() };
    QAction *remove = menu->addAction(QStringLiteral("删除分组"));
    remove->setData(fields);
    connect(remove, &QAction::triggered, this, &MyStocksView::onDeleteGroupSlot);
    QAction *rename = menu->addAction(QStringLiteral("重命名分组"));
    rename->setData(fields);
    connect(rename, &QAction::triggered, this, &MyStocksView::onRenameGroupSlot);
    menu->move(QCursor::pos());
    menu->show();
}

void MyStocksView::sendEdit(OptionalStockEvent *event)
{
    CacheManager::instance()->operateSelfStock(event);
}

void MyStocksView::onDeleteGroupSlot()
{
    const QStringList fields = actionFields(qobject_cast<QAction *>(sender()));
    if (fields.isEmpty())
        return;
    const QString id = fields.first();
    const QString name = _getGroupNameById(id);
    const int answer = FramelessMessageBox::question(this, QStringLiteral("提示"),
        QStringLiteral("确认删除【") + name + QStringLiteral("】分组"),
        { QStringLiteral("确定"), QStringLiteral("取消") });
    if (answer != 0)
        return;
    auto *event = new OptionalStockEvent(OptionalStockEvent::DeleteGroup);
    event->groupId = id;
    event->groupName = name;
    sendEdit(event);
}

bool MyStocksView::askGroupName(const QString &initial, QString *name)
{
    InputDialogControl dialog(this);
    // White text wants a dark face: the platform's own is light, and the name typed would not
    // show. Set before the dialog makes its label, input and buttons: inside a window that has
    // a sheet of its own, a sheet set later does not reach the buttons.
    dialog.setStyleSheet(HomeStyles::groupNameDialog());
    dialog.setTextValue(initial);
    dialog.setWindowTitle(QStringLiteral("分组名称"));
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.setLabelText(QStringLiteral("请输入分组的名称"));
    for (QPushButton *button :
        dialog.findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
        button->setStyleSheet(QStringLiteral("color:#ffffff"));
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
        edit->setStyleSheet(QStringLiteral("color:#ffffff"));
    // The dialog's own layout holds it at the height of its contents; it is meant to be larger.
    if (QLayout *layout = dialog.layout())
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    dialog.resize(400, 200);
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *name = dialog.textValue();
    return true;
}

void MyStocksView::onRenameGroupSlot()
{
    const QStringList fields = actionFields(qobject_cast<QAction *>(sender()));
    if (fields.isEmpty())
        return;
    const QString id = fields.first();
    const QString oldName = _getGroupNameById(id);
    QString name;
    if (!askGroupName(oldName, &name) || name == oldName)
        return;
    QString error = groupNameError(name);
    if (error.isEmpty() && groupNameTaken(name, id))
        error = kNameTaken;
    if (!error.isEmpty()) {
        tellError(this, error);
        return;
    }
    auto *event = new OptionalStockEvent(OptionalStockEvent::RenameGroup);
    event->groupId = id;
    event->groupName = name;
    event->previousGroupName = oldName;
    sendEdit(event);
}

void MyStocksView::onAddMyStockGroup()
{
    if (CacheManager::instance()->getMyStockInfo().vGroupInfo.size() >= kMaxGroups) {
        tellError(this, QStringLiteral("最多支持10个自选股分组"));
        return;
    }
    QString name;
    if (!askGroupName(QString(), &name))
        return;
    // Two buttons of one name could not be told apart, and the list keeps one group per name.
    QString error = groupNameError(name);
    if (error.isEmpty() && groupNameTaken(name, QString()))
        error = kNameTaken;
    if (!error.isEmpty()) {
        tellError(this, error);
        return;
    }
    auto *event = new OptionalStockEvent(OptionalStockEvent::AddGroup);
    event->groupId = QUuid::createUuid().toString(QUuid::WithBraces);
    event->groupName = name;
    sendEdit(event);
}

} // namespace Viroz
