#pragma once

#include "Flash/NPApi.h"

namespace tsr::impl {

// The browser's side of the embedding interface: what a plug-in may ask of
// the game. Nothing is ever fetched or posted for it.
class NPluginContext {
public:
  static void GetFuctions(NPNetscapeFuncs& functions);
  // A string value holding a copy of the text (null: empty).
  static void InitializeVariantWithStringCopy(NPVariant& variant, const NPString* text);
  static void ReleaseVariantValue(NPVariant* variant);
  static NPObject* RetainObject(NPObject* object);
  static void ReleaseObject(NPObject* object);
  static NPObject* CreateObject(NPP npp, NPClass* objectClass);
};

} // namespace tsr::impl
