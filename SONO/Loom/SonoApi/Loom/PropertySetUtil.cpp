/*
 * Gives typed access to the string lists and float maps held in a property set, and reads its name
 * properties as text. List access goes through ListPointer, which checks the variant's kind before
 * taking its address. The add and remove functions edit the list object in place, so whoever else
 * holds that same list sees the change.
 */
#include "PropertySetUtil.h"

#include "Hash.h"

namespace Loom {
namespace PropertySetUtil {

bool PropertyIsController(uint32_t hash) {
  static const char* const kNames[] = {"Volume",     "Pan",        "Mute",       "Enabled",    "SendLevel0",
                                       "SendLevel1", "SendLevel2", "SendLevel3", "SendLevel4", "SendLevel5",
                                       "SendLevel6", "SendLevel7", "SendLevel8", "SendLevel9"};
  // The names are hashed again on each call; a hash that matches none of them costs all 14.
  for (const char* name : kNames)
    if (Hash(name) == hash)
      return true;
  return false;
}

namespace {
void* ListPointer(const cPropertySet& set, uint32_t key) {
  auto it = set.find(key);
  if (it == set.end())
    return nullptr;
  // Only these two kinds carry an address. A number or text stored under the key gives null, so it
  // is not mistaken for a pointer.
  if (it->second.Kind() != kVariantShared && it->second.Kind() != kVariantPointer)
    return nullptr;
  return it->second.AsPointer();
}
} // namespace

cStringSet* GetStringList(const cPropertySet& set, const tVariant& key) {
  // The kind does not tell a string list from a float map, so the cast relies on the caller
  // passing a key that holds a string list.
  return static_cast<cStringSet*>(ListPointer(set, key.AsUnsigned()));
}

tFloatMap* GetFloatMap(const cPropertySet& set, uint32_t key) {
  return static_cast<tFloatMap*>(ListPointer(set, key));
}

tFloatMap* GetFloatMap(const cPropertySet& set, const char* name) {
  return GetFloatMap(set, Hash(name));
}

int AddToPropertySetStringList(cPropertySet& set, const tVariant& key, const char* text) {
  cStringSet* list = GetStringList(set, key);
  if (!list || !text)
    return 2;
  list->insert(cString(text));
  return 0;
}

int AddToPropertySetStringList(cPropertySet& set, const tVariant& key, const cStringSet& texts) {
  cStringSet* list = GetStringList(set, key);
  if (!list)
    return 2;
  // Empty texts still give 0, as long as the list exists.
  list->insert(texts.begin(), texts.end());
  return 0;
}

int RemoveFromPropertySetStringList(cPropertySet& set, const tVariant& key, const char* text) {
  cStringSet* list = GetStringList(set, key);
  if (!list || !text)
    return 2;
  // The outcome of erase is not checked, so a text that was not in the list also gives 0.
  list->erase(cString(text));
  return 0;
}

bool PropertySetStringListContains(const cPropertySet& set, const tVariant& key, const char* text) {
  const cStringSet* list = GetStringList(set, key);
  return list && text && list->count(cString(text)) != 0;
}

namespace {
cString TextOf(const tVariant& value) {
  // A value of another kind, such as a plain number, gives an empty string and is not converted to
  // text.
  return value.Kind() == kVariantString ? value.Text() : cString();
}
} // namespace

cString ChildName(const cPropertySet& set) {
  return TextOf(set.Value(Hash("ChildName")));
}
cString PatchName(const cPropertySet& set) {
  return TextOf(set.Value(Hash("Name")));
}

} // namespace PropertySetUtil
} // namespace Loom
