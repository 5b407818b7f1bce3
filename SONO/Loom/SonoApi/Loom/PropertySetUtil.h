#pragma once
#include <cstdint>

#include "PropertySet.h"
#include "StringSet.h"

namespace Loom {
namespace PropertySetUtil {

// True for "Volume", "Pan", "Mute", "Enabled" and "SendLevel0".."SendLevel9".
bool PropertyIsController(uint32_t hash);

cStringSet* GetStringList(const cPropertySet& set, const tVariant& key);
tFloatMap* GetFloatMap(const cPropertySet& set, uint32_t key);
tFloatMap* GetFloatMap(const cPropertySet& set, const char* name);

// These three act on an existing list; without one they change nothing (status 2, or false).
int AddToPropertySetStringList(cPropertySet& set, const tVariant& key, const char* text);
int AddToPropertySetStringList(cPropertySet& set, const tVariant& key, const cStringSet& texts);
int RemoveFromPropertySetStringList(cPropertySet& set, const tVariant& key, const char* text);
bool PropertySetStringListContains(const cPropertySet& set, const tVariant& key, const char* text);

cString ChildName(const cPropertySet& set);
cString PatchName(const cPropertySet& set);

} // namespace PropertySetUtil
} // namespace Loom
