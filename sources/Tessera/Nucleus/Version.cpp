/*
 * Returns the framework's version text, a macro fixed at compile time.
 */
#include <Tessera/Nucleus/Version.h>

namespace tsr {

const char* GetFrameworkVersion() {
  return TSR_VERSION_STRING;
}

} // namespace tsr
