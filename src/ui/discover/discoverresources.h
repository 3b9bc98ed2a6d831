#pragma once

namespace Viroz {

// The discover pages' images live in a static library: nothing would pull their object file
// into a program without this reference. Every page that loads one calls it first.
void initDiscoverResources();

} // namespace Viroz
