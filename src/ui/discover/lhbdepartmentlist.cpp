#include "ui/discover/lhbdepartmentlist.h"

#include "core/tracelog.h"

#include <QDebug>
#include <QScrollBar>

namespace Viroz {

LHBDepartmentList::LHBDepartmentList(QWidget *parent)
    : QListView(parent)
{
    horizontalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal{height:6px;} "
        "QScrollBar::handle:horizontal{background:#23282c;border:1px solid "
        "#23282c;border-radius:3px} "
        "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background-color:none;}"));
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:6px;} "
        "QScrollBar::handle:vertical{background:#23282c;border:1px solid "
        "#23282c;border-radius:3px} "
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background-color:none;}"));
}

LHBDepartmentList::~LHBDepartmentList()
{
    qCDebug(lcTrace) << "LHBDepartmentList release";
}

void LHBDepartmentList::mousePressEvent(QMouseEvent *)
{
    emit rowClick();
}

} // namespace Viroz

#include "moc_lhbdepartmentlist.cpp"
