#pragma once

// The non-blocking window that shows the minute chart of one past trading day for the bar under
// the K-line cursor. Closing it only hides it; it keeps its chart and data, and the keyboard goes
// back to the chart that opened it.

#include <QDialog>

namespace Viroz {

class TrendView;

class HistoryTrendContainer : public QDialog
{
    Q_OBJECT

public:
    explicit HistoryTrendContainer(QWidget *parent = nullptr);
    ~HistoryTrendContainer() override;

    TrendView *trendView = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

} // namespace Viroz
