/*
 * Defines the trace category and switches its debug level by a deployment setting.
 */
#include "core/tracelog.h"

#include "core/deploymentsettings.h"

namespace Viroz {

Q_LOGGING_CATEGORY(lcTrace, "viroz.trace", QtInfoMsg)

void applyTraceSetting()
{
    const bool on = DeploymentSettings::value(QStringLiteral("log/debugTraces"), false).toBool();
    // Replaces the rules set by any earlier setFilterRules call.
    QLoggingCategory::setFilterRules(
        on ? QStringLiteral("viroz.trace.debug=true") : QStringLiteral("viroz.trace.debug=false"));
}

} // namespace Viroz
