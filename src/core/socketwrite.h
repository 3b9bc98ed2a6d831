#pragma once

#include <QByteArray>

class QAbstractSocket;

namespace Viroz {

// Writes bytes to a connected TCP socket from the socket's own thread, as its write() followed
// by flush() would, but hands the system whatever it takes at once straight from the caller's
// bytes. A buffered write switches the socket's write notifier on and off around every frame,
// and each switch wakes the thread's event loop once more: for small frames that costs more
// than the write itself. Only what the system does not take now goes through the socket's
// buffer, and bytes already waiting there always go first. Plain TCP only: an encrypting
// socket's bytes must pass through its own write().
void writeNow(QAbstractSocket *socket, const QByteArray &bytes);

} // namespace Viroz
