#include "ui/discover/newstockluckywidget.h"

#include "core/constants.h"
#include "ui/discover/discoverfonts.h"
#include "widgets/widgetshadow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace Viroz {

NewStockLuckyWidget::NewStockLuckyWidget(QWidget *parent)
    : QWidget(parent)
{
    initWidgetResources();
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color:") + COLOR_POPUP_BACKGROUND
        + QStringLiteral(";border:1px solid #355c7b;border-radius:6px;"));
    m_closeButton = new QPushButton(this);
    m_closeButton->setStyleSheet(QStringLiteral("border:none"));
    QIcon icon;
    icon.addFile(
        QStringLiteral(":/window/images/close@2x.png"), QSize(), QIcon::Normal, QIcon::Off);
    m_closeButton->setIcon(icon);
    connect(m_closeButton, &QPushButton::clicked, this, &NewStockLuckyWidget::closeWidget);
}

void NewStockLuckyWidget::setCodeAndName(const QString &name, const QString &code)
{
    m_name = name;
    m_code = code;
}

void NewStockLuckyWidget::setData(const QList<SignInModel> &lines)
{
    m_lines = lines;
}

void NewStockLuckyWidget::setNeedsDisplay()
{
    update();
}

void NewStockLuckyWidget::closeWidget()
{
    hide();
}

QString NewStockLuckyWidget::numbersText(const QString &lotnum)
{
    return lotnum.split(QLatin1Char(','), Qt::KeepEmptyParts).join(QStringLiteral(", "));
}

QString NewStockLuckyWidget::shownCode(const QString &code)
{
    return code.size() >= 5 ? code.mid(4) : code;
}

void NewStockLuckyWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_closeButton->setGeometry(width() - 25, 8, 15, 15);
}

void NewStockLuckyWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setWeight(QFont::Bold);
    font.setPixelSize(DiscoverFonts::kTitlePixels);
    painter.setFont(font);
    painter.setPen(QColor(COLOR_GOLD));
    // A label is measured in the name's large font, which leaves room for the "：" drawn after
    // it; a block of numbers is measured as it is drawn, in its own font and width.
    const QFontMetrics metrics(font);
    const QRect nameRect = metrics.boundingRect(m_name);
    painter.drawText(QPointF(30, 40), m_name);

    font.setPixelSize(DiscoverFonts::kTextPixels);
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    painter.setPen(QColor(COLOR_TEXT));
    painter.drawText(QPointF(nameRect.width() + 50, 40), shownCode(m_code));
    painter.drawText(QPointF(30, nameRect.height() + 60), QStringLiteral("网上定价发行摇号结果："));
    const QFontMetrics numberMetrics(font);

    int above = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        const SignInModel &line = m_lines.at(i);
        const QString numbers = numbersText(line.lotnum);
        const int labelWidth = metrics.boundingRect(line.lastfigure).width();
        const int blockHeight = numberMetrics
                                    .boundingRect(QRect(30, 0, kNumbersWidth, 100),
                                        Qt::AlignLeft | Qt::TextWordWrap, numbers)
                                    .height();
        painter.drawText(QPointF(30, above + 10 * i + 120), line.lastfigure + QStringLiteral("："));
        painter.drawText(QRectF(labelWidth + 35, above + 10 * i + 105, kNumbersWidth, blockHeight),
            Qt::AlignLeft | Qt::TextWordWrap, numbers);
        above += blockHeight;
    }
}

void NewStockLuckyWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_pressPoint = event->globalPos();
    m_startPosition = frameGeometry().topLeft();
}

void NewStockLuckyWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(m_startPosition + event->globalPos() - m_pressPoint);
}

void NewStockLuckyWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

} // namespace Viroz

#include "moc_newstockluckywidget.cpp"
