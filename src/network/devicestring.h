#pragma once

#include <QString>

namespace Viroz {

// "VC=…&MO=…&RL=…&CHID=…&OS=…&APPVN=…&GUID=…" from the device-identity service, not encoded.
QString deviceString();
// The device string percent-encoded as one value ("=" as %3D, "&" as %26, " " as %20).
QString encodedDeviceString();

} // namespace Viroz
