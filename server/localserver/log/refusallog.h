#pragma once

#include "core/periodiclogsummary.h"

namespace Viroz {

// The server's refusals of broken or hostile clients, and the lines any client can have written
// at will (the scan tokens it asks for), written to its log without letting such a client fill
// it: the first of each kind in a period (a minute) is written in full, the others are counted
// and summed up, the refusals in one line and the rest in another, once the period is over.
// Thread-safe.
class RefusalLog
{
public:
    enum Kind {
        TicketRefused, // a portfolio request without its account's live ticket
        NoReply, // a function its connection does not answer
        RequestRefused, // a request the fixtures refuse
        ReplyTooLarge,
        Malformed, // bytes that make no valid frame or request
        Stalled, // a connection cut off for its silence or an unfinished frame
        OverCap, // a connection beyond the connection cap, or its holder's share of it
        MadeRoom, // a connection closed to make room for another holder's
        MemoryShed, // a connection closed or held back to keep the connections within their
                    // memory budget
        BodyDropped, // a request body dropped for a smaller one of its holder's
        NoThread, // an HTTP request left waiting for a worker thread that could not be made
        BadParameter, // a REST request with a parameter out of range
        UnreadableBody, // a REST request whose body cannot be read as its path's content
        PushRefused, // a message-push subscription without its user's live token
        SmsCodeRefused, // an SMS code beyond the day's codes of its number or of its holder
        // Not refusals: what the server hands out to anyone who asks.
        ScanTokenIssued, // a scan token asked for by a device no account knows
        KindCount
    };

    static constexpr int kDefaultPeriodMs = PeriodicLogSummary::kDefaultPeriodMs;

    explicit RefusalLog(int periodMs = kDefaultPeriodMs);

    // Counts a refusal of kind; true when it is the first of its kind in this period, to be
    // written out in full by the caller. A period that is over is summed up first.
    bool note(Kind kind) { return m_summary.note(kind); }
    // Writes the summary of the period when it is over (the timer of the owner calls this).
    void flushIfDue() { m_summary.flushIfDue(); }
    // Writes the summary of what was counted so far, if anything, and starts a new period.
    void flush() { m_summary.flush(); }
    void setPeriod(int milliseconds) { m_summary.setPeriod(milliseconds); }

private:
    PeriodicLogSummary m_summary;
};

} // namespace Viroz
