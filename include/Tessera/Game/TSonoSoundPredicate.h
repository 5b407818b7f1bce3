#pragma once

namespace tsr {

class TSonoSound;

// Selects sound objects.
class TSonoSoundPredicate {
public:
  virtual bool IsPositiveSound(const TSonoSound* sound) const = 0;

protected:
  ~TSonoSoundPredicate() = default;
};

} // namespace tsr
