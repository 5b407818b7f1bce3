#include <DelveCore/GameUI/DragDetectShift.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlatformWildcard.h>

namespace DelveCore {

int GetDragDetectShift() {
  static int shift = -1;
  if (shift >= 0)
    return shift;
  const int read = tsr::EasySettings(L"project/GameParameters")
                       ->Get<int>(L"DragDetectShift_" + tsr::PlatformIdString(tsr::PlatformId()), 10);
  shift = read >= 0 ? read : 10;
  return shift;
}

} // namespace DelveCore
