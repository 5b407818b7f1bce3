#pragma once
#include <memory>
#include <vector>

#include "FloatMapXmlHandler.h"
#include "LoomString.h"
#include "SharedPtr.h"
#include "StringListXmlHandler.h"
#include "StringSet.h"
#include "Variant.h"
#include "XmlReader.h"

namespace Loom {

class cPropertySet;

// Reads the properties of one "PropertySet" into a property set.
class cXmlPropertyHandler : public cXmlTextHandler {
public:
  cXmlPropertyHandler(cXmlReader& reader, cPropertySet& target);
  ~cXmlPropertyHandler() override;

  void StartElementHandler(const char* name, const char** attributes) override;
  void EndElementHandler(const char* name) override;

  // "0x<hex>" names give the number, others their hash.
  static uint32_t ElementKey(const char* name);

private:
  cXmlReader& mReader;
  cPropertySet& mTarget;
  std::vector<cString> mOpenElements;
  cString mPendingKey;
  cString mPendingValue;
  bool mInProperty = false;
  // The list being read stays alive here even when the set already held one under its name.
  cSharedPtr<cStringSet> mCurrentList;
  cSharedPtr<tFloatMap> mCurrentMap;
  std::unique_ptr<cStringListXmlHandler> mpListHandler;
  std::unique_ptr<cFloatMapXmlHandler> mpMapHandler;
};

} // namespace Loom
