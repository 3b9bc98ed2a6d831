/*
 * Shows a quote model under a SimpleStockHeaderView and turns page requests into calls on the
 * model in place. Row colours go through setData(), while flashes and the border style need a
 * SimpleStockModel and are ignored with any other; the model keeps them, so they do not carry over
 * when a page installs its own. Once openCustonMenu() has been called, a context menu request
 * passes through onMuneLoaded() to muneRequest, and the receiver fills and shows the menu. Style
 * changes are copied to the corner button as they arrive.
 */
#include "widgets/simplestocktable.h"

#include "widgets/simplestockheaderview.h"
#include "widgets/simplestockmodel.h"
#include "widgets/widgetskin.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>

namespace Viroz {

SimpleStockTable::SimpleStockTable(QWidget *parent)
    : RowRepaintTableView(parent)
{
    // Created without a parent because setHorizontalHeader() below makes the table its owner.
    m_header = new SimpleStockHeaderView(Qt::Horizontal);
    m_menu = new QMenu(this);
    m_menu->setStyleSheet(QStringLiteral("QMenu{background-color:")
        + WidgetSkin::menuBackgroundColor()
        + QStringLiteral(";color:#000;border-radius:4px;}      "
                         "QMenu::item{color:#000;padding:5px 25px 5px 15px;}      "
                         "QMenu::item:selected{color:#fff; background-color:")
        + WidgetSkin::accentColor() + QStringLiteral(";}"));
    setHorizontalHeader(m_header);
    // The first model is owned by the table so that it goes with it; pages install their own.
    setModel(new SimpleStockModel(this));
    QTableView::verticalHeader()->setHighlightSections(false);
    QTableView::verticalHeader()->setSectionsClickable(false);
}

SimpleStockTable::~SimpleStockTable() = default;

void SimpleStockTable::setTitle(const QStringList &titles)
{
    if (m_header)
        m_header->setTitle(titles);
}

// Measures the display text of every row in a 13 point font, so the cost grows with the row count.
// The section's current size is the lower limit: a widest text of 70 gives 100, but a section of
// 120 stays at 120.
int SimpleStockTable::sizeHintForColumn(int column) const
{
    QFont font;
    font.setPointSize(13);
    const QFontMetrics metrics(font);
    int widest = 0;
    if (QAbstractItemModel *m = model()) {
        const int rows = m->rowCount();
        for (int row = 0; row < rows; ++row) {
            const QString text = m->data(m->index(row, column), Qt::DisplayRole).toString();
            widest = qMax(widest, metrics.boundingRect(text).width() + 30);
        }
    }
    const int headerSize = m_header ? m_header->sectionSize(column) : 0;
    return qMax(widest, headerSize);
}

bool SimpleStockTable::event(QEvent *event)
{
    // A style sheet set before the table is shown is applied as it is polished, with no style
    // change of its own.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        styleCorner();
    return RowRepaintTableView::event(event);
}

void SimpleStockTable::styleCorner()
{
    QAbstractButton *corner = getCornerButton();
    // Skipped when the sheets already match, since setting one makes Qt restyle the button.
    if (corner && corner->styleSheet() != styleSheet())
        corner->setStyleSheet(styleSheet());
}

void SimpleStockTable::setRowColor(int row, const QColor &color)
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    const int columns = m->columnCount();
    // One setData() call per cell. SimpleStockModel refuses the invalid indexes of a row out of
    // range, and it emits dataChanged for each cell it accepts.
    for (int column = 0; column < columns; ++column)
        m->setData(m->index(row, column), color, Qt::BackgroundRole);
}

