#pragma once

#include <QLoggingCategory>

namespace Viroz {

// The program's short trace lines (connection states, pushes, repaints, mouse moves). Off by
// default: they come many times a second. The deployment setting "log/debugTraces" switches them
// on when the log is set up; information and above are always written.
Q_DECLARE_LOGGING_CATEGORY(lcTrace)

// Switches the trace lines on or off after the deployment setting.
void applyTraceSetting();

} // namespace Viroz
