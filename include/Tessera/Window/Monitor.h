#pragma once

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/VideoMode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tsr {

// One display: identity, modes and the area a window's contents may take.
class Monitor : public RefCounter {
public:
  virtual uint32_t GetHandle() const = 0;
  virtual std::wstring GetPersistId() const = 0;
  virtual bool IsValid() const = 0;
  virtual VideoMode GetCurrentVideoMode() const = 0;
  // Sorted ascending, without duplicates.
  virtual void GetSupportedVideoModes(std::vector<VideoMode>& modes) const = 0;
  virtual void GetAreaAvailableForWindowContents(RectT<int>& area) const = 0;
};

} // namespace tsr
