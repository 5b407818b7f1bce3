/*
 * Declares a handler that writes straight into the caller's map; it holds only references, so
 * reader and map must outlive it.
 */
#pragma once
#include <cstdint>

#include "Variant.h"
#include "XmlReader.h"

namespace Loom {

// Collects the entries of a "FloatMap".
class cFloatMapXmlHandler : public cXmlTextHandler {
public:
  cFloatMapXmlHandler(cXmlReader& reader, tFloatMap& target) : mReader(reader), mTarget(target) {}
  void StartElementHandler(const char*, const char**) override {}
  void EndElementHandler(const char* name) override;

private:
  cXmlReader& mReader;
  tFloatMap& mTarget;
  uint32_t mKey = 0;
  float mValue = 0.0f;
};

} // namespace Loom
