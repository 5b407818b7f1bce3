#pragma once

#include <DelveCore/Location/RectBinding.h>

#include <string>

namespace DelveCore {

// Finds an interface object by its script name.
class UIObjectLocator {
public:
  // False (binding untouched) when the name means nothing here or the object is missing.
  virtual bool LocateUIObject(const std::wstring& name, tsr::RefCounterPtr<RectBinding>& binding) const = 0;

protected:
  ~UIObjectLocator() = default;
};

} // namespace DelveCore
