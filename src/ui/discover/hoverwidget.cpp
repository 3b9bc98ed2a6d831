/*
 * Builds a small panel whose row labels sit in one flat list, three to a row: dot, name, value.
 * Label i belongs to row i / 3 and column i % 3, and filling, colouring and layout all rely on
 * that order. The labels are made once in the constructor; later calls change only their text,
 * style or place.
 */
#include "ui/discover/hoverwidget.h"

#include "core/constants.h"

#include <QLabel>

#include <algorithm>

namespace Viroz {

namespace {

const int kWidth = 168;
const int kHeight = 113;
const int kValueWidth = 60;

} // namespace

HoverWidget::HoverWidget(int count, QList<QString> colours, QList<QString> names, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
    , m_colours(std::move(colours))
    , m_names(std::move(names))
    , m_labelStyle(QStringLiteral("color: ") + COLOR_TEXT)
{
    // The owner's background rule must paint, not only reach the labels.
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(kWidth, kHeight);
    initAllLabel();
    // Made apart from the rows and kept out of m_labels, where it would shift every index.
    m_title = createNormalLabel(QStringLiteral("xxxx-xx-xx"), QString());
    m_title->setAlignment(Qt::AlignCenter);
}

HoverWidget::~HoverWidget() = default;

QLabel *HoverWidget::createNormalLabel(const QString &text, const QString &style)
{
    auto *label = new QLabel(text, this);
    label->setStyleSheet(style.isEmpty() ? m_labelStyle : style);
    return label;
}

void HoverWidget::initAllLabel()
{
    for (int i = 0; i < m_count; ++i) {
        QString text;
        if (i % 3 == 1)
            text = m_names.value(i / 3);
        else if (i % 3 == 2)
            text = QStringLiteral("0.00");
        m_labels.append(createNormalLabel(text, QString()));
    }
    setColours(m_colours);
}

void HoverWidget::setColours(const QList<QString> &colours)
{
    m_colours = colours;
    // Stops at the shorter of the two lists: with 9 labels the dots are 0, 3 and 6, and a fourth
    // colour is ignored.
    for (int r = 0; r < m_colours.size() && 3 * r < m_labels.size(); ++r) {
        m_labels.at(3 * r)->setStyleSheet(
            QStringLiteral("min-width: 8px; min-height: 8px;max-width:8px; max-height: "
                           "8px;border-radius: 4px;  border:1px solid %1;background:%1")
                .arg(m_colours.at(r)));
    }
}

void HoverWidget::setTitle(const QString &title)
{
    m_title->setText(title);
}

void HoverWidget::setItemValue(int row, int column, const QString &text, bool valid)
{
    const int index = 3 * row + column;
    if (index < 0 || index >= m_labels.size())
        return;
    m_labels.at(index)->setText(valid ? text : QStringLiteral("--"));
}

void HoverWidget::setLabelInfoSize(int width, int height)
{
    m_nameWidth = width;
    m_nameHeight = height;
}

void HoverWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    m_title->setGeometry(0, 5, w, 20);
    float y = 22;
    float x = 10;
    // With names of 80 × 20, rows start at y 22, 44 and 66. Values start at x 10 + 15 + 80 + 5 =
    // 110, which leaves 58 of their 60 pixels in a panel 168 wide.
    for (int i = 0; i < m_labels.size(); ++i) {
        QLabel *label = m_labels.at(i);
        switch (i % 3) {
        case 0:
            label->setGeometry(int(x), int(y + 6), 8, 8);
            break;
        case 1:
            x += 15;
            label->setGeometry(int(x), int(y), m_nameWidth, m_nameHeight);
            break;
        default:
            x += m_nameWidth + 5;
            // Cut to the panel's right edge, so that no digit is clipped.
            label->setGeometry(
                int(x), int(y), std::max(0, std::min(kValueWidth, w - int(x))), m_nameHeight);
            y += m_nameHeight + 2;
            x = 10;
            break;
        }
    }
}

} // namespace Viroz
