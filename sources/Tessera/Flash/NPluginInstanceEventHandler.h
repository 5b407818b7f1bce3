#pragma once

#include "Flash/NPApi.h"

namespace tsr::impl {

// Receives a plug-in instance's requests to redraw part of itself.
class NPluginInstanceEventHandler {
public:
  virtual void OnInvalidateRect(const NPRect& rect) = 0;

protected:
  ~NPluginInstanceEventHandler() = default;
};

} // namespace tsr::impl
