#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <mutex>

namespace Viroz {

// The client connections the server's process holds at once, TCP and HTTP together, kept under
// its limit of open files: a connection beyond the cap is closed as soon as it is accepted. So
// the listeners never find the process out of descriptors, where they would stop accepting or
// spin on the connection they cannot take, and a client that opens connections by the thousand
// costs a descriptor for an instant each.
//
// No one holder takes every place: each connection belongs to a holder (the user of the machine
// whose socket is at the other end, which loopback's socket table tells, else the peer's
// address; unknownUser() when neither can be told), which may hold at most holderCap() places, so
// that the rest stays free for newcomers. When all places are taken, a newcomer that holds fewer
// than the largest holder gets the place of that holder's longest idle connection, which is closed.
// A holder that has no place left for its newcomer (at its share, or the largest when all are
// taken) gives it the place of its own longest idle connection but its kNewestKept newest, whose
// places stay theirs: a flood of one client cannot keep out a new connection of another of the same
// user (its sign-in), while a client of a few connections keeps every one. Thread-safe.
class ConnectionBudget
{
public:
    // Descriptors kept below the limit for what is not a client connection: listeners, the data
    // file, the log, the threads' own, and the connections being closed to make room.
    static constexpr int kReservedFiles = 128;
    // However high the limit, no more connections than this: each costs memory and, on the HTTP
    // side, a thread.
    static constexpr int kMostConnections = 8192;
    // Connections closed to make room and not yet gone, at most: beyond, newcomers are refused.
    static constexpr int kMostClosing = 32;
    // A holder's newest connections, this many, never give their places to its newcomers: the
    // client's four and its REST requests, with room to spare.
    static constexpr int kNewestKept = 16;
    // How long a listener that could not accept (the process out of descriptors) rests before it
    // tries again, TCP and HTTP alike, rather than spin on the connection it cannot take.
    static constexpr int kAcceptRetryMs = 200;

    // A place taken; 0 is none.
    using Place = quint64;
    // Closes the connection of place, which has lost it to a newcomer, or has that done; called
    // with the budget's lock held, from any thread: it must not wait, nor call the budget.
    using Closer = std::function<void(Place place)>;
    // The holder of the connection of a socket descriptor.
    using HolderLookup = std::function<QString(qintptr socketDescriptor)>;

    // The one of the process; its cap follows the limit of open files when first used.
    static ConnectionBudget &process();

    // Raises the process's soft limit of open files to its hard limit, and the cap of process()
    // with it; the soft limit now.
    static qint64 raiseOpenFileLimit();
    // The soft limit of open files now.
    static qint64 openFileLimit();
    // The cap a soft limit of open files leaves room for.
    static int capFor(qint64 openFileLimit);

    // Who holds the connection of socketDescriptor: "user N" for a loopback peer whose socket
    // user N owns, unknownUser() for one whose user cannot be told, else "address A" for its
    // peer's address A.
    static QString peerHolder(qintptr socketDescriptor);
    // The one holder of every peer whose user cannot be told: a loopback peer whose socket is no
    // longer connected or no longer any process's (one that sent its request and closed at
    // once), or that the kernel does not answer for, and a peer of no address. So it never counts
    // against a real user's share, and shares what it is given with every other such peer.
    static QString unknownUser();
    // The address of the peer of socketDescriptor, as text; empty when it cannot be told.
    static QString peerAddress(qintptr socketDescriptor);

    explicit ConnectionBudget(int cap);

    int cap() const { return m_cap.load(); }
    // For tests: another cap; 0 goes back to the one the limit of open files gives.
    void setCap(int cap);
    // The most places one holder may take.
    int holderCap() const;
    // Places taken, those of connections being closed to make room included.
    int inUse() const;

    // The holder of a new connection's socket: peerHolder() unless a test looks otherwise.
    QString holderOf(qintptr socketDescriptor) const;
    // For tests: how holders are told apart; none goes back to peerHolder().
    void setHolderLookup(HolderLookup lookup);

    // Takes a place for a new connection of holder, which close ends should it lose the place;
    // 0 when there is none for it, and the connection is to be closed at once.
    Place take(const QString &holder, Closer close);
    // The connection of place was busy just now: it is the last of its holder's to lose its
    // place.
    void touch(Place place);
    // Gives back the place of a connection, before its descriptor is closed.
    void release(Place place);

private:
    struct Entry
    {
        QString holder;
        qint64 lastActive = 0; // milliseconds of a steady clock
        Closer close;
        bool closing = false; // lost to a newcomer
    };

    // Closes the longest idle connection of the holder with the most places, when newcomer holds
    // fewer than it would after; with m_mutex held.
    bool makeRoomFor(const QString &newcomer);
    // Closes holder's own longest idle connection but its kNewestKept newest; with m_mutex held.
    bool makeRoomWithin(const QString &holder);
    // Closes the connection of victim, whose place goes to a newcomer; with m_mutex held.
    // Closes the holder's place idle longest among those numbered up to newestAllowed; false
    // when it has none.
    bool closeLongestIdle(const QString &holder, Place newestAllowed);
    void closeForRoom(QHash<Place, Entry>::iterator victim);

    std::atomic<int> m_cap;
    mutable std::mutex m_mutex;
    QHash<Place, Entry> m_places;
    QHash<QString, int> m_held; // places by holder, those closing not counted
    int m_open = 0; // places not closing
    int m_closing = 0;
    Place m_lastPlace = 0;
    HolderLookup m_lookup;
};

} // namespace Viroz
