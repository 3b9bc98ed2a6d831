/*
 * Draws an image with a line of text under it, centred as one block. setTip() and setTextColor()
 * store their values and ask for a repaint; sizeHint() and paintEvent() each work out the same
 * heights from the image, the gap and textFont(), so a change to one belongs in the other as well.
 */
#include "widgets/tiplabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace Viroz {

namespace {
const int imageTextGap = 12;
const int sideMargin = 10;
} // namespace

TipLabel::TipLabel(QWidget *parent)
    : QWidget(parent)
    , m_textColor(QStringLiteral("#d3d8df"))
{
    // Mouse events go to the widget beneath, so the tip does not block what it covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TipLabel::setTip(const QImage &image, const QString &text)
{
    m_image = image;
    m_text = text;
    update();
}

void TipLabel::setTip(const QString &text)
{
    // The null image removes one set earlier.
    setTip(QImage(), text);
}

void TipLabel::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

QFont TipLabel::textFont() const
{
    QFont font = this->font();
    font.setPointSize(13);
    return font;
}

QSize TipLabel::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    const int textWidth = m_text.isEmpty() ? 0 : metrics.horizontalAdvance(m_text);
    const int textHeight = m_text.isEmpty() ? 0 : metrics.height();
    const int imageHeight = m_image.isNull() ? 0 : m_image.height();
    // The gap counts only between an image and a text: 40 + 12 + 20 gives 72, an image alone 40.
    const int gap = (imageHeight > 0 && textHeight > 0) ? imageTextGap : 0;
    return QSize(qMax(textWidth, m_image.width()) + 2 * sideMargin, imageHeight + gap + textHeight);
}

void TipLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = textFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int textHeight = m_text.isEmpty() ? 0 : metrics.height();
    const int imageHeight = m_image.isNull() ? 0 : m_image.height();
    const int gap = (imageHeight > 0 && textHeight > 0) ? imageTextGap : 0;
    // In a widget 200 high, a block of 72 starts at 64 and, with an image of 40, its text at 116.
    int y = (height() - imageHeight - gap - textHeight) / 2;
    if (imageHeight > 0) {
        painter.drawImage(QPoint((width() - m_image.width()) / 2, y), m_image);
        y += imageHeight + gap;
    }
    if (textHeight > 0) {
        painter.setPen(m_textColor);
        painter.drawText(QRect(0, y, width(), textHeight), Qt::AlignCenter, m_text);
    }
}

} // namespace Viroz

#include "moc_tiplabel.cpp"
