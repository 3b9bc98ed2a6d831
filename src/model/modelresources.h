#pragma once

namespace Viroz {

// Registers the compiled-in images of the cell painters (signal images and rating stars here,
// the tag icons with the widget kit's images). The images live in static libraries, so nothing
// would pull them into a program without this call; every painter makes it before loading one.
void initModelResources();

} // namespace Viroz
