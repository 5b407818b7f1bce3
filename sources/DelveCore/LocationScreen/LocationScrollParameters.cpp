/*
 * Loads the scroll settings of the location screen and tells from the pointer's x whether it lies
 * in a left or right edge band. Read refills every field, so it can run again; CheckScrollArea
 * then uses the configured bands when there are any and the single scrollArea width otherwise.
 */
#include <DelveCore/Location/SettingsChildren.h>
#include <DelveCore/LocationScreen/LocationScrollParameters.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlatformWildcard.h>

namespace DelveCore {

void LocationScrollParameters::Read() {
  const std::wstring platform = tsr::PlatformIdString(tsr::PlatformId());
  const tsr::RefCounterPtr<tsr::SettingsNode> location = tsr::EasySettings(L"project/LocationParameters");
  scrollSpeedFront = location->Get<float>(L"ScrollSpeedFront", 100.0f);
  scrollArea = location->Get<float>(L"ScrollArea", 10.0f);
  scrollAreas.clear();
  tsr::RefCounterPtr<tsr::SettingsNode> areas;
  if (location->GetChild(L"ScrollAreas", true, areas))
    ForEachChild(*areas, [this](const tsr::SettingsNode& area) {
      bool noWidth = false;
      bool noSpeed = false;
      const float width = area.Get<float>(L"Width", 0.0f, &noWidth);
      const float speed = area.Get<float>(L"ScrollSpeedFront", 0.0f, &noSpeed);
      // A band needs both its width and its speed; one that lacks either is skipped. ChangeCursor
      // is optional.
      if (noWidth || noSpeed)
        return;
      // The width is the key, so of two bands with equal width the later one wins.
      ScrollArea& entry = scrollAreas[width];
      entry.speed = speed;
      entry.changeCursor = area.Get<bool>(L"ChangeCursor", true);
    });

  const tsr::RefCounterPtr<tsr::SettingsNode> game = tsr::EasySettings(L"project/GameParameters");
  kineticEnabled = game->Get<bool>(L"KineticScroll/Enabled_" + platform, true);
  kineticStartMaxDelay = game->Get<float>(L"KineticScroll/StartMaxDelay_" + platform, 0.2f);
  kineticDeceleration = game->Get<float>(L"KineticScroll/Deceleration_" + platform, 6000.0f);
  kineticSpeedDivider = game->Get<float>(L"KineticScroll/SpeedDivider_" + platform, 1.0f);
  accelerometerBacklash = game->Get<float>(L"AccelerometerScroll/Backlash", 0.2f);
  accelerometerSpeedMult = game->Get<float>(L"AccelerometerScroll/SpeedMult", 2.5f);
  dragDetectShift = game->Get<int>(L"DragDetectShift_" + platform, 10);
}

int LocationScrollParameters::CheckScrollArea(const tsr::PointT<int>& point, int windowWidth, float& speed,
                                              bool& changeCursor) const {
  const float x = static_cast<float>(point.x);
  const float w = static_cast<float>(windowWidth);
  // Without bands speed is left untouched, so the caller must have set it beforehand.
  if (scrollAreas.empty()) {
    changeCursor = true;
    if (x < scrollArea)
      return -1;
    return x >= w - scrollArea ? 1 : 0;
  }
  // Widths ascend, so the narrowest band that holds the pointer wins. With bands 10 and 50 in a
  // window 1024 wide, x = 5 takes band 10, x = 1000 takes band 50 on the right (1000 >= 974), and
  // x = 500 gives 0 with both outputs unchanged.
  for (const auto& area : scrollAreas) {
    const int direction = x < area.first ? -1 : x >= w - area.first ? 1 : 0;
    if (direction) {
      speed = area.second.speed;
      changeCursor = area.second.changeCursor;
      return direction;
    }
  }
  return 0;
}

} // namespace DelveCore
