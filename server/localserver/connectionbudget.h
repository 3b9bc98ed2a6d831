#pragma once

#include <QtGlobal>

#include <atomic>

namespace Viroz {

// The client connections the server's process holds at once, TCP and HTTP together, kept under
// its limit of open files: a connection beyond the cap is closed as soon as it is accepted. So
// the listeners never find the process out of descriptors, where they would stop accepting or
// spin on the connection they cannot take, and a client that opens connections by the thousand
// costs a descriptor for an instant each. Thread-safe.
class ConnectionBudget
{
public:
    // Descriptors kept below the limit for what is not a client connection: listeners, the data
    // file, the log, the threads' own.
    static constexpr int kReservedFiles = 128;
    // However high the limit, no more connections than this: each costs memory and, on the HTTP
    // side, a thread.
    static constexpr int kMostConnections = 8192;

    // The one of the process; its cap follows the limit of open files when first used.
    static ConnectionBudget &process();

    // Raises the process's soft limit of open files to its hard limit, and the cap of process()
    // with it; the soft limit now.
    static qint64 raiseOpenFileLimit();
    // The soft limit of open files now.
    static qint64 openFileLimit();
    // The cap a soft limit of open files leaves room for.
    static int capFor(qint64 openFileLimit);

    explicit ConnectionBudget(int cap);

    int cap() const { return m_cap.load(); }
    // For tests: another cap; 0 goes back to the one the limit of open files gives.
    void setCap(int cap);
    int inUse() const { return m_inUse.load(); }

    // Takes a place for a new connection; false when the cap is reached, and the connection is
    // to be closed at once.
    bool take();
    // Gives back the place of a connection that closed.
    void release();

private:
    std::atomic<int> m_cap;
    std::atomic<int> m_inUse { 0 };
};

} // namespace Viroz
