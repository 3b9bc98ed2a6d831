#pragma once

#include "core/periodiclogsummary.h"

#include <QObject>
#include <QTimer>

namespace Viroz {

// A PeriodicLogSummary whose periods end by themselves: once a line is only counted, a timer
// sums the period up when it is over, also when no further line comes to do it. Used on the
// thread it lives on (its timer's); sums up what is left when it goes.
class TimedLogSummary : public QObject
{
public:
    TimedLogSummary(int kinds, PeriodicLogSummary::Writer writer, QObject *parent = nullptr);
    ~TimedLogSummary() override;

    // True when the line of kind is to be written out in full; otherwise it is counted.
    bool note(int kind);
    // Sums up what was counted so far, then keeps periods of milliseconds.
    void setPeriod(int milliseconds);

private:
    PeriodicLogSummary m_summary;
    QTimer m_timer;
};

} // namespace Viroz
