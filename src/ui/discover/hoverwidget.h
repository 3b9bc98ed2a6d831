#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace Viroz {

// The floating read-out of the northbound flow charts: a title line over rows of a coloured
// dot, a name and a value. It only holds and lays out its labels; the chart shows, moves and
// fills it.
class HoverWidget : public QWidget
{
public:
    // count is three labels per row; one colour and one name per row.
    HoverWidget(int count, QList<QString> colours, QList<QString> names, QWidget *parent = nullptr);
    ~HoverWidget() override;

    void setTitle(const QString &title);
    // The rows' dots take these colours (after a skin switch).
    void setColours(const QList<QString> &colours);
    // Label 3 × row + column shows text, or "--" when not valid; other indexes change nothing.
    void setItemValue(int row, int column, const QString &text, bool valid);
    // The name labels' size, applied at the next layout.
    void setLabelInfoSize(int width, int height);
    QLabel *createNormalLabel(const QString &text, const QString &style);

    const QList<QLabel *> &labels() const { return m_labels; }
    QLabel *titleLabel() const { return m_title; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initAllLabel();

    int m_count = 0;
    QList<QString> m_colours;
    QList<QString> m_names;
    QList<QLabel *> m_labels;
    QLabel *m_title = nullptr;
    int m_nameWidth = 80;
    int m_nameHeight = 20;
    QString m_labelStyle;
};

} // namespace Viroz
