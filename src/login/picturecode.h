#pragma once

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QString>
#include <QVector>
#include <QWidget>

namespace Viroz {

// The picture code of the registration and password-reset forms: four characters the form
// draws itself, each turned and coloured a little, over lines and dots. A click draws a new
// code. The code never leaves the client; it only slows down a script typing into the form.
class PictureCode : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLength = 4;

    explicit PictureCode(QWidget *parent = nullptr);

    QString code() const { return m_code; }
    // Draws a new code (and new noise).
    void regenerate();

    QSize sizeHint() const override;

signals:
    void regenerated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Glyph
    {
        QChar character;
        QColor colour;
        qreal angle = 0; // degrees
        qreal rise = 0; // fraction of the height
    };

    QString m_code;
    QVector<Glyph> m_glyphs;
    QVector<QLineF> m_lines; // in fractions of the size
    QVector<QPointF> m_dots;
};

} // namespace Viroz
