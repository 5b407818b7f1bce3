/*
 * Turns plain C++ calls into script calls on the plug-in's NPObject. Arguments are packed into
 * NPVariants, Call() resolves the method name and invokes it, and the public methods convert or
 * drop the result. After a successful call the result may own plug-in memory, so a value is copied
 * out before the variant is released. Simple queries answer a failed call with 0 or false, while
 * the property getters throw.
 */
#include "Flash/NPluginScriptableObject.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <cstring>
#include <sstream>

namespace tsr::impl {

namespace {

NPVariant Int(int32_t value) {
  NPVariant variant{};
  variant.type = NPVariantType_Int32;
  variant.value.intValue = value;
  return variant;
}

// Borrows the characters instead of copying them: the string passed in must outlive the variant
// and the call that uses it.
NPVariant Text(const std::string& text) {
  NPVariant variant{};
  variant.type = NPVariantType_String;
  variant.value.stringValue.UTF8Characters = text.c_str();
  variant.value.stringValue.UTF8Length = static_cast<uint32_t>(text.size());
  return variant;
}

// Path given as the first argument of the property calls; in Flash's slash notation it names the
// main timeline. Being a constant, it outlives the variants that point to it.
const std::string c_Target = "/";

} // namespace

NPluginScriptableObject::NPluginScriptableObject(NPObject* object, const NPNetscapeFuncs& browser)
    : m_object(object), m_browser(browser) {
  if (!object)
    ExceptionStream() << L"NPluginScriptableObject constructor: NULL NPObject." << ExceptionEnd;
  // Checked once here, as Call() uses the class and its invoke function without looking again.
  if (!object->_class || !object->_class->invoke)
    ExceptionStream() << L"NPluginScriptableObject constructor: invalid NPObject." << ExceptionEnd;
  // Takes a reference of its own, which the destructor gives back, so the object stays alive as
  // long as this wrapper.
  m_browser.retainobject(m_object);
}

NPluginScriptableObject::~NPluginScriptableObject() {
  m_browser.releaseobject(m_object);
}

bool NPluginScriptableObject::Call(const char* method, const NPVariant* args, uint32_t count,
                                   NPVariant& result) {
  // Gives the result a defined type before the plug-in sees it, as callers pass in an
  // uninitialised variant.
  result.type = NPVariantType_Void;
  return m_object->_class->invoke(m_object, m_browser.getstringidentifier(method), args, count, &result);
}

// Even an unwanted result is released after a successful call, since it may hold a string or an
// object.
void NPluginScriptableObject::CallIgnoringResult(const char* method, const NPVariant* args, uint32_t count) {
  NPVariant result;
  if (Call(method, args, count, result))
    m_browser.releasevariantvalue(&result);
}

void NPluginScriptableObject::Play() {
  CallIgnoringResult("Play");
}
void NPluginScriptableObject::StopPlay() {
  CallIgnoringResult("StopPlay");
}
void NPluginScriptableObject::Rewind() {
  CallIgnoringResult("Rewind");
}

void NPluginScriptableObject::GotoFrame(int frame) {
  const NPVariant args[] = {Int(frame)};
  CallIgnoringResult("GotoFrame", args, 1);
}

void NPluginScriptableObject::SetZoom(int percent) {
  const NPVariant args[] = {Int(percent)};
  CallIgnoringResult("SetZoom", args, 1);
}

// A failed call and a result that is not a 32-bit integer both give 0, so callers cannot tell
// these from a true 0.
int NPluginScriptableObject::IntResult(const char* method) {
  NPVariant result;
  if (!Call(method, nullptr, 0, result))
    return 0;
  const int value = result.type == NPVariantType_Int32 ? result.value.intValue : 0;
  m_browser.releasevariantvalue(&result);
  return value;
}

int NPluginScriptableObject::GetTotalFrames() {
  return IntResult("TotalFrames");
}
int NPluginScriptableObject::GetCurrentFrame() {
  return IntResult("CurrentFrame");
}

// Accepts the answer as a boolean, an integer or a string. An integer counts as true unless it is
// 0, a string only when it is exactly "true"; other types mean not playing.
bool NPluginScriptableObject::IsPlaying() {
  NPVariant result;
  if (!Call("IsPlaying", nullptr, 0, result))
    return false;
  bool playing = false;
  if (result.type == NPVariantType_Bool)
    playing = result.value.boolValue;
  else if (result.type == NPVariantType_Int32)
    playing = result.value.intValue != 0;
  else if (result.type == NPVariantType_String)
    playing =
        std::string(result.value.stringValue.UTF8Characters, result.value.stringValue.UTF8Length) == "true";
  m_browser.releasevariantvalue(&result);
  return playing;
}

double NPluginScriptableObject::TGetPropertyAsNumber(int property) {
  const NPVariant args[] = {Text(c_Target), Int(property)};
  NPVariant result;
  if (!Call("TGetPropertyAsNumber", args, 2, result))
    ExceptionStream() << L"Failed to get flash plugin property." << ExceptionEnd;
  // Numbers own no memory, so these two returns need no release; the other types are released
  // before the throw.
  if (result.type == NPVariantType_Double)
    return result.value.doubleValue;
  if (result.type == NPVariantType_Int32)
    return result.value.intValue;
  m_browser.releasevariantvalue(&result);
  ExceptionStream() << L"Non-numeric type of result returned by flash plugin." << ExceptionEnd;
}

std::string NPluginScriptableObject::TGetProperty(int property) {
  const NPVariant args[] = {Text(c_Target), Int(property)};
  NPVariant result;
  if (!Call("TGetProperty", args, 2, result))
    ExceptionStream() << L"Failed to get flash plugin property." << ExceptionEnd;
  if (result.type != NPVariantType_String) {
    m_browser.releasevariantvalue(&result);
    ExceptionStream() << L"Non-string type of result returned by flash plugin." << ExceptionEnd;
  }
  // Built from pointer and length, because an NPString need not end in a zero, and copied before
  // the release frees the characters.
  std::string text(result.value.stringValue.UTF8Characters, result.value.stringValue.UTF8Length);
  m_browser.releasevariantvalue(&result);
  return text;
}

void NPluginScriptableObject::TSetProperty(int property, const std::string& text) {
  const NPVariant args[] = {Text(c_Target), Int(property), Text(text)};
  CallIgnoringResult("TSetProperty", args, 3);
}

void NPluginScriptableObject::LoadMovie(const std::wstring& url) {
  // Kept in a named variable because the variant below points into it until the call is over.
  const std::string text = CharConv::WToU8(url);
  const NPVariant args[] = {Int(0), Text(text)};
  CallIgnoringResult("LoadMovie", args, 2);
}

// Lets the geometry getters be used without handling exceptions; a failed read looks like the
// value 0.
double NPluginScriptableObject::NumberOrZero(int property) {
  try {
    return TGetPropertyAsNumber(property);
  } catch (const Exception&) {
    return 0;
  }
}

// Numbers are sent as text with the stream's default six significant digits: 1234.567 goes out as
// 1234.57.
void NPluginScriptableObject::SetNumber(int property, double value) {
  std::ostringstream text;
  text << value;
  TSetProperty(property, text.str());
}

} // namespace tsr::impl
