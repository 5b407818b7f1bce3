/*
 * Offers typed playback, property and loading calls on a plug-in's scriptable object, so that
 * users need not handle NPVariants or their release. The public methods go through the private
 * Call() helpers, and the position, scale and size accessors are built on the numbered property
 * calls.
 */
#pragma once

#include "Flash/NPApi.h"

#include <string>

namespace tsr::impl {

// Calls the scripting methods of a movie through the plug-in's object.
class NPluginScriptableObject {
public:
  // Throws when the object is null or has no invoke function. The browser table is kept by
  // reference and must outlive this object.
  NPluginScriptableObject(NPObject* object, const NPNetscapeFuncs& browser);
  ~NPluginScriptableObject();
  // A copy would release the same reference a second time.
  NPluginScriptableObject(const NPluginScriptableObject&) = delete;
  NPluginScriptableObject& operator=(const NPluginScriptableObject&) = delete;

  void Play();
  void StopPlay();
  void Rewind();
  void GotoFrame(int frame);
  void SetZoom(int percent);
  int GetTotalFrames();
  int GetCurrentFrame();
  bool IsPlaying();
  // Throws when the call fails or the result is not a number; NumberOrZero() is the variant that
  // does not.
  double TGetPropertyAsNumber(int property);
  std::string TGetProperty(int property);
  void TSetProperty(int property, const std::string& text);
  void LoadMovie(const std::wstring& url);
  void GotoLabel(const std::wstring&) {}

  // A getter and its setter share one property number, so the two must be changed together.
  double GetXPos() { return NumberOrZero(0); }
  double GetYPos() { return NumberOrZero(1); }
  double GetXScale() { return NumberOrZero(2); }
  double GetYScale() { return NumberOrZero(3); }
  double GetWidth() { return NumberOrZero(8); }
  double GetHeight() { return NumberOrZero(9); }
  void SetXPos(double value) { SetNumber(0, value); }
  void SetYPos(double value) { SetNumber(1, value); }
  void SetXScale(double value) { SetNumber(2, value); }
  void SetYScale(double value) { SetNumber(3, value); }

private:
  // Invokes the method; false when the call failed. The result is left to the caller.
  bool Call(const char* method, const NPVariant* args, uint32_t count, NPVariant& result);
  void CallIgnoringResult(const char* method, const NPVariant* args = nullptr, uint32_t count = 0);
  int IntResult(const char* method);
  double NumberOrZero(int property);
  void SetNumber(int property, double value);

  NPObject* m_object;
  const NPNetscapeFuncs& m_browser;
};

} // namespace tsr::impl
