/*
 * Fixes the binary contract between the game and a plug-in library: plain C types, constants and
 * two tables of function pointers. The plug-in fills NPPluginFuncs and the game fills
 * NPNetscapeFuncs; each side then calls the other through these tables, with an NPP naming the
 * instance. Scripting values cross as NPVariant and scripting objects as NPObject, whose NPClass
 * supplies the behaviour. Field order, types and enum values are part of the contract, so changing
 * one on a single side breaks calls without a compile error.
 */
#pragma once

// The browser side and the plug-in side of the embedding interface, as this
// framework declares them. Both sides are built from this one header.

#include <cstdint>

extern "C" {

typedef int16_t NPError;
typedef uint8_t NPBool;
// Opaque to the plug-in; in this framework it is the address of a PrivateIdentifier.
typedef void* NPIdentifier;
typedef char NPUTF8;

enum {
  NPERR_NO_ERROR = 0,
  NPERR_GENERIC_ERROR = 1,
  NPERR_STREAM_NOT_SEEKABLE = 13,
};

enum { NP_EMBED = 1 };
enum { NPRES_DONE = 0 };

// Browser variables (GetValue and SetValue of the browser table).
enum {
  // 15 is also the value of NPPVpluginScriptableNPObject below; the two do not clash, because this
  // one is asked of the browser's getvalue and the other of the plug-in's.
  NPNVWindowNPObject = 15,
  NPNVsupportsQuickDrawBool = 2000,
  NPNVsupportsCoreGraphicsBool = 2001,
  NPPVpluginTransparentBool = 3,
  NPPVpluginDrawingModel = 1000,
};
// Plug-in variables (GetValue of the plug-in table).
enum { NPPVpluginScriptableNPObject = 15 };
// Drawing model 1: the plug-in paints into the bitmap of its window record.
enum { NPDrawingModelBitmap = 1 };

// One embedded instance as both sides know it. ndata belongs to the browser side, which stores its
// NPluginInstance there and finds it again in callbacks; pdata is left to the plug-in.
struct NPP_t {
  void* pdata;
  void* ndata;
};
typedef NPP_t* NPP;

// State a plug-in may hand back from destroy; the receiver frees both buf and the record itself
// with memfree.
struct NPSavedData {
  int32_t len;
  void* buf;
};

struct NPRect {
  uint16_t top, left, bottom, right;
};

// The pixels the plug-in paints: rows of RGBA bytes, top row first.
struct NPBitmap {
  uint8_t* pixels;
  int32_t width;
  int32_t height;
  int32_t stride;
};

enum { NPWindowTypeWindow = 1 };

struct NPWindow {
  void* window; // an NPBitmap
  int32_t x, y;
  uint32_t width, height;
  NPRect clipRect;
  int32_t type;
};

struct NPStream {
  void* pdata;
  void* ndata;
  const char* url;
  uint32_t end;
  uint32_t lastmodified;
  void* notifyData;
  const char* headers;
};

// An event for the plug-in: 0 null (time passes), 6 update (paint now).
enum { NPEventNull = 0, NPEventUpdate = 6 };
struct NPEvent {
  uint16_t what;
  uintptr_t message;
  uint32_t when;
  int32_t x, y;
  uint16_t modifiers;
};

struct NPObject;
struct NPClass;

enum NPVariantType {
  NPVariantType_Void,
  NPVariantType_Null,
  NPVariantType_Bool,
  NPVariantType_Int32,
  NPVariantType_Double,
  NPVariantType_String,
  NPVariantType_Object
};

// The length rules, not a terminator: a reader must take UTF8Length bytes, which do not count a
// closing zero. The text "abc" has length 3.
struct NPString {
  const NPUTF8* UTF8Characters;
  uint32_t UTF8Length;
};

// The type says which union member may be read; Void and Null use none. A string or object
// received as a result belongs to the receiver, until releasevariantvalue frees the text or drops
// the reference.
struct NPVariant {
  NPVariantType type;
  union {
    bool boolValue;
    int32_t intValue;
    double doubleValue;
    NPString stringValue;
    NPObject* objectValue;
  } value;
};

typedef NPObject* (*NPAllocateFunctionPtr)(NPP npp, NPClass* aClass);
typedef void (*NPDeallocateFunctionPtr)(NPObject* npobj);
typedef void (*NPInvalidateFunctionPtr)(NPObject* npobj);
typedef bool (*NPHasMethodFunctionPtr)(NPObject* npobj, NPIdentifier name);
typedef bool (*NPInvokeFunctionPtr)(NPObject* npobj, NPIdentifier name, const NPVariant* args,
                                    uint32_t argCount, NPVariant* result);
typedef bool (*NPInvokeDefaultFunctionPtr)(NPObject* npobj, const NPVariant* args, uint32_t argCount,
                                           NPVariant* result);
typedef bool (*NPHasPropertyFunctionPtr)(NPObject* npobj, NPIdentifier name);
typedef bool (*NPGetPropertyFunctionPtr)(NPObject* npobj, NPIdentifier name, NPVariant* result);
typedef bool (*NPSetPropertyFunctionPtr)(NPObject* npobj, NPIdentifier name, const NPVariant* value);
typedef bool (*NPRemovePropertyFunctionPtr)(NPObject* npobj, NPIdentifier name);
typedef bool (*NPEnumerationFunctionPtr)(NPObject* npobj, NPIdentifier** value, uint32_t* count);
typedef bool (*NPConstructFunctionPtr)(NPObject* npobj, const NPVariant* args, uint32_t argCount,
                                       NPVariant* result);

// The behaviour shared by objects of one kind. An operation may be null, and the browser-side
// wrappers then answer false. NPBrowserClass fills this struct by position, so an entry moved here
// must move there too.
struct NPClass {
  uint32_t structVersion;
  NPAllocateFunctionPtr allocate;
  NPDeallocateFunctionPtr deallocate;
  NPInvalidateFunctionPtr invalidate;
  NPHasMethodFunctionPtr hasMethod;
  NPInvokeFunctionPtr invoke;
  NPInvokeDefaultFunctionPtr invokeDefault;
  NPHasPropertyFunctionPtr hasProperty;
  NPGetPropertyFunctionPtr getProperty;
  NPSetPropertyFunctionPtr setProperty;
  NPRemovePropertyFunctionPtr removeProperty;
  NPEnumerationFunctionPtr enumerate;
  NPConstructFunctionPtr construct;
};

// The common head of a scripting object; the data of a concrete kind follows it in memory. The
// count starts at 1 in createobject, and the object is freed when releaseobject brings it to 0.
struct NPObject {
  NPClass* _class;
  uint32_t referenceCount;
};

// The plug-in's table.
struct NPPluginFuncs {
  uint16_t size;
  uint16_t version;
  NPError (*newp)(const char* mimeType, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[],
                  NPSavedData* saved);
  NPError (*destroy)(NPP instance, NPSavedData** save);
  NPError (*setwindow)(NPP instance, NPWindow* window);
  NPError (*newstream)(NPP instance, const char* type, NPStream* stream, NPBool seekable, uint16_t* stype);
  NPError (*destroystream)(NPP instance, NPStream* stream, NPError reason);
  void (*asfile)(NPP instance, NPStream* stream, const char* fname);
  int32_t (*writeready)(NPP instance, NPStream* stream);
  int32_t (*write)(NPP instance, NPStream* stream, int32_t offset, int32_t len, void* buffer);
  void (*print)(NPP instance, void* platformPrint);
  int16_t (*event)(NPP instance, void* event);
  void (*urlnotify)(NPP instance, const char* url, NPError reason, void* notifyData);
  void* javaClass;
  // The value argument points at storage whose type depends on the variable; for the scriptable
  // object it is an NPObject*, and the caller must release the reference it receives.
  NPError (*getvalue)(NPP instance, int variable, void* value);
  NPError (*setvalue)(NPP instance, int variable, void* value);
};

// The browser's table.
struct NPNetscapeFuncs {
  // The table's own size in bytes, set with sizeof, so a plug-in can tell how far the table
  // reaches.
  uint16_t size;
  uint16_t version;
  NPError (*geturl)(NPP instance, const char* url, const char* window);
  NPError (*posturl)(NPP instance, const char* url, const char* window, uint32_t len, const char* buf,
                     NPBool file);
  NPError (*requestread)(NPStream* stream, void* rangeList);
  NPError (*newstream)(NPP instance, const char* type, const char* window, NPStream** stream);
  int32_t (*write)(NPP instance, NPStream* stream, int32_t len, void* buffer);
  NPError (*destroystream)(NPP instance, NPStream* stream, NPError reason);
  void (*status)(NPP instance, const char* message);
  const char* (*uagent)(NPP instance);
  void* (*memalloc)(uint32_t size);
  void (*memfree)(void* ptr);
  uint32_t (*memflush)(uint32_t size);
  void (*reloadplugins)(NPBool reloadPages);
  void* (*getJavaEnv)(void);
  void* (*getJavaPeer)(NPP instance);
  NPError (*geturlnotify)(NPP instance, const char* url, const char* target, void* notifyData);
  NPError (*posturlnotify)(NPP instance, const char* url, const char* target, uint32_t len, const char* buf,
                           NPBool file, void* notifyData);
  NPError (*getvalue)(NPP instance, int variable, void* value);
  // Small values travel in the pointer itself: drawing model 1 arrives as the pointer value 1, not
  // as the address of an int.
  NPError (*setvalue)(NPP instance, int variable, void* value);
  void (*invalidaterect)(NPP instance, NPRect* rect);
  void (*invalidateregion)(NPP instance, void* region);
  void (*forceredraw)(NPP instance);
  NPIdentifier (*getstringidentifier)(const NPUTF8* name);
  void (*getstringidentifiers)(const NPUTF8** names, int32_t nameCount, NPIdentifier* identifiers);
  NPIdentifier (*getintidentifier)(int32_t intid);
  bool (*identifierisstring)(NPIdentifier identifier);
  // Returns a heap copy, or null for an integer identifier; the caller frees it with memfree.
  NPUTF8* (*utf8fromidentifier)(NPIdentifier identifier);
  int32_t (*intfromidentifier)(NPIdentifier identifier);
  NPObject* (*createobject)(NPP npp, NPClass* aClass);
  NPObject* (*retainobject)(NPObject* obj);
  void (*releaseobject)(NPObject* obj);
  bool (*invoke)(NPP npp, NPObject* obj, NPIdentifier methodName, const NPVariant* args, uint32_t argCount,
                 NPVariant* result);
  bool (*invokeDefault)(NPP npp, NPObject* obj, const NPVariant* args, uint32_t argCount, NPVariant* result);
  bool (*evaluate)(NPP npp, NPObject* obj, NPString* script, NPVariant* result);
  bool (*getproperty)(NPP npp, NPObject* obj, NPIdentifier propertyName, NPVariant* result);
  bool (*setproperty)(NPP npp, NPObject* obj, NPIdentifier propertyName, const NPVariant* value);
  bool (*removeproperty)(NPP npp, NPObject* obj, NPIdentifier propertyName);
  bool (*hasproperty)(NPP npp, NPObject* npobj, NPIdentifier propertyName);
  bool (*hasmethod)(NPP npp, NPObject* npobj, NPIdentifier methodName);
  void (*releasevariantvalue)(NPVariant* variant);
  void (*setexception)(NPObject* obj, const NPUTF8* message);
  void (*pushpopupsenabledstate)(NPP npp, NPBool enabled);
  void (*poppopupsenabledstate)(NPP npp);
  bool (*enumerate)(NPP npp, NPObject* obj, NPIdentifier** identifier, uint32_t* count);
  void (*pluginthreadasynccall)(NPP instance, void (*func)(void*), void* userData);
  bool (*construct)(NPP npp, NPObject* obj, const NPVariant* args, uint32_t argCount, NPVariant* result);
};

// Types of the library's entry functions; the plain pointer that dlsym gives must be cast to the
// right one before the call.
typedef NPError (*NP_GetEntryPointsFunc)(NPPluginFuncs*);
typedef NPError (*NP_InitializeFunc)(NPNetscapeFuncs*);
typedef NPError (*NP_ShutdownFunc)(void);
typedef int (*Flash_SecurityFunc)(void);

} // extern "C"
