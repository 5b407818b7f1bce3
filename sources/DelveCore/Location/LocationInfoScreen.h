#pragma once

#include <DelveCore/Location/LocEffect.h>
#include <DelveCore/Location/LocObjectType.h>

#include <Tessera/Game/Screen.h>

namespace DelveCore {

class LocBackground;
class LocEffectList;
class LocObject;

// The location screen as objects and effects see it.
class LocationInfoScreen : public tsr::Screen {
public:
  explicit LocationInfoScreen(tsr::GameContext& context) : tsr::Screen(context) {}

  virtual LocEffectList& Effects() = 0;
  // Each leaves effect null when it starts none.
  virtual void StartVanishEffect(LocObject& object, tsr::RefCounterPtr<LocEffect>& effect) = 0;
  virtual void StartAdviceEffect(LocObject& object, e_AdviceType type,
                                 tsr::RefCounterPtr<LocStoppableEffect>& effect) = 0;
  virtual void StartRemoveCoverEffect(LocBackground& cover, tsr::RefCounterPtr<LocEffect>& effect) = 0;
  virtual void EnableClickOvercast(bool enable) = 0;
  virtual bool IsClickOvercastEnabled() const = 0;

  // Set between the location's begin-loop and end-loop events.
  bool IsLocationLoopRunning() const { return m_locationLoopRunning; }
  void SetLocationLoopRunning(bool running) { m_locationLoopRunning = running; }

private:
  bool m_locationLoopRunning = false;
};

} // namespace DelveCore
