#pragma once

#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

class LocLayer;

// The opening or closing animation of a passage: its main case plays once.
class LocPassageAnimation : public tsr::RefCounter {
public:
  // The location animation of an "Animation" layer; throws for one without usable frames.
  static tsr::RefCounterPtr<LocPassageAnimation> Create(LocLayer& layer);

  virtual void StartAnimation() = 0;
  virtual bool IsAnimationOver() const = 0;
  virtual void SetExisting(bool existing) = 0;
  virtual bool IsExisting() const = 0;
};

} // namespace DelveCore
