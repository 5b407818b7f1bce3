#pragma once

#include <Tessera/Data/ResourceLocator.h>

#include <string>

namespace DelveCore {

class LocLayer;

// The locator of a picture named by a layer. Absolute names and names with
// ".." are refused with an exception naming the layer.
tsr::ResourceLocator LayerResource(const LocLayer& layer, const std::wstring& name);

// Logs a warning naming the layer when the picture does not exist; the
// loaders then give their placeholder.
void WarnIfMissing(const LocLayer& layer, const tsr::ResourceLocator& locator);

} // namespace DelveCore
