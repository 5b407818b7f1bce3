#pragma once

#include "Flash/NPApi.h"

namespace tsr::impl {

// What a movie sees as its page: the method "_DoFSCommand" (only
// "gotoFrame" with a frame number does anything) and the property "location".
class NPBrowserClass {
public:
  static NPClass* GetClass();
  // An int32 or double as it is; a string (or an object's "toString") read
  // as a number that must take up the whole text.
  static bool GetNumericValue(const NPVariant& value, double& number);
};

} // namespace tsr::impl
