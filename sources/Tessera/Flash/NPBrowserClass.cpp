/*
 * Plays the part of the web page, so that a movie's script command can move the player to a frame.
 * An object built from the table that GetClass returns receives the plug-in's calls; Invoke reads
 * the arguments, finds the plug-in instance through the page's ndata and passes the frame to its
 * scriptable object. Reading an argument may itself call into the plug-in, when the value is an
 * object with a toString method.
 */
#include "Flash/NPBrowserClass.h"

#include "Flash/Identifiers.h"
#include "Flash/NPluginContext.h"
#include "Flash/NPluginInstance.h"
#include "Flash/NPluginScriptableObject.h"

#include <Tessera/Nucleus/Exception.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tsr::impl {

namespace {

// The object header followed by the page it belongs to.
struct BrowserObject {
  // Must stay first: the object travels as NPObject* and is cast back to BrowserObject*.
  NPObject header;
  NPP npp;
};

bool IsName(NPIdentifier identifier, const char* name) {
  auto* id = static_cast<PrivateIdentifier*>(identifier);
  return id && id->isString && std::strcmp(id->name, name) == 0;
}

bool GetStringValue(const NPVariant& value, std::string& text) {
  if (value.type == NPVariantType_String) {
    text.assign(value.value.stringValue.UTF8Characters, value.value.stringValue.UTF8Length);
    return true;
  }
  if (value.type != NPVariantType_Object || !value.value.objectValue)
    return false;
  NPObject* object = value.value.objectValue;
  NPIdentifier toString = Identifiers::Instance().GetStringIdentifier("toString");
  // A class without hasMethod is still tried; only an explicit no stops the call.
  if (!object->_class || !object->_class->invoke ||
      (object->_class->hasMethod && !object->_class->hasMethod(object, toString)))
    return false;
  NPVariant result{};
  result.type = NPVariantType_Void;
  if (!object->_class->invoke(object, toString, nullptr, 0, &result))
    return false;
  const bool isString = result.type == NPVariantType_String;
  if (isString)
    text.assign(result.value.stringValue.UTF8Characters, result.value.stringValue.UTF8Length);
  // The text has been copied by now, so the result's own string or object can be released.
  NPluginContext::ReleaseVariantValue(&result);
  return isString;
}

NPObject* Allocate(NPP npp, NPClass*) {
  auto* object = new BrowserObject();
  object->npp = npp;
  return &object->header;
}

void Deallocate(NPObject* object) {
  delete reinterpret_cast<BrowserObject*>(object);
}

bool HasMethod(NPObject*, NPIdentifier name) {
  return IsName(name, "_DoFSCommand");
}

bool Invoke(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t count, NPVariant* result) {
  if (result)
    result->type = NPVariantType_Void;
  if (!IsName(name, "_DoFSCommand") || count < 2 || !args)
    return false;
  std::string command;
  double frame = 0;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too; the
  // range keeps the cast to int defined. A value of 12.7 goes to frame 12.
  if (!GetStringValue(args[0], command) || command != "gotoFrame" ||
      !NPBrowserClass::GetNumericValue(args[1], frame) || !(frame >= INT32_MIN && frame <= INT32_MAX))
    return false;
  NPP npp = reinterpret_cast<BrowserObject*>(object)->npp;
  auto* instance = npp ? static_cast<NPluginInstance*>(npp->ndata) : nullptr;
  NPluginScriptableObject* scriptable = nullptr;
  if (!instance || !instance->GetScriptableObject(scriptable))
    return false;
  try {
    scriptable->GotoFrame(static_cast<int>(frame));
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool HasProperty(NPObject*, NPIdentifier name) {
  return IsName(name, "location");
}

bool GetProperty(NPObject*, NPIdentifier name, NPVariant* result) {
  if (!IsName(name, "location") || !result)
    return false;
  result->type = NPVariantType_String;
  // A heap copy, because the receiver's releasevariantvalue calls free on it.
  result->value.stringValue.UTF8Characters = strdup("XXX");
  result->value.stringValue.UTF8Length = 3;
  return true;
}

bool SetProperty(NPObject*, NPIdentifier, const NPVariant*) {
  return false;
}

// Filled by position in NPClass order; the nulls are invalidate, invokeDefault, removeProperty,
// enumerate and construct.
NPClass s_class = {1,           Allocate,    Deallocate,  nullptr, HasMethod, Invoke, nullptr,
                   HasProperty, GetProperty, SetProperty, nullptr, nullptr,   nullptr};

} // namespace

NPClass* NPBrowserClass::GetClass() {
  return &s_class;
}

bool NPBrowserClass::GetNumericValue(const NPVariant& value, double& number) {
  if (value.type == NPVariantType_Int32) {
    number = value.value.intValue;
    return true;
  }
  if (value.type == NPVariantType_Double) {
    number = value.value.doubleValue;
    return true;
  }
  std::string text;
  if (!GetStringValue(value, text) || text.empty())
    return false;
  char* end = nullptr;
  number = std::strtod(text.c_str(), &end);
  // "12" is accepted, but "12a" stops at the a and is refused; number has been overwritten by
  // then.
  return end == text.c_str() + text.size();
}

} // namespace tsr::impl
