/*
 * Defines the singleton instance through which the loaded package is shared.
 */
#include "Flash/NPluginPackageFactory.h"

namespace tsr::impl {

TSR_DEFINE_SINGLETON_INSTANCE(NPluginPackageFactory)

} // namespace tsr::impl
