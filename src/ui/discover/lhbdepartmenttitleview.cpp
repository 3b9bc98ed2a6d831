#include "ui/discover/lhbdepartmenttitleview.h"

#include "core/constants.h"
#include "core/tracelog.h"
#include "ui/discover/discoverfonts.h"

#include <QDebug>
#include <QPainter>
#include <QStyleOption>

namespace Viroz {

LHBDepartmentTitleView::LHBDepartmentTitleView(bool buySide, QWidget *parent)
    : QWidget(parent)
    , m_buySide(buySide)
{ }

LHBDepartmentTitleView::~LHBDepartmentTitleView()
{
    qCDebug(lcTrace) << "LHBDepartmentTitleView release";
}

void LHBDepartmentTitleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setFamily(FONT_FAMILY_REGULAR);
    font.setPixelSize(DiscoverFonts::kTextPixels);
    painter.setFont(font);
    painter.setPen(QColor(COLOR_TEXT));
    painter.drawText(QPointF(10, 25),
        m_buySide ? QStringLiteral("买入营业部前五") : QStringLiteral("卖出营业部前五"));

    const int w = width();
    const int column = w / 4;
    painter.drawText(QRectF(column, 11, column, 40), Qt::AlignRight, QStringLiteral("买入"));
    painter.drawText(QRectF(w / 2, 11, column, 40), Qt::AlignRight, QStringLiteral("卖出"));
    painter.drawText(
        QRectF(w - column - 10, 11, column, 40), Qt::AlignRight, QStringLiteral("净额"));
}

} // namespace Viroz

#include "moc_lhbdepartmenttitleview.cpp"
