/*
 * Ties the passage animation interface to LocAnimation, so that passages need not know that class.
 */
#include <DelveCore/Location/LocPassageAnimation.h>

#include <DelveCore/Location/LocAnimation.h>

namespace DelveCore {

tsr::RefCounterPtr<LocPassageAnimation> LocPassageAnimation::Create(LocLayer& layer) {
  return new LocAnimation(layer, nullptr);
}

} // namespace DelveCore
