#pragma once

namespace Viroz {

// Registers the home page's compiled-in images; safe to call any number of times.
void initHomeResources();

} // namespace Viroz
