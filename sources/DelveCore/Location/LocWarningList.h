#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace DelveCore {

class LocLayer;

// Problems a location survived while loading.
class LocWarningList : public tsr::RefCounter {
public:
  void AddWarning(const std::wstring& text) { m_warnings.push_back(text); }
  // Prefixed with the layer's full name and ": " when a layer is given.
  void AddWarning(const LocLayer* layer, const std::wstring& text);
  void AddWarnings(const LocWarningList& other);
  const std::vector<std::wstring>& GetWarnings() const { return m_warnings; }

private:
  std::vector<std::wstring> m_warnings;
};

} // namespace DelveCore
