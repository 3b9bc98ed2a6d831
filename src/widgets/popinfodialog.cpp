#include "widgets/popinfodialog.h"

#include "widgets/widgetskin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace Viroz {

PopInfoDialog::PopInfoDialog(QWidget *parent)
    : FramelessDialog(parent)
    , m_tipIcon(QStringLiteral(":/window/images/msg_tip.png"))
    , m_warningIcon(QStringLiteral(":/window/images/msg_warning.png"))
    , m_errorIcon(QStringLiteral(":/window/images/msg_error.png"))
    , m_iconLabel(new QLabel(clientWidget()))
    , m_textLabel(new QLabel(clientWidget()))
    , m_button(new QPushButton(clientWidget()))
{
    setModal(true);
    setFixedSize(360, 180);
    titleBar()->setCloseButtonVisible(true);

    m_iconLabel->setFixedSize(40, 40);
    m_iconLabel->setObjectName(QStringLiteral("popInfoIcon"));
    m_textLabel->setObjectName(QStringLiteral("popInfoText"));
    m_textLabel->setWordWrap(true);
    m_textLabel->setStyleSheet(QStringLiteral("color:#d3d8df;font-size:14px;"));
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_button->setObjectName(QStringLiteral("popInfoButton"));
    m_button->setFixedSize(80, 28);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setDefault(true);
    m_button->setStyleSheet(WidgetSkin::dialogButtonSheet(true));

    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(m_iconLabel, 0, Qt::AlignTop);
    row->addWidget(m_textLabel, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_button);
    auto *layout = new QVBoxLayout(clientWidget());
    layout->setContentsMargins(24, 18, 20, 16);
    layout->addLayout(row, 1);
    layout->addLayout(buttons);

    connect(m_button, &QPushButton::clicked, this, [this] {
        m_pressedCaption = m_button->text();
        accept();
    });
}

PopInfoDialog::~PopInfoDialog() = default;

QImage PopInfoDialog::icon(Type type) const
{
    switch (type) {
    case Warning:
        return m_warningIcon;
    case Error:
        return m_errorIcon;
    case Tip:
    default:
        return m_tipIcon;
    }
}

QString PopInfoDialog::pop(
    Type type, const QString &title, const QString &text, const QString &buttonText)
{
    m_title = title;
    m_text = text;
    m_pressedCaption.clear();
    setWindowTitle(title);
    titleBar()->setTitle(title);
    m_iconLabel->setPixmap(QPixmap::fromImage(
        icon(type).scaled(m_iconLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_textLabel->setText(text);
    m_button->setText(buttonText);
    return exec() == QDialog::Accepted ? m_pressedCaption : QString();
}

void PopInfoDialog::popWatchListFull(QWidget *parent)
{
    PopInfoDialog dialog(parent);
    dialog.pop(Error, QStringLiteral("提示"),
        QStringLiteral("你添加的股票已超过自选股200只上限，请删除部分股票后再添加！"),
        QStringLiteral("确认"));
}

} // namespace Viroz

#include "moc_popinfodialog.cpp"
