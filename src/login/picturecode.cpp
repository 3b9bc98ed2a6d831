/*
 * Makes a short random code and paints it as a small noisy picture. regenerate() draws all the
 * random values at once and keeps them, and paintEvent() only replays them, so a repaint shows the
 * same picture. Positions of lines and dots are fractions of the widget's size, scaled when
 * painted. m_code and m_glyphs are filled together and must stay in step, since code() has to give
 * the text that the glyphs show.
 */
#include "login/picturecode.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

namespace Viroz {

namespace {

// Without 0/O, 1/I/L and 2/Z, which read alike when turned.
const QString kAlphabet = QStringLiteral("3456789ABCDEFGHJKMNPQRSTUVWXY");

} // namespace

PictureCode::PictureCode(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pictureCode"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("看不清？点击换一张"));
    setFixedSize(sizeHint());
    regenerate();
}

QSize PictureCode::sizeHint() const
{
    return QSize(118, 34);
}

void PictureCode::regenerate()
{
    QRandomGenerator *random = QRandomGenerator::global();
    m_code.clear();
    m_glyphs.clear();
    for (int i = 0; i < kLength; ++i) {
        Glyph glyph;
        glyph.character = kAlphabet.at(random->bounded(kAlphabet.size()));
        // Saturation runs from 160 to 239 and value from 70 to 139, which keeps the characters
        // dark against the pale background.
        glyph.colour = QColor::fromHsv(
            random->bounded(360), 160 + random->bounded(80), 70 + random->bounded(70));
        glyph.angle = random->bounded(50) - 25;
        glyph.rise = (random->bounded(21) - 10) / 100.0;
        m_code += glyph.character;
        m_glyphs.append(glyph);
    }
    m_lines.clear();
    for (int i = 0; i < 3; ++i) {
        // Each line starts in the left 30% of the width and ends in the right 30%, so it crosses
        // the middle.
        m_lines.append(QLineF(random->generateDouble() * 0.3, random->generateDouble(),
            0.7 + random->generateDouble() * 0.3, random->generateDouble()));
    }
    m_dots.clear();
    for (int i = 0; i < 40; ++i)
        m_dots.append(QPointF(random->generateDouble(), random->generateDouble()));
    update();
    // The constructor's call comes before anyone can connect, so the first code has to be read
    // through code().
    emit regenerated();
}

void PictureCode::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe4, 0xe9, 0xf0));
    painter.drawRoundedRect(area, 3, 3);

    const qreal w = area.width();
    const qreal h = area.height();
    painter.setPen(QColor(0x9a, 0xa6, 0xb6));
    for (const QPointF &dot : qAsConst(m_dots))
        painter.drawPoint(QPointF(dot.x() * w, dot.y() * h));

    QFont font = painter.font();
    font.setPixelSize(int(h * 0.68));
    font.setBold(true);
    painter.setFont(font);
    const qreal cell = w / kLength;
    for (int i = 0; i < m_glyphs.size(); ++i) {
        const Glyph &glyph = m_glyphs.at(i);
        painter.save();
        // The origin moves to the middle of the glyph's cell so that the glyph turns about its own
        // centre. At a width of 118 a cell is 29.5 wide, and the second centre is at 44.25.
        painter.translate(cell * (i + 0.5), h * (0.5 + glyph.rise));
        painter.rotate(glyph.angle);
        painter.setPen(glyph.colour);
        painter.drawText(QRectF(-cell / 2, -h / 2, cell, h), Qt::AlignCenter, glyph.character);
        painter.restore();
    }

    for (int i = 0; i < m_lines.size(); ++i) {
        const QLineF &line = m_lines.at(i);
        painter.setPen(QPen(m_glyphs.value(i % kLength).colour.lighter(130), 1.2));
        painter.drawLine(
            QPointF(line.x1() * w, line.y1() * h), QPointF(line.x2() * w, line.y2() * h));
    }
}

void PictureCode::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        regenerate();
    event->accept();
}

} // namespace Viroz

#include "moc_picturecode.cpp"
