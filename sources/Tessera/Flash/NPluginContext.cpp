/*
 * Implements the function table through which a plug-in calls the game. GetFuctions fills it with
 * the local functions and with the class's own object and value functions, so both sides share one
 * way of counting references and freeing strings. Callbacks about an instance find it through the
 * ndata of the NPP, while script calls are forwarded to the target object's NPClass. Requests to
 * load or post are refused with an error. Strings held in variants must come from malloc, since
 * they are released with free.
 */
#include "Flash/NPluginContext.h"

#include "Flash/Identifiers.h"
#include "Flash/NPBrowserClass.h"
#include "Flash/NPluginInstance.h"

#include <Tessera/Nucleus/DebugLog.h>

#include <cstdlib>
#include <cstring>

namespace tsr::impl {

namespace {

// Null for a null NPP or one whose ndata is unset, so callers must check the result.
NPluginInstance* InstanceOf(NPP npp) {
  return npp ? static_cast<NPluginInstance*>(npp->ndata) : nullptr;
}

NPError GetURL(NPP, const char*, const char*) {
  return NPERR_GENERIC_ERROR;
}
NPError PostURL(NPP, const char*, const char*, uint32_t, const char*, NPBool) {
  return NPERR_GENERIC_ERROR;
}
NPError RequestRead(NPStream*, void*) {
  return NPERR_STREAM_NOT_SEEKABLE;
}
NPError NewStream(NPP, const char*, const char*, NPStream**) {
  return NPERR_GENERIC_ERROR;
}
int32_t Write(NPP, NPStream*, int32_t, void*) {
  return NPERR_GENERIC_ERROR;
}
NPError DestroyStream(NPP, NPStream*, NPError) {
  return NPERR_GENERIC_ERROR;
}
void Status(NPP, const char*) {}
const char* UserAgent(NPP) {
  return "Tessera";
}
// Plain malloc, so that text a plug-in allocates here can later be released by
// ReleaseVariantValue, which calls free.
void* MemAlloc(uint32_t size) {
  return std::malloc(size);
}
void MemFree(void* pointer) {
  std::free(pointer);
}
uint32_t MemFlush(uint32_t) {
  return 0;
}
void ReloadPlugins(NPBool) {}
void* GetJavaEnv() {
  return nullptr;
}
void* GetJavaPeer(NPP) {
  return nullptr;
}
NPError GetURLNotify(NPP, const char*, const char*, void*) {
  return NPERR_GENERIC_ERROR;
}
NPError PostURLNotify(NPP, const char*, const char*, uint32_t, const char*, NPBool, void*) {
  return NPERR_GENERIC_ERROR;
}

// The value must point at storage of the type the variable calls for: an NPBool for the two
// support questions, an NPObject* for the window.
NPError GetValue(NPP npp, int variable, void* value) {
  switch (variable) {
  case NPNVsupportsQuickDrawBool:
    *static_cast<NPBool*>(value) = 0;
    return NPERR_NO_ERROR;
  case NPNVsupportsCoreGraphicsBool:
    *static_cast<NPBool*>(value) = 1;
    return NPERR_NO_ERROR;
  // Each request makes a new page object with a count of 1 that belongs to the plug-in, which must
  // release it.
  case NPNVWindowNPObject:
    *static_cast<NPObject**>(value) = NPluginContext::CreateObject(npp, NPBrowserClass::GetClass());
    return NPERR_NO_ERROR;
  default:
    return NPERR_GENERIC_ERROR;
  }
}

NPError SetValue(NPP npp, int variable, void* value) {
  if (variable == NPPVpluginTransparentBool)
    return NPERR_NO_ERROR;
  if (variable == NPPVpluginDrawingModel) {
    const int model = static_cast<int>(reinterpret_cast<intptr_t>(value));
    // Recorded even when the model is refused below, so GetDrawingModel gives the last one asked
    // for.
    if (NPluginInstance* instance = InstanceOf(npp))
      instance->SetDrawingModel(model);
    if (model == NPDrawingModelBitmap)
      return NPERR_NO_ERROR;
    LogStream(e_LogRecord_Info) << L"Unsupported Netscape plug-in drawing model.";
  }
  return NPERR_GENERIC_ERROR;
}

void InvalidateRect(NPP npp, NPRect* rect) {
  if (NPluginInstance* instance = InstanceOf(npp); instance && rect)
    instance->GetEventHandler().OnInvalidateRect(*rect);
}
void InvalidateRegion(NPP, void*) {}
void ForceRedraw(NPP) {}

NPIdentifier GetStringIdentifier(const NPUTF8* name) {
  return Identifiers::Instance().GetStringIdentifier(name);
}
// A null name in the list yields a null identifier in the same slot, so the positions still match.
void GetStringIdentifiers(const NPUTF8** names, int32_t count, NPIdentifier* identifiers) {
  if (!names || !identifiers)
    return;
  for (int32_t i = 0; i < count; ++i)
    identifiers[i] = GetStringIdentifier(names[i]);
}
NPIdentifier GetIntIdentifier(int32_t number) {
  return Identifiers::Instance().GetIntIdentifier(number);
}
bool IdentifierIsString(NPIdentifier identifier) {
  return identifier && static_cast<PrivateIdentifier*>(identifier)->isString;
}
// A strdup copy that the plug-in must free with memfree; the stored name stays with Identifiers.
NPUTF8* UTF8FromIdentifier(NPIdentifier identifier) {
  return IdentifierIsString(identifier) ? strdup(static_cast<PrivateIdentifier*>(identifier)->name) : nullptr;
}
// Gives 0 for null and for names, so a 0 alone does not prove that the identifier was the integer
// 0.
int32_t IntFromIdentifier(NPIdentifier identifier) {
  return identifier && !IdentifierIsString(identifier) ? static_cast<PrivateIdentifier*>(identifier)->number
                                                       : 0;
}

// Like the forwarding wrappers below, answers false when the object, its class or the entry is
// missing, so a class may leave operations null.
bool Invoke(NPP, NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t count,
            NPVariant* result) {
  return object && object->_class && object->_class->invoke &&
         object->_class->invoke(object, name, args, count, result);
}
bool InvokeDefault(NPP, NPObject* object, const NPVariant* args, uint32_t count, NPVariant* result) {
  return object && object->_class && object->_class->invokeDefault &&
         object->_class->invokeDefault(object, args, count, result);
}
bool Evaluate(NPP, NPObject*, NPString*, NPVariant*) {
  return false;
}
bool GetProperty(NPP, NPObject* object, NPIdentifier name, NPVariant* result) {
  return object && object->_class && object->_class->getProperty &&
         object->_class->getProperty(object, name, result);
}
bool SetProperty(NPP, NPObject* object, NPIdentifier name, const NPVariant* value) {
  return object && object->_class && object->_class->setProperty &&
         object->_class->setProperty(object, name, value);
}
bool RemoveProperty(NPP, NPObject* object, NPIdentifier name) {
  return object && object->_class && object->_class->removeProperty &&
         object->_class->removeProperty(object, name);
}
bool HasProperty(NPP, NPObject* object, NPIdentifier name) {
  return object && object->_class && object->_class->hasProperty && object->_class->hasProperty(object, name);
}
bool HasMethod(NPP, NPObject* object, NPIdentifier name) {
  return object && object->_class && object->_class->hasMethod && object->_class->hasMethod(object, name);
}
bool Enumerate(NPP, NPObject* object, NPIdentifier** names, uint32_t* count) {
  return object && object->_class && object->_class->enumerate &&
         object->_class->enumerate(object, names, count);
}
bool Construct(NPP, NPObject* object, const NPVariant* args, uint32_t count, NPVariant* result) {
  return object && object->_class && object->_class->construct &&
         object->_class->construct(object, args, count, result);
}
void SetException(NPObject*, const NPUTF8*) {}
void PushPopupsEnabledState(NPP, NPBool) {}
void PopPopupsEnabledState(NPP) {}
void PluginThreadAsyncCall(NPP, void (*)(void*), void*) {}

} // namespace

// Uses the class's own allocate when there is one, since its objects may be larger than the bare
// header; the class and a count of 1 are set here in either case. The result is null for a null
// class or a failed allocation.
NPObject* NPluginContext::CreateObject(NPP npp, NPClass* objectClass) {
  if (!objectClass)
    return nullptr;
  NPObject* object = objectClass->allocate ? objectClass->allocate(npp, objectClass)
                                           : static_cast<NPObject*>(std::malloc(sizeof(NPObject)));
  if (object) {
    object->_class = objectClass;
    object->referenceCount = 1;
  }
  return object;
}

NPObject* NPluginContext::RetainObject(NPObject* object) {
  if (object)
    ++object->referenceCount;
  return object;
}

// A count of 0 is left alone, because the unsigned count would wrap from 0 to 4294967295.
void NPluginContext::ReleaseObject(NPObject* object) {
  if (!object || object->referenceCount == 0)
    return;
  if (--object->referenceCount == 0) {
    // Mirrors CreateObject: what allocate made goes to deallocate and what malloc made goes to
    // free, so a class should supply both functions or neither.
    if (object->_class && object->_class->deallocate)
      object->_class->deallocate(object);
    else
      std::free(object);
  }
}

// Frees a string's text and drops one reference on an object; the other types hold nothing to
// release. The variant itself stays with the caller.
void NPluginContext::ReleaseVariantValue(NPVariant* variant) {
  if (!variant)
    return;
  if (variant->type == NPVariantType_String)
    std::free(const_cast<NPUTF8*>(variant->value.stringValue.UTF8Characters));
  else if (variant->type == NPVariantType_Object)
    ReleaseObject(variant->value.objectValue);
  // Void afterwards, so a second release does nothing.
  variant->type = NPVariantType_Void;
}

// Overwrites the variant without releasing its old value, so pass a fresh or released one. For
// "abc" it allocates 4 bytes, copies 3, adds a zero and stores length 3.
void NPluginContext::InitializeVariantWithStringCopy(NPVariant& variant, const NPString* text) {
  const uint32_t length = text ? text->UTF8Length : 0;
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (length)
    std::memcpy(copy, text->UTF8Characters, length);
  copy[length] = 0;
  variant.type = NPVariantType_String;
  variant.value.stringValue.UTF8Characters = copy;
  variant.value.stringValue.UTF8Length = length;
}

void NPluginContext::GetFuctions(NPNetscapeFuncs& f) {
  // An entry added to the table but not assigned below then reads as null rather than garbage.
  std::memset(&f, 0, sizeof(f));
  f.size = sizeof(f);
  f.version = 20;
  f.geturl = GetURL;
  f.posturl = PostURL;
  f.requestread = RequestRead;
  f.newstream = NewStream;
  f.write = Write;
  f.destroystream = DestroyStream;
  f.status = Status;
  f.uagent = UserAgent;
  f.memalloc = MemAlloc;
  f.memfree = MemFree;
  f.memflush = MemFlush;
  f.reloadplugins = ReloadPlugins;
  f.getJavaEnv = GetJavaEnv;
  f.getJavaPeer = GetJavaPeer;
  f.geturlnotify = GetURLNotify;
  f.posturlnotify = PostURLNotify;
  f.getvalue = GetValue;
  f.setvalue = SetValue;
  f.invalidaterect = InvalidateRect;
  f.invalidateregion = InvalidateRegion;
  f.forceredraw = ForceRedraw;
  f.getstringidentifier = GetStringIdentifier;
  f.getstringidentifiers = GetStringIdentifiers;
  f.getintidentifier = GetIntIdentifier;
  f.identifierisstring = IdentifierIsString;
  f.utf8fromidentifier = UTF8FromIdentifier;
  f.intfromidentifier = IntFromIdentifier;
  f.createobject = CreateObject;
  f.retainobject = RetainObject;
  f.releaseobject = ReleaseObject;
  f.invoke = Invoke;
  f.invokeDefault = InvokeDefault;
  f.evaluate = Evaluate;
  f.getproperty = GetProperty;
  f.setproperty = SetProperty;
  f.removeproperty = RemoveProperty;
  f.hasproperty = HasProperty;
  f.hasmethod = HasMethod;
  f.releasevariantvalue = ReleaseVariantValue;
  f.setexception = SetException;
  f.pushpopupsenabledstate = PushPopupsEnabledState;
  f.poppopupsenabledstate = PopPopupsEnabledState;
  f.enumerate = Enumerate;
  f.pluginthreadasynccall = PluginThreadAsyncCall;
  f.construct = Construct;
}

} // namespace tsr::impl
