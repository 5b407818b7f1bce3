/*
 * Keeps one shared table from hashes back to names, so a hash can be turned into text once its
 * name has been inserted.
 */
#include "Unhasher.h"

#include "Hash.h"

namespace Loom {

std::map<uint32_t, cString> cUnhasher::mUnhashMap;

uint32_t cUnhasher::HashValue(const char* name) {
  return Hash(name);
}
uint32_t cUnhasher::HashValue(const cString& name) {
  return Hash(name);
}
uint32_t cUnhasher::Insert(const cString& name) {
  return Insert(name, Hash(name));
}

uint32_t cUnhasher::Insert(const cString& name, uint32_t hash) {
  // emplace leaves an existing entry alone, so a second name with the same hash is dropped.
  mUnhashMap.emplace(hash, name);
  return hash;
}

cString cUnhasher::StringValue(uint32_t hash) {
  // operator[] would add an empty entry and make IsDefined true.
  auto it = mUnhashMap.find(hash);
  return it == mUnhashMap.end() ? cString() : it->second;
}

bool cUnhasher::IsDefined(uint32_t hash) {
  return mUnhashMap.count(hash) != 0;
}
bool cUnhasher::IsDefined(const cString& name) {
  return IsDefined(Hash(name));
}
bool cUnhasher::Delete(uint32_t hash) {
  return mUnhashMap.erase(hash) != 0;
}
bool cUnhasher::Delete(const cString& name) {
  return Delete(Hash(name));
}
void cUnhasher::Clear() {
  mUnhashMap.clear();
}

} // namespace Loom
