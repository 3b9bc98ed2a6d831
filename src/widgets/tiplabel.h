#pragma once

#include <QImage>
#include <QWidget>

namespace Viroz {

// A centred tip over an empty or loading area: an optional image above a line of text.
class TipLabel : public QWidget
{
    Q_OBJECT

public:
    explicit TipLabel(QWidget *parent = nullptr);

    void setTip(const QImage &image, const QString &text);
    void setTip(const QString &text);
    QString tip() const { return m_text; }
    QImage image() const { return m_image; }

    void setTextColor(const QColor &color);

    // The image and the text as they are drawn, with a margin at either side.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;

    QImage m_image;
    QString m_text;
    QColor m_textColor;
};

} // namespace Viroz
