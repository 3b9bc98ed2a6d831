#pragma once

namespace Viroz {

// The scheduling niceness of the thread that works out the quote pushes for every subscriber:
// busy at once with the connections' thread, it gets about a quarter of a processor that thread
// wants, so that a heartbeat waits for no round.
constexpr int kBackgroundNiceness = 5;

// Gives the calling thread kBackgroundNiceness, once: later calls on the same thread cost
// nothing.
void yieldToConnections();

} // namespace Viroz
