#pragma once
// A location screen over the "framework/ManualScreen" node that calculates
// nothing itself and hands out the test's extra objects and effect list.
#include <DelveCore/Location/LocEffectList.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/TObjectList.h>

namespace loctest {

class ExtraObjectsScreen : public DelveCore::LocationInfoScreen {
public:
  ExtraObjectsScreen(bool parallax, tsr::GameContext& context)
      : LocationInfoScreen(parallax, context, tsr::ProgressInfo::NoProgress(),
                           tsr::TScreenSettings(tsr::XmlPath(L"framework/ManualScreen"),
                                                tsr::e_TScreenType_Screen, nullptr)) {}
  void Recreate(tsr::ProgressInfo) override {}
  void CalcScene() override {}
  void GetExtraObjects(DelveCore::e_ExtraObjectSet,
                       tsr::RefCounterPtr<tsr::TObjectList>& objects) const override {
    objects = extraObjects;
  }
  DelveCore::LocEffectList& Effects() override { return *effects; }

  tsr::RefCounterPtr<DelveCore::LocEffectList> effects = new DelveCore::LocEffectList;
  tsr::RefCounterPtr<tsr::TObjectList> extraObjects;
};

} // namespace loctest
