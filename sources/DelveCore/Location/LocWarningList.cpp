/*
 * Collects warnings as finished texts, in the order they are added.
 */
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocWarningList.h>

namespace DelveCore {

void LocWarningList::AddWarning(const LocLayer* layer, const std::wstring& text) {
  m_warnings.push_back(layer ? layer->GetName(true) + L": " + text : text);
}

void LocWarningList::AddWarnings(const LocWarningList& other) {
  // Copied first, because a vector must not insert a range of its own elements, as when other is
  // this list.
  const std::vector<std::wstring> warnings = other.m_warnings;
  m_warnings.insert(m_warnings.end(), warnings.begin(), warnings.end());
}

} // namespace DelveCore
