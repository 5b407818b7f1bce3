/*
 * Keeps one record per distinct name or integer in maps whose nodes do not move, so equal keys
 * give the same address and identifiers compare as pointers.
 */
#include "Flash/Identifiers.h"

#include <cstdlib>
#include <cstring>

namespace tsr::impl {

TSR_DEFINE_SINGLETON_INSTANCE(Identifiers)

Identifiers::~Identifiers() {
  for (auto& entry : m_names)
    std::free(entry.second.name);
}

NPIdentifier Identifiers::GetStringIdentifier(const char* name) {
  if (!name)
    return nullptr;
  auto found = m_names.find(name);
  if (found == m_names.end()) {
    found = m_names.emplace(name, PrivateIdentifier()).first;
    found->second.isString = true;
    // A malloc copy owned by the record, which is why the destructor calls free on it.
    found->second.name = strdup(name);
  }
  return &found->second;
}

NPIdentifier Identifiers::GetIntIdentifier(int32_t number) {
  auto found = m_numbers.find(number);
  if (found == m_numbers.end()) {
    found = m_numbers.emplace(number, PrivateIdentifier()).first;
    found->second.number = number;
  }
  return &found->second;
}

} // namespace tsr::impl
