// Arbitrary bytes as a location: its layer document "xml/locations/fuzz" up
// to the first NUL byte, its settings "xml/locations/fuzz_settings" after it,
// loaded as a location is. Only tsr::Exception may leave.
#include "FuzzDataRoot.h"

#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Nucleus/Exception.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20))
    return 0;
  FuzzDataRoot::ForResources().PutParts(data, size, "xml/locations/fuzz.xml",
                                        "xml/locations/fuzz_settings.xml");
  try {
    tsr::RefCounterPtr<DelveCore::Location> location =
        new DelveCore::Location(L"fuzz", new DelveCore::LocVocabulary(L"", false));
    location->GetRootLayer();
  } catch (const tsr::Exception&) {
  }
  return 0;
}
