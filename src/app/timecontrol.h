#pragma once

#include <QElapsedTimer>
#include <QLabel>

#include <functional>

class QTimer;

namespace Viroz {

// The server clock of the main window's bottom bar: set from the server's time, it runs on the
// machine's monotonic clock (so a change of the machine's own clock does not move it) and shows
// the market's moment by it (MarketClock) in China time, whatever the machine's zone.
class TimeControl : public QLabel
{
    Q_OBJECT

public:
    // Milliseconds of a clock that never goes back; a test gives its own.
    using MonotonicClock = std::function<qint64()>;

    // How far ahead of the clock a time of the market's data may be and still be taken as the
    // clock's lag: the server's reply names its second without the part of it already gone, and
    // arrives a round trip late.
    static constexpr qint64 MAX_MARKET_LEAD_MS = 3000;

    explicit TimeControl(QWidget *parent = nullptr, MonotonicClock clock = {});

    // The server's time in seconds since 1970-01-01 UTC.
    void setServerTime(qint64 serverSeconds);
    // A time the market's data carry (a pushed quote's), in seconds since 1970-01-01 UTC: it
    // was on the server's clock when the quote was made, so the clock is at least there. A
    // clock behind it moves up to it; an older time, or one too far ahead to be lag, changes
    // nothing.
    void keepUpWith(qint64 marketSeconds);
    bool isSynchronised() const { return m_synchronised; }
    // Seconds since 1970-01-01 UTC as the server counts them; the machine's time until the
    // first setServerTime.
    int getServerTime() const;
    // "hh:mm:ss" in China of the market's moment: the server's time, or the moment a replaying
    // server's pushes carry while they stand elsewhere in its day.
    QString displayText() const;
    // Milliseconds until the server time begins its next second, when the text turns.
    int msUntilNextSecond() const;

public slots:
    void refresh();

private:
    qint64 nowMs() const;
    qint64 serverMs() const;

    MonotonicClock m_clock;
    QElapsedTimer m_elapsed;
    QTimer *m_timer = nullptr;
    qint64 m_baseServerMs = 0;
    qint64 m_baseClockMs = 0;
    bool m_synchronised = false;
};

} // namespace Viroz
