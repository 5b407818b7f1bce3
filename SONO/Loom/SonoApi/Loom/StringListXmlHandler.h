#pragma once

#include "StringSet.h"
#include "XmlReader.h"

namespace Loom {

// Collects the "String" texts of a "StringList" into a set.
class cStringListXmlHandler : public cXmlTextHandler {
public:
  cStringListXmlHandler(cXmlReader& reader, cStringSet& target) : mReader(reader), mTarget(target) {}
  void StartElementHandler(const char*, const char**) override {}
  void EndElementHandler(const char* name) override;

private:
  cXmlReader& mReader;
  cStringSet& mTarget;
};

} // namespace Loom
