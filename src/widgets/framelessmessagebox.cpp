#include "widgets/framelessmessagebox.h"

#include "widgets/widgetskin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FramelessMessageBox::FramelessMessageBox(QWidget *parent)
    : FramelessDialog(parent)
    , m_textLabel(new QLabel(clientWidget()))
    , m_buttonRow(new QHBoxLayout)
{
    setModal(true);
    setMinimumSize(360, 170);
    m_textLabel->setObjectName(QStringLiteral("messageBoxText"));
    m_textLabel->setWordWrap(true);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setStyleSheet(QStringLiteral("color:#d3d8df;font-size:14px;"));
    m_buttonRow->setSpacing(12);
    m_buttonRow->addStretch(1);
    auto *layout = new QVBoxLayout(clientWidget());
    layout->setContentsMargins(24, 18, 24, 16);
    layout->addWidget(m_textLabel, 1);
    layout->addLayout(m_buttonRow);
}

FramelessMessageBox::~FramelessMessageBox() = default;

void FramelessMessageBox::setTitle(const QString &title)
{
    setWindowTitle(title);
    titleBar()->setTitle(title);
}

void FramelessMessageBox::setText(const QString &text)
{
    m_textLabel->setText(text);
}

QString FramelessMessageBox::text() const
{
    return m_textLabel->text();
}

QPushButton *FramelessMessageBox::addButton(const QString &caption)
{
    auto *button = new QPushButton(caption, clientWidget());
    button->setFixedSize(80, 28);
    button->setCursor(Qt::PointingHandCursor);
    const bool first = m_buttons.isEmpty();
    button->setDefault(first);
    button->setStyleSheet(Viroz::WidgetSkin::dialogButtonSheet(first));
    m_buttonRow->addWidget(button);
    m_buttons.append(button);
    connect(button, &QPushButton::clicked, this, [this, button] {
        m_clicked = button;
        accept();
    });
    return button;
}

int FramelessMessageBox::exec()
{
    m_clicked = nullptr;
    FramelessDialog::exec();
    return clickedIndex();
}

int FramelessMessageBox::question(
    QWidget *parent, const QString &title, const QString &text, const QStringList &captions)
{
    FramelessMessageBox box(parent);
    box.setTitle(title);
    box.setText(text);
    for (const QString &caption : captions)
        box.addButton(caption);
    return box.exec();
}

#include "moc_framelessmessagebox.cpp"
