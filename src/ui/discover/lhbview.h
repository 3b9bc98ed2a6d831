#pragma once

#include <QWidget>

namespace Viroz {

// The dragon-tiger page's place in the discover panel until the page itself is built: it keeps
// count of what the panel asks of it.
class LHBView : public QWidget
{
    Q_OBJECT

public:
    explicit LHBView(QWidget *parent = nullptr);

    void getLHBDate();
    void hideCalendar();

    int getLHBDateCalls = 0;
    int hideCalendarCalls = 0;

signals:
    void gotoQuotePanelByStockcode(QString code);
};

} // namespace Viroz