// Tells the forms apart by length and prefix, then splits at the commas and strips the brackets
// from the outer parts. The output is written only on paths that return true, so a caller's colour
// survives a refused text.
bool SimpleStockTable::parseColorText(const QString &text, QColor *color)
{
    const int n = text.size();
    if (n == 0)
        return false;
    if (n == 7 && text.startsWith(QLatin1Char('#'))) {
        color->setNamedColor(text);
        return true;
    }
    // Tested before the rgb form because that prefix matches here too, and its check for three
    // parts would refuse these four.
    if (n >= 14 && text.startsWith(QLatin1String("rgba"))) {
        const QStringList parts = text.mid(4).split(QLatin1Char(','));
        if (parts.size() != 4 || parts[0].size() < 2 || parts[1].isEmpty() || parts[2].isEmpty()
            || parts[3].size() < 2)
            return false;
        // "rgba(10,20,30,0.5)" arrives as "(10", "20", "30" and "0.5)", so the first part loses
        // its first character and the last part its last.
        const int red = int(parts[0].mid(1).toUInt());
        const int green = int(parts[1].toUInt());
        const int blue = int(parts[2].toUInt());
        // The opacity is scaled and cut, not rounded: 0.5 becomes 127.5 and then 127.
        const int alpha = int(parts[3].left(parts[3].size() - 1).toFloat() * 255);
        *color = QColor(red, green, blue, alpha);
        return true;
    }
    if (n >= 11 && text.startsWith(QLatin1String("rgb"))) {
        const QStringList parts = text.mid(3).split(QLatin1Char(','));
        if (parts.size() != 3 || parts[0].size() < 2 || parts[1].isEmpty() || parts[2].isEmpty())
            return false;
        const int red = int(parts[0].mid(1).toUInt());
        const int green = int(parts[1].toUInt());
        const int blue = int(parts[2].left(parts[2].size() - 1).toUInt());
        *color = QColor(red, green, blue);
        return true;
    }
    return false;
}

void SimpleStockTable::setRowColor(int row, const QString &color)
{
    QColor parsed;
    if (parseColorText(color, &parsed))
        setRowColor(row, parsed);
}

int SimpleStockTable::selectedRow() const
{
    const QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return -1;
    // With several cells selected this takes the first index in the selection's own order, which
    // need not be the topmost row.
    const QModelIndexList indexes = selection->selectedIndexes();
    return indexes.isEmpty() ? -1 : indexes.first().row();
}

void SimpleStockTable::selectRow(int row)
{
    // QTableView::selectRow() also moves the current index, which can scroll the view, so the
    // horizontal position is saved and put back.
    const int horizontal = horizontalScrollBar()->value();
    QTableView::selectRow(row);
    horizontalScrollBar()->setValue(horizontal);
}

void SimpleStockTable::flushIndex(int row, int column, QColor color, int time)
{
    if (auto *stockModel = qobject_cast<SimpleStockModel *>(model()))
        stockModel->setFlush(row, column, color, time);
}

QPair<int, int> SimpleStockTable::visibileRow() const
{
    const QAbstractItemModel *m = model();
    const int rows = m ? m->rowCount() : 0;
    if (rows <= 0 || rowHeight(0) < 1)
        return { -1, -1 };
    // Every row the viewport shows, in part or whole, also on a short list and on the last
    // screen, so that push subscriptions built from this range miss none of them.
    const int first = rowAt(0);
    if (first < 0)
        return { -1, -1 };
    // rowAt() gives -1 below the last row. Five rows of 28 in a viewport 280 high end at 140, so
    // last becomes 4 and the result is (0, 5).
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = rows - 1;
    return { first, last + 1 };
}

// To be called once per table: each call adds a connection, and a second one would make a single
// click emit muneRequest twice.
void SimpleStockTable::openCustonMenu()
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &SimpleStockTable::onMuneLoaded);
}

// The position is in viewport coordinates, as indexAt() expects. A click beside the cells emits an
// invalid index, which receivers have to check for.
void SimpleStockTable::onMuneLoaded(QPoint pos)
{
    emit muneRequest(indexAt(pos));
}

void SimpleStockTable::setBorder(BORDER border)
{
    auto *stockModel = qobject_cast<SimpleStockModel *>(model());
    if (!stockModel)
        return;
    stockModel->setBorder(border);
    // The model announces nothing when its border changes, so the repaint is asked for here.
    viewport()->update();
}

QAbstractButton *SimpleStockTable::getCornerButton()
{
    // Takes the first button found among the table's children; QTableView creates its corner
    // button on construction, ahead of any that a page adds later.
    return findChild<QAbstractButton *>();
}

void SimpleStockTable::setVerticalSectionHeight(int height)
{
    QTableView::verticalHeader()->setDefaultSectionSize(height);
}

} // namespace Viroz

#include "moc_simplestocktable.cpp"
