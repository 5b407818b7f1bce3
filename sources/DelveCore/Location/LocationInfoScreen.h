#pragma once

#include <DelveCore/Location/LocEffect.h>
#include <DelveCore/Location/LocObjectType.h>
#include <DelveCore/LocationScreen/ParallaxScreen.h>

#include <Tessera/Game/TObjectList.h>

#include <string>
#include <vector>

namespace tsr {
class TObjectList;
}

namespace DelveCore {

class LocBackground;
class LocEffectList;
class LocObject;

// Every value gives the same list.
enum e_ExtraObjectSet {
  e_ExtraObjectSet_Default = 0,
};

// The location screen as objects and effects see it.
class LocationInfoScreen : public ParallaxScreen {
public:
  LocationInfoScreen(bool withParallax, tsr::GameContext& context, tsr::ProgressInfo progress,
                     const tsr::TScreenSettings& settings)
      : ParallaxScreen(withParallax, context, progress, settings) {}

  virtual void GetExtraObjects(e_ExtraObjectSet set, tsr::RefCounterPtr<tsr::TObjectList>& objects) const = 0;
  // The extra objects of the type whose names begin with the prefix, in list order.
  template <class Object>
  std::vector<tsr::RefCounterPtr<Object>> FindExtraObjects(const std::wstring& prefix) const;
  // A copy of the named extra object; throws without extra objects or without that object.
  template <class Object> tsr::RefCounterPtr<Object> CloneExtraObject(const std::wstring& name) const;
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

template <class Object>
std::vector<tsr::RefCounterPtr<Object>>
LocationInfoScreen::FindExtraObjects(const std::wstring& prefix) const {
  std::vector<tsr::RefCounterPtr<Object>> found;
  tsr::RefCounterPtr<tsr::TObjectList> extras;
  GetExtraObjects(e_ExtraObjectSet_Default, extras);
  if (!extras)
    return found;
  for (const tsr::RefCounterPtr<tsr::TObject>& object : extras->GetObjectVector()) {
    auto* typed = dynamic_cast<Object*>(object.Get());
    if (typed && object->GetObjectName().compare(0, prefix.size(), prefix) == 0)
      found.emplace_back(typed);
  }
  return found;
}

template <class Object>
tsr::RefCounterPtr<Object> LocationInfoScreen::CloneExtraObject(const std::wstring& name) const {
  tsr::RefCounterPtr<tsr::TObjectList> extras;
  GetExtraObjects(e_ExtraObjectSet_Default, extras);
  if (!extras)
    throw tsr::Exception(L"The location screen has no extra objects.");
  tsr::RefCounterPtr<Object> pattern;
  extras->GetExistingObject(name, pattern);
  return static_cast<Object*>(pattern->Clone());
}

} // namespace DelveCore
