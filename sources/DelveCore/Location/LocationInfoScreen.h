#pragma once

#include <DelveCore/Location/LocEffect.h>
#include <DelveCore/Location/LocObjectType.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Graphics/CoordConv.h>

namespace tsr {
class TObjectList;
}

namespace DelveCore {

class LocBackground;
class LocEffectList;
class LocObject;

// Every set gives the same extra objects.
enum e_ExtraObjectSet {
  e_ExtraObjectSet_Default = 0,
};

// The location screen as objects and effects see it.
class LocationInfoScreen : public tsr::Screen {
public:
  explicit LocationInfoScreen(tsr::GameContext& context) : tsr::Screen(context) {}

  // The screen's extra objects (particle templates and the like).
  virtual void GetExtraObjects(e_ExtraObjectSet set, tsr::RefCounterPtr<tsr::TObjectList>& objects) const = 0;
  virtual LocEffectList& Effects() = 0;
  // Each leaves effect null when it starts none.
  virtual void StartVanishEffect(LocObject& object, tsr::RefCounterPtr<LocEffect>& effect) = 0;
  virtual void StartAdviceEffect(LocObject& object, e_AdviceType type,
                                 tsr::RefCounterPtr<LocStoppableEffect>& effect) = 0;
  virtual void StartRemoveCoverEffect(LocBackground& cover, tsr::RefCounterPtr<LocEffect>& effect) = 0;
  // The world/window conversion of a parallax level.
  virtual tsr::CoordConv GetLevelCoordConv(int level) const = 0;

  // Set between the location's begin-loop and end-loop events.
  bool IsLocationLoopRunning() const { return m_locationLoopRunning; }
  void SetLocationLoopRunning(bool running) { m_locationLoopRunning = running; }

private:
  bool m_locationLoopRunning = false;
};

} // namespace DelveCore
