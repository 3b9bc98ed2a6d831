#pragma once

namespace Viroz {

// The scheduling niceness of the server's threads that work for many clients at once: the quote
// pushes, the replies' builders, the return of free pages. Busy at once with the connections'
// thread, each gets about a quarter of a processor that thread wants, so that a heartbeat waits
// for none of them.
constexpr int kBackgroundNiceness = 5;

// Gives the calling thread kBackgroundNiceness, once: later calls on the same thread cost
// nothing.
void yieldToConnections();

} // namespace Viroz
