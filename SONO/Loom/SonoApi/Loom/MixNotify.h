#pragma once
#include <cstdint>

namespace Loom {

enum tNotificationType : int32_t {
  kNotifyStart = 0, // a mixer starts at the given mix time
};

// Told of mix events by the mixers.
class cIMixNotify {
public:
  virtual ~cIMixNotify() = default;
  virtual int OnMixNotify(tNotificationType type, void* data, int64_t mixTime, uint32_t position) = 0;
};

} // namespace Loom
